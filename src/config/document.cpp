#include "config/document.h"

#include "config/backup.h"
#include "config/errors.h"
#include "config/paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>

namespace zok {

namespace {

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

} // namespace

Document::Document(QObject *parent) : QObject(parent)
{
    connect(&m_undo, &QUndoStack::cleanChanged, this,
            [this](bool clean) { emit modifiedChanged(!clean); });
}

void Document::pushEdit(const QString &text, const std::function<void()> &redo,
                        const std::function<void()> &undo, const QString &mergeKey)
{
    m_undo.push(new EditCommand(text, redo, undo, mergeKey));
}

void Document::forgetHistory()
{
    m_undo.clear();
}

bool Document::changedOnDisk() const
{
    QFile file(fullPath(path()));
    if (!file.exists())
        return !m_fingerprint.isEmpty();
    // Read as every read is: never blocking on what is no regular file.
    try {
        return fingerprintOf(readFileBytes(path())) != m_fingerprint;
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
    if (!changedOnDisk()) {
        // The file is back as it was read: what was said about it no longer holds.
        if (m_changedSeen) {
            m_changedSeen = false;
            m_diskNotice.clear();
            emit changedOnDiskNoticed();
        }
        return;  // the editor's own write, or a change undone
    }
    m_changedSeen = true;
    emit changedOnDiskNoticed();
}

QString Document::fileName() const
{
    const QString p = path();
    return p.mid(p.lastIndexOf(QLatin1Char('\\')) + 1);
}

LineList Document::readFile()
{
    m_fingerprint.clear();
    m_changedSeen = false;
    m_diskNotice.clear();
    const QByteArray bytes = readFileBytes(path());
    LineList lines;
    lines.setBytes(bytes);
    m_fingerprint = fingerprintOf(bytes);
    m_text = lines.lines().join(QLatin1Char('\n'));
    watch();
    return lines;
}

void Document::writeFile(const QStringList &lines)
{
    const QByteArray bytes = LineList(lines).toBytes();
    const QString file = fullPath(path());
    if (QFileInfo::exists(file))
        writeBackup(path(), readFileBytes(path()));
    // Set first: the watcher must know this change for the editor's own.
    const QByteArray previous = m_fingerprint;
    m_fingerprint = fingerprintOf(bytes);
    try {
        writeFileBytes(path(), bytes);
    } catch (...) {
        m_fingerprint = previous;
        throw;
    }
    m_changedSeen = false;
    m_diskNotice.clear();
    watch();
}

void Document::checkRead(const QStringList &written, const QString &kitArray)
{
    m_fidelity = compareMeaning(fileName(), m_text, written, kitArray);
}

void Document::takeAsEdit(const QStringList &)
{
    throw Error(fileName() + QStringLiteral(" holds no edits to take"));
}

QStringList Document::convert()
{
    const QByteArray bytes = readFileBytes(path());
    qsizetype mark = 0;
    const TextEncoding encoding = detectEncoding(bytes, &mark);
    const QString text = splitLines(decodeText(bytes.mid(mark), encoding)).join(QLatin1Char('\n'));
    QString error;
    const QJsonDocument json = parseConfigJson(text, &error);
    if (json.isNull())
        throw Error(fileName() + QStringLiteral(" was not converted: it is not valid JSON: ") + error);
    QStringList refused;
    const QStringList layout = layoutFromJson(json.object(), &refused);
    if (!refused.isEmpty())
        throw Error(fileName() + QStringLiteral(" was not converted, since the editor's layout cannot hold ")
                    + refused.join(QStringLiteral("; ")));
    const QJsonDocument after = parseConfigJson(layout.join(QLatin1Char('\n')), &error);
    const QStringList notes =
        listDifferences(json.object(), after.object(), fileName(), kitArrayKey());
    writeFile(layout);
    reload();
    return notes;
}

} // namespace zok
