/*
 * Reads and writes the smol crate file of one colour as fixed text lines, and maps the same crate
 * from a file's JSON for conversions. The field table from smolKitFields gives the order and
 * quoting that the reader, the writers, kit comparison and read-back normalising all share. A
 * write goes head, then each kit, then tail: smolCratePieces hands these out one piece at a time,
 * writeSmolCrate lays them out as lines, and smolCrateBytes builds the same bytes directly,
 * falling back to the lines when it cannot. readSmolCrate scans lines for the same markers, and
 * asReadBack turns a crate into what reading its written lines would give.
 */
#include "kits/smol/smol_file.h"

#include "kits/kitfile.h"

#include "config/errors.h"
#include "config/fidelity.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <utility>
#include <limits>

namespace zok {

namespace {

// One kit field line: its JSON key, the kit member it fills, and whether its value stands in
// quotes (text) or bare (a spare count).
struct SmolKitField {
    QString key;
    QString TSmolWeaponKit::*field;
    bool quoted;
};

// File order of the eleven field lines below a kit's opening brace.
const QList<SmolKitField> &smolKitFields()
{
    // Built once on first use; the order counts, because the reader takes field f from the f-th
    // line after a kit's brace.
    static const QList<SmolKitField> fields = {
        {QStringLiteral("zok_TheChosenOne"), &TSmolWeaponKit::zok_TheChosenOne, true},
        {QStringLiteral("zok_Magazine"), &TSmolWeaponKit::zok_Magazine, true},
        {QStringLiteral("zok_SpareMagCount"), &TSmolWeaponKit::zok_SpareMagCount, false},
        {QStringLiteral("zok_Ammunition"), &TSmolWeaponKit::zok_Ammunition, true},
        {QStringLiteral("zok_SpareAmmoCount"), &TSmolWeaponKit::zok_SpareAmmoCount, false},
        {QStringLiteral("zok_OpticType"), &TSmolWeaponKit::zok_OpticType, true},
        {QStringLiteral("zok_Suppressor"), &TSmolWeaponKit::zok_Suppressor, true},
        {QStringLiteral("zok_UnderBarrel"), &TSmolWeaponKit::zok_UnderBarrel, true},
        {QStringLiteral("zok_ButtStock"), &TSmolWeaponKit::zok_ButtStock, true},
        {QStringLiteral("zok_HandGuard"), &TSmolWeaponKit::zok_HandGuard, true},
        {QStringLiteral("zok_Wrap"), &TSmolWeaponKit::zok_Wrap, true},
    };
    return fields;
}

// The text before a field's value, e.g. "zok_Magazine": " for a quoted field but
// "zok_SpareMagCount": with no quote for a bare one.
QString startMarker(const SmolKitField &f)
{
    return QLatin1Char('"') + f.key + (f.quoted ? QStringLiteral("\": \"") : QStringLiteral("\": "));
}

// Crate and loot set switches are written as bare 1 or 0.
QString switchText(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// A setting's value runs from after this marker's trailing blank up to the line's comma.
QString settingMarker(const QString &key) { return QLatin1Char('"') + key + QStringLiteral("\": "); }

// For colour Yellow and set 2 the key is zok_LootSetY2: only the colour's first letter is used.
QString lootSetKey(QChar colourLetter, int set)
{
    return QStringLiteral("zok_LootSet") + colourLetter + QString::number(set);
}

// Accepts leading blanks only, then an optional sign and at least one digit, and nothing after: "
// -12" gives -12, while "12 ", "-" and "" are refused.
bool isWholeNumber(const QString &text, qint64 *value)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    if (i == text.size())
        return false;
    qint64 v = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return false;
        // Saturates past the int range, so conversions still refuse such a
        // value while a number box can clamp it.
        v = std::min(v * 10 + (c - u'0'), qint64(std::numeric_limits<int>::max()) + 2);
    }
    *value = negative ? -v : v;
    return true;
}

} // namespace

bool TSmolWeaponKit::operator==(const TSmolWeaponKit &o) const
{
    // Only the eleven file fields come from the table; tier, category, extra items and the Remove
    // mark are compared by hand, so kits differing only in their mark are unequal.
    for (const SmolKitField &f : smolKitFields())
        if (this->*(f.field) != o.*(f.field))
            return false;
    return zok_Tier == o.zok_Tier && zok_WeaponCategory == o.zok_WeaponCategory
        && zok_ExtraItems == o.zok_ExtraItems && Remove == o.Remove;
}

// "+7" gives 7, while "2147483648" passes isWholeNumber but fails the range test and raises.
int toInteger(const QString &text)
{
    qint64 v = 0;
    if (!isWholeNumber(text, &v) || v < std::numeric_limits<int>::min()
        || v > std::numeric_limits<int>::max())
        throw ConversionError(text);
    return int(v);
}

// Example: ' "03" ' is trimmed, loses its quotes to 03, then its leading zero, and is written 3;
// "1.5" and "+5" are written 0, since a dot or plus counts as no digit.
QString spareCountForFile(const QString &written)
{
    // What the reader cut from a hand-edited line may carry blanks or
    // quotes around the digits; the number itself is kept.
    QString count = written.trimmed();
    if (count.size() >= 2 && count.startsWith(QLatin1Char('"')) && count.endsWith(QLatin1Char('"')))
        count = count.mid(1, count.size() - 2).trimmed();
    const bool negative = count.startsWith(QLatin1Char('-'));
    qsizetype i = negative ? 1 : 0;
    // Empty text or a lone minus gives 0.
    if (i == count.size())
        return QStringLiteral("0");
    for (qsizetype j = i; j < count.size(); ++j)
        if (count.at(j) < QLatin1Char('0') || count.at(j) > QLatin1Char('9'))
            return QStringLiteral("0");
    // JSON allows no leading zeros: "03" typed after the 0 a new kit shows
    // is written as 3.
    while (i < count.size() - 1 && count.at(i) == QLatin1Char('0'))
        ++i;
    const QString digits = count.mid(i);
    // The sign is dropped for zero: "-0" and "-00" come out as 0.
    if (digits == QLatin1String("0"))
        return digits;
    return negative ? QLatin1Char('-') + digits : digits;
}

// "250" shows 100, "-3" shows 0, " 42" shows 42, and "42 " shows 0, because a trailing blank fails
// isWholeNumber.
int numberBoxValue(const QString &text)
{
    qint64 v = 0;
    if (!isWholeNumber(text, &v))
        return 0;
    return int(std::clamp<qint64>(v, 0, 100));
}

namespace {

// The eight lines above the first kit: the opening brace, three fixed description lines naming the
// colour, the three weapon settings, and the kit list's opening line.
QStringList smolHead(const SmolCrate &crate)
{
    const QString four(4, QLatin1Char(' '));
    QStringList out;
    out << QStringLiteral("{");
    out << four + QStringLiteral("\"zok_Description\": \"ZOK SMOL CRATE CONFIG (") + crate.colour
            + QStringLiteral(" Tier). Below are settings to spawn either static or randomized loot. "
                             "To spawn all items in array, use randomize setting 0,\",");
    out << four + QStringLiteral(
               "\"zok_DescriptionCont\": \"if set to 1, it will use the count setting found just "
               "below the randomize setting. When using randomized loot, the system can and "
               "likely WILL\",");
    out << four + QStringLiteral(
               "\"zok_DescriptionCont2\": \"spawn duplicates. I suggest using static and manually "
               "adding desired duplicates. Each loot set, including weapons can be turned off as "
               "well.\",");
    // Weapon switches are bare numbers, matching the reader's numeric switch parsing.
    out << four + settingMarker(QStringLiteral("zok_SpawnMainWeapons"))
            + switchText(crate.spawnMainWeapons) + QLatin1Char(',');
    out << four + settingMarker(QStringLiteral("zok_RandomizeWeapons"))
            + switchText(crate.randomizeWeapons) + QLatin1Char(',');
    out << four + settingMarker(QStringLiteral("zok_WeaponCount")) + crate.weaponCount
            + QLatin1Char(',');
    // The kit list key carries the whole colour name, while the loot set keys carry only its first
    // letter.
    out << four + QStringLiteral("\"weaponTypes") + crate.colour + QStringLiteral("\": [");
    return out;
}

// What stands before and after each kit value: the same for every kit.
const QList<std::pair<QString, QString>> &smolKitValueEnds()
{
    // For each field: a twelve-blank indent plus its marker before the value; after it, a closing
    // quote and comma, just a quote for the last field, which closes the object, or just a comma
    // for a bare field.
    static const auto ends = [] {
        QList<std::pair<QString, QString>> e;
        const QList<SmolKitField> &all = smolKitFields();
        for (qsizetype f = 0; f < all.size(); ++f) {
            const bool lastField = f == all.size() - 1;
            e.append({QString(12, QLatin1Char(' ')) + startMarker(all[f]),
                      all[f].quoted ? (lastField ? QStringLiteral("\"") : QStringLiteral("\","))
                                    : QStringLiteral(",")});
        }
        return e;
    }();
    return ends;
}

// Appends thirteen lines: the opening brace, the eleven fields in table order, and a closing brace
// that carries a comma unless this kit is the last one written.
void smolKitLines(const TSmolWeaponKit &kit, bool last, QStringList *out)
{
    // Built once, so each line costs one allocation.
    const QList<SmolKitField> &fields = smolKitFields();
    const QList<std::pair<QString, QString>> &ends = smolKitValueEnds();
    static const QString open = QStringLiteral("        {");
    static const QString close = QStringLiteral("        }");
    static const QString closeComma = QStringLiteral("        },");
    *out << open;
    for (qsizetype f = 0; f < fields.size(); ++f) {
        const SmolKitField &field = fields[f];
        const QString &value = kit.*(field.field);
        // Bare values go through spareCountForFile so the line stays valid JSON.
        const QString written = field.quoted ? value : spareCountForFile(value);
        QString line;
        // The length is known exactly, so the line is built with one allocation.
        line.reserve(ends[f].first.size() + written.size() + ends[f].second.size());
        line.append(ends[f].first).append(written).append(ends[f].second);
        *out << line;
    }
    *out << (last ? close : closeComma);
}

// Twenty-two lines once entries are left aside: the kit list's close, four lines of settings and
// list opening per set, the four list closes, and the final brace, which with the eight head lines
// gives the header's 30.
QStringList smolTail(const SmolCrate &crate)
{
    const QString four(4, QLatin1Char(' '));
    const QString eight(8, QLatin1Char(' '));
    const QChar letter = crate.colour.isEmpty() ? QChar() : crate.colour.at(0);
    QStringList out;
    out << four + QStringLiteral("],");
    // Set numbers 1..4 in the file map to lootSets[0..3].
    for (int n = 1; n <= 4; ++n) {
        const SmolLootSet &set = crate.lootSets[n - 1];
        const QString num = QString::number(n);
        out << four + settingMarker(QStringLiteral("zok_SpawnLootSet") + num) + switchText(set.spawn)
                + QLatin1Char(',');
        out << four + settingMarker(QStringLiteral("zok_RandomizeLootSet") + num)
                + switchText(set.randomize) + QLatin1Char(',');
        out << four + settingMarker(QStringLiteral("zok_LootSet") + num + QStringLiteral("Count"))
                + set.count + QLatin1Char(',');
        out << four + QLatin1Char('"') + lootSetKey(letter, n) + QStringLiteral("\": [");
        // Each entry is quoted, with a comma after every one but the last.
        for (qsizetype j = 0; j < set.entries.size(); ++j)
            out << eight + QLatin1Char('"') + set.entries[j]
                    + (j < set.entries.size() - 1 ? QStringLiteral("\",") : QStringLiteral("\""));
        // Set 4's list closes without a comma because the file's closing brace follows.
        out << four + (n < 4 ? QStringLiteral("],") : QStringLiteral("]"));
    }
    out << QStringLiteral("}");
    return out;
}

} // namespace

WrittenPieces smolCratePieces(const SmolCrate &crate, bool leaveOutMarked)
{
    // The last kit written closes without a comma, wherever the marked ones
    // stand.
    qsizetype last = -1;
    for (qsizetype i = 0; i < crate.kits.size(); ++i)
        if (!(leaveOutMarked && crate.kits[i].Remove))
            last = i;
    // The callable holds the crate by reference. Piece 0 is the head, pieces 1..kits are kits,
    // kits + 1 is the tail, and any later index returns false.
    return [&crate, leaveOutMarked, last](qsizetype index, QStringList *lines) {
        const qsizetype kits = crate.kits.size();
        if (index == 0) {
            *lines = smolHead(crate);
        } else if (index <= kits) {
            const TSmolWeaponKit &kit = crate.kits[index - 1];
            // A kit left out adds no lines yet still counts as a piece, so piece k stays kit k -
            // 1. With two kits and the second marked, last is 0 and kit 0 closes without a comma.
            if (!(leaveOutMarked && kit.Remove))
                smolKitLines(kit, index - 1 == last, lines);
        } else if (index == kits + 1) {
            *lines = smolTail(crate);
        } else {
            return false;
        }
        return true;
    };
}

QByteArray smolCrateBytes(const SmolCrate &crate, bool leaveOutMarked)
{
    // The line-based route, used whenever the direct byte build below gives up.
    const auto linesWay = [&] { return LineList(writeSmolCrate(crate, leaveOutMarked)).toBytes(); };
    const auto surrogate = [](QStringView text) {
        for (const QChar c : text)
            if (c.isSurrogate())
                return true;
        return false;
    };
    const QList<SmolKitField> &fields = smolKitFields();
    // What stands before and after each kit value, as smolKitLines writes it.
    static const auto ends = [] {
        QList<std::pair<QByteArray, QByteArray>> e;
        for (const auto &[before, after] : smolKitValueEnds())
            e.append({before.toUtf8(), after.toUtf8() + "\r\n"});
        return e;
    }();
    const QStringList head = smolHead(crate), tail = smolTail(crate);
    qsizetype last = -1;
    for (qsizetype i = 0; i < crate.kits.size(); ++i)
        if (!(leaveOutMarked && crate.kits[i].Remove))
            last = i;

    // Room for three bytes a unit: the exact size is known once written.
    qsizetype room = 0;
    // Head and tail lines are sized first; any surrogate in them sends the whole write the lines'
    // way.
    for (const QStringList *lines : {&head, &tail})
        for (const QString &line : *lines) {
            if (surrogate(line))
                return linesWay();
            // Three bytes per unit of the line, plus two for CR LF.
            room += line.size() * 3 + 2;
        }
    // Kits after last are all left out, so the loop stops at last.
    for (qsizetype i = 0; i <= last; ++i) {
        if (leaveOutMarked && crate.kits[i].Remove)
            continue;
        // Covers a kit's two brace lines, at most 11 and 12 bytes.
        room += 24;
        for (qsizetype f = 0; f < fields.size(); ++f) {
            const QString &value = crate.kits[i].*(fields[f].field);
            if (surrogate(value))
                return linesWay();
            // The spare 24 per field also covers a bare value growing, as an empty spare count
            // written as 0 does.
            room += ends[f].first.size() + ends[f].second.size() + value.size() * 3 + 24;
        }
    }
    // A bound this large goes the lines' way before anything is allocated.
    if (room > 3 * ConfigFileLimit)
        return linesWay();
    QByteArray out(room, Qt::Uninitialized);
    char *d = out.data();
    const auto line = [&d](const QString &text) {
        d = copyUtf8(d, text);
        d = copyBytes(d, "\r\n", 2);
    };
    for (const QString &l : head)
        line(l);
    for (qsizetype i = 0; i <= last; ++i) {
        if (leaveOutMarked && crate.kits[i].Remove)
            continue;
        // Eight blanks, the brace and CR LF make 11 bytes; the closing lines below are 11 and 12.
        d = copyBytes(d, "        {\r\n", 11);
        for (qsizetype f = 0; f < fields.size(); ++f) {
            const QString &value = crate.kits[i].*(fields[f].field);
            d = copyBytes(d, ends[f].first.constData(), ends[f].first.size());
            // Bare values are written as spareCountForFile gives them, exactly as smolKitLines
            // does.
            d = copyUtf8(d, fields[f].quoted ? value : spareCountForFile(value));
            d = copyBytes(d, ends[f].second.constData(), ends[f].second.size());
        }
        d = i == last ? copyBytes(d, "        }\r\n", 11) : copyBytes(d, "        },\r\n", 12);
    }
    for (const QString &l : tail)
        line(l);
    // Cuts the buffer down to the bytes actually written.
    out.truncate(d - out.constData());
    // Past the read limit the lines' way names the write as too large.
    return out.size() > ConfigFileLimit ? linesWay() : out;
}

QStringList writeSmolCrate(const SmolCrate &crate, bool leaveOutMarked)
{
    // The last argument counts the head and tail's 30 lines plus 13 per kit, without entries: two
    // kits give 56.
    return layOutWrite(smolCratePieces(crate, leaveOutMarked), ConfigFileLimit,
                       30 + crate.kits.size() * 13);
}

bool asReadBack(SmolCrate &crate, bool leaveOutMarked)
{
    // Only when asked are marked kits dropped; otherwise they stay and lose their mark below,
    // since the file holds no mark.
    if (leaveOutMarked)
        crate.kits.removeIf([](const TSmolWeaponKit &k) { return k.Remove; });
    bool whole = readsBackWhole(crate.colour) && readsBackWhole(crate.weaponCount);
    const QList<SmolKitField> &fields = smolKitFields();
    crate.captions.clear();
    crate.captions.reserve(crate.kits.size());
    for (qsizetype i = 0; i < crate.kits.size(); ++i) {
        TSmolWeaponKit &kit = crate.kits[i];
        kit.Remove = false;
        for (const SmolKitField &field : fields) {
            QString &value = kit.*(field.field);
            if (!field.quoted) {
                // Spare counts become what the file would hold, so "03" turns into 3 here just as
                // in the write.
                value = spareCountForFile(value);
                // Digits beyond what a double holds exactly may be read otherwise.
                whole = whole && value.size() <= 15;
            } else {
                whole = whole && readsBackWhole(value);
            }
        }
        // Captions are renumbered 0..n-1 over the kits that remain.
        crate.captions << smolKitCaption(i);
    }
    for (const SmolLootSet &set : crate.lootSets) {
        whole = whole && readsBackWhole(set.count);
        for (const QString &entry : set.entries)
            whole = whole && readsBackWhole(entry);
    }
    return whole;
}

SmolCrate smolCrateFromJson(const QJsonObject &root, const SmolCrate &from, QStringList *refused)
{
    // A fresh crate: kits and entries come only from the JSON, never from `from`; only settings
    // fall back to it.
    SmolCrate crate;
    crate.colour = from.colour;
    const QChar letter = crate.colour.isEmpty() ? QChar() : crate.colour.at(0);
    auto has = [&root](const QString &key) { return root.contains(key); };
    auto switchOf = [&](const QString &key, bool current) {
        return has(key) ? layoutSwitch(root.value(key), key, refused) : current;
    };
    auto countOf = [&](const QString &key, const QString &current) {
        // Setting counts are limited to 0..100, as the number boxes show them; spare counts below
        // take the whole int range.
        return has(key) ? layoutNumber(root.value(key), key, refused, 0, 100) : current;
    };
    crate.spawnMainWeapons = switchOf(QStringLiteral("zok_SpawnMainWeapons"), from.spawnMainWeapons);
    crate.randomizeWeapons = switchOf(QStringLiteral("zok_RandomizeWeapons"), from.randomizeWeapons);
    crate.weaponCount = countOf(QStringLiteral("zok_WeaponCount"), from.weaponCount);

    const QString kitsKey = QStringLiteral("weaponTypes") + crate.colour;
    // A kit key that is missing or holds no array gives an empty list; only the second case is
    // named in refused.
    const QJsonArray kits = root.value(kitsKey).toArray();
    if (root.contains(kitsKey) && !root.value(kitsKey).isArray())
        *refused << kitsKey + QStringLiteral(" holds ") + describeJson(root.value(kitsKey))
                + QStringLiteral(", not a list of kits");
    for (qsizetype i = 0; i < kits.size(); ++i) {
        const QString where = QStringLiteral("kit %1").arg(i);
        // A kit that is no object is named by its JSON position and skipped, so kits [object, 5,
        // object] give two kits captioned 0 and 1.
        if (!kits[i].isObject()) {
            *refused << where + QStringLiteral(" is ") + describeJson(kits[i]) + QStringLiteral(", not a kit");
            continue;
        }
        const QJsonObject object = kits[i].toObject();
        TSmolWeaponKit kit;
        for (const SmolKitField &f : smolKitFields()) {
            const QString at = where + QStringLiteral(": ") + f.key;
            kit.*(f.field) = f.quoted ? layoutText(object.value(f.key), at, refused)
                                      : layoutNumber(object.value(f.key), at, refused,
                                                     std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max());
        }
        crate.kits << kit;
        crate.captions << smolKitCaption(crate.kits.size() - 1);
    }

    for (int n = 1; n <= 4; ++n) {
        const QString num = QString::number(n);
        SmolLootSet &set = crate.lootSets[n - 1];
        const SmolLootSet &old = from.lootSets[n - 1];
        set.spawn = switchOf(QStringLiteral("zok_SpawnLootSet") + num, old.spawn);
        set.randomize = switchOf(QStringLiteral("zok_RandomizeLootSet") + num, old.randomize);
        set.count = countOf(QStringLiteral("zok_LootSet") + num + QStringLiteral("Count"), old.count);
        // The loot set key uses the colour's first letter, as the writer does.
        const QString key = lootSetKey(letter, n);
        if (root.contains(key) && !root.value(key).isArray())
            *refused << key + QStringLiteral(" holds ") + describeJson(root.value(key))
                    + QStringLiteral(", not a list");
        // Entries are appended to the new crate's empty list, so a missing key leaves the set
        // empty.
        const QJsonArray entries = root.value(key).toArray();
        for (qsizetype j = 0; j < entries.size(); ++j)
            set.entries << layoutText(entries[j], key + QStringLiteral(" entry %1").arg(j), refused);
    }
    return crate;
}

void readSmolCrate(const LineList &lines, QChar colourLetter, SmolCrate &crate)
{
    const QString comma = QStringLiteral(",");
    const QString quote = QStringLiteral("\"");
    const QString bracket = QStringLiteral("]");
    const QString spawnMain = settingMarker(QStringLiteral("zok_SpawnMainWeapons"));
    const QString randomizeMain = settingMarker(QStringLiteral("zok_RandomizeWeapons"));
    const QString weaponCount = settingMarker(QStringLiteral("zok_WeaponCount"));

    struct SetMarkers {
        QString spawn, randomize, count, key;
    };
    std::array<SetMarkers, 4> sets;
    for (int n = 1; n <= 4; ++n) {
        const QString num = QString::number(n);
        sets[n - 1] = {settingMarker(QStringLiteral("zok_SpawnLootSet") + num),
                       settingMarker(QStringLiteral("zok_RandomizeLootSet") + num),
                       settingMarker(QStringLiteral("zok_LootSet") + num + QStringLiteral("Count")),
                       QLatin1Char('"') + lootSetKey(colourLetter, n) + QStringLiteral("\": [")};
    }

    // Tells whether a line opens any of the four loot set lists, so an open list stops collecting
    // there.
    const auto opensLootSet = [&sets](const QString &line) {
        for (const SetMarkers &m : sets)
            if (contains(line, m.key))
                return true;
        return false;
    };

    // The weapon switches are numbers, the loot set switches texts.
    auto setNumericSwitch = [](const QString &value, bool &target) {
        // Text that is no number raises here, ending the read with what came before kept in the
        // crate; a number other than 0 or 1 leaves the switch as it was.
        const int v = toInteger(value);
        if (v == 0)
            target = false;
        else if (v == 1)
            target = true;
    };
    auto setTextSwitch = [](const QString &value, bool &target) {
        // Only exact "1" or "0" changes a loot set switch; any other text leaves it as it was.
        if (value == QLatin1String("1"))
            target = true;
        else if (value == QLatin1String("0"))
            target = false;
    };

    // Built once: a file of nothing but braces makes a kit of every line.
    const QString brace = QStringLiteral("{");
    const QList<SmolKitField> &fields = smolKitFields();
    QStringList fieldStarts;
    for (const SmolKitField &field : fields)
        fieldStarts << startMarker(field);

    const qsizetype n = lines.count();
    // Starts at 1 so the file's own opening brace is not taken for a kit.
    for (qsizetype i = 1; i < n; ++i) {
        const QString &line = lines.line(i);
        // Every marker but the brace holds a quote: a line without one (a
        // file of braces has little else) is spared the other tests.
        const bool quoted = line.contains(QLatin1Char('"'));
        // Each matching line overwrites the setting, so the last occurrence in the file wins.
        if (quoted && contains(line, spawnMain))
            setNumericSwitch(ExtractBetween(line, spawnMain, comma), crate.spawnMainWeapons);
        if (quoted && contains(line, randomizeMain))
            setNumericSwitch(ExtractBetween(line, randomizeMain, comma), crate.randomizeWeapons);
        if (quoted && contains(line, weaponCount))
            crate.weaponCount = ExtractBetween(line, weaponCount, comma);
        // Any line holding a brace starts a kit, wherever it stands in the file.
        if (contains(line, brace)) {
            crate.kits.append(TSmolWeaponKit{});
            TSmolWeaponKit &kit = crate.kits.last();
            for (qsizetype f = 0; f < fields.size(); ++f) {
                const SmolKitField &field = fields[f];
                // Fields are taken by position from the eleven lines after the brace, not found by
                // their keys; a brace with fewer lines after it is the kit too close to the end.
                kit.*(field.field) = ExtractBetween(lines.line(i + 1 + f), fieldStarts[f],
                                                    field.quoted ? quote : comma);
            }
            crate.captions << smolKitCaption(crate.kits.size() - 1);
        }
        for (int s = 0; quoted && s < 4; ++s) {
            const SetMarkers &m = sets[s];
            SmolLootSet &set = crate.lootSets[s];
            if (contains(line, m.spawn))
                setTextSwitch(ExtractBetween(line, m.spawn, comma), set.spawn);
            if (contains(line, m.randomize))
                setTextSwitch(ExtractBetween(line, m.randomize, comma), set.randomize);
            if (contains(line, m.count))
                set.count = ExtractBetween(line, m.count, comma);
            // A key line that also holds the bracket is a list opened and closed on one line, so
            // there is nothing to collect.
            if (contains(line, m.key) && !contains(line, bracket)) {
                // A list left open ends at the next loot set's opening line
                // too: otherwise each of many open lists would collect every
                // line after it, and the result would grow with the square
                // of the file.
                for (qsizetype j = i + 1; j < n; ++j) {
                    const QString &entry = lines.line(j);
                    if (contains(entry, bracket) || opensLootSet(entry))
                        break;
                    // An entry is the text between the line's first two quotes.
                    set.entries << ExtractBetween(entry, quote, quote);
                }
            }
        }
    }
}

} // namespace zok
