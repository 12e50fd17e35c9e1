#pragma once

#include "config/fidelity.h"
#include "config/textlines.h"

#include <QList>
#include <cstring>
#include <QPoint>
#include <QStringList>
#include <QStringMatcher>
#include <functional>

// The clothing, weapon and general kit files share one shape: an array of
// kit blocks whose first key is the tier. A kind differs only in its table:
// one row per key drives the reader, the writer and the tab's control.
namespace zok {

// How the kit tab shows a key: a slot edit filled from the catalogue, the
// tier combo, or the kind's category combo.
enum class FieldControl { Slot, TierCombo, CategoryCombo };

template <class Kit>
struct KitField {
    QString key;              // JSON key, without quotes
    QString Kit::*field;
    int offset;               // line below the tier line the reader takes it from
    QString endMarker;        // what ends the value on reading
    FieldControl control;
    QString controlName;      // objectName of the edit or combo, at (240, y)
    int y;
    QString labelName;
    QString labelText;
    QPoint labelAt;           // null: right-aligned just left of the control
    QString clearIconName;    // slots only; empty where there is none
};

struct KitButton {
    QString name;
    QString text;
    QString toolTip;
};

// The page a kind's kits are shown on.
struct KitPage {
    QString tabText;          // the tab's title
    QString name;             // objectName of the page
    QString rectangleName;
    QString listHeadingName;
    QString listHeadingText;
    QString listName;
    KitButton add, save, remove;
    QString contentsHeadingName;
    QString contentsHeadingText;
    QString noticeName;       // shown while the file is protected
    QString noKitWarning;     // a catalogue entry picked with no kit selected
    QStringList categories;   // the category combo's items
    int categoryPrompt;       // the item that means no category, or -1
    bool addTakesSlots;       // Add copies the slots shown, or starts them empty
    int startupRank;          // start-up reads the kit files in this order
};

template <class Kit>
struct KitFormat {
    QString file;             // under the config root
    QString arrayKey;
    QList<KitField<Kit>> fields;  // file order; the first is zok_Tier at offset 0
    KitPage page;
};

inline const QString TierMarker = QStringLiteral("\"zok_Tier\": ");

// The ASCII units a value cannot hold and still come back whole (below).
inline bool breaksReadBack(char16_t u)
{
    return u < 0x20 || u == u'"' || u == u'\\' || u == u'{' || u == u'}' || u == u'[' || u == u']';
}

// Whether a value comes back from the file exactly as it went in: JSON reads
// it as the same text and the line readers find it whole. Quotes,
// backslashes and control characters would need escapes the layout does
// not write; braces and brackets open kits and lists to the smol reader; a
// lone surrogate has no encoding.
inline bool readsBackWhole(const QString &value)
{
    const char16_t *c = reinterpret_cast<const char16_t *>(value.constData());
    const qsizetype n = value.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = c[i];
        if (breaksReadBack(u))
            return false;
        if (u >= 0xD800 && u <= 0xDFFF) {
            if (u > 0xDBFF || i + 1 == n || c[i + 1] < 0xDC00 || c[i + 1] > 0xDFFF)
                return false;
            ++i;
        }
    }
    return true;
}

inline QString kitCaption(const QString &tier, qsizetype index)
{
    return tier + QString::number(index);
}

// Appends one record per tier line to kits and reports its caption. A tier
// line too close to the end raises the list-index error with the kits before
// it, and the half-read record, already appended.
template <class Kit>
void readKits(const LineList &lines, const KitFormat<Kit> &format, QList<Kit> &kits,
              const std::function<void(const QString &)> &addCaption)
{
    // Each field's start marker once per file, not once per kit.
    QStringList starts;
    for (const KitField<Kit> &f : format.fields)
        starts << QLatin1Char('"') + f.key + QStringLiteral("\": \"");
    const QStringMatcher tier(TierMarker);
    const qsizetype n = lines.count();
    for (qsizetype i = 0; i < n; ++i) {
        if (tier.indexIn(lines.line(i)) < 0)
            continue;
        kits.append(Kit{});
        for (qsizetype f = 0; f < format.fields.size(); ++f) {
            const KitField<Kit> &field = format.fields[f];
            kits.last().*(field.field) =
                ExtractBetween(lines.line(i + field.offset), starts[f], field.endMarker);
        }
        addCaption(kitCaption(kits.last().zok_Tier, kits.size() - 1));
    }
}

// The lines of writeKits a piece at a time (the head, each kit, the tail),
// for a check that must not hold them all; kits must outlive the pieces.
template <class Kit>
WrittenPieces kitPieces(const QList<Kit> &kits, const KitFormat<Kit> &format, bool leaveOutMarked)
{
    qsizetype last = -1;
    for (qsizetype i = 0; i < kits.size(); ++i)
        if (!(leaveOutMarked && kits[i].Remove))
            last = i;

    // What comes before each value is the same for every kit: built once,
    // so each line costs one allocation.
    QStringList heads;
    for (const KitField<Kit> &field : format.fields)
        heads << QString(12, QLatin1Char(' ')) + QLatin1Char('"') + field.key + QStringLiteral("\": \"");
    return [&kits, &format, leaveOutMarked, last, heads](qsizetype index, QStringList *out) {
        if (index == 0) {
            *out << QStringLiteral("{") << QLatin1Char('"') + format.arrayKey + QStringLiteral("\": [");
            return true;
        }
        if (index == kits.size() + 1) {
            *out << QStringLiteral("   ]") << QStringLiteral("}");
            return true;
        }
        if (index > kits.size() + 1)
            return false;
        const qsizetype i = index - 1;
        if (leaveOutMarked && kits[i].Remove)
            return true;
        const qsizetype fieldCount = format.fields.size();
        *out << QStringLiteral("        {");
        for (qsizetype f = 0; f < fieldCount; ++f) {
            const QString &value = kits[i].*(format.fields[f].field);
            const bool lastField = f == fieldCount - 1;
            QString line;
            line.reserve(heads[f].size() + value.size() + 2);
            line.append(heads[f]).append(value).append(lastField ? QLatin1String("\"")
                                                                 : QLatin1String("\","));
            *out << line;
        }
        *out << (i == last ? QStringLiteral("        }") : QStringLiteral("        },"));
        return true;
    };
}

// Raises WriteTooLargeError for a write past the read limit, found before
// it is laid out whole.
template <class Kit>
QStringList writeKits(const QList<Kit> &kits, const KitFormat<Kit> &format, bool leaveOutMarked)
{
    return layOutWrite(kitPieces(kits, format, leaveOutMarked), ConfigFileLimit,
                       2 + kits.size() * (format.fields.size() + 2) + 2);
}

// Copies text as UTF-8 to out, a plain ASCII run byte for byte; out has
// room for three bytes a unit. Returns the end of what was copied.
inline char *copyUtf8(char *out, QStringView text)
{
    const char16_t *c = reinterpret_cast<const char16_t *>(text.data());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (c[i] >= 0x80) {
            const QByteArray utf8 = text.toUtf8();
            std::memcpy(out, utf8.constData(), size_t(utf8.size()));
            return out + utf8.size();
        }
        out[i] = char(c[i]);
    }
    return out + n;
}

inline char *copyBytes(char *out, const char *bytes, qsizetype n)
{
    std::memcpy(out, bytes, size_t(n));
    return out + n;
}

// The bytes a write of writeKits' lines puts in a file of the plain
// encoding, made without the lines. A value holding a surrogate takes the
// lines' way, where the encoder decides what a lone one becomes.
// whole, when given, tells whether every value written reads back whole
// (readsBackWhole), found on the same pass.
template <class Kit>
QByteArray kitBytes(const QList<Kit> &kits, const KitFormat<Kit> &format, bool leaveOutMarked,
                    bool *whole = nullptr)
{
    bool broken = false;
    const auto slowWay = [&] {
        if (whole) {
            *whole = true;
            for (const Kit &k : kits)
                for (const KitField<Kit> &f : format.fields)
                    if (!(leaveOutMarked && k.Remove) && !readsBackWhole(k.*(f.field)))
                        *whole = false;
        }
        return LineList(writeKits(kits, format, leaveOutMarked)).toBytes();
    };
    QList<QByteArray> heads;
    for (const KitField<Kit> &field : format.fields)
        heads << QByteArray(12, ' ') + '"' + field.key.toUtf8() + "\": \"";
    const qsizetype fieldCount = format.fields.size();
    // The bytes the text takes, counted before it is made.
    qsizetype room = 32 + format.arrayKey.size() * 3;
    qsizetype last = -1;
    for (qsizetype i = 0; i < kits.size(); ++i) {
        if (leaveOutMarked && kits[i].Remove)
            continue;
        last = i;
        room += 24;
        for (qsizetype f = 0; f < fieldCount; ++f) {
            const QString &value = kits[i].*(format.fields[f].field);
            const char16_t *c = reinterpret_cast<const char16_t *>(value.constData());
            for (qsizetype k = 0; k < value.size(); ++k) {
                const char16_t u = c[k];
                if (u < 0x80) {
                    broken |= breaksReadBack(u);
                    room += 1;
                } else if (u >= 0xD800 && u <= 0xDFFF) {
                    return slowWay();
                } else {
                    room += u < 0x800 ? 2 : 3;
                }
            }
            room += heads[f].size() + 4;
        }
    }
    // Past the read limit the lines' way names the write as too large.
    if (room > ConfigFileLimit)
        return slowWay();
    if (whole)
        *whole = !broken;
    QByteArray out(room, Qt::Uninitialized);
    char *d = out.data();
    d = copyBytes(d, "{\r\n\"", 4);
    d = copyUtf8(d, format.arrayKey);
    d = copyBytes(d, "\": [\r\n", 6);
    for (qsizetype i = 0; i < kits.size(); ++i) {
        if (leaveOutMarked && kits[i].Remove)
            continue;
        d = copyBytes(d, "        {\r\n", 11);
        for (qsizetype f = 0; f < fieldCount; ++f) {
            d = copyBytes(d, heads[f].constData(), heads[f].size());
            d = copyUtf8(d, kits[i].*(format.fields[f].field));
            d = f == fieldCount - 1 ? copyBytes(d, "\"\r\n", 3) : copyBytes(d, "\",\r\n", 4);
        }
        d = i == last ? copyBytes(d, "        }\r\n", 11) : copyBytes(d, "        },\r\n", 12);
    }
    d = copyBytes(d, "   ]\r\n}\r\n", 9);
    out.truncate(d - out.constData());
    return out;
}

} // namespace zok
