#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace zok {

// Rows of text held compactly: one UTF-16 text with the rows back to back
// and where each ends, instead of a string per row (a short name takes
// three to four times its text as a string of its own). Implicitly shared:
// a copy costs nothing until one side changes, so a worker can be handed
// the catalogue's rows as they stand.
class CatalogueRows {
public:
    CatalogueRows() = default;
    explicit CatalogueRows(const QStringList &rows);

    qsizetype size() const { return m_ends.size(); }
    bool isEmpty() const { return m_ends.isEmpty(); }
    // Where row i starts and ends in text().
    qsizetype start(qsizetype i) const { return i == 0 ? 0 : m_ends[i - 1]; }
    qsizetype end(qsizetype i) const { return m_ends[i]; }
    QStringView at(qsizetype i) const
    {
        const qsizetype from = start(i);
        return QStringView(m_text).mid(from, m_ends[i] - from);
    }
    QString string(qsizetype i) const { return at(i).toString(); }
    const QString &text() const { return m_text; }

    void reserve(qsizetype rows, qsizetype chars);
    void append(QStringView row);
    void append(const CatalogueRows &rows);
    // Gives back what growing row by row reserved beyond the rows.
    void squeeze();
    QStringList toStringList() const;

    // True when both hold the very same rows, untouched since one was
    // copied from the other.
    bool isSharedWith(const CatalogueRows &other) const
    {
        return m_ends.isSharedWith(other.m_ends) && m_text.isSharedWith(other.m_text);
    }

private:
    QString m_text;
    QList<qsizetype> m_ends;
};

} // namespace zok
