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

class Document;

// What a file's status said when its bytes were read or written: while it
// says the same and could not have missed a change, the file still holds
// those bytes.
struct DiskStamp {
    bool trusted = false;
    quint64 device = 0, inode = 0;
    qint64 size = -1, modifiedNs = 0, changedNs = 0;
};

// What a write through the gate came to. A write that failed raises instead.
enum class WriteResult {
    Written,    // the file holds what was given
    Unchanged,  // the file already held exactly that: nothing written, no backup
    Cancelled,  // the user chose not to write
    Reloaded,   // the user chose to read the file again; the edits held are gone
    Converted,  // the file was rewritten in the editor's layout from what it holds
};

// The questions a write may need, answered by a person (over the desktop
// seam) or by a test.
class WriteAsker {
public:
    enum class OnChange { Overwrite, Reload, Cancel };
    virtual ~WriteAsker() = default;
    // Another program changed the file since it was read; deleted: it is gone.
    virtual OnChange changedOnDisk(const Document &doc, bool deleted) = 0;
    // A plain write would not keep the file whole: true converts it first.
    virtual bool convertProtected(const Document &doc) = 0;
    // A conversion is done; what it could not carry over (may be empty).
    virtual void converted(const Document &doc, const QStringList &notCarried) = 0;
};

// What the gate writes: lines in an encoding, the file's own content in
// the editor's layout (a conversion), or bytes exactly as given.
struct WriteContent {
    QStringList lines;
    TextEncoding encoding = TextEncoding::None;
    bool conversion = false;
    bool exact = false;
    bool encoded = false;
    QByteArray bytes;  // exact or encoded: what is written

    WriteContent(QStringList l, TextEncoding e = TextEncoding::None)
        : lines(std::move(l)), encoding(e) {}
    static WriteContent conversionOfFile()
    {
        WriteContent c{QStringList()};
        c.conversion = true;
        return c;
    }
    // A version of the file put back as it was kept (a restore): written
    // byte for byte even where the editor's layout could not hold it, so
    // the file as it is now is not asked about as protected; the file is
    // read again after, and what was held before is gone.
    static WriteContent exactBytes(QByteArray b)
    {
        WriteContent c{QStringList()};
        c.exact = true;
        c.bytes = std::move(b);
        return c;
    }
    // The editor's own layout, already encoded as lines in the plain
    // encoding would be: written and held as those lines would.
    static WriteContent encodedLines(QByteArray b)
    {
        WriteContent c{QStringList()};
        c.encoded = true;
        c.bytes = std::move(b);
        return c;
    }
};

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

    // The write gate: the only way this file reaches the disk. In this
    // order: nothing is written when the file already holds these bytes;
    // a file another program changed or removed since it was read asks
    // Overwrite, Reload or Cancel; a protected file asks Cancel or Convert;
    // the bytes on disk are kept as a backup; the file is replaced; what was
    // written is from then on what the file holds (fingerprint and check),
    // and the edits held count as written.
    // A conversion rewrites the file in the editor's layout from its JSON
    // content and reads it again, telling the asker what it could not carry
    // over; it raises, writing nothing, when the file is no JSON or holds
    // values the layout cannot hold.
    // A failed write raises with the file's name, leaving the file, the
    // backups and the document as they were.
    WriteResult write(const WriteContent &what, WriteAsker &asker);
    // While the gate asks about a write: the bytes it would write; empty
    // otherwise.
    const QByteArray &bytesAsked() const { return m_asked; }
    // The text read or written last, its lines joined by newlines.
    const QString &textHeld() const { return m_text; }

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
    // The kits held, as the status line counts them; -1 for a file of no kits.
    virtual int recordCount() const { return -1; }
    // The most the editor reads of this file: no write may pass it.
    virtual qint64 readLimit() const { return ConfigFileLimit; }
    // Reads the file again after another program changed it: a file still
    // being rewritten is waited for, or named as changing, rather than read
    // half.
    void readAgain();

    // SHA-256 of the bytes read or written last; empty when there were none.
    const QByteArray &fingerprint() const;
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
    // The file was written; previousKept: its former bytes were kept as a
    // backup (false for a file that did not exist).
    void written(bool previousKept);
    // Another program changed the file while the editor had it open, or
    // put it back as it was read (changedOnDiskSeen() tells which).
    void changedOnDiskNoticed();
    // An edit was not taken, since the file is protected: views show the
    // records again as they are.
    void editRefused();

protected:
    // Reads the file and keeps its text for the check and its fingerprint.
    LineList readFile();
    // One user edit: applied now, undone and redone as one step. Edits
    // with the same merge key in a row join into one step. Refused while
    // the file is protected.
    void pushEdit(const QString &text, const std::function<void()> &redo,
                  const std::function<void()> &undo, const QString &mergeKey = QString());
    // After a read that replaced what the history speaks of.
    void forgetHistory();
    // What is held now is what the file holds.
    void markWritten() { m_undo.setClean(); }

    // Sets the check's result from the text read and what a write of the
    // records read would produce.
    void checkRead(const QStringList &written, const QString &kitArray);
    void checkRead(const WrittenPieces &written, const QString &kitArray);
    const QString &textRead() const { return m_text; }
    void setProtected(const QString &reason) { m_fidelity = {false, reason}; }
    void setUnchecked() { m_fidelity = {}; }

    // The lines layOut gives; a write past the read limit, found while they
    // were laid out, raises the create failure naming this file.
    QStringList laidOut(const std::function<QStringList()> &layOut) const;
    QByteArray laidOutBytes(const std::function<QByteArray()> &layOut) const;

    // The editor's layout of the file from its JSON; what the layout cannot
    // hold is named in refused.
    virtual QStringList layoutFromJson(const QJsonObject &root, QStringList *refused) const = 0;
    virtual QString kitArrayKey() const { return QString(); }

private:
    // Takes written bytes as what the file holds.
    void holdWritten(const QByteArray &bytes);
    // What the file holds now: the bytes held where its status shows no
    // change since, else read. Raises when it cannot be read.
    QByteArray bytesOnDisk(qint64 limit) const;
    // Reads written bytes again: the document holds what the file holds.
    void readWritten();
    // The file's bytes in the editor's layout; raises when they cannot be.
    QByteArray conversionBytes(const QByteArray &onDisk, QStringList *notCarried) const;
    void watch();
    void checkBytesKept();
    // A protection reason that names a value: what Convert writes there.
    void nameConversion(const QStringList &written, const QString &kitArray);
    void fileChangedOnDisk();

    QString m_text;
    int m_lossyLine = 0;  // the first line a lossy decoding changed; 0: none
    Fidelity m_fidelity;
    QUndoStack m_undo{this};
    // The bytes read or written last; m_hasBytes false: none.
    QByteArray m_bytes;
    bool m_hasBytes = false;
    mutable DiskStamp m_stamp;        // of m_bytes
    mutable QByteArray m_fingerprint;  // of m_bytes, taken when first asked
    mutable bool m_fingerprintTaken = false;
    bool m_changedSeen = false;
    bool m_noticing = false;     // a change on disk is being answered
    bool m_noticeAgain = false;  // and another came meanwhile
    QString m_diskNotice;
    QFileSystemWatcher *m_watcher = nullptr;
    QByteArray m_asked;
};

namespace testing {
// Called by the gate with every file and its bytes just before it replaces
// the file: tests record what reached the disk through it.
void setWriteGateHook(std::function<void(const QString &path, const QByteArray &bytes)> hook);
}

} // namespace zok
