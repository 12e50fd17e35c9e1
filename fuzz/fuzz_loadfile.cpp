// "LoadFile": any text file into the catalogue, line for line, then a filter
// keystroke; the listing written from it loads back as the same entries.
#include "catalogue/catalogue_model.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const zok::LineList file = fuzz::linesOf(data, size);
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
