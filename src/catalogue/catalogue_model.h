#pragma once

#include "economy/catalogue_rows.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <utility>
#include <functional>
#include <vector>

namespace zok {

// The item catalogue: a flat list of entries, held compactly, with a
// lower-case copy for the filter and the rows that pass it. One pass per
// filter change; appends keep the current filter without re-running it.
class CatalogueModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // Without the generic checks: the list view asks for every row's index
    // on each relayout.
    QModelIndex index(int row, int column = 0,
                      const QModelIndex &parent = QModelIndex()) const override
    {
        return row >= 0 && column == 0 && row < int(m_shown.size()) && !parent.isValid()
            ? createIndex(row, column)
            : QModelIndex();
    }
    QVariant data(const QModelIndex &index, int role) const override;

    // A catalogue made ready off the window's thread: the entries with the
    // lower-case copy the filter searches. prepare() touches no model.
    struct Prepared {
        CatalogueRows rows;
        QByteArray lowerAscii;
        QHash<qsizetype, QString> wideLower;
    };
    static Prepared prepare(const QStringList &entries, const std::function<void()> &between = {});
    // Takes the prepared catalogue in one reset and hands back the one it
    // replaces, for the caller to free where freeing costs the window nothing.
    Prepared adopt(Prepared &&prepared);

    // All entries, shown or not, in catalogue order: a list made on each
    // call; rows() and entryCount() read them in place.
    QStringList entries() const { return m_rows.toStringList(); }
    const CatalogueRows &rows() const { return m_rows; }
    qsizetype entryCount() const { return m_rows.size(); }
    // between, when given, runs between pieces of a long preparation.
    void setEntries(const QStringList &entries, const std::function<void()> &between = {});
    void append(const QString &entry);
    void appendMany(const QStringList &entries);
    void appendMany(const CatalogueRows &entries);

    // The text as typed; trimmed and lower-cased here.
    void setFilter(const QString &text);
    const QString &filterKey() const { return m_key; }

    // Entry shown at a row of the view (the filtered positions).
    QString shownEntry(int row) const;
    // The same text in place, valid until the entries change.
    QStringView shownEntryView(int row) const;

private:
    bool passes(qsizetype entry) const;
    // Where entry i starts in m_lowerAscii: its place there is as long as
    // its text, closed by a NUL.
    qsizetype lowerStart(qsizetype i) const { return m_rows.start(i) + i; }
    void addLower(qsizetype first);
    void showAllPassing();

    CatalogueRows m_rows;
    // The lower-case copy the filter searches, compact: ASCII entries (nearly
    // all) lowered into one byte string, each closed by a NUL; any other
    // entry has its place filled with NULs and its QString copy in
    // m_wideLower.
    QByteArray m_lowerAscii;
    QHash<qsizetype, QString> m_wideLower;
    std::vector<int> m_shown;  // entry index per shown row
    QString m_key;
    // The rows of the shorter keys the current one was typed from, oldest
    // first; gone when the entries change.
    static constexpr size_t kNarrowedKept = 16;
    std::vector<std::pair<QString, std::vector<int>>> m_narrowed;
    QByteArray m_keyAscii;  // m_key in bytes; empty when m_key is not ASCII
};

} // namespace zok
