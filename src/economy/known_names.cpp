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
quint64 signature(QStringView lower)
{
    quint64 bits = 0;
    for (const QChar c : lower)
        bits |= quint64(1) << (c.unicode() % 64);
    return bits;
}

// Levenshtein distance of a and b, or max + 1 once it must exceed max.
int boundedDistance(QStringView a, QStringView b, int max, std::vector<int> &prev,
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

// text lower-cased into out, which keeps its room from one call to the next.
void lowerInto(QStringView text, QString &out)
{
    out.resize(text.size());
    QChar *to = out.data();
    for (qsizetype k = 0; k < text.size(); ++k) {
        const char16_t u = text[k].unicode();
        if (u >= 0x80) {
            out = text.toString().toLower();  // beyond ASCII a character may become two
            return;
        }
        to[k] = QChar(u >= 'A' && u <= 'Z' ? char16_t(u + ('a' - 'A')) : u);
    }
}

// A set of indices into rows of text, found by their text: open addressing,
// four bytes a slot, where a hash of strings would spend a string and a
// node on each. Slots hold index + 1; 0 is free.
class TextIndex {
public:
    explicit TextIndex(qsizetype capacity = 0)
    {
        size_t count = 16;
        while (count < size_t(capacity) * 2)
            count *= 2;
        m_slots.assign(count, 0);
    }

    // The index whose text equals text, or -1; textOf(index) gives each
    // index's text.
    template <class TextOf>
    int find(QStringView text, const TextOf &textOf) const
    {
        for (size_t s = first(text);; s = (s + 1) & mask()) {
            if (m_slots[s] == 0)
                return -1;
            if (textOf(m_slots[s] - 1) == text)
                return m_slots[s] - 1;
        }
    }
    // Adds index under text unless the text is there; returns the index
    // found or -1 when it was added.
    template <class TextOf>
    int insert(QStringView text, int index, const TextOf &textOf)
    {
        size_t s = first(text);
        for (; m_slots[s] != 0; s = (s + 1) & mask())
            if (textOf(m_slots[s] - 1) == text)
                return m_slots[s] - 1;
        m_slots[s] = index + 1;
        return -1;
    }

private:
    size_t mask() const { return m_slots.size() - 1; }
    size_t first(QStringView text) const { return size_t(qHash(text)) & mask(); }
    std::vector<qint32> m_slots;
};

} // namespace

struct KnownNames::Data {
    CatalogueRows rows;  // the catalogue's rows, names or not
    TextIndex exact;     // the rows of the distinct names
    qsizetype names = 0;
    // Lower-cased name -> its place in the lists below.
    TextIndex lowerIndex;
    // Per lower-cased name: the row of the first spelling the catalogue
    // lists and the signature of the lower-cased text; grouped by length
    // for the suggestions. The lower-cased text itself is made again where
    // needed: kept, it would take as much as the catalogue's own text.
    std::vector<qint32> firstRow;
    std::vector<quint64> signatures;
    std::vector<std::vector<int>> byLength;

    QStringView spelling(int place) const { return rows.at(firstRow[size_t(place)]); }
    // Finds a lower-cased text's place; scratch is room to lower a spelling in.
    int placeOf(QStringView lower, QString &scratch) const
    {
        return lowerIndex.find(lower, [this, &scratch](int p) -> QStringView {
            lowerInto(spelling(p), scratch);
            return scratch;
        });
    }
    QString firstSpelling(const QString &lower) const
    {
        QString scratch;
        const int place = placeOf(lower, scratch);
        return place < 0 ? QString() : spelling(place).toString();
    }
};

KnownNames::KnownNames() = default;

bool KnownNames::isCatalogueName(QStringView row)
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
    return fromCatalogueRows(CatalogueRows(rows));
}

KnownNames KnownNames::fromCatalogueRows(const CatalogueRows &rows)
{
    auto data = std::make_shared<Data>();
    data->rows = rows;
    data->exact = TextIndex(rows.size());
    data->lowerIndex = TextIndex(rows.size());
    const auto rowText = [&rows](int i) { return rows.at(i); };
    QString lower, scratch;
    const auto loweredText = [&data, &scratch](int p) -> QStringView {
        lowerInto(data->spelling(p), scratch);
        return scratch;
    };
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QStringView row = rows.at(i);
        if (!isCatalogueName(row))
            continue;
        if (data->exact.insert(row, int(i), rowText) >= 0)
            continue;
        ++data->names;
        lowerInto(row, lower);
        const int place = int(data->firstRow.size());
        // A known lower-cased name keeps its first place. The place is
        // taken before it is found by its text again.
        data->firstRow.push_back(qint32(i));
        if (data->lowerIndex.insert(lower, place, loweredText) >= 0) {
            data->firstRow.pop_back();
            continue;
        }
        const size_t length = size_t(lower.size());
        if (data->byLength.size() <= length)
            data->byLength.resize(length + 1);
        data->byLength[length].push_back(place);
        data->signatures.push_back(signature(lower));
    }
    data->signatures.shrink_to_fit();
    data->firstRow.shrink_to_fit();
    KnownNames names;
    if (data->names > 0)
        names.d = std::move(data);
    return names;
}

bool KnownNames::isEmpty() const { return !d; }

qsizetype KnownNames::size() const { return d ? d->names : 0; }

bool KnownNames::contains(const QString &name) const
{
    return d && d->exact.find(name, [this](int i) { return d->rows.at(i); }) >= 0;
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
    QString candidate;
    const int length = int(lower.size());
    for (int len = std::max(0, length - bound);
         len <= length + bound && size_t(len) < d->byLength.size(); ++len) {
        for (const int index : d->byLength[size_t(len)]) {
            if (int(qPopulationCount(sig ^ d->signatures[size_t(index)])) > 2 * bound)
                continue;
            lowerInto(d->spelling(index), candidate);
            const int dist = boundedDistance(lower, candidate, bound, prev, cur);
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
        const QStringView spelling = d->spelling(n.index);
        if (spelling == name)
            continue;
        out << spelling.toString();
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
