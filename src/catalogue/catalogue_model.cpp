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
        return m_entries[m_shown[index.row()]];
    return {};
}

void CatalogueModel::addLower(const QString &entry)
{
    m_lowerStart.push_back(m_lowerAscii.size());
    const qsizetype at = m_lowerAscii.size();
    m_lowerAscii.resize(at + entry.size() + 1);
    char *out = m_lowerAscii.data() + at;
    for (const QChar c : entry) {
        const char16_t u = c.unicode();
        if (u == 0 || u >= 0x80) {
            // Not plain ASCII: QString's own lowering, kept aside.
            m_lowerAscii.resize(at + 1);
            m_lowerAscii[at] = '\0';
            m_wideLower.insert(qsizetype(m_lowerStart.size() - 1), entry.toLower());
            return;
        }
        *out++ = u >= 'A' && u <= 'Z' ? char(u + ('a' - 'A')) : char(u);
    }
    *out = '\0';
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
    const char *text = m_lowerAscii.constData() + m_lowerStart[entry];
    return std::strstr(text, m_keyAscii.constData()) != nullptr;
}

// One pass over every entry. With an ASCII key the byte string is searched
// whole, so the search jumps over entries that cannot match.
void CatalogueModel::showAllPassing()
{
    m_shown.clear();
    const qsizetype n = m_entries.size();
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
        while (entry + 1 < n && m_lowerStart[entry + 1] <= at)
            ++entry;
        m_shown.push_back(int(entry));
        ++entry;
        if (entry >= n)
            break;
        from = m_lowerStart[entry];
    }
}

CatalogueModel::Prepared CatalogueModel::prepare(QStringList entries,
                                                 const std::function<void()> &between)
{
    // The lower-case copy is built a piece at a time; the model changes in
    // one step when it is adopted.
    Prepared p;
    qsizetype bytes = 0;
    for (const QString &entry : std::as_const(entries))
        bytes += entry.size() + 1;
    p.lowerAscii.resize(bytes);
    p.lowerStart.resize(entries.size());
    char *const base = p.lowerAscii.data();
    char *out = base;
    constexpr qsizetype kPiece = 65536;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (between && i % kPiece == kPiece - 1)
            between();
        p.lowerStart[i] = out - base;
        const QString &entry = entries[i];
        char *const start = out;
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
            out = start;
            p.wideLower.insert(i, entry.toLower());
        }
        *out++ = '\0';
    }
    p.lowerAscii.resize(out - base);
    p.entries = std::move(entries);
    return p;
}

CatalogueModel::Prepared CatalogueModel::adopt(Prepared &&prepared)
{
    Prepared old;
    beginResetModel();
    m_narrowed.clear();
    old.entries = std::exchange(m_entries, std::move(prepared.entries));
    old.lowerAscii = std::exchange(m_lowerAscii, std::move(prepared.lowerAscii));
    old.lowerStart = std::exchange(m_lowerStart, std::move(prepared.lowerStart));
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
    m_entries.append(entry);
    addLower(entry);
    const qsizetype i = m_entries.size() - 1;
    if (passes(i)) {
        const int row = int(m_shown.size());
        beginInsertRows(QModelIndex(), row, row);
        m_shown.push_back(int(i));
        endInsertRows();
    }
}

void CatalogueModel::appendMany(const QStringList &entries)
{
    // One insert notification for the whole batch: the view relayouts once.
    m_narrowed.clear();
    const qsizetype first = m_entries.size();
    m_entries.append(entries);
    std::vector<int> rows;
    for (qsizetype i = first; i < m_entries.size(); ++i) {
        addLower(m_entries[i]);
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
    return m_entries[m_shown[row]];
}

} // namespace zok
