/*
 * Compares two versions of a config file by meaning rather than by bytes. diffMeaning parses both
 * through readMeaning, reports a version that cannot be read or two versions holding different kit
 * arrays, and calls equal parsed roots formatting only. Otherwise the kit array goes through
 * diffKits and every other top-level key through diffObjects. Both rely on align to line up two
 * arrays. summary and lines then turn the collected KitChange and ValueChange lists into a count
 * line or one line per change.
 */
#include "config/meaning_diff.h"

#include "config/fidelity.h"
#include "config/textlines.h"

#include <QJsonArray>
#include <QSet>
#include <algorithm>
#include <vector>

namespace zok {

namespace {

// The list kits' array ("m_ZOKConfig_Clothing" ...) and the smol crates'
// weapon kits ("weaponTypesRed" ...).
bool isKitArrayKey(const QString &key)
{
    return key.startsWith(QLatin1String("m_ZOKConfig_")) || key.startsWith(QLatin1String("weaponTypes"));
}

// True for an array holding only plain values; an empty array counts too, so a list emptied on one
// side is still diffed entry by entry.
bool isEntryList(const QJsonValue &value)
{
    if (!value.isArray())
        return false;
    const QJsonArray array = value.toArray();
    return std::none_of(array.begin(), array.end(),
                        [](const QJsonValue &v) { return v.isArray() || v.isObject(); });
}

// Tier T at index 3 in an m_ZOKConfig_ array gives T3; a kit without a string tier, or any
// weaponTypes kit, gives just 3.
QString captionOf(const QString &arrayKey, const QJsonValue &kit, qsizetype index)
{
    // The kit lists name a kit by its tier and place; the smol crate by place.
    const QJsonValue tier = kit.toObject().value(QStringLiteral("zok_Tier"));
    if (arrayKey.startsWith(QLatin1String("m_ZOKConfig_")) && tier.isString())
        return tier.toString() + QString::number(index);
    return QString::number(index);
}

// How two sequences line up: equal elements kept, then what lies between
// them paired by place where `pairable` allows, else removed and added.
struct Step {
    enum Kind { Same, Changed, Removed, Added };
    Kind kind;
    qsizetype older = -1;
    qsizetype newer = -1;
};

// Trims the common head and tail first, so only the differing middle costs a table. Between
// anchors of equal elements, items at the same offset become Changed when pairable accepts them,
// else Removed then Added. Example: [1,2,3] against [1,4,3] gives head 1, tail 1 and no middle
// anchor, so the steps are Same 0, Changed 1, Same 2.
template <class Pairable>
std::vector<Step> align(const QJsonArray &a, const QJsonArray &b, Pairable pairable)
{
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    qsizetype head = 0;
    while (head < n && head < m && a[head] == b[head])
        ++head;
    qsizetype tail = 0;
    while (tail < n - head && tail < m - head && a[n - 1 - tail] == b[m - 1 - tail])
        ++tail;
    const qsizetype an = n - head - tail;
    const qsizetype bm = m - head - tail;

    // Equal elements in the middle, by longest common subsequence while the
    // table stays small; a huge rewrite is compared by place alone.
    std::vector<std::pair<qsizetype, qsizetype>> anchors;
    // Capping an*bm at a million keeps the int table near four megabytes; past it only the
    // sentinel anchor exists and the whole middle is paired by position.
    if (an > 0 && bm > 0 && an * bm <= 1000000) {
        std::vector<int> table(size_t((an + 1) * (bm + 1)), 0);
        const auto at = [&](qsizetype i, qsizetype j) -> int & { return table[size_t(i * (bm + 1) + j)]; };
        // Filled from the end: at(i, j) is the longest common subsequence of the middle's suffixes
        // from i and j, so at(0, 0) is its full length.
        for (qsizetype i = an - 1; i >= 0; --i)
            for (qsizetype j = bm - 1; j >= 0; --j)
                at(i, j) = a[head + i] == b[head + j] ? at(i + 1, j + 1) + 1
                                                      : std::max(at(i + 1, j), at(i, j + 1));
        qsizetype i = 0, j = 0;
        // On a mismatch, skips whichever side keeps the longer subsequence, the older side on a
        // tie.
        while (i < an && j < bm) {
            if (a[head + i] == b[head + j]) {
                anchors.emplace_back(head + i, head + j);
                ++i;
                ++j;
            } else if (at(i + 1, j) >= at(i, j + 1)) {
                ++i;
            } else {
                ++j;
            }
        }
    }
    // Sentinel at the start of the tail, so the gap after the last real anchor, or the whole
    // middle when there is none, is still walked.
    anchors.emplace_back(n - tail, m - tail);

    std::vector<Step> steps;
    for (qsizetype k = 0; k < head; ++k)
        steps.push_back({Step::Same, k, k});
    qsizetype i = head, j = head;
    for (const auto &[ai, bj] : anchors) {
        // A gap can be longer on one side; past the shorter side's end the rest is plain Removed
        // or Added. Example: [x] against [y,x] trims tail 1, so y is Added at 0.
        const qsizetype gap = std::max(ai - i, bj - j);
        for (qsizetype k = 0; k < gap; ++k) {
            const bool hasA = i + k < ai;
            const bool hasB = j + k < bj;
            if (hasA && hasB && pairable(a[i + k], b[j + k])) {
                steps.push_back({Step::Changed, i + k, j + k});
            } else {
                if (hasA)
                    steps.push_back({Step::Removed, i + k, -1});
                if (hasB)
                    steps.push_back({Step::Added, -1, j + k});
            }
        }
        if (ai < n - tail)
            steps.push_back({Step::Same, ai, bj});
        i = ai + 1;
        j = bj + 1;
    }
    for (qsizetype k = 0; k < tail; ++k)
        steps.push_back({Step::Same, n - tail + k, m - tail + k});
    return steps;
}

// Entries of one list: each added, removed or replaced in place.
void diffEntries(const QString &key, const QJsonArray &older, const QJsonArray &newer,
                 QList<ValueChange> *out)
{
    // Any two plain entries pair, so a change in the same place reads as a replacement rather than
    // a removal and an addition.
    for (const Step &s : align(older, newer, [](const QJsonValue &, const QJsonValue &) { return true; })) {
        switch (s.kind) {
        case Step::Same:
            break;
        case Step::Changed:
            // Changed and Added report the newer index, Removed the older one; Undefined stands
            // for the side that has no entry.
            out->append({key, int(s.newer), older[s.older], newer[s.newer]});
            break;
        case Step::Removed:
            out->append({key, int(s.older), older[s.older], QJsonValue(QJsonValue::Undefined)});
            break;
        case Step::Added:
            out->append({key, int(s.newer), QJsonValue(QJsonValue::Undefined), newer[s.newer]});
            break;
        }
    }
}

// Keys in order; lists of plain values compared entry by entry.
void diffObjects(const QJsonObject &older, const QJsonObject &newer, QList<ValueChange> *out,
                 const QSet<QString> &skip = {})
{
    // Union of both key sets, sorted so keys found only in newer fall into place; a key missing on
    // one side compares as Undefined.
    QStringList keys = older.keys();
    for (const QString &key : newer.keys())
        if (!older.contains(key))
            keys << key;
    std::sort(keys.begin(), keys.end());
    for (const QString &key : keys) {
        if (skip.contains(key))
            continue;
        const QJsonValue a = older.value(key);
        const QJsonValue b = newer.value(key);
        if (a == b)
            continue;
        // Only when both sides are plain lists; a list against a missing key or a nested array is
        // reported as one whole-value change.
        if (isEntryList(a) && isEntryList(b))
            diffEntries(key, a.toArray(), b.toArray(), out);
        else
            out->append({key, -1, a, b});
    }
}

// Lists a whole added or removed kit field by field in the object's key order, with Undefined on
// the absent side.
QList<ValueChange> everyField(const QJsonValue &kit, bool added)
{
    QList<ValueChange> fields;
    const QJsonObject object = kit.toObject();
    if (!kit.isObject()) {
        // Not a kit at all: the value itself is what was added or removed.
        fields.append({QStringLiteral("value"), -1, added ? QJsonValue(QJsonValue::Undefined) : kit,
                       added ? kit : QJsonValue(QJsonValue::Undefined)});
        return fields;
    }
    for (auto it = object.begin(); it != object.end(); ++it)
        fields.append({it.key(), -1, added ? QJsonValue(QJsonValue::Undefined) : it.value(),
                       added ? it.value() : QJsonValue(QJsonValue::Undefined)});
    return fields;
}

void diffKits(const QString &arrayKey, const QJsonArray &older, const QJsonArray &newer,
              QList<KitChange> *out)
{
    // A kit is the same kit when it stands in the same place with the same
    // tier; what moved around it was added or removed.
    const auto sameTier = [](const QJsonValue &a, const QJsonValue &b) {
        // Only objects pair; two objects both lacking zok_Tier compare Undefined with Undefined
        // and so pair as well.
        if (!a.isObject() || !b.isObject())
            return false;
        return a.toObject().value(QStringLiteral("zok_Tier")) == b.toObject().value(QStringLiteral("zok_Tier"));
    };
    for (const Step &s : align(older, newer, sameTier)) {
        switch (s.kind) {
        case Step::Same:
            break;
        case Step::Changed: {
            KitChange c;
            c.kind = KitChange::Changed;
            // Each caption uses its own side's index, so a kit that shifted place also shows its
            // old caption.
            c.caption = captionOf(arrayKey, newer[s.newer], s.newer);
            c.oldCaption = captionOf(arrayKey, older[s.older], s.older);
            // No skip set: inside a kit, entry lists are diffed entry by entry just like top-level
            // settings.
            diffObjects(older[s.older].toObject(), newer[s.newer].toObject(), &c.fields);
            out->append(c);
            break;
        }
        case Step::Removed: {
            const QString caption = captionOf(arrayKey, older[s.older], s.older);
            out->append({KitChange::Removed, caption, caption, everyField(older[s.older], false)});
            break;
        }
        case Step::Added: {
            const QString caption = captionOf(arrayKey, newer[s.newer], s.newer);
            out->append({KitChange::Added, caption, caption, everyField(newer[s.newer], true)});
            break;
        }
        }
    }
}

QString counted(qsizetype n, const char *one, const char *many, const char *what)
{
    return QStringLiteral("%1 %2 %3").arg(n).arg(QLatin1String(n == 1 ? one : many), QLatin1String(what));
}

} // namespace

VersionMeaning readMeaning(const FileVersion &version)
{
    LineList lines;
    // The text is rebuilt from LineList's decoded lines joined by newlines before it is parsed.
    lines.setBytes(version.bytes);
    QString error;
    const QJsonDocument doc = parseConfigJson(lines.lines().join(QLatin1Char('\n')), &error);
    if (doc.isNull())
        return {false, version.name + QStringLiteral(" is not valid JSON: ") + error, {}};
    return {true, QString(), doc.object()};
}

QString kitArrayKeyOf(const QJsonObject &root)
{
    // QJsonObject iterates keys in sorted order, so the first match in that order wins; empty when
    // no key matches.
    for (auto it = root.begin(); it != root.end(); ++it)
        if (isKitArrayKey(it.key()))
            return it.key();
    return QString();
}

int kitCountOf(const QJsonObject &root)
{
    const QString key = kitArrayKeyOf(root);
    if (key.isEmpty())
        return -1;
    // -1 means there is no kit array; a kit key holding something other than an array counts 0.
    return int(root.value(key).toArray().size());
}

QString ValueChange::text() const
{
    const QString what = entry >= 0 ? key + QStringLiteral(" entry %1").arg(entry) : key;
    if (isAdded())
        return what + QStringLiteral(" added: ") + describeJson(after);
    if (isRemoved())
        return what + QStringLiteral(" removed: ") + describeJson(before);
    return what + QStringLiteral(": ") + describeJson(before) + QStringLiteral(" -> ") + describeJson(after);
}

MeaningDiff diffMeaning(const FileVersion &older, const FileVersion &newer)
{
    MeaningDiff diff;
    // Equal bytes skip the comparison: the outcome stays as MeaningDiff starts it, and both kit
    // counts come from one parse.
    if (older.bytes == newer.bytes) {
        // Still read: an unreadable version is named even when both match.
        const VersionMeaning a = readMeaning(older);
        if (!a.readable) {
            diff.outcome = MeaningDiff::Unreadable;
            diff.error = a.error;
            return diff;
        }
        diff.olderKits = diff.newerKits = kitCountOf(a.root);
        return diff;
    }
    const VersionMeaning a = readMeaning(older);
    const VersionMeaning b = readMeaning(newer);
    if (!a.readable || !b.readable) {
        diff.outcome = MeaningDiff::Unreadable;
        diff.error = !a.readable ? a.error : b.error;
        if (!a.readable && !b.readable)
            diff.error += QLatin1Char('\n') + b.error;
        return diff;
    }
    const QString keyA = kitArrayKeyOf(a.root);
    const QString keyB = kitArrayKeyOf(b.root);
    // Two different kit array keys mean two different kinds of file, reported as Unreadable rather
    // than diffed.
    if (!keyA.isEmpty() && !keyB.isEmpty() && keyA != keyB) {
        diff.outcome = MeaningDiff::Unreadable;
        diff.error = older.name + QStringLiteral(" and ") + newer.name
            + QStringLiteral(" are not versions of one file: one holds %1, the other %2").arg(keyA, keyB);
        return diff;
    }
    diff.olderKits = kitCountOf(a.root);
    diff.newerKits = kitCountOf(b.root);
    // Equal parsed roots mean the bytes differ only in layout or key order.
    if (a.root == b.root) {
        diff.outcome = MeaningDiff::FormattingOnly;
        return diff;
    }
    diff.outcome = MeaningDiff::Differs;
    // Taken from whichever side has it: a kit array on one side only is diffed against an empty
    // array, so each of its kits reads as added or removed.
    const QString key = keyA.isEmpty() ? keyB : keyA;
    QSet<QString> skip;
    if (!key.isEmpty()) {
        const QJsonValue ka = a.root.value(key);
        const QJsonValue kb = b.root.value(key);
        // A kit array that is no list (a hand edit) is compared as a value.
        if ((ka.isArray() || ka.isUndefined()) && (kb.isArray() || kb.isUndefined())) {
            skip << key;
            diffKits(key, ka.toArray(), kb.toArray(), &diff.kits);
        }
    }
    diffObjects(a.root, b.root, &diff.settings, skip);
    return diff;
}

QString MeaningDiff::summary() const
{
    switch (outcome) {
    case Identical:
        return QStringLiteral("same");
    case FormattingOnly:
        return QStringLiteral("differs only in formatting");
    case Unreadable:
        return error;
    case Differs:
        break;
    }
    // Indexed by KitChange's kind, so the Added, Removed and Changed values must stay within 0 to
    // 2.
    qsizetype kitCounts[3] = {0, 0, 0};
    for (const KitChange &k : kits)
        ++kitCounts[k.kind];
    qsizetype entries[3] = {0, 0, 0};  // added, removed, changed
    qsizetype values = 0;
    for (const ValueChange &v : settings) {
        if (v.entry < 0)
            ++values;
        else
            ++entries[v.isAdded() ? 0 : v.isRemoved() ? 1 : 2];
    }
    QStringList parts;
    if (kitCounts[KitChange::Added])
        parts << counted(kitCounts[KitChange::Added], "kit", "kits", "added");
    if (kitCounts[KitChange::Removed])
        parts << counted(kitCounts[KitChange::Removed], "kit", "kits", "removed");
    if (kitCounts[KitChange::Changed])
        parts << counted(kitCounts[KitChange::Changed], "kit", "kits", "changed");
    if (entries[0])
        parts << counted(entries[0], "loot-set entry", "loot-set entries", "added");
    if (entries[1])
        parts << counted(entries[1], "loot-set entry", "loot-set entries", "removed");
    if (entries[2])
        parts << counted(entries[2], "loot-set entry", "loot-set entries", "changed");
    if (values)
        parts << counted(values, "setting", "settings", "changed");
    return parts.join(QStringLiteral(", "));
}

QStringList MeaningDiff::lines() const
{
    if (outcome != Differs)
        return {summary()};
    QStringList out;
    // Indexed by KitChange's kind, so this order must follow that enum's values.
    static const char *const verbs[] = {"added", "removed", "changed"};
    for (const KitChange &k : kits) {
        QString head = QStringLiteral("kit ") + k.caption + QLatin1Char(' ') + QLatin1String(verbs[k.kind]);
        // A changed kit whose caption moved, say from T2 to T3, reads "kit T3 changed (was T2)".
        if (k.kind == KitChange::Changed && k.oldCaption != k.caption)
            head += QStringLiteral(" (was ") + k.oldCaption + QLatin1Char(')');
        out << head;
        for (const ValueChange &f : k.fields) {
            // An added or removed kit lists what it holds, not each field
            // as added or removed.
            if (k.kind == KitChange::Changed)
                out << QStringLiteral("  ") + f.text();
            else
                out << QStringLiteral("  ") + f.key + QStringLiteral(": ")
                        + describeJson(k.kind == KitChange::Added ? f.after : f.before);
        }
    }
    for (const ValueChange &v : settings)
        out << v.text();
    return out;
}

} // namespace zok
