#include "config/backup.h"

#include "config/disk_write.h"
#include "config/errors.h"
#include "config/paths.h"
#include "config/textlines.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace zok {

namespace {

struct BackupName {
    QString folder;  // relative to the working directory, with '/'
    QString base;    // file name without its last suffix
    QString suffix;  // with its dot, or empty
};

BackupName backupName(const QString &configPath)
{
    QString relative = configPath;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString rootPrefix = paths::ConfigRoot + QLatin1Char('/');
    if (relative.startsWith(rootPrefix))
        relative = relative.mid(rootPrefix.size());
    const QFileInfo info(relative);
    const QString dir = info.path() == QLatin1String(".") ? QString() : QLatin1Char('/') + info.path();
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return {paths::BackupRoot + dir, dot > 0 ? name.left(dot) : name,
            dot > 0 ? name.mid(dot) : QString()};
}

// A backup's name: base.STAMP[Z[-k]]suffix. STAMP is yyyy-MM-dd_hh-mm-ss-zzz,
// in UTC when a Z follows it; names from before carry the local time of
// the day they were written, which falls back an hour once a year.
struct Version {
    QString path;     // relative to the working directory
    qint64 writtenAt; // milliseconds since the epoch
    int counter;      // -k of a name taken twice in one millisecond
};

const QString StampFormat = QStringLiteral("yyyy-MM-dd_hh-mm-ss-zzz");

// The digits at text[from, from + count) as a number, or -1.
int digitsAt(QStringView text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            return -1;
        value = value * 10 + (text[i].unicode() - '0');
    }
    return value;
}

// The parts of a backup's name between base. and its suffix: STAMP and an
// optional Z[-k]. False for any other name.
bool readStamp(QStringView middle, QDateTime *at, bool *utc, int *counter)
{
    constexpr qsizetype kStamp = 23;  // yyyy-MM-dd_hh-mm-ss-zzz
    if (middle.size() < kStamp)
        return false;
    static constexpr char kSeparators[] = "    -  -  _  -  -  -   ";
    int field[7];
    const qsizetype starts[7] = {0, 5, 8, 11, 14, 17, 20};
    const qsizetype widths[7] = {4, 2, 2, 2, 2, 2, 3};
    for (qsizetype i = 0; i < kStamp; ++i)
        if (kSeparators[i] != ' ' && middle[i] != QLatin1Char(kSeparators[i]))
            return false;
    for (int f = 0; f < 7; ++f)
        if ((field[f] = digitsAt(middle, starts[f], widths[f])) < 0)
            return false;
    const QStringView rest = middle.mid(kStamp);
    *counter = 0;
    *utc = !rest.isEmpty();
    if (*utc) {
        if (rest[0] != QLatin1Char('Z'))
            return false;
        if (rest.size() > 1) {
            // -k: 1 to 9 digits, no leading zero.
            const QStringView k = rest.mid(2);
            if (rest[1] != QLatin1Char('-') || k.isEmpty() || k.size() > 9 || k[0] == QLatin1Char('0')
                || (*counter = digitsAt(k, 0, k.size())) < 0)
                return false;
        }
    }
    // Built in UTC whatever the name says: no look at the local zone.
    *at = QDateTime(QDate(field[0], field[1], field[2]),
                    QTime(field[3], field[4], field[5], field[6]), Qt::UTC);
    return true;
}

QList<Version> versions(const BackupName &n)
{
    const QString head = n.base + QLatin1Char('.');
    const QString folder = fullPath(n.folder);
    QList<Version> out;
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        if (!entry.startsWith(head) || !entry.endsWith(n.suffix)
            || entry.size() < head.size() + n.suffix.size())
            continue;
        QDateTime at;
        bool utc = false;
        int counter = 0;
        if (!readStamp(QStringView(entry).mid(head.size(), entry.size() - head.size() - n.suffix.size()),
                       &at, &utc, &counter))
            continue;
        Version v{n.folder + QLatin1Char('/') + entry, 0, counter};
        if (utc && at.isValid()) {
            v.writtenAt = at.toMSecsSinceEpoch();
        } else {
            // The local time of its name may repeat: when it was written
            // says which came first.
            v.writtenAt = QFileInfo(folder + QLatin1Char('/') + entry)
                              .lastModified()
                              .toMSecsSinceEpoch();
        }
        out << v;
    }
    std::sort(out.begin(), out.end(), [](const Version &a, const Version &b) {
        if (a.writtenAt != b.writtenAt)
            return a.writtenAt < b.writtenAt;
        if (a.counter != b.counter)
            return a.counter < b.counter;
        return a.path < b.path;
    });
    return out;
}

QStringList pathsOf(const QList<Version> &versions)
{
    QStringList out;
    for (const Version &v : versions)
        out << v.path;
    return out;
}

} // namespace

void removeSaveLeftovers(const QString &configPath)
{
    const QString folder = QFileInfo(fullPath(configPath)).path();
    removeLeftoversIn(folder);
    const QString backups = backupName(configPath).folder;
    if (QFileInfo(fullPath(backups)).isDir())
        removeLeftoversIn(backups);
}

QString writeBackup(const QString &configPath, const QByteArray &bytes, bool *linked)
{
    if (linked)
        *linked = false;
    const BackupName n = backupName(configPath);
    const QList<Version> kept = versions(n);
    if (!kept.isEmpty()) {
        QFile newest(fullPath(kept.last().path));
        if (newest.size() == bytes.size() && newest.open(QIODevice::ReadOnly) && newest.readAll() == bytes) {
#ifdef Q_OS_UNIX
            // Still a second name of the file (a save was stopped before it
            // replaced the file): the write must replace it, never write
            // over what this backup holds.
            struct stat file, backup;
            if (linked && ::lstat(QFile::encodeName(fullPath(configPath)).constData(), &file) == 0
                && ::stat(QFile::encodeName(newest.fileName()).constData(), &backup) == 0
                && S_ISREG(file.st_mode) && file.st_dev == backup.st_dev && file.st_ino == backup.st_ino
                && file.st_nlink == 2)
                *linked = true;
#endif
            return QString();
        }
    }
    // UTC, so a change of zone or daylight saving cannot put a new backup
    // before older ones.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(StampFormat) + QLatin1Char('Z');
    const auto nameFor = [&n, &stamp](int k) {
        return n.folder + QLatin1Char('/') + n.base + QLatin1Char('.') + stamp
            + (k > 0 ? QLatin1Char('-') + QString::number(k) : QString()) + n.suffix;
    };
    const auto notSaved = [&](const QString &cause) {
        return Error(QDir::toNativeSeparators(QFileInfo(fullPath(configPath)).fileName())
                     + QStringLiteral(" was not saved: its previous version could not be kept as \"")
                     + fullPath(nameFor(0)) + QStringLiteral("\". ") + cause);
    };
    if (!QDir(fullPath(QStringLiteral("."))).mkpath(n.folder))
        throw notSaved(QStringLiteral("The backup folder could not be created."));
    int mode = -1;
#ifdef Q_OS_UNIX
    struct stat original;
    if (::stat(QFile::encodeName(fullPath(configPath)).constData(), &original) == 0)
        mode = int(original.st_mode & 0777);
#endif
    try {
        if (linked) {
            const QString name = linkNewName(configPath, nameFor, bytes);
            if (!name.isEmpty()) {
                *linked = true;
                return name;
            }
        }
        // Any version the editor read or wrote fits here.
        return writeNewFileBytes(nameFor, bytes, mode, CatalogueFileLimit);
    } catch (const Error &e) {
        throw notSaved(e.text());
    }
}

QString backupFolderOf(const QString &configPath)
{
    return backupName(configPath).folder;
}

void pruneBackups(const QString &configPath, int keep, const QString &justMade)
{
    const QList<Version> all = versions(backupName(configPath));
    qsizetype extra = all.size() - keep;
    for (qsizetype i = 0; i < all.size() && extra > 0; ++i) {
        if (all[i].path == justMade)
            continue;
        QFile::remove(fullPath(all[i].path));
        --extra;
    }
}

QStringList backupsOf(const QString &configPath)
{
    return pathsOf(versions(backupName(configPath)));
}

} // namespace zok
