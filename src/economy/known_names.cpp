#include "economy/known_names.h"

#include "economy/listing_lines.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <QtAlgorithms>
#include <vector>

namespace zok {

namespace {

// What an attachment heading holds before and after the weapon's name.
const QString kHeadingStart = attachmentHeading(QStringLiteral("\n")).section(QLatin1Char('\n'), 0, 0);
const QString kHeadingEnd = attachmentHeading(QStringLiteral("\n")).section(QLatin1Char('\n'), 1);

constexpr int kMaxDistance = 4;

// One bit per character class (case ignored); an edit changes at most two
// bits, so names whose bits differ in more than 2 * d places lie further
// than d edits apart.
quint64 signature(const QString &lower)
{
    quint64 bits = 0;
    for (const QChar c : lower)
        bits |= quint64(1) << (c.unicode() % 64);
    return bits;
}

// Levenshtein distance of a and b, or max + 1 once it must exceed max.
int boundedDistance(const QString &a, const QString &b, int max, std::vector<int> &prev,
                    std::vector<int> &cur)
{
    const int n = int(a.size()), m = int(b.size());
    if (std::abs(n - m) > max)
        return max + 1;
    prev.resize(size_t(m) + 1);
    cur.resize(size_t(m) + 1);
    for (int j = 0; j <= m; ++j)
        prev[size_t(j)] = j;
    for (int i = 1; i <= n; ++i) {
        cur[0] = i;
        int rowBest = i;
        const QChar ca = a[i - 1];
        for (int j = 1; j <= m; ++j) {
            const int cost = ca == b[j - 1] ? 0 : 1;
            const int v = std::min({prev[size_t(j)] + 1, cur[size_t(j - 1)] + 1,
                                    prev[size_t(j - 1)] + cost});
            cur[size_t(j)] = v;
            rowBest = std::min(rowBest, v);
        }
        if (rowBest > max)
            return max + 1;
        std::swap(prev, cur);
    }
    return prev[size_t(m)];
}

} // namespace

struct KnownNames::Data {
    QSet<QString> exact;
    // Lower-cased name -> its place in the lists below.
    QHash<QString, int> lowerIndex;
    // Per lower-cased name: the first spelling the catalogue lists, the
    // lower-cased text and its signature; grouped by length for the
    // suggestions.
    std::vector<QString> spelling;
    std::vector<QString> lowered;
    std::vector<quint64> signatures;
    std::vector<std::vector<int>> byLength;

    QString firstSpelling(const QString &lower) const
    {
        const auto it = lowerIndex.constFind(lower);
        return it == lowerIndex.constEnd() ? QString() : spelling[size_t(*it)];
    }
};

KnownNames::KnownNames() = default;

bool KnownNames::isCatalogueName(const QString &row)
{
    if (row.trimmed().isEmpty())
        return false;
    // The listing's separator (a row of dashes, however long a hand-made
    // listing has it) and headings frame names; no class name is all dashes.
    if (std::all_of(row.begin(), row.end(), [](QChar c) { return c == QLatin1Char('-'); }))
        return false;
    return !(row.startsWith(kHeadingStart) && row.endsWith(kHeadingEnd));
}

KnownNames KnownNames::fromCatalogue(const QStringList &rows)
{
    auto data = std::make_shared<Data>();
    data->exact.reserve(rows.size());
    data->lowerIndex.reserve(rows.size());
    for (const QString &row : rows) {
        if (!isCatalogueName(row))
            continue;
        const qsizetype before = data->exact.size();
        data->exact.insert(row);
        if (data->exact.size() == before)
            continue;
        QString lower = row.toLower();
        const int index = int(data->lowered.size());
        // One lookup: a new key grows the hash, a known one keeps its first place.
        const qsizetype known = data->lowerIndex.size();
        int &place = data->lowerIndex[lower];
        if (data->lowerIndex.size() == known)
            continue;
        place = index;
        const size_t length = size_t(lower.size());
        if (data->byLength.size() <= length)
            data->byLength.resize(length + 1);
        data->byLength[length].push_back(index);
        data->signatures.push_back(signature(lower));
        data->spelling.push_back(row);
        data->lowered.push_back(std::move(lower));
    }
    KnownNames names;
    if (!data->exact.isEmpty())
        names.d = std::move(data);
    return names;
}

bool KnownNames::isEmpty() const { return !d; }

qsizetype KnownNames::size() const { return d ? d->exact.size() : 0; }

bool KnownNames::contains(const QString &name) const
{
    return d && d->exact.contains(name);
}

QString KnownNames::caseVariant(const QString &name) const
{
    if (!d || name.isEmpty())
        return QString();
    const QString spelling = d->firstSpelling(name.toLower());
    return spelling == name ? QString() : spelling;
}

QStringList KnownNames::suggestions(const QString &name, int max) const
{
    if (!d || name.isEmpty() || max <= 0)
        return {};
    const QString lower = name.toLower();
    const int bound = std::clamp(int(lower.size()) / 4, 1, kMaxDistance);
    const quint64 sig = signature(lower);
    struct Near {
        int distance;
        int index;
    };
    std::vector<Near> near;
    std::vector<int> prev, cur;
    const int length = int(lower.size());
    for (int len = std::max(0, length - bound);
         len <= length + bound && size_t(len) < d->byLength.size(); ++len) {
        for (const int index : d->byLength[size_t(len)]) {
            if (int(qPopulationCount(sig ^ d->signatures[size_t(index)])) > 2 * bound)
                continue;
            const int dist = boundedDistance(lower, d->lowered[size_t(index)], bound, prev, cur);
            if (dist <= bound)
                near.push_back({dist, index});
        }
    }
    // Nearest first; among equals the catalogue's order.
    std::sort(near.begin(), near.end(), [](const Near &a, const Near &b) {
        return a.distance != b.distance ? a.distance < b.distance : a.index < b.index;
    });
    QStringList out;
    for (const Near &n : near) {
        const QString &spelling = d->spelling[size_t(n.index)];
        if (spelling == name)
            continue;
        out << spelling;
        if (out.size() == max)
            break;
    }
    return out;
}

QString KnownNames::problem(const QString &name) const
{
    if (!d || name.isEmpty() || contains(name))
        return QString();
    const QString variant = caseVariant(name);
    QString text = notInEconomyText(name);
    if (!variant.isEmpty())
        text += QLatin1Char('\n') + differsInCaseText(variant);
    return text;
}

QString notInEconomyText(const QString &name)
{
    return QStringLiteral("not in the server's economy: ") + name;
}

QString differsInCaseText(const QString &variant)
{
    return QStringLiteral("differs only in case from ") + variant;
}

} // namespace zok
