#pragma once

// What every fuzz target shares: bytes in as the editor reads a file, and a
// check that stops the run with a message libFuzzer keeps as a finding.
#include "config/errors.h"
#include "config/fidelity.h"
#include "config/textlines.h"
#include "kits/kitfile.h"
#include "config/item_names.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

inline void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

inline zok::LineList linesOf(const uint8_t *data, size_t size)
{
    zok::LineList lines;
    lines.setBytes(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    return lines;
}

// A value the editor can store: what a slot fill accepts. Only such values
// are promised to come back from a write unchanged.
inline bool storable(const QString &value)
{
    return zok::isStorableItemName(value);
}

// What a document checks after it read a file.
inline bool meaningKept(const zok::LineList &read, const QStringList &written, const QString &kitArray)
{
    return zok::compareMeaning(QStringLiteral("file.JSON"), read.lines().join(QLatin1Char('\n')),
                               written, kitArray)
        .kept;
}

// The same, with the write a piece at a time as documents check it; a file
// the check calls kept is one the strict reader accepts.
inline bool meaningKept(const zok::LineList &read, const zok::WrittenPieces &written,
                        const QString &kitArray)
{
    const QString text = read.lines().join(QLatin1Char('\n'));
    const bool kept = zok::compareMeaning(QStringLiteral("file.JSON"), text, written, kitArray).kept;
    if (kept) {
        check(!zok::parseConfigJson(text, nullptr).isNull(), "a file called kept is strict JSON");
    }
    return kept;
}

template <class Kit>
bool sameKits(const QList<Kit> &a, const QList<Kit> &b, const zok::KitFormat<Kit> &format)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        for (const auto &f : format.fields)
            if (a[i].*(f.field) != b[i].*(f.field))
                return false;
        if (a[i].Remove != b[i].Remove)
            return false;
    }
    return true;
}

// bytes -> lines -> kits, as the loader does; when the read ends normally
// and every value is storable, write -> read gives the same kits and the
// same lines again.
template <class Kit>
void fuzzKits(const uint8_t *data, size_t size, const zok::KitFormat<Kit> &format)
{
    const zok::LineList lines = linesOf(data, size);
    QList<Kit> kits;
    qsizetype captions = 0;
    try {
        zok::readKits(lines, format, kits, [&captions](const QString &) { ++captions; });
    } catch (const zok::ListIndexError &) {
        return;  // a tier line too close to the end: the loader's own error
    }
    check(captions == kits.size(), "one caption per kit");
    // The document's check after every read: the file's meaning against
    // what a plain save would write.
    meaningKept(lines, zok::kitPieces(kits, format, true), format.arrayKey);
    for (const Kit &k : kits)
        for (const auto &f : format.fields)
            if (!storable(k.*(f.field)))
                return;

    QStringList written;
    try {
        written = zok::writeKits(kits, format, false);
    } catch (const zok::WriteTooLargeError &) {
        return;  // past the read limit: the editor refuses to write it
    }
    QList<Kit> back;
    zok::readKits(zok::LineList(written), format, back, [](const QString &) {});
    check(sameKits(kits, back, format), "kits read back from a write are the kits written");
    check(zok::writeKits(back, format, false) == written, "a second write gives the same lines");
    check(meaningKept(zok::LineList(written), written, format.arrayKey),
          "a file as the editor writes it keeps its meaning");

    // Leaving out marked kits drops exactly those.
    if (!kits.isEmpty()) {
        kits.first().Remove = true;
        QList<Kit> left;
        zok::readKits(zok::LineList(zok::writeKits(kits, format, true)), format, left,
                      [](const QString &) {});
        check(left.size() == kits.size() - 1, "a removed kit is left out, and only it");
    }
}

} // namespace fuzz
