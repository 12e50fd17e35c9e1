#pragma once

#include "catalogue/import_scanner.h"
#include "fuzz_common.h"

namespace fuzz {

// The kind is forced, so each target explores its own scan instead of
// waiting for the fuzzer to find the word that selects it.
inline void fuzzImport(const uint8_t *data, size_t size, zok::ImportKind kind)
{
    const zok::LineList file = linesOf(data, size);
    const QStringList &lines = file.lines();
    const zok::ImportKind classified = zok::classifyImport(lines);
    check((classified == zok::ImportKind::None) == lines.isEmpty(), "only an empty file has no kind");

    qsizetype nextLine = 0;
    qsizetype entries = 0;
    try {
        zok::scanImport(
            lines, kind,
            [&nextLine](qsizetype i) {
                check(i == nextLine, "each line announced once, in order");
                ++nextLine;
            },
            [&entries](const QString &) { ++entries; });
    } catch (const zok::ListIndexError &) {
        check(kind != zok::ImportKind::Types, "a types file reads no line past the end");
    }
    // A heading of three entries and a separator, plus the line's own entry:
    // more would mean entries grow faster than the file.
    check(entries <= 5 * (lines.size() + 1), "entries grow at most with the lines");
}

} // namespace fuzz
