#pragma once

#include "config/fidelity.h"
#include "config/textlines.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUndoStack>
#include <functional>

class QFileSystemWatcher;

namespace zok {

// One config file's state: what was read from it and what a write makes of
// it. Every read and write of that file goes through its document; views
// keep no copy and refresh from the signals.
class Document : public QObject {
    Q_OBJECT
public:
    explicit Document(QObject *parent = nullptr);

    // The file, relative to the working directory, as the config paths are
    // written.
    virtual QString path() const = 0;
    QString fileName() const;

    // Whether a plain write of what was read keeps what the file means. A
    // protected file is written only after the user agreed to convert it.
    const Fidelity &fidelity() const { return m_fidelity; }
    bool isProtected() const { return !m_fidelity.kept; }

    // Rewrites the file in the editor's layout from its JSON content, after
    // keeping the original bytes as a backup, and reads it again. Returns
    // what could not be carried over; raises, writing nothing, when the file
    // is no JSON or holds values the layout cannot hold.
    QStringList convert();

    // Edits not yet written; each user edit is one undo step.
    QUndoStack &undoStack() { return m_undo; }
    bool isModified() const { return !m_undo.isClean(); }

    // Whether the file on disk is no longer what this document read or
    // wrote last: another program changed it.
    bool changedOnDisk() const;
    // Set when the watcher saw another program change the file.
    bool changedOnDiskSeen() const { return m_changedSeen; }
    // What the tab says about the file on disk, or empty.
    const QString &diskNotice() const { return m_diskNotice; }
    void setDiskNotice(const QString &text) { m_diskNotice = text; }

    // Reads the file again, dropping what is held.
    virtual void reload() = 0;
    // Reads the file again after another program changed it: a file still
    // being rewritten is waited for, or named as changing, rather than read
    // half.
    void readAgain();

    // SHA-256 of the bytes read or written last; empty when there were none.
    const QByteArray &fingerprint() const { return m_fingerprint; }
    // What a Save of what is held would write, in the editor's layout;
    // empty for a file the editor holds no edits of.
    virtual QStringList linesToWrite() const { return {}; }
    // Takes lines in the editor's layout, as linesToWrite() gave them, as
    // one held edit: modified, undone in one step. Raises, changing
    // nothing, when they cannot be read.
    virtual void takeAsEdit(const QStringList &lines);

signals:
    // Every record may have changed (a read, or a write and its reload).
    void reloaded();
    // One record changed in place.
    void recordChanged(int index);
    // A record added at the end.
    void recordAdded(int index);
    void modifiedChanged(bool modified);
    // Another program changed the file while the editor had it open, or
    // put it back as it was read (changedOnDiskSeen() tells which).
    void changedOnDiskNoticed();

protected:
    // Reads the file and keeps its text for the check and its fingerprint.
    LineList readFile();
    // The one write: the previous bytes kept as a backup first (no backup,
    // no write), then the whole file replaced.
    void writeFile(const QStringList &lines);

    // One user edit: applied now, undone and redone as one step. Edits
    // with the same merge key in a row join into one step.
    void pushEdit(const QString &text, const std::function<void()> &redo,
                  const std::function<void()> &undo, const QString &mergeKey = QString());
    // After a read that replaced what the history speaks of.
    void forgetHistory();
    // After a write: what is held now is what the file holds.
    void markWritten() { m_undo.setClean(); }

    // Sets the check's result from the text read and what a write of the
    // records read would produce.
    void checkRead(const QStringList &written, const QString &kitArray);
    void checkRead(const WrittenPieces &written, const QString &kitArray);
    const QString &textRead() const { return m_text; }
    void setProtected(const QString &reason) { m_fidelity = {false, reason}; }
    void setUnchecked() { m_fidelity = {}; }

    // The editor's layout of the file from its JSON; what the layout cannot
    // hold is named in refused.
    virtual QStringList layoutFromJson(const QJsonObject &root, QStringList *refused) const = 0;
    virtual QString kitArrayKey() const { return QString(); }

private:
    void watch();
    void checkBytesKept();
    void fileChangedOnDisk();

    QString m_text;
    int m_lossyLine = 0;  // the first line a lossy decoding changed; 0: none
    Fidelity m_fidelity;
    QUndoStack m_undo{this};
    QByteArray m_fingerprint;  // of the bytes read or written last; empty: none
    bool m_changedSeen = false;
    bool m_noticing = false;     // a change on disk is being answered
    bool m_noticeAgain = false;  // and another came meanwhile
    QString m_diskNotice;
    QFileSystemWatcher *m_watcher = nullptr;
};

} // namespace zok
