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
// the config root, the time in UTC added to its name (and -1, -2 … when
// another backup of the file took that name in the same millisecond; a file
// is never written over), the config file's permission bits (never wider).
// Bytes equal to the newest backup are not kept again: returns an empty path
// then, else the new backup's path relative to the working directory. A
// backup that cannot be written raises, saying the config file was not saved
// and naming the path tried.
// Where the file allows it (one name, no extended attributes, the backup
// folder on its file system) the backup is a second name of it, and
// *linked is set: the write that follows must then replace the file, and
// flush backupFolderOf(configPath) before it does, as the second name is
// on the disk only then. Flushed together with the new file's bytes, that
// costs the disk one commit less.
QString writeBackup(const QString &configPath, const QByteArray &bytes, bool *linked = nullptr);

// The folder a config file's backups go to, relative to the working directory.
QString backupFolderOf(const QString &configPath);

// Deletes the oldest versions beyond the newest `keep`, never justMade (the
// backup of the write that called it, whatever the clock said then); after
// a write that worked, so a failed one never costs an older version.
void pruneBackups(const QString &configPath, int keep = BackupsKept, const QString &justMade = QString());

// The backups of a config file, oldest first by when each was written (the
// UTC time in its name, or the file's time for a name in local time from
// before), as paths relative to the working directory.
QStringList backupsOf(const QString &configPath);

// Removes what saves killed while writing this file or its backup left in
// the file's folder and in its backup folder; a running save's stays.
void removeSaveLeftovers(const QString &configPath);

} // namespace zok
