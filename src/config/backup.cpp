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
#include <QThread>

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

QStringList versions(const BackupName &n)
{
    const QDir dir(QDir::current().filePath(n.folder));
    // base.YYYY-MM-DD_hh-mm-ss-zzz[-k]suffix: the name sorts by age.
    QStringList names = dir.entryList({n.base + QStringLiteral(".[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]_[0-9][0-9]-[0-9][0-9]-[0-9][0-9]-[0-9][0-9][0-9]") + n.suffix},
                                      QDir::Files, QDir::Name);
    for (QString &name : names)
        name = n.folder + QLatin1Char('/') + name;
    return names;
}

} // namespace

QString writeBackup(const QString &configPath, const QByteArray &bytes)
{
    const BackupName n = backupName(configPath);
    const QStringList kept = versions(n);
    if (!kept.isEmpty()) {
        QFile newest(QDir::current().filePath(kept.last()));
        if (newest.size() == bytes.size() && newest.open(QIODevice::ReadOnly) && newest.readAll() == bytes)
            return QString();
    }
    QString path;
    do {
        if (!path.isEmpty())
            QThread::msleep(1);  // two writes in one millisecond: the names must still sort
        const QString stamp =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss-zzz"));
        path = n.folder + QLatin1Char('/') + n.base + QLatin1Char('.') + stamp + n.suffix;
    } while (QFileInfo::exists(QDir::current().filePath(path)));
    const auto notSaved = [&](const QString &cause) {
        return Error(QDir::toNativeSeparators(QFileInfo(fullPath(configPath)).fileName())
                     + QStringLiteral(" was not saved: its previous version could not be kept as \"")
                     + QDir::toNativeSeparators(QDir::current().absoluteFilePath(path))
                     + QStringLiteral("\". ") + cause);
    };
    if (!QDir::current().mkpath(n.folder))
        throw notSaved(QStringLiteral("The backup folder could not be created."));
    int mode = -1;
#ifdef Q_OS_UNIX
    struct stat original;
    if (::stat(QFile::encodeName(fullPath(configPath)).constData(), &original) == 0)
        mode = int(original.st_mode & 0777);
#endif
    try {
        // Any version the editor read or wrote fits here.
        writeFileBytes(path, bytes, mode, CatalogueFileLimit);
    } catch (const Error &e) {
        throw notSaved(e.text());
    }
    return path;
}

void pruneBackups(const QString &configPath, int keep)
{
    const QStringList all = versions(backupName(configPath));
    for (qsizetype i = 0; i + keep < all.size(); ++i)
        QFile::remove(QDir::current().filePath(all[i]));
}

QStringList backupsOf(const QString &configPath)
{
    return versions(backupName(configPath));
}

} // namespace zok
