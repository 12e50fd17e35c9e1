#pragma once

#include "config/textlines.h"

#include <functional>

namespace zok {

// The reader behind loadInPieces, for a reader that looks at each line once
// and lets it go: take() gets the lines of each piece in order and returns
// false to stop reading; restart() says that every line taken so far is void
// (the file turned out to be in another encoding) and the lines come again
// from the first; between() runs between pieces with the bytes read so far
// and the file's size. Returns the file's encoding.
TextEncoding readInPieces(const QString &relativePath, qint64 sizeLimit,
                          const std::function<bool(QStringList &&lines)> &take,
                          const std::function<void()> &restart,
                          const std::function<void(qint64 done, qint64 total)> &between);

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
