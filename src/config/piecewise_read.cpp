#include "config/piecewise_read.h"

#include "config/errors.h"

#include <QFile>

namespace zok {

namespace {

constexpr qint64 kPieceBytes = qint64(1) << 18;

bool isWide(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE;
}

// Where a piece may end: just after the last line feed, so neither a
// character nor a CR LF pair is cut. 0 when the bytes hold none.
qsizetype afterLastLineFeed(const QByteArray &bytes, TextEncoding encoding)
{
    if (!isWide(encoding))
        return bytes.lastIndexOf('\n') + 1;
    const char lo = encoding == TextEncoding::Utf16LE ? '\n' : '\0';
    const char hi = encoding == TextEncoding::Utf16LE ? '\0' : '\n';
    for (qsizetype p = (bytes.size() & ~qsizetype(1)) - 2; p >= 0; p -= 2)
        if (bytes[p] == lo && bytes[p + 1] == hi)
            return p + 2;
    return 0;
}

} // namespace

TextEncoding readInPieces(const QString &relativePath, qint64 sizeLimit,
                          const std::function<bool(QStringList &&lines)> &take,
                          const std::function<void()> &restart,
                          const std::function<void(qint64 done, qint64 total)> &between)
{
    const QString path = fullPath(relativePath);
    QFile file;
    openForReading(file, path, sizeLimit);
    const qint64 total = file.size();

    QByteArray pending;  // read, not yet decoded: the tail after the last line feed
    TextEncoding encoding = TextEncoding::Ansi;
    qsizetype markLength = 0;
    bool detected = false;
    bool cp1252 = false;  // the ANSI text turned out not to be UTF-8

    // A decoding fault that a piece cannot settle on its own sends the file
    // through the one-piece reader, which is the reference. Its lines still
    // go out in pieces, so the taker can serve events between them.
    const auto readWhole = [&] {
        restart();
        file.seek(0);
        const QByteArray bytes = file.read(sizeLimit + 1);
        if (bytes.size() > sizeLimit)
            throw OpenError(path, tooLargeText(sizeLimit));
        QStringList lines = splitLines(decodeText(bytes.mid(markLength), encoding));
        constexpr qsizetype kPieceLines = 8192;
        if (lines.size() <= kPieceLines) {
            if (!lines.isEmpty())
                take(std::move(lines));
            return;
        }
        for (qsizetype from = 0; from < lines.size(); from += kPieceLines) {
            if (from > 0)
                between(file.pos(), total);
            if (!take(lines.mid(from, kPieceLines)))
                return;
        }
    };

    for (;;) {
        const QByteArray chunk = file.read(kPieceBytes);
        // The file may grow while it is read: never take more than the limit.
        if (file.pos() > sizeLimit)
            throw OpenError(path, tooLargeText(sizeLimit));
        const bool atEnd = chunk.isEmpty();
        pending.append(chunk);
        if (!detected) {
            if (pending.size() < 3 && !atEnd)
                continue;
            encoding = detectEncoding(pending, &markLength);
            pending.remove(0, markLength);
            detected = true;
        }
        const qsizetype cut = atEnd ? pending.size() : afterLastLineFeed(pending, encoding);
        if (atEnd && isWide(encoding) && cut % 2 != 0) {
            // A last odd byte decodes differently alone than after text.
            readWhole();
            break;
        }
        if (cut > 0) {
            const QByteArray piece = pending.left(cut);
            pending.remove(0, cut);
            QString text;
#ifdef Q_OS_WIN
            const bool ansi = false;  // the code page decodes any piece
#else
            const bool ansi = encoding == TextEncoding::Ansi;
#endif
            if (cp1252) {
                text = decodeCp1252(piece);
            } else if (!ansi && !isWide(encoding) && encoding != TextEncoding::Utf8) {
                text = decodeText(piece, encoding);
            } else {
                bool failed = false;
                text = decodeStrict(piece, encoding, &failed);
                if (failed && ansi) {
                    // Not UTF-8 after all: the whole file is Windows-1252.
                    cp1252 = true;
                    restart();
                    pending.clear();
                    file.seek(markLength);
                    continue;
                }
                if (failed) {
                    readWhole();
                    break;
                }
            }
            if (!take(splitLines(text)))
                break;
        }
        if (atEnd)
            break;
        between(file.pos(), total);
    }
    return encoding;
}

void loadInPieces(LineList &list, const QString &relativePath,
                  const std::function<void()> &between, qint64 sizeLimit)
{
    QStringList lines;
    const TextEncoding encoding = readInPieces(
        relativePath, sizeLimit,
        [&lines](QStringList &&piece) {
            lines.append(std::move(piece));
            return true;
        },
        [&lines] { lines.clear(); }, [&between](qint64, qint64) { between(); });
    list.setLines(std::move(lines));
    list.setEncoding(encoding);
}

} // namespace zok

namespace zok {

void releaseInPieces(QStringList &lines, const std::function<void()> &between)
{
    constexpr qsizetype kPieceLines = 8192;
    lines.detach();
    while (lines.size() > kPieceLines) {
        lines.resize(lines.size() - kPieceLines);
        between();
    }
    lines.clear();
}

} // namespace zok
