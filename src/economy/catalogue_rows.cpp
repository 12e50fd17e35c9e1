/*
 * Stores rows as one text plus each row's end offset, so row i runs from the previous end to its
 * own. Appending another store shifts its ends by the current text length.
 */
#include "economy/catalogue_rows.h"

namespace zok {

CatalogueRows::CatalogueRows(const QStringList &rows)
{
    qsizetype chars = 0;
    for (const QString &row : rows)
        chars += row.size();
    // Totals the characters first so text and ends grow once, not row by row.
    reserve(rows.size(), chars);
    for (const QString &row : rows)
        append(row);
}

void CatalogueRows::reserve(qsizetype rows, qsizetype chars)
{
    m_text.reserve(m_text.size() + chars);
    m_ends.reserve(m_ends.size() + rows);
}

void CatalogueRows::append(QStringView row)
{
    m_text.append(row);
    m_ends.append(m_text.size());
}

void CatalogueRows::append(const CatalogueRows &rows)
{
    // An empty store just copies the other, staying shared with it.
    if (isEmpty()) {
        *this = rows;
        return;
    }
    const qsizetype offset = m_text.size();
    m_text.append(rows.m_text);
    m_ends.reserve(m_ends.size() + rows.size());
    // For example, with offset 10, ends 3 and 7 become 13 and 17.
    for (const qsizetype end : rows.m_ends)
        m_ends.append(offset + end);
}

void CatalogueRows::squeeze()
{
    m_text.squeeze();
    m_ends.squeeze();
}

QStringList CatalogueRows::toStringList() const
{
    QStringList out;
    out.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        out.append(string(i));
    return out;
}

} // namespace zok
