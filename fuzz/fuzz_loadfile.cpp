// "LoadFile": any text file into the catalogue, line for line (read in
// pieces, as the window does), then a filter keystroke; the listing written
// from it loads back as the same entries.
#include "catalogue/catalogue_model.h"
#include "config/piecewise_read.h"
#include "fuzz_common.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const zok::LineList file = fuzz::linesOf(data, size);

    // The window reads a catalogue file a piece at a time: the same lines
    // and encoding as the one-piece reader.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input.txt"));
    {
        QFile out(path);
        fuzz::check(out.open(QIODevice::WriteOnly | QIODevice::Truncate)
                        && out.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size),
                    "the input file is written");
    }
    zok::LineList pieces;
    zok::loadInPieces(pieces, path, [] {});
    fuzz::check(pieces.lines() == file.lines(), "read in pieces, the same lines");
    fuzz::check(pieces.encoding() == file.encoding(), "read in pieces, the same encoding");

    zok::CatalogueModel model;
    model.setEntries(file.lines());
    fuzz::check(model.rowCount() == file.count(), "every line is an entry");

    // The first line as a filter: every shown entry holds it.
    const QString filter = file.count() > 0 ? file.line(0).left(8) : QString();
    model.setFilter(filter);
    const QString key = model.filterKey();
    for (int r = 0; r < model.rowCount(); ++r)
        fuzz::check(key.isEmpty() || model.shownEntry(r).toLower().contains(key),
                    "a shown entry holds the filter");
    qsizetype holding = 0;
    for (const QString &e : model.entries())
        holding += key.isEmpty() || e.toLower().contains(key);
    fuzz::check(holding == model.rowCount(), "every entry that holds the filter is shown");

    zok::LineList listing(model.entries());
    listing.setEncoding(file.encoding());
    zok::LineList back;
    back.setBytes(listing.toBytes());
    fuzz::check(back.lines() == file.lines(), "the written listing loads back the same");
    return 0;
}
