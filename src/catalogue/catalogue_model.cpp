#include "catalogue/catalogue_model.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string_view>

namespace zok {

namespace {
QString filterKeyOf(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(begin, end - begin).toLower();
}
} // namespace

int CatalogueModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant CatalogueModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_shown.size()))
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_rows.string(m_shown[index.row()]);
    return {};
}

namespace {

constexpr qsizetype kPiece = 65536;

// Lowers rows first.. into their places in lower, which is already as long
// as all the rows' text plus one NUL each.
void lowerRows(const CatalogueRows &rows, qsizetype first, QByteArray &lower,
               QHash<qsizetype, QString> &wideLower, const std::function<void()> &between)
{
    char *const base = lower.data();
    for (qsizetype i = first; i < rows.size(); ++i) {
        if (between && i % kPiece == kPiece - 1)
            between();
        const QStringView entry = rows.at(i);
        char *const start = base + rows.start(i) + i;
        char *out = start;
        bool ascii = true;
        for (const QChar c : entry) {
            const char16_t u = c.unicode();
            if (u == 0 || u >= 0x80) {
                ascii = false;
                break;
            }
            *out++ = u >= 'A' && u <= 'Z' ? char(u + ('a' - 'A')) : char(u);
        }
        if (!ascii) {
            // Not plain ASCII: QString's own lowering, kept aside; NULs
            // hold its place, which no key can match.
            std::memset(start, 0, size_t(entry.size()));
            wideLower.insert(i, entry.toString().toLower());
        }
        start[entry.size()] = '\0';
    }
}

} // namespace

void CatalogueModel::addLower(qsizetype first)
{
    const qsizetype size = m_rows.text().size() + m_rows.size();
    if (first == 0 || m_rows.size() - first > 1)
        m_lowerAscii.reserve(size);  // a batch: exactly what it needs
    m_lowerAscii.resize(size);
    lowerRows(m_rows, first, m_lowerAscii, m_wideLower, {});
}

bool CatalogueModel::passes(qsizetype entry) const
{
    if (m_key.isEmpty())
        return true;
    if (!m_wideLower.isEmpty()) {
        const auto wide = m_wideLower.constFind(entry);
        if (wide != m_wideLower.constEnd())
            return wide->contains(m_key);
    }
    if (m_keyAscii.isEmpty())
        return false;  // a lowered ASCII entry cannot hold another character
    const char *text = m_lowerAscii.constData() + lowerStart(entry);
    return std::strstr(text, m_keyAscii.constData()) != nullptr;
}

// One pass over every entry. With an ASCII key the byte string is searched
// whole, so the search jumps over entries that cannot match.
void CatalogueModel::showAllPassing()
{
    m_shown.clear();
    const qsizetype n = m_rows.size();
    if (m_key.isEmpty()) {
        m_shown.resize(n);
        std::iota(m_shown.begin(), m_shown.end(), 0);
        return;
    }
    if (m_keyAscii.isEmpty() || !m_wideLower.isEmpty()) {
        for (qsizetype i = 0; i < n; ++i)
            if (passes(i))
                m_shown.push_back(int(i));
        return;
    }
    const char *base = m_lowerAscii.constData();
    const qsizetype size = m_lowerAscii.size();
    const std::string_view key(m_keyAscii.constData(), size_t(m_keyAscii.size()));
    qsizetype from = 0;
    qsizetype entry = 0;
    while (from < size) {
        const size_t hit = std::string_view(base + from, size_t(size - from)).find(key);
        if (hit == std::string_view::npos)
            break;
        const qsizetype at = from + qsizetype(hit);
        // The entry holding the hit: the last one starting at or before it.
        while (entry + 1 < n && lowerStart(entry + 1) <= at)
            ++entry;
        m_shown.push_back(int(entry));
        ++entry;
        if (entry >= n)
            break;
        from = lowerStart(entry);
    }
}

CatalogueModel::Prepared CatalogueModel::prepare(const QStringList &entries,
                                                 const std::function<void()> &between)
{
    // The lower-case copy is built a piece at a time; the model changes in
    // one step when it is adopted.
    Prepared p;
    p.rows = CatalogueRows(entries);
    p.lowerAscii = QByteArray(p.rows.text().size() + p.rows.size(), Qt::Uninitialized);
    lowerRows(p.rows, 0, p.lowerAscii, p.wideLower, between);
    return p;
}

CatalogueModel::Prepared CatalogueModel::adopt(Prepared &&prepared)
{
    Prepared old;
    beginResetModel();
    m_narrowed.clear();
    old.rows = std::exchange(m_rows, std::move(prepared.rows));
    old.lowerAscii = std::exchange(m_lowerAscii, std::move(prepared.lowerAscii));
    old.wideLower = std::exchange(m_wideLower, std::move(prepared.wideLower));
    showAllPassing();
    endResetModel();
    return old;
}

void CatalogueModel::setEntries(const QStringList &entries, const std::function<void()> &between)
{
    adopt(prepare(entries, between));
}

void CatalogueModel::append(const QString &entry)
{
    m_narrowed.clear();
    m_rows.append(entry);
    const qsizetype i = m_rows.size() - 1;
    addLower(i);
    if (passes(i)) {
        const int row = int(m_shown.size());
        beginInsertRows(QModelIndex(), row, row);
        m_shown.push_back(int(i));
        endInsertRows();
    }
}

void CatalogueModel::appendMany(const QStringList &entries)
{
    appendMany(CatalogueRows(entries));
}

void CatalogueModel::appendMany(const CatalogueRows &entries)
{
    // One insert notification for the whole batch: the view relayouts once.
    m_narrowed.clear();
    const qsizetype first = m_rows.size();
    m_rows.append(entries);
    addLower(first);
    std::vector<int> rows;
    for (qsizetype i = first; i < m_rows.size(); ++i) {
        if (passes(i))
            rows.push_back(int(i));
    }
    if (rows.empty())
        return;
    const int row = int(m_shown.size());
    beginInsertRows(QModelIndex(), row, row + int(rows.size()) - 1);
    m_shown.insert(m_shown.end(), rows.begin(), rows.end());
    endInsertRows();
}

void CatalogueModel::setFilter(const QString &text)
{
    const QString key = filterKeyOf(text);
    // Typing on narrows the key: only the rows shown now can still pass.
    const bool narrowing = !m_key.isEmpty() && key.contains(m_key);
    beginResetModel();
    // Deleting back to a key typed a moment ago finds its rows kept.
    std::vector<int> kept;
    bool known = false;
    if (narrowing) {
        if (key != m_key) {
            if (m_narrowed.size() >= kNarrowedKept)
                m_narrowed.erase(m_narrowed.begin());
            m_narrowed.push_back({m_key, m_shown});
        }
    } else {
        for (auto it = m_narrowed.begin(); it != m_narrowed.end(); ++it) {
            if (it->first == key) {
                kept = std::move(it->second);
                known = true;
                m_narrowed.erase(it, m_narrowed.end());
                break;
            }
        }
        if (!known)
            m_narrowed.clear();
    }
    m_key = key;
    m_keyAscii.clear();
    bool ascii = true;
    for (const QChar c : key)
        ascii = ascii && c.unicode() != 0 && c.unicode() < 0x80;
    if (ascii)
        m_keyAscii = key.toLatin1();
    if (narrowing) {
        qsizetype count = 0;
        for (int entry : m_shown)
            if (passes(entry))
                m_shown[count++] = entry;
        m_shown.resize(count);
    } else if (known) {
        m_shown = std::move(kept);
    } else {
        showAllPassing();
    }
    endResetModel();
}

QString CatalogueModel::shownEntry(int row) const
{
    if (row < 0 || row >= int(m_shown.size()))
        return QString();
    return m_rows.string(m_shown[row]);
}

QStringView CatalogueModel::shownEntryView(int row) const
{
    if (row < 0 || row >= int(m_shown.size()))
        return QStringView();
    return m_rows.at(m_shown[row]);
}

} // namespace zok
