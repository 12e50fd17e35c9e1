// The line list every reader starts from: marks, encodings, line breaks.
// What a save writes, a load reads back as the same lines.
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const zok::LineList lines = fuzz::linesOf(data, size);
    for (const QString &line : lines.lines())
        fuzz::check(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')),
                    "no line holds a line break");
    fuzz::check(lines.encoding() != zok::TextEncoding::None, "a load names its encoding");

    const QByteArray saved = lines.toBytes();
    zok::LineList back;
    back.setBytes(saved);
    fuzz::check(back.lines() == lines.lines(), "saved lines load back the same");
    fuzz::check(back.encoding() == lines.encoding(), "saved lines keep their encoding");
    fuzz::check(back.toBytes() == saved, "a second save gives the same bytes");
    return 0;
}
