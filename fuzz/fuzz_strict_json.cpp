// The strict JSON reader: never crashes, reads a text handed over in pieces
// as it reads it whole, and accepts nothing Qt's parser cannot read, so the
// check never calls a file kept that the editor could not convert.
#include "fuzz_common.h"
#include "config/strict_json.h"

#include <QJsonDocument>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzz::linesOf(data, size).lines().join(QLatin1Char('\n'));
    zok::StrictJsonScanner whole(text);
    const bool accepted = whole.scanDocument();

    // Pieces of a length taken from the input, as a write is read.
    const qsizetype step = size > 0 ? qsizetype(data[0] % 13) + 1 : 1;
    qsizetype at = 0;
    zok::StrictJsonScanner pieces([&](QString *piece) {
        if (at >= text.size())
            return false;
        *piece = text.mid(at, step);
        at += step;
        return true;
    });
    fuzz::check(pieces.scanDocument() == accepted, "pieces read as the whole text");
    fuzz::check(pieces.error() == whole.error() && pieces.errorLine() == whole.errorLine()
                    && pieces.errorColumn() == whole.errorColumn(),
                "pieces name the same place");
    // Qt reads only an object or an array as a document; a lone string or
    // number, which RFC 8259 allows, is no config and is refused either way.
    const QString first = text.trimmed().left(1);
    if (accepted && (first == QLatin1String("{") || first == QLatin1String("["))) {
        QJsonParseError e;
        QJsonDocument::fromJson(text.toUtf8(), &e);
        fuzz::check(e.error == QJsonParseError::NoError, "Qt reads what the strict reader accepts");
    }
    return 0;
}
