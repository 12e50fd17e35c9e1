#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <utility>
#include <functional>
#include <vector>

namespace zok {

// The item catalogue: a flat list of entries with a lower-case copy for the
// filter and the rows that pass it. One pass per filter change; appends keep
// the current filter without re-running it.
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
        QStringList entries;
        QByteArray lowerAscii;
        std::vector<qsizetype> lowerStart;
        QHash<qsizetype, QString> wideLower;
    };
    static Prepared prepare(QStringList entries, const std::function<void()> &between = {});
    // Takes the prepared catalogue in one reset and hands back the one it
    // replaces, for the caller to free where freeing costs the window nothing.
    Prepared adopt(Prepared &&prepared);

    // All entries, shown or not, in catalogue order.
    const QStringList &entries() const { return m_entries; }
    // between, when given, runs between pieces of a long preparation.
    void setEntries(const QStringList &entries, const std::function<void()> &between = {});
    void append(const QString &entry);
    void appendMany(const QStringList &entries);

    // The text as typed; trimmed and lower-cased here.
    void setFilter(const QString &text);
    const QString &filterKey() const { return m_key; }

    // Entry shown at a row of the view (the filtered positions).
    QString shownEntry(int row) const;

private:
    bool passes(qsizetype entry) const;
    void addLower(const QString &entry);
    void showAllPassing();

    QStringList m_entries;
    // The lower-case copy the filter searches, compact: ASCII entries (nearly
    // all) lowered into one byte string, each closed by a NUL; any other
    // entry has an empty place there and its QString copy in m_wideLower.
    QByteArray m_lowerAscii;
    std::vector<qsizetype> m_lowerStart;  // per entry, where it starts in m_lowerAscii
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
