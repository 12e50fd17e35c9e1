#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

#include "config/textlines.h"

// The byte write under every config file, backup and listing. Only the
// document's write gate (src/config/document.cpp) and the backups it keeps
// include this header: no tab, flow or panel reaches the disk on its own.
namespace zok {

// Replaces a file whole through a temporary file beside it, so a failed save
// leaves the old file untouched; raises the create failure. The new file
// keeps the old one's permissions and, where the process may, its owner and
// group. A file that did not exist gets newFileMode (permission bits) when
// given, else the default the umask leaves. Bytes that could not be read
// back under readLimit are refused before anything is written.
// ownLinks: names the caller gave the file itself (a backup linked to it);
// such a file is still replaced, never written in place. flushFirst: a
// folder flushed to the disk after the new bytes are and before they
// replace the file (where such a name was given).
void writeFileBytes(const QString &relativePath, const QByteArray &bytes, int newFileMode = -1,
                    qint64 readLimit = ConfigFileLimit, int ownLinks = 0,
                    const QString &flushFirst = QString());

// Gives the file at relativePath a second name, the first of names(0),
// names(1), … that no file has, where that keeps bytes as a copy would: a
// plain file of one name without extended attributes, holding bytes, on
// the same file system. Returns the name taken, or an empty one where no
// link was made (a copy must be). The name is on the disk once its folder
// is flushed, which is left to the write that replaces the file.
QString linkNewName(const QString &relativePath, const std::function<QString(int)> &names,
                    const QByteArray &bytes);

// Writes bytes as a file under the first name of names(0), names(1), …
// (paths in one folder) that no file has: one that exists, or that another
// process takes at the same moment, is never replaced. The bytes are
// complete before they take the name, so a write killed on the way leaves
// only a temporary the next write in that folder removes. The new file gets
// the permission bits given, else the default the umask leaves. Returns the
// name taken; raises the create failure naming names(0).
QString writeNewFileBytes(const std::function<QString(int)> &names, const QByteArray &bytes, int mode,
                          qint64 readLimit = ConfigFileLimit);

// Removes the temporaries saves killed in the folder left; one a running
// save still holds stays.
void removeLeftoversIn(const QString &relativeFolder);

} // namespace zok
