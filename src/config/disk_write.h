#pragma once

#include <QByteArray>
#include <QString>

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
void writeFileBytes(const QString &relativePath, const QByteArray &bytes, int newFileMode = -1,
                    qint64 readLimit = ConfigFileLimit);

} // namespace zok
