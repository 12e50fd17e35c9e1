#pragma once

#include "config/recovery.h"

#include <QHash>
#include <QObject>
#include <QTimer>

namespace zok {

class Desktop;
class Document;
class TForm2;

// Keeps the window's unsaved edits in recovery files a moment after the
// last edit, so that a kill loses none, and offers them back at the next
// start on the same config root.
class EditRecovery : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultDelayMs = 1000;

    // A child of the window; its store is the config root's in the working
    // directory.
    EditRecovery(TForm2 &window, Desktop &desktop);

    const RecoveryStore &store() const { return m_store; }
    // How long after the last edit the edits are kept.
    void setDelay(int ms) { m_timer.setInterval(ms); }

    // Keeps every modified file's edits now, and drops the recovery of a
    // file that holds none any more.
    void keepNow();
    // Start-up, once the window is up: each recovery of this config root is
    // offered back onto a file still as the edits found it, else kept.
    void offerRecovered();

private:
    QList<Document *> documents() const;
    void follow(Document &doc);
    void keep(Document &doc);
    void forget(Document &doc);
    // After a clean close nothing unsaved is left to keep.
    void forgetAll();
    void offer(const Recovery &recovery);
    // The document the recovery belongs to, its smol crate colour picked.
    Document *documentFor(const Recovery &recovery);

    TForm2 &m_window;
    Desktop &m_desktop;
    RecoveryStore m_store;
    QTimer m_timer;
    QHash<Document *, QString> m_kept;  // the config path each document's recovery is kept for
    bool m_warned = false;
};

} // namespace zok
