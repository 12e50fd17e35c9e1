#include "config/backup.h"

#include "config/errors.h"
#include "config/paths.h"
#include "config/textlines.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QThread>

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

QString writeBackup(const QString &configPath, const QByteArray &bytes, int keep)
{
    const BackupName n = backupName(configPath);
    if (!QDir::current().mkpath(n.folder))
        throw CreateError(fullPath(n.folder + QLatin1Char('/') + n.base + n.suffix),
                          QStringLiteral("The backup folder could not be created"));
    QString path;
    do {
        if (!path.isEmpty())
            QThread::msleep(1);  // two writes in one millisecond: the names must still sort
        const QString stamp =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss-zzz"));
        path = n.folder + QLatin1Char('/') + n.base + QLatin1Char('.') + stamp + n.suffix;
    } while (QFileInfo::exists(QDir::current().filePath(path)));
    writeFileBytes(path, bytes);
    const QStringList all = versions(n);
    for (qsizetype i = 0; i + keep < all.size(); ++i)
        QFile::remove(QDir::current().filePath(all[i]));
    return path;
}

QStringList backupsOf(const QString &configPath)
{
    return versions(backupName(configPath));
}

} // namespace zok
