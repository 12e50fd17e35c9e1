#include "config/textlines.h"

#include "config/disk_write.h"
#include "config/errors.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cerrno>

#include <QFileInfo>
#include <QRandomGenerator>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zok {

QString withFullStop(const QString &text)
{
    if (!text.isEmpty() && text.back() > QLatin1Char('.'))
        return text + QLatin1Char('.');
    return text;
}

namespace {
struct WorkingDirectory {
    bool pinned = false;
    QString path;  // empty when it could not be read
};

WorkingDirectory &workingDirectory()
{
    static WorkingDirectory dir;
    return dir;
}
} // namespace

void pinWorkingDirectory()
{
    workingDirectory() = {true, QDir::currentPath()};
}

void unpinWorkingDirectory()
{
    workingDirectory() = {};
}

QString fullPath(const QString &relativePath)
{
    QString path = relativePath;
    // The config paths are written with backslashes; a full path the user
    // picked is taken as it is (a backslash is a legal name character here).
    if (!QDir::isRelativePath(path))
        return QDir::toNativeSeparators(path);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const WorkingDirectory &pinned = workingDirectory();
    // QDir::currentPath() is empty when the directory cannot be read, and an
    // empty base would resolve against the root.
    const QString base = pinned.pinned ? pinned.path : QDir::currentPath();
    if (base.isEmpty())
        return QDir::toNativeSeparators(path);
    return QDir::toNativeSeparators(QDir(base).absoluteFilePath(path));
}

TextEncoding detectEncoding(const QByteArray &bytes, qsizetype *markLength)
{
    auto startsWith = [&bytes](std::initializer_list<unsigned char> mark) {
        if (bytes.size() < qsizetype(mark.size()))
            return false;
        qsizetype i = 0;
        for (unsigned char b : mark)
            if (static_cast<unsigned char>(bytes[i++]) != b)
                return false;
        return true;
    };
    if (startsWith({0xEF, 0xBB, 0xBF})) {
        *markLength = 3;
        return TextEncoding::Utf8;
    }
    if (startsWith({0xFF, 0xFE})) {
        *markLength = 2;
        return TextEncoding::Utf16LE;
    }
    if (startsWith({0xFE, 0xFF})) {
        *markLength = 2;
        return TextEncoding::Utf16BE;
    }
    *markLength = 0;
    return TextEncoding::Ansi;
}

namespace {

// Windows-1252 differs from Latin-1 only in 0x80-0x9F; its five unassigned
// bytes map to the C1 controls of the same value, as Windows does, so no
// byte is ever lost.
const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

QString decodeCp1252(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = QChar(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b));
    }
    return text;
}

namespace {

QString decodeWith(QStringConverter::Encoding encoding, const QByteArray &bytes, bool *failed)
{
    // Keep a second mark after the one already skipped: it is text. Stateless:
    // a sequence cut off at the end of the file counts as invalid instead of
    // being held back, so no trailing character can vanish.
    QStringDecoder decoder(encoding, QStringConverter::Flag::ConvertInitialBom
                                         | QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (failed)
        *failed = decoder.hasError();
    return text;
}

} // namespace

QString decodeText(const QByteArray &bytes, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return decodeWith(QStringConverter::Utf8, bytes, nullptr);
    case TextEncoding::Utf16LE:
        return decodeWith(QStringConverter::Utf16LE, bytes, nullptr);
    case TextEncoding::Utf16BE:
        return decodeWith(QStringConverter::Utf16BE, bytes, nullptr);
    case TextEncoding::None:
    case TextEncoding::Ansi:
        break;
    }
#ifdef Q_OS_WIN
    return decodeWith(QStringConverter::System, bytes, nullptr);
#else
    bool invalid = false;
    QString text = decodeWith(QStringConverter::Utf8, bytes, &invalid);
    return invalid ? decodeCp1252(bytes) : text;
#endif
}

QString decodeStrict(const QByteArray &bytes, TextEncoding encoding, bool *failed)
{
    switch (encoding) {
    case TextEncoding::Utf16LE:
        return decodeWith(QStringConverter::Utf16LE, bytes, failed);
    case TextEncoding::Utf16BE:
        return decodeWith(QStringConverter::Utf16BE, bytes, failed);
    default:
        return decodeWith(QStringConverter::Utf8, bytes, failed);
    }
}

QByteArray encodeText(const QString &text, TextEncoding encoding)
{
    QStringConverter::Encoding target = QStringConverter::Utf8;
    QByteArray mark;
    switch (encoding) {
    case TextEncoding::Utf8:
        mark = QByteArray("\xEF\xBB\xBF", 3);
        break;
    case TextEncoding::Utf16LE:
        target = QStringConverter::Utf16LE;
        mark = QByteArray("\xFF\xFE", 2);
        break;
    case TextEncoding::Utf16BE:
        target = QStringConverter::Utf16BE;
        mark = QByteArray("\xFE\xFF", 2);
        break;
    case TextEncoding::None:
    case TextEncoding::Ansi:
#ifdef Q_OS_WIN
        target = QStringConverter::System;
#endif
        break;
    }
    QStringEncoder encoder(target);
    return mark + QByteArray(encoder.encode(text));
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    const char16_t *const data = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype n = text.size();
    qsizetype pos = 0;
    while (pos < n) {
        // One test per character for everything above CR: the line breaks
        // are the rare case.
        qsizetype end = pos;
        while (end < n && (data[end] > u'\r' || (data[end] != u'\r' && data[end] != u'\n')))
            ++end;
        lines.append(text.mid(pos, end - pos));
        pos = end;
        if (pos < n && data[pos] == u'\r')
            ++pos;
        if (pos < n && data[pos] == u'\n')
            ++pos;
    }
    return lines;
}

namespace {


#ifdef Q_OS_UNIX
QString notAFileText(mode_t mode)
{
    if (S_ISDIR(mode))
        return qt_error_string(EISDIR);
    return QStringLiteral("It is not a regular file");
}
#endif

} // namespace

QString tooLargeText(qint64 limit)
{
    return QStringLiteral("The file is larger than %1 MB, more than the editor reads")
        .arg(limit / (1024 * 1024));
}

void openForReading(QFile &file, const QString &path, qint64 sizeLimit)
{
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    // A FIFO would block the open for ever, a device may do anything.
    if (::stat(native.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        throw OpenError(path, notAFileText(st.st_mode));
    // Non-blocking, in case something else took the name meanwhile; checked
    // again on what was opened.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        throw OpenError(path, qt_error_string(errno));
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const QString cause = notAFileText(st.st_mode);
        ::close(fd);
        throw OpenError(path, cause);
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw OpenError(path, file.errorString());
    }
#else
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        throw OpenError(path, QStringLiteral("It is not a regular file"));
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        throw OpenError(path, file.errorString());
#endif
    if (file.size() > sizeLimit)
        throw OpenError(path, tooLargeText(sizeLimit));
}

QByteArray readFileBytes(const QString &relativePath, qint64 sizeLimit)
{
    const QString path = fullPath(relativePath);
    QFile file;
    openForReading(file, path, sizeLimit);
    // The file may grow while it is read: never take more than the limit.
    QByteArray bytes = file.read(sizeLimit + 1);
    if (file.error() != QFileDevice::NoError)
        throw OpenError(path, file.errorString());
    if (bytes.size() > sizeLimit)
        throw OpenError(path, tooLargeText(sizeLimit));
    return bytes;
}

namespace {
std::function<bool(const QString &)> &interruptHook()
{
    static std::function<bool(const QString &)> hook;
    return hook;
}

std::function<qint64(const QString &)> &diskSpaceHook()
{
    static std::function<qint64(const QString &)> hook;
    return hook;
}

#ifndef Q_OS_UNIX
// What went wrong in a write, with errno as the failing call left it. Qt
// itself reports a full disk found at commit as "Unknown error".
QString writeFailureText(const QFileDevice &file, int error)
{
    if (error == ENOSPC)
        return diskFullText();
    const QString text = file.errorString();
    if (error != 0 && (text.isEmpty() || text == QLatin1String("Unknown error")))
        return qt_error_string(error);
    return text.isEmpty() ? QStringLiteral("The file could not be written") : text;
}
#endif

#ifdef Q_OS_UNIX
// The new file takes the old one's owner, group and mode before it replaces
// it; a process that may not give a file away keeps at least what it may.
void keepOwnerAndMode(int fd, const struct stat &old)
{
    struct stat now;
    if (::fstat(fd, &now) != 0)
        return;
    if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
        if (::fchown(fd, old.st_uid, old.st_gid) != 0)
            (void)::fchown(fd, uid_t(-1), old.st_gid);
    }
    // After the owner: a change of owner clears the set-id bits.
    (void)::fchmod(fd, old.st_mode & 07777);
}
#endif

} // namespace

QString diskFullText()
{
    return QStringLiteral("There is not enough space on the disk");
}

void testing::setInterruptSave(std::function<bool(const QString &)> hook)
{
    interruptHook() = std::move(hook);
}

void testing::setDiskSpace(std::function<qint64(const QString &)> hook)
{
    diskSpaceHook() = std::move(hook);
}

#ifdef Q_OS_UNIX
namespace {

// The temporary file of a save is named after its target with this mark, so
// one left by a save that was killed between naming it and renaming it over
// the target can be told from anything else and removed by the next save.
const char kSaveMark[] = ".zok-save-";

QByteArray temporaryPrefix(const QByteArray &fileName)
{
    return '.' + fileName + kSaveMark;
}

void removeLeftTemporaries(const QByteArray &folder, const QByteArray &fileName)
{
    const QByteArray prefix = temporaryPrefix(fileName);
    const QStringList left = QDir(QFile::decodeName(folder))
                                 .entryList({QFile::decodeName(prefix) + QLatin1Char('*')},
                                            QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : left)
        ::unlink((folder + '/' + QFile::encodeName(name)).constData());
}

// Writes all of bytes, or fails with errno set.
bool writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

} // namespace
#endif

void writeFileBytes(const QString &relativePath, const QByteArray &bytes, int newFileMode)
{
    const QString path = fullPath(relativePath);
#ifdef Q_OS_UNIX
    QByteArray target = QFile::encodeName(path);
    struct stat old;
    bool existed = ::lstat(target.constData(), &old) == 0;
    // A link is written through, as an editor does: its target is replaced.
    if (existed && S_ISLNK(old.st_mode)) {
        const QString resolved = QFileInfo(path).canonicalFilePath();
        if (!resolved.isEmpty())
            target = QFile::encodeName(resolved);
        existed = ::stat(target.constData(), &old) == 0;
    }
    // Renaming over a folder fails anyway; over a FIFO or a device it would
    // replace something that was never a config file.
    if (existed && !S_ISREG(old.st_mode))
        throw CreateError(path, notAFileText(old.st_mode));

    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
    const QByteArray fileName = target.mid(slash + 1);
    removeLeftTemporaries(folder, fileName);

    // Unnamed until complete where the file system allows it: a save killed
    // while writing then leaves nothing behind.
    QByteArray temporary;
    bool unnamed = true;
    int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        unnamed = false;
        temporary = folder + '/' + temporaryPrefix(fileName) + "XXXXXX";
        fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    }
    if (fd < 0)
        throw CreateError(path, qt_error_string(errno));
    const auto fail = [&](int error) {
        ::close(fd);
        if (!unnamed)
            ::unlink(temporary.constData());
        throw CreateError(path, error == ENOSPC ? diskFullText() : qt_error_string(error));
    };

    qsizetype taken = bytes.size();
    const qint64 space = diskSpaceHook() ? diskSpaceHook()(path) : -1;
    if (space >= 0 && space < taken)
        taken = qsizetype(space);
    if (!writeAll(fd, bytes.constData(), taken))
        fail(errno);
    if (taken != bytes.size())
        fail(ENOSPC);
    // A full disk or a failing device may show only here.
    if (::fsync(fd) != 0 && errno != EINVAL)
        fail(errno);
    if (existed) {
        keepOwnerAndMode(fd, old);
    } else if (newFileMode >= 0) {
        (void)::fchmod(fd, mode_t(newFileMode) & 0777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        (void)::fchmod(fd, 0666 & ~mask);
    }
    if (interruptHook() && interruptHook()(path)) {
        ::close(fd);
        if (!unnamed)
            ::unlink(temporary.constData());
        throw CreateError(path, QStringLiteral("The write was interrupted"));
    }
    if (unnamed) {
        // Named only now, and renamed over the target at once.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        for (int attempt = 0;; ++attempt) {
            temporary = folder + '/' + temporaryPrefix(fileName)
                + QByteArray::number(QRandomGenerator::global()->generate(), 36);
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, temporary.constData(),
                         AT_SYMLINK_FOLLOW) == 0)
                break;
            if (errno != EEXIST || attempt > 8)
                fail(errno);
        }
        unnamed = false;
    }
    if (::rename(temporary.constData(), target.constData()) != 0)
        fail(errno);
    ::close(fd);
    // The new name is durable once the folder is.
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        (void)::fsync(dirFd);
        ::close(dirFd);
    }
#else
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw CreateError(path, file.errorString());
    const auto fail = [&file, &path](int error) {
        const QString cause = writeFailureText(file, error);
        file.cancelWriting();
        throw CreateError(path, cause);
    };
    QByteArray taken = bytes;
    const qint64 space = diskSpaceHook() ? diskSpaceHook()(path) : -1;
    if (space >= 0 && space < bytes.size())
        taken.truncate(space);
    errno = 0;
    if (file.write(taken) != taken.size() || !file.flush())
        fail(errno);
    if (taken.size() != bytes.size())
        fail(ENOSPC);
    if (interruptHook() && interruptHook()(path)) {
        file.cancelWriting();
        throw CreateError(path, QStringLiteral("The write was interrupted"));
    }
    errno = 0;
    Q_UNUSED(newFileMode);  // no permission bits to carry over here
    if (!file.commit())
        throw CreateError(path, writeFailureText(file, errno));
#endif
}

void LineList::load(const QString &relativePath, qint64 sizeLimit)
{
    setBytes(readFileBytes(relativePath, sizeLimit));
}

void LineList::setBytes(const QByteArray &bytes)
{
    qsizetype markLength = 0;
    const TextEncoding encoding = detectEncoding(bytes, &markLength);
    m_lines = splitLines(decodeText(bytes.mid(markLength), encoding));
    m_encoding = encoding;
}

QByteArray LineList::toBytes() const
{
    QString text;
    qsizetype size = 0;
    for (const QString &l : m_lines)
        size += l.size() + 2;
    text.reserve(size);
    for (const QString &l : m_lines) {
        text += l;
        text += QLatin1String("\r\n");
    }
    return encodeText(text, m_encoding);
}


const QString &LineList::line(qsizetype index) const
{
    if (index < 0 || index >= m_lines.size())
        throw ListIndexError(index);
    return m_lines[index];
}

bool contains(const QString &text, const QString &part)
{
    if (text.isEmpty() || part.isEmpty())
        return false;
    return text.contains(part, Qt::CaseSensitive);
}

QString ExtractBetween(const QString &text, const QString &startMarker, const QString &endMarker)
{
    if (startMarker.isEmpty() || endMarker.isEmpty())
        return QString();
    const qsizetype p = text.indexOf(startMarker, 0, Qt::CaseSensitive);
    if (p < 0)
        return QString();
    const qsizetype s = p + startMarker.size();
    if (s > text.size())
        return QString();
    const qsizetype q = text.indexOf(endMarker, s, Qt::CaseSensitive);
    if (q < 0)
        return QString();
    return text.mid(s, q - s);
}

} // namespace zok
