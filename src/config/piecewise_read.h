#pragma once

#include "config/textlines.h"

#include <functional>

namespace zok {

// LineList::load for large files: the same lines and encoding, the same
// open error, but the file is read, decoded and split a piece at a time and
// between() runs between pieces, so the caller can serve
// events. The whole decoded text never exists at once.
void loadInPieces(LineList &list, const QString &relativePath,
                  const std::function<void()> &between, qint64 sizeLimit = CatalogueFileLimit);

} // namespace zok

namespace zok {

// Empties the list a piece at a time, between() running between pieces:
// freeing a million lines at once takes longer than a frame.
void releaseInPieces(QStringList &lines, const std::function<void()> &between);

} // namespace zok
