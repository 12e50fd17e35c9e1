#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class QFile;

namespace zok {

enum class TextEncoding {
    None,     // never loaded: saved like Ansi
    Ansi,     // no byte-order mark
    Utf8,     // EF BB BF
    Utf16LE,  // FF FE
    Utf16BE,  // FE FF
};

// Resolves a config path written with backslashes against the working
// directory, with native separators: the one pinned at start, else the
// current one at the moment of the call. A working directory that cannot be
// read (deeper than the system's path limit, say) leaves the path relative,
// so the system still resolves it there and never against the root.
QString fullPath(const QString &relativePath);

// Takes the working directory once, as the program starts; unpinned, paths
// follow the current directory.
void pinWorkingDirectory();
void unpinWorkingDirectory();

// The most a file may hold to be read whole, refused before it is read: a
// config file (a few KB in practice) and a file the user imports into the
// catalogue (economy files run to a few MB; a million lines is some 36 MB).
// Memory goes by lines, not bytes: a file of short lines takes some 20 to
// 40 times its size as a line list,
// and a smol crate file of one kit per line some 160 times, so these limits
// also bound what the worst file can make the editor hold.
constexpr qint64 ConfigFileLimit = 4 * 1024 * 1024;
constexpr qint64 CatalogueFileLimit = 64 * 1024 * 1024;

// Byte-level codec behind the line list. Outside Windows the "ANSI code
// page" reads valid UTF-8 as UTF-8 and anything else as Windows-1252, and
// writes UTF-8 without a mark; ASCII is the same bytes either way.
TextEncoding detectEncoding(const QByteArray &bytes, qsizetype *markLength);
QString decodeText(const QByteArray &bytes, TextEncoding encoding);
QByteArray encodeText(const QString &text, TextEncoding encoding);
// The pieces of decodeText, for readers that decode a file in parts: the
// encoding's decoder (UTF-8 for the ANSI code page) telling whether it met
// an invalid sequence, and the Windows-1252 fallback.
QString decodeStrict(const QByteArray &bytes, TextEncoding encoding, bool *failed);
QString decodeCp1252(const QByteArray &bytes);
QStringList splitLines(const QString &text);

class LineList {
public:
    LineList() = default;
    explicit LineList(QStringList lines) : m_lines(std::move(lines)) {}

    void load(const QString &relativePath, qint64 sizeLimit = ConfigFileLimit);
    // Decodes bytes as load() decodes a file's.
    void setBytes(const QByteArray &bytes);

    void add(const QString &text) { m_lines.append(text); }
    qsizetype count() const { return m_lines.size(); }
    const QString &line(qsizetype index) const;

    const QStringList &lines() const { return m_lines; }
    void setLines(QStringList lines) { m_lines = std::move(lines); }
    TextEncoding encoding() const { return m_encoding; }
    void setEncoding(TextEncoding encoding) { m_encoding = encoding; }

    // The file's bytes as save() writes them.
    QByteArray toBytes() const;

private:
    QStringList m_lines;
    TextEncoding m_encoding = TextEncoding::None;
};

// Reads a file's bytes, raising the open failure; shared by every reader.
// Anything but a regular file (a folder, a FIFO, a device) is refused before
// it is opened, so a read never blocks; so is a file over the limit.
QByteArray readFileBytes(const QString &relativePath, qint64 sizeLimit = ConfigFileLimit);

// Opens a file for reading with the same refusals, for readers that take it
// a piece at a time; raises the open failure.
void openForReading(QFile &file, const QString &fullPath, qint64 sizeLimit);
// The cause an open failure shows for a file over the limit.
QString tooLargeText(qint64 sizeLimit);

// Refuses, with the create failure naming the size and the limit, a write
// of size bytes the editor could not read back under readLimit: called
// before anything of a save is written (its backup included).
void refuseUnreadableWrite(const QString &relativePath, qint64 size,
                           qint64 readLimit = ConfigFileLimit);

// The cause a create failure shows for a disk that is full.
QString diskFullText();

namespace testing {
// When set, called after the new content is written but before the file is
// committed; returning true makes that save fail part way through.
void setInterruptSave(std::function<bool(const QString &fullPath)> hook);
// When set, the disk takes only this many bytes of a write (-1: no limit).
void setDiskSpace(std::function<qint64(const QString &fullPath)> hook);
// Where a process's open files are named (/proc/self/fd/); another path
// stands for a system without /proc, empty restores it.
void setProcSelfFd(const QByteArray &path);
// When set, told of each folder a write flushes to the disk, as it does.
void setFolderFlushed(std::function<void(const QString &fullPath)> hook);
}

bool contains(const QString &text, const QString &part);
QString ExtractBetween(const QString &text, const QString &startMarker, const QString &endMarker);

} // namespace zok
