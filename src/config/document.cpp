#include "config/document.h"

#include "config/backup.h"
#include "config/disk_write.h"
#include "config/errors.h"
#include "config/paths.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QThread>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <sys/statfs.h>
#include <ctime>
#endif

namespace zok {

namespace {

std::function<void(const QString &, const QByteArray &)> g_writeHook;

QByteArray fingerprintOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// One edit as a pair of functions; steps with the same key merge.
class EditCommand : public QUndoCommand {
public:
    EditCommand(const QString &text, std::function<void()> redo, std::function<void()> undo,
                QString mergeKey)
        : QUndoCommand(text), m_redo(std::move(redo)), m_undo(std::move(undo)),
          m_key(std::move(mergeKey))
    {
    }
    void redo() override { m_redo(); }
    void undo() override { m_undo(); }
    int id() const override { return m_key.isEmpty() ? -1 : 1; }
    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *o = static_cast<const EditCommand *>(other);
        if (o->m_key != m_key)
            return false;
        m_redo = o->m_redo;
        return true;
    }

private:
    std::function<void()> m_redo, m_undo;
    QString m_key;
};

#ifdef Q_OS_UNIX
// File systems whose status changes with every write of a file, in ns, as
// the local disk's do; elsewhere (network shares cache it, some keep
// seconds) a file is always read to know it.
bool statusFollowsWrites(const char *file)
{
    struct statfs fs;
    if (::statfs(file, &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53UL:      // ext2, ext3, ext4
    case 0x58465342UL:  // xfs
    case 0x9123683EUL:  // btrfs
    case 0x01021994UL:  // tmpfs
    case 0xF2F52010UL:  // f2fs
        return true;
    default:
        return false;
    }
}

qint64 nsOf(const struct timespec &t)
{
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}
#endif

// A status change time within this of the moment the status was taken
// may be shared by a change made just after: the clock behind it moves in
// ticks. Such a status cannot vouch for the bytes.
constexpr qint64 TickMarginNs = 1000000000;

} // namespace

// The file's status now. Trusted only where any later write must show in
// it: the status change time (which every write moves and no program can
// set back) already lies a clock tick behind.
static DiskStamp stampOf(const QString &relativePath)
{
    DiskStamp s;
#ifdef Q_OS_UNIX
    const QByteArray file = QFile::encodeName(fullPath(relativePath));
    struct stat st;
    if (::stat(file.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return s;
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    s.device = quint64(st.st_dev);
    s.inode = quint64(st.st_ino);
    s.size = qint64(st.st_size);
    s.modifiedNs = nsOf(st.st_mtim);
    s.changedNs = nsOf(st.st_ctim);
    s.trusted = nsOf(now) - s.changedNs > TickMarginNs && statusFollowsWrites(file.constData());
#else
    Q_UNUSED(relativePath);
#endif
    return s;
}

static bool sameStamp(const DiskStamp &a, const DiskStamp &b)
{
    return a.trusted && b.size >= 0 && a.device == b.device && a.inode == b.inode
        && a.size == b.size && a.modifiedNs == b.modifiedNs && a.changedNs == b.changedNs;
}

void testing::setWriteGateHook(std::function<void(const QString &, const QByteArray &)> hook)
{
    g_writeHook = std::move(hook);
}

Document::Document(QObject *parent) : QObject(parent)
{
    connect(&m_undo, &QUndoStack::cleanChanged, this,
            [this](bool clean) { emit modifiedChanged(!clean); });
}

void Document::pushEdit(const QString &text, const std::function<void()> &redo,
                        const std::function<void()> &undo, const QString &mergeKey)
{
    // A protected file takes no edits until it is converted: no write could
    // keep them, since a write of it converts it from disk first.
    if (isProtected()) {
        emit editRefused();
        return;
    }
    m_undo.push(new EditCommand(text, redo, undo, mergeKey));
}

void Document::forgetHistory()
{
    m_undo.clear();
}

const QByteArray &Document::fingerprint() const
{
    if (!m_fingerprintTaken) {
        m_fingerprint = m_hasBytes ? fingerprintOf(m_bytes) : QByteArray();
        m_fingerprintTaken = true;
    }
    return m_fingerprint;
}

QByteArray Document::bytesOnDisk(qint64 limit) const
{
    // The status first: unchanged since the bytes were taken, the file
    // still holds them and is not read.
    const DiskStamp now = stampOf(path());
    if (m_hasBytes && sameStamp(m_stamp, now))
        return m_bytes;
    // Read as every read is: never blocking on what is no regular file.
    QByteArray bytes = readFileBytes(path(), limit);
    // Read unchanged: the status taken before the read vouches for them
    // from now on, where it can.
    if (m_hasBytes && bytes == m_bytes)
        m_stamp = now;
    return bytes;
}

bool Document::changedOnDisk() const
{
    QFile file(fullPath(path()));
    if (!file.exists())
        return m_hasBytes;
    try {
        return !m_hasBytes || bytesOnDisk(readLimit()) != m_bytes;
    } catch (const Error &) {
        return true;
    }
}

void Document::watch()
{
    if (!m_watcher) {
        m_watcher = new QFileSystemWatcher(this);
        connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &Document::fileChangedOnDisk);
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, this,
                &Document::fileChangedOnDisk);
    }
    // A watch follows what its path named when it was set: a file replaced
    // by a rename, or a folder swapped for another, is a new one. So every
    // watch is set again by path, and the folders from the file's own up to
    // the one holding the config root see a file or a folder come back.
    const QStringList watched = m_watcher->files() + m_watcher->directories();
    if (!watched.isEmpty())
        m_watcher->removePaths(watched);
    const QFileInfo file(fullPath(path()));
    QStringList paths;
    if (file.exists())
        paths << file.absoluteFilePath();
    const QString top = QFileInfo(fullPath(paths::ConfigRoot)).absolutePath();
    for (QDir folder = file.absoluteDir();; ) {
        if (folder.exists())
            paths << folder.absolutePath();
        if (folder.absolutePath() == top || !folder.cdUp())
            break;
    }
    m_watcher->addPaths(paths);
}

void Document::fileChangedOnDisk()
{
    watch();
    // A change seen while the last one is still being answered (a box
    // open on it) is taken up once that is done: one question at a time.
    if (m_noticing) {
        m_noticeAgain = true;
        return;
    }
    if (!changedOnDisk()) {
        // The file is back as it was read: what was said about it no longer holds.
        if (m_changedSeen) {
            m_changedSeen = false;
            m_diskNotice.clear();
            emit changedOnDiskNoticed();
        }
        return;  // the editor's own write, or a change undone
    }
    m_noticing = true;
    const auto done = qScopeGuard([this] { m_noticing = false; });
    do {
        m_noticeAgain = false;
        m_changedSeen = true;
        emit changedOnDiskNoticed();
    } while (m_noticeAgain && changedOnDisk());
}

namespace {

// How long ago the file was last modified, in ms; -1 when unknown.
qint64 msSinceModified(const QString &file)
{
    const QDateTime modified = QFileInfo(file).fileTime(QFileDevice::FileModificationTime);
    return modified.isValid() ? modified.msecsTo(QDateTime::currentDateTimeUtc()) : -1;
}

} // namespace

void Document::readAgain()
{
    // Another program may be rewriting the file in parts (truncated, half
    // written, then the rest): a read that fails or finds the file broken
    // while it is still changing waits for it to settle, and says so rather
    // than report the half it met.
    constexpr qint64 RecentMs = 2000;
    constexpr qint64 WaitMs = 1500;
    const QString file = fullPath(path());
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QString failure;
        try {
            reload();
        } catch (const Error &e) {
            failure = e.text();
        }
        if (failure.isEmpty() && !isProtected())
            return;
        const qint64 age = msSinceModified(file);
        if (age < 0 || age > RecentMs || waited.elapsed() > WaitMs) {
            if (failure.isEmpty())
                return;
            if (age >= 0 && age <= RecentMs)
                throw Error(fileName() + QStringLiteral(" is changing on disk, read again"));
            throw Error(failure);
        }
        // Until the file has been still for a moment.
        QThread::msleep(100);
        while (msSinceModified(file) >= 0 && msSinceModified(file) < 200 && waited.elapsed() <= WaitMs)
            QThread::msleep(50);
    }
}

QString Document::fileName() const
{
    const QString p = path();
    return p.mid(p.lastIndexOf(QLatin1Char('\\')) + 1);
}

LineList Document::readFile()
{
    m_bytes.clear();
    m_hasBytes = false;
    m_stamp = {};
    m_fingerprintTaken = false;
    m_changedSeen = false;
    m_diskNotice.clear();
    // Taken before the read: a change during it moves the status on.
    const DiskStamp stamp = stampOf(path());
    const QByteArray bytes = readFileBytes(path());
    LineList lines;
    lines.setBytes(bytes);
    m_bytes = bytes;
    m_hasBytes = true;
    m_stamp = stamp;
    m_text = lines.lines().join(QLatin1Char('\n'));
    // A file with a mark is decoded by it alone: a sequence that is not
    // valid there becomes U+FFFD, and a write would put that in its place.
    m_lossyLine = 0;
    qsizetype mark = 0;
    const TextEncoding encoding = detectEncoding(bytes, &mark);
    if (encoding != TextEncoding::Ansi && encoding != TextEncoding::None) {
        bool failed = false;
        decodeStrict(bytes.mid(mark), encoding, &failed);
        for (qsizetype i = 0; failed && i < lines.count(); ++i)
            if (lines.line(i).contains(QChar::ReplacementCharacter)) {
                m_lossyLine = int(i) + 1;
                break;
            }
        if (failed && m_lossyLine == 0)
            m_lossyLine = int(lines.count());
    }
    watch();
    return lines;
}

void Document::checkRead(const QStringList &written, const QString &kitArray)
{
    m_fidelity = compareMeaning(fileName(), m_text, written, kitArray);
    checkBytesKept();
    nameConversion(written, kitArray);
}

void Document::checkRead(const WrittenPieces &written, const QString &kitArray)
{
    m_fidelity = compareMeaning(fileName(), m_text, written, kitArray);
    checkBytesKept();
    // Only a value the write would get wrong needs the whole layout.
    if (m_fidelity.kept || !m_fidelity.reason.contains(QStringLiteral(" would be written as ")))
        return;
    QStringList lines, piece;
    for (qsizetype i = 0; written(i, &piece); ++i) {
        lines << piece;
        piece.clear();
    }
    nameConversion(lines, kitArray);
}

void Document::nameConversion(const QStringList &written, const QString &kitArray)
{
    // A value a plain write would get wrong: name the one Convert writes
    // there, which may differ from both.
    const QString wouldBe = QStringLiteral(" would be written as ");
    const qsizetype at = m_fidelity.reason.indexOf(wouldBe);
    if (m_fidelity.kept || at < 0)
        return;
    const QJsonDocument file = parseConfigJson(m_text, nullptr);
    const QJsonDocument plain = parseConfigJson(written.join(QLatin1Char('\n')), nullptr);
    if (file.isNull() || plain.isNull())
        return;
    QStringList refused;
    QStringList layout;
    try {
        layout = layoutFromJson(file.object(), &refused);
    } catch (const WriteTooLargeError &) {
        return;  // Convert would refuse it: nothing to name
    }
    const QJsonDocument converted = parseConfigJson(layout.join(QLatin1Char('\n')), nullptr);
    if (!refused.isEmpty() || converted.isNull())
        return;
    // Differences from the plain write to the conversion, spoken of as done:
    // "<where> was written as <converted> but the file held <plain>".
    const QString place = m_fidelity.reason.left(at) + QStringLiteral(" was written as ");
    for (const QString &d : listDifferences(plain.object(), converted.object(), fileName(), kitArray)) {
        if (!d.startsWith(place))
            continue;
        const qsizetype end = d.indexOf(QStringLiteral(" but the file held "), place.size());
        if (end > 0)
            m_fidelity.reason += QStringLiteral("; Convert writes ") + d.mid(place.size(), end - place.size());
        return;
    }
}

void Document::checkBytesKept()
{
    if (m_lossyLine > 0 && m_fidelity.kept)
        m_fidelity = {false, fileName()
                                 + QStringLiteral(" holds bytes its byte-order mark does not allow "
                                                  "(line %1); a save would replace them with U+FFFD")
                                       .arg(m_lossyLine)};
}

void Document::takeAsEdit(const QStringList &)
{
    throw Error(fileName() + QStringLiteral(" holds no edits to take"));
}

QStringList Document::laidOut(const std::function<QStringList()> &layOut) const
{
    try {
        return layOut();
    } catch (const WriteTooLargeError &e) {
        throw CreateError(fullPath(path()), e.text());
    }
}

QByteArray Document::laidOutBytes(const std::function<QByteArray()> &layOut) const
{
    try {
        return layOut();
    } catch (const WriteTooLargeError &e) {
        throw CreateError(fullPath(path()), e.text());
    }
}

QByteArray Document::conversionBytes(const QByteArray &onDisk, QStringList *notCarried) const
{
    qsizetype mark = 0;
    const TextEncoding encoding = detectEncoding(onDisk, &mark);
    const QString text = splitLines(decodeText(onDisk.mid(mark), encoding)).join(QLatin1Char('\n'));
    QString error;
    QJsonDocument json = parseConfigJson(text, &error);
    const QStringList duplicates = duplicateKeys(text);
    if (json.isNull() && !duplicates.isEmpty() && error.contains(QStringLiteral("written twice"))) {
        // A key written twice is what Convert mends: the last copy is kept,
        // as Qt reads it, and every earlier one is named as dropped.
        QJsonParseError e;
        json = QJsonDocument::fromJson(text.toUtf8(), &e);
        if (!json.isObject())
            json = QJsonDocument();
    }
    if (json.isNull())
        throw Error(fileName() + QStringLiteral(" was not converted: it is not valid JSON: ") + error);
    QStringList refused;
    const QStringList layout = laidOut([&] { return layoutFromJson(json.object(), &refused); });
    if (!refused.isEmpty())
        throw Error(fileName() + QStringLiteral(" was not converted, since the editor's layout cannot hold ")
                    + refused.join(QStringLiteral("; ")));
    const QJsonDocument after = parseConfigJson(layout.join(QLatin1Char('\n')), &error);
    *notCarried = duplicates + listDifferences(json.object(), after.object(), fileName(), kitArrayKey());
    return LineList(layout).toBytes();
}

void Document::holdWritten(const QByteArray &bytes)
{
    // The check of what was read is done; the bytes themselves are kept
    // for the next change check.
    m_text.clear();
    m_lossyLine = 0;
    m_bytes = bytes;
    m_hasBytes = true;
    m_fingerprintTaken = false;
    m_stamp = stampOf(path());
    // What the editor wrote is its own layout: a plain write keeps it whole.
    m_fidelity = {};
    m_changedSeen = false;
    m_diskNotice.clear();
    watch();
}

void Document::readWritten()
{
    // Bytes written as given are read as any file is: their kits, and
    // whether they are protected. What is held is then the file, even when
    // the read stops part way.
    const auto clean = qScopeGuard([this] { markWritten(); });
    reload();
}

WriteResult Document::write(const WriteContent &what, WriteAsker &asker)
{
    const QString file = fullPath(path());
    // Whatever this save comes to, what killed ones left goes.
    removeSaveLeftovers(path());
    // A file that is there but cannot be read cannot be backed up: no
    // backup, no write.
    const bool exists = QFileInfo::exists(file) || QFileInfo(file).isSymLink();
    const QByteArray onDisk = exists ? bytesOnDisk(readLimit()) : QByteArray();

    QStringList notCarried;
    const QByteArray bytes = what.conversion
        ? conversionBytes(readFileBytes(path()), &notCarried)
        : what.exact || what.encoded ? what.bytes : [&what] {
              LineList lines(what.lines);
              lines.setEncoding(what.encoding);
              return lines.toBytes();
          }();

    if (exists && onDisk == bytes) {
        holdWritten(bytes);
        if (what.conversion) {
            reload();
        } else if (what.exact) {
            readWritten();
        } else {
            markWritten();
        }
        return WriteResult::Unchanged;
    }
    if (!what.conversion) {
        m_asked = bytes;
        const auto asked = qScopeGuard([this] { m_asked.clear(); });
        // Another program's change, seen in what was just taken of the file.
        const bool changed = exists ? !m_hasBytes || onDisk != m_bytes : m_hasBytes;
        if (changed) {
            switch (asker.changedOnDisk(*this, !exists)) {
            case WriteAsker::OnChange::Overwrite:
                break;
            case WriteAsker::OnChange::Reload:
                reload();
                return WriteResult::Reloaded;
            case WriteAsker::OnChange::Cancel:
                return WriteResult::Cancelled;
            }
        }
        // Exact bytes keep what the file means by being it: the file as it is
        // now goes to the backups whole.
        if (isProtected() && !what.exact) {
            if (!asker.convertProtected(*this))
                return WriteResult::Cancelled;
            return write(WriteContent::conversionOfFile(), asker);
        }
    }

    // Before the backup: a write the editor could not read again leaves
    // nothing behind.
    refuseUnreadableWrite(path(), bytes.size(), readLimit());
    bool linked = false;
    const QString backup = exists ? writeBackup(path(), onDisk, &linked) : QString();
    // Set first: the watcher must know this change for the editor's own.
    const QByteArray previous = m_bytes;
    const bool hadBytes = m_hasBytes;
    m_bytes = bytes;
    m_hasBytes = true;
    m_stamp = {};
    m_fingerprintTaken = false;
    try {
        if (g_writeHook)
            g_writeHook(path(), bytes);
        writeFileBytes(path(), bytes, -1, readLimit(), linked ? 1 : 0,
                       linked ? backupFolderOf(path()) : QString());
    } catch (...) {
        m_bytes = previous;
        m_hasBytes = hadBytes;
        m_fingerprintTaken = false;
        if (!backup.isEmpty())
            QFile::remove(QDir::current().filePath(backup));
        throw;
    }
    pruneBackups(path(), BackupsKept, backup);
    holdWritten(bytes);
    emit written(exists);
    if (what.conversion) {
        reload();
        asker.converted(*this, notCarried);
        return WriteResult::Converted;
    }
    if (what.exact) {
        readWritten();
        return WriteResult::Written;
    }
    markWritten();
    return WriteResult::Written;
}

} // namespace zok
