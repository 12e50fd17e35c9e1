/*
 * Keeps unsaved edits of config files as JSON recovery files in a folder of each config root's own
 * under the user's local app data, and reads them back. The folder's name is the hex SHA-256 of
 * the root's absolute path, and each file also records that root, so all() skips files written for
 * another root. keep() writes a config file's recovery under a fixed name derived from its path
 * below the root. setAside() renames that file with a time stamp so the next keep() starts a fresh
 * one, and all() lists the fixed-name file before the set-aside ones of the same config path.
 */
#include "config/recovery.h"

#include "config/errors.h"
#include "config/paths.h"
#include "config/textlines.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <tuple>

namespace zok {

namespace {

// all() finds recovery files by this ending, and setAside() puts its stamp just before it.
const QString kSuffix = QStringLiteral(".recovery");
// all() skips any file whose "format" differs, so changing this string hides every recovery file
// already kept.
const QString kFormat = QStringLiteral("zok-kit-editor recovery 1");
// A recovery file is read whole; no config file the editor takes is larger.
constexpr qint64 kLargestRecovery = 4 * ConfigFileLimit;

// canonicalFilePath() is empty for a path that does not exist, so a root not yet created falls
// back to its cleaned absolute path and still gets a stable folder key.
QString absoluteRoot(const QString &rootPath)
{
    const QFileInfo info(rootPath);
    // The same root reached through a link is the same root.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// The config path below the config root, with slashes.
QString belowRoot(const QString &path)
{
    // Backslashes become slashes and "." and ".." parts are dropped, not resolved: "a\\..\\b.json"
    // becomes "a/b.json".
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString prefix = paths::ConfigRoot + QLatin1Char('/');
    if (p.startsWith(prefix))
        p = p.mid(prefix.size());
    // Never above the folder, whatever the path says.
    QStringList parts = p.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    parts.removeAll(QStringLiteral("."));
    parts.removeAll(QStringLiteral(".."));
    return parts.join(QLatin1Char('/'));
}

// The added slash keeps "/srv/cfg2" from counting as inside "/srv/cfg".
bool isInside(const QString &path, const QString &folder)
{
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

} // namespace

// The raw 32-byte digest; keep() stores it as hex and all() turns it back into bytes.
QByteArray fingerprintOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

RecoveryStore::RecoveryStore() : RecoveryStore(fullPath(paths::ConfigRoot)) {}

RecoveryStore::RecoveryStore(const QString &rootPath) : m_root(absoluteRoot(rootPath))
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    const QByteArray key = QCryptographicHash::hash(m_root.toUtf8(), QCryptographicHash::Sha256).toHex();
    // With no writable data location the folder stays empty: keep() then throws, all() finds
    // nothing and removeFor() does nothing.
    if (!data.isEmpty())
        m_folder = QDir::cleanPath(data + QStringLiteral("/recovery/") + QString::fromLatin1(key));
}

QString RecoveryStore::fileFor(const QString &path) const
{
    return m_folder + QLatin1Char('/') + belowRoot(path) + kSuffix;
}

void RecoveryStore::keep(const Recovery &recovery) const
{
    const QString file = fileFor(recovery.path);
    // The game server reads everything below the config root.
    if (m_folder.isEmpty() || isInside(absoluteRoot(m_folder), m_root))
        throw CreateError(file, QStringLiteral("The user's data folder is missing or inside the "
                                               "config folder, so edits are not kept there."));
    QDir().mkpath(m_folder);
    // Edits of a server's config are no one else's business.
    QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!QDir().mkpath(QFileInfo(file).path()))
        throw CreateError(file, QStringLiteral("Its folder cannot be created."));

    QJsonObject o;
    o.insert(QStringLiteral("format"), kFormat);
    o.insert(QStringLiteral("root"), m_root);
    o.insert(QStringLiteral("file"), recovery.path);
    o.insert(QStringLiteral("sha256"), QString::fromLatin1(recovery.fingerprint.toHex()));
    if (!recovery.colour.isEmpty())
        o.insert(QStringLiteral("colour"), recovery.colour);
    o.insert(QStringLiteral("lines"), QJsonArray::fromStringList(recovery.lines));
    const QByteArray bytes = QJsonDocument(o).toJson(QJsonDocument::Indented);

    // QSaveFile writes to a temporary file and replaces the old recovery only at commit(), so a
    // failed write or a throw leaves the previous recovery whole.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        throw CreateError(file, out.errorString());
    if (out.write(bytes) != bytes.size() || !out.commit())
        throw CreateError(file, out.errorString());
}

QList<Recovery> RecoveryStore::all() const
{
    QList<Recovery> found;
    if (m_folder.isEmpty())
        return found;
    QDirIterator it(m_folder, {QLatin1Char('*') + kSuffix}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        QFile in(file);
        // The size is checked before opening, so an oversized file is skipped without being read.
        if (in.size() > kLargestRecovery || !in.open(QIODevice::ReadOnly))
            continue;
        // Text that is not a JSON object yields an empty object, which then fails the format
        // check.
        const QJsonObject o = QJsonDocument::fromJson(in.readAll()).object();
        if (o.value(QStringLiteral("format")).toString() != kFormat
            || o.value(QStringLiteral("root")).toString() != m_root
            || !o.value(QStringLiteral("lines")).isArray())
            continue;
        Recovery r;
        r.path = o.value(QStringLiteral("file")).toString();
        // A missing or empty "sha256" gives an empty fingerprint, which the struct reads as "there
        // was no file".
        r.fingerprint = QByteArray::fromHex(o.value(QStringLiteral("sha256")).toString().toLatin1());
        r.colour = o.value(QStringLiteral("colour")).toString();
        // Entries that are not strings become empty lines.
        for (const QJsonValue &line : o.value(QStringLiteral("lines")).toArray())
            r.lines << line.toString();
        r.storedAt = file;
        if (!r.path.isEmpty())
            found << r;
    }
    // By config file; its newest edits (under its own name) first, then
    // the ones set aside, oldest first.
    std::sort(found.begin(), found.end(), [this](const Recovery &a, const Recovery &b) {
        // The key orders by config path, then false (the fixed-name file) before true (set-aside),
        // then by file name; the stamp's fixed-width year-to-millisecond form makes set-aside
        // names of one path sort oldest first.
        const auto key = [this](const Recovery &r) {
            return std::make_tuple(r.path, r.storedAt != fileFor(r.path), r.storedAt);
        };
        return key(a) < key(b);
    });
    return found;
}

void RecoveryStore::removeFor(const QString &path) const
{
    if (!m_folder.isEmpty())
        QFile::remove(fileFor(path));
}

void RecoveryStore::remove(const Recovery &recovery) const
{
    // Only a file under this store's folder is deleted; any other storedAt is ignored.
    if (!recovery.storedAt.isEmpty() && isInside(recovery.storedAt, m_folder))
        QFile::remove(recovery.storedAt);
}

QString RecoveryStore::setAside(const Recovery &recovery) const
{
    const QString base = fileFor(recovery.path);
    if (recovery.storedAt != base)
        return recovery.storedAt;  // already under a name of its own
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QString target = base.chopped(kSuffix.size()) + QLatin1Char('.') + stamp + kSuffix;
    // Two set-asides within one millisecond get "-2", "-3" and so on after the stamp.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = base.chopped(kSuffix.size()) + QLatin1Char('.') + stamp + QLatin1Char('-')
            + QString::number(n) + kSuffix;
    // On a failed rename the fixed-name file stays where it was.
    return QFile::rename(base, target) ? target : QString();
}

} // namespace zok
