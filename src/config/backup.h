#pragma once

#include <QByteArray>
#include <QString>

namespace zok {

namespace paths {
// Beside the config root, never inside it, so the game server never reads a
// backup as a config.
inline const QString BackupRoot = QStringLiteral("ZOK_Keycards_backups");
}

// How many versions of each file the backups keep.
constexpr int BackupsKept = 20;

// Keeps the bytes as the newest backup of the config file: its path below
// the config root, a timestamp added to its name. Older versions beyond the
// newest `keep` are deleted. Returns the backup's path relative to the
// working directory; raises the create failure when it cannot be written.
QString writeBackup(const QString &configPath, const QByteArray &bytes, int keep = BackupsKept);

// The backups of a config file, oldest first, as paths relative to the
// working directory.
QStringList backupsOf(const QString &configPath);

} // namespace zok
