#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zok {

namespace paths {
// Beside the config root, never inside it, so the game server never reads a
// backup as a config.
inline const QString BackupRoot = QStringLiteral("ZOK_Keycards_backups");
}

// How many distinct versions of each file the backups keep.
constexpr int BackupsKept = 20;

// Keeps the bytes as the newest backup of the config file: its path below
// the config root, a timestamp added to its name, the config file's
// permission bits (never wider). Bytes equal to the newest backup are not
// kept again: returns an empty path then, else the new backup's path
// relative to the working directory. A backup that cannot be written raises,
// saying the config file was not saved and naming the path tried.
QString writeBackup(const QString &configPath, const QByteArray &bytes);

// Deletes versions beyond the newest `keep`; after a write that worked, so a
// failed one never costs an older version.
void pruneBackups(const QString &configPath, int keep = BackupsKept);

// The backups of a config file, oldest first, as paths relative to the
// working directory.
QStringList backupsOf(const QString &configPath);

} // namespace zok
