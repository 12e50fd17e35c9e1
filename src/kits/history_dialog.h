#pragma once

#include <QByteArray>
#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace zok {

class Document;
class DiffView;
class Guard;

// The versions of one config file kept in the backups, newest first: when
// each was kept, its size, its kits, and what changed from it to the version
// after it. The one selected is shown against the file as it is now, and
// Restore writes it back. Not modal: the tab stays usable beside it.
class HistoryDialog : public QDialog {
    Q_OBJECT
public:
    HistoryDialog(Document &doc, const Guard &guard, QWidget *parent);

    // Reads the backups and the file again.
    void refresh();
    // The backups listed, newest first, relative to the working directory.
    const QStringList &versions() const { return m_paths; }

    void HistoryListChange();
    void HistoryRestoreClick();

private:
    Document &m_doc;
    const Guard &m_guard;
    QLabel *m_now = nullptr;
    QTreeWidget *m_list = nullptr;
    QLabel *m_diffHeading = nullptr;
    DiffView *m_diff = nullptr;
    QPushButton *m_restore = nullptr;
    QStringList m_paths;
    QList<QByteArray> m_bytes;
    QByteArray m_current;
    bool m_currentExists = false;
};

// Opens the history of the document's file over the window, or raises the
// one already open.
HistoryDialog *showHistory(Document &doc, const Guard &guard);

// When a backup was kept, from its name: "2026-12-12 19:30:00".
QString backupTime(const QString &backupPath);

} // namespace zok
