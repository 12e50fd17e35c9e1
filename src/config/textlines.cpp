#include "config/textlines.h"

#include <algorithm>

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
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <climits>
#include <ctime>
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

// The current directory as a name that leads back to it: empty when it
// cannot be read, or when its name is no text that encodes back to the same
// bytes (a folder named in another encoding than UTF-8). Paths then stay
// relative and the system resolves them against the directory itself.
static QString currentDirectory()
{
#ifdef Q_OS_UNIX
    QByteArray raw(PATH_MAX, '\0');
    if (!::getcwd(raw.data(), size_t(raw.size())))
        return QString();
    raw.truncate(qstrlen(raw.constData()));
    if (QFile::encodeName(QFile::decodeName(raw)) != raw)
        return QString();
    return QFile::decodeName(raw);
#else
    return QDir::currentPath();
#endif
}

void pinWorkingDirectory()
{
    workingDirectory() = {true, currentDirectory()};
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
    const QString base = pinned.pinned ? pinned.path : currentDirectory();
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

std::function<void(const QString &)> &folderFlushedHook()
{
    static std::function<void(const QString &)> hook;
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

void testing::setFolderFlushed(std::function<void(const QString &)> hook)
{
    folderFlushedHook() = std::move(hook);
}

#ifdef Q_OS_UNIX
namespace {

// The temporary file of a save is named after its target with this mark, so
// one left by a save that was killed between naming it and renaming it over
// the target can be told from anything else and removed by a later save.
const char kSaveMark[] = ".zok-save-";

QByteArray &procSelfFd()
{
    static QByteArray path = "/proc/self/fd/";
    return path;
}

QByteArray temporaryPrefix(const QByteArray &fileName)
{
    return '.' + fileName + kSaveMark;
}

// Every save holds a lock on its temporary file while it runs: a temporary
// whose lock can be taken was left by a save that is gone, whichever file
// of the folder it was for (a backup's name is new each time). Where the
// file system has no locks, one untouched for an hour counts as left.
void removeLeftTemporaries(const QByteArray &folder)
{
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    QList<QByteArray> left;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name.startsWith('.') && name.contains(kSaveMark))
            left << name;
    }
    ::closedir(dir);
    for (const QByteArray &name : left) {
        const QByteArray path = folder + '/' + name;
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat st;
        bool gone = false;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
                gone = true;
            else if (errno != EWOULDBLOCK)
                gone = ::time(nullptr) - st.st_mtime > 3600;
        }
        if (gone)
            ::unlink(path.constData());
        ::close(fd);
    }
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

// The file a path names, through any symbolic links; a link to nothing
// gives the path its last link points to, which the write then creates.
QByteArray followLinks(QByteArray path, const QString &shownPath)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        QByteArray to(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.constData(), to.data(), size_t(to.size()));
        if (n < 0)
            throw CreateError(shownPath, qt_error_string(errno));
        to.truncate(n);
        if (!to.startsWith('/')) {
            const qsizetype slash = path.lastIndexOf('/');
            to.prepend(slash < 0 ? QByteArray() : path.left(slash + 1));
        }
        path = to;
    }
    throw CreateError(shownPath, qt_error_string(ELOOP));
}

bool isAccessList(const QByteArray &name)
{
    return name == "system.posix_acl_access" || name == "system.posix_acl_default";
}

// What a user or the server relies on: the access list and the user's own
// attributes. Others (security labels, say) are the system's to set.
bool mustKeep(const QByteArray &name)
{
    return isAccessList(name) || name.startsWith("user.");
}

QList<QByteArray> attributeNames(const QByteArray &path, int fd)
{
    QList<QByteArray> names;
    QByteArray list;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = fd >= 0 ? ::flistxattr(fd, nullptr, 0) : ::listxattr(path.constData(), nullptr, 0);
        if (size <= 0)
            return names;
        list.resize(size);
        const ssize_t got = fd >= 0 ? ::flistxattr(fd, list.data(), size_t(size))
                                    : ::listxattr(path.constData(), list.data(), size_t(size));
        if (got >= 0) {
            list.truncate(got);
            break;
        }
        if (errno != ERANGE)
            return names;
        list.clear();
    }
    for (const QByteArray &name : list.split('\0'))
        if (!name.isEmpty())
            names << name;
    return names;
}

// Gives the new file every extended attribute of the old one (its access
// list among them) and none it took from its folder. False when one that
// matters could not be given: the file is then written in place instead.
bool copyAttributes(const QByteArray &from, int to)
{
    const QList<QByteArray> names = attributeNames(from, -1);
    for (const QByteArray &name : attributeNames(QByteArray(), to))
        if (mustKeep(name) && !names.contains(name) && ::fremovexattr(to, name.constData()) != 0)
            return false;
    for (const QByteArray &name : names) {
        QByteArray value;
        ssize_t size = ::getxattr(from.constData(), name.constData(), nullptr, 0);
        if (size > 0) {
            value.resize(size);
            size = ::getxattr(from.constData(), name.constData(), value.data(), size_t(size));
        }
        const bool copied = size >= 0
            && ::fsetxattr(to, name.constData(), value.constData(), size_t(size), 0) == 0;
        if (!copied && mustKeep(name))
            return false;
    }
    return true;
}

QString folderFailureText(const QByteArray &folder, int error)
{
    const QString name = QFile::decodeName(folder);
    if (error == ENOENT)
        return QStringLiteral("The folder \"%1\" does not exist").arg(name);
    if (error == ENOTDIR)
        return QStringLiteral("\"%1\" is not a folder").arg(name);
    if (error == ENOSPC)
        return diskFullText();
    if (error == EACCES || error == EPERM || error == EROFS)
        return QStringLiteral("The folder \"%1\" takes no new file: %2").arg(name, qt_error_string(error));
    return qt_error_string(error);
}

// The temporary a save writes before it takes its name: unnamed until
// complete where the file system allows it, and where /proc can name it
// then, so a save killed while writing leaves nothing; else named with the
// mark. Locked either way while the save runs. -1 with errno set when the
// folder takes no new file.
int openTemporary(const QByteArray &folder, const QByteArray &fileName, bool *unnamed,
                  QByteArray *temporary)
{
    *unnamed = ::access(procSelfFd().constData(), X_OK) == 0;
    int fd = -1;
    if (*unnamed) {
        fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))
            *unnamed = false;
        else if (fd < 0)
            return -1;
        else
            (void)::flock(fd, LOCK_EX | LOCK_NB);
    }
    for (int attempt = 0; !*unnamed && fd < 0; ++attempt) {
        *temporary = folder + '/' + temporaryPrefix(fileName) + "XXXXXX";
        fd = ::mkostemp(temporary->data(), O_CLOEXEC);
        if (fd < 0)
            return -1;
        // Locked before anything else may see it; a later save removing
        // it in between would leave it with no name: then take another.
        (void)::flock(fd, LOCK_EX | LOCK_NB);
        struct stat st;
        if (::fstat(fd, &st) == 0 && st.st_nlink == 0 && attempt < 8) {
            ::close(fd);
            fd = -1;
        }
    }
    return fd;
}

// The write of a file that must stay the same file: its hard links, or an
// attribute a new file could not take. The caller kept the old bytes as a
// backup; room for the new ones is taken first, so a full disk fails before
// a byte is overwritten.
void writeInPlace(const QByteArray &target, const QString &path, const QByteArray &bytes)
{
    const int fd = ::open(target.constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
    if (fd < 0)
        throw CreateError(path, qt_error_string(errno));
    const auto fail = [&](int error) {
        ::close(fd);
        throw CreateError(path, error == ENOSPC ? diskFullText() : qt_error_string(error));
    };
    const qint64 space = diskSpaceHook() ? diskSpaceHook()(path) : -1;
    if (space >= 0 && space < bytes.size())
        fail(ENOSPC);
    const int room = bytes.isEmpty() ? 0 : ::posix_fallocate(fd, 0, off_t(bytes.size()));
    if (room != 0 && room != EOPNOTSUPP && room != EINVAL)
        fail(room);
    if (interruptHook() && interruptHook()(path)) {
        ::close(fd);
        throw CreateError(path, QStringLiteral("The write was interrupted"));
    }
    if (!writeAll(fd, bytes.constData(), bytes.size()))
        fail(errno);
    if (::ftruncate(fd, off_t(bytes.size())) != 0)
        fail(errno);
    if (::fsync(fd) != 0 && errno != EINVAL)
        fail(errno);
    ::close(fd);
}

// The bytes whole in a new file and on the disk: 0, or the error number
// (ENOSPC where a test's disk has less room).
int fillTemporary(int fd, const QString &path, const QByteArray &bytes)
{
    qsizetype taken = bytes.size();
    const qint64 space = diskSpaceHook() ? diskSpaceHook()(path) : -1;
    if (space >= 0 && space < taken)
        taken = qsizetype(space);
    if (!writeAll(fd, bytes.constData(), taken))
        return errno;
    if (taken != bytes.size())
        return ENOSPC;
    // A full disk or a failing device may show only here.
    if (::fsync(fd) != 0 && errno != EINVAL)
        return errno;
    return 0;
}

// A folder's names on the disk; a folder that cannot be opened or flushed
// is left as it is, as the file systems that refuse it keep names anyway.
void flushFolder(const QByteArray &folder)
{
    if (folderFlushedHook())
        folderFlushedHook()(QFile::decodeName(folder));
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        (void)::fsync(dirFd);
        ::close(dirFd);
    }
}

} // namespace

void testing::setProcSelfFd(const QByteArray &path)
{
    procSelfFd() = path.isEmpty() ? QByteArray("/proc/self/fd/") : path;
}
#endif

static QString tooLargeToReadText(qint64 size, qint64 readLimit)
{
    return QStringLiteral("The file would take %1 bytes (%2 MB), more than the %3 MB the editor "
                          "reads back; nothing was written")
        .arg(size)
        .arg(QString::number(double(size) / (1024 * 1024), 'f', 1))
        .arg(readLimit / (1024 * 1024));
}

void refuseUnreadableWrite(const QString &relativePath, qint64 size, qint64 readLimit)
{
    if (size > readLimit)
        throw CreateError(fullPath(relativePath), tooLargeToReadText(size, readLimit));
}

void writeFileBytes(const QString &relativePath, const QByteArray &bytes, int newFileMode,
                    qint64 readLimit, int ownLinks, const QString &flushFirst)
{
    refuseUnreadableWrite(relativePath, bytes.size(), readLimit);
    const QString path = fullPath(relativePath);
#ifdef Q_OS_UNIX
    const QByteArray named = QFile::encodeName(path);
    // A link is written through, as an editor does: its target is replaced,
    // or created when the link points to nothing yet.
    const QByteArray target = followLinks(named, path);
    struct stat old;
    const bool existed = ::stat(target.constData(), &old) == 0;
    // Renaming over a folder fails anyway; over a FIFO or a device it would
    // replace something that was never a config file.
    if (existed && !S_ISREG(old.st_mode))
        throw CreateError(path, notAFileText(old.st_mode));

    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
    const QByteArray fileName = target.mid(slash + 1);
    const auto folderFailure = [&](int error) {
        QString cause = folderFailureText(folder, error);
        if (target != named)
            cause = QStringLiteral("It is a link to \"%1\". ").arg(QFile::decodeName(target)) + cause;
        throw CreateError(path, cause);
    };
    removeLeftTemporaries(folder);

    // Another name for the same file would keep the old bytes if a new file
    // replaced it.
    if (existed && ownLinks > 0 && old.st_nlink != nlink_t(1 + ownLinks))
        throw CreateError(path, QStringLiteral("Another name for the file appeared while it was saved"));
    if (existed && old.st_nlink > 1 && ownLinks == 0)
        return writeInPlace(target, path, bytes);

    QByteArray temporary;
    bool unnamed = false;
    int fd = openTemporary(folder, fileName, &unnamed, &temporary);
    if (fd < 0)
        folderFailure(errno);
    const auto discard = [&] {
        ::close(fd);
        if (!unnamed)
            ::unlink(temporary.constData());
    };
    const auto fail = [&](int error) {
        discard();
        throw CreateError(path, error == ENOSPC ? diskFullText() : qt_error_string(error));
    };

    if (const int error = fillTemporary(fd, path, bytes))
        fail(error);
    if (existed) {
        if (!copyAttributes(target, fd)) {
            discard();
            // In place would write over the backup that shares the file.
            if (ownLinks > 0)
                throw CreateError(path, QStringLiteral("Its attributes could not be kept"));
            return writeInPlace(target, path, bytes);
        }
        keepOwnerAndMode(fd, old);
    } else if (newFileMode >= 0) {
        (void)::fchmod(fd, mode_t(newFileMode) & 0777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        (void)::fchmod(fd, 0666 & ~mask);
    }
    if (interruptHook() && interruptHook()(path)) {
        discard();
        throw CreateError(path, QStringLiteral("The write was interrupted"));
    }
    if (unnamed) {
        // Named only now, and renamed over the target at once.
        const QByteArray self = procSelfFd() + QByteArray::number(fd);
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
    // After the new bytes' flush, which on a journalling file system has
    // already carried this folder's change with it.
    if (!flushFirst.isEmpty())
        flushFolder(QFile::encodeName(fullPath(flushFirst)));
    if (::rename(temporary.constData(), target.constData()) != 0)
        fail(errno);
    ::close(fd);
    // The new name is durable once the folder is.
    flushFolder(folder);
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
    Q_UNUSED(ownLinks);
    Q_UNUSED(flushFirst);
    if (!file.commit())
        throw CreateError(path, writeFailureText(file, errno));
#endif
}

#ifdef Q_OS_UNIX
namespace {

// Gives a complete temporary the name `to`, never replacing a file that has
// it: false with errno EEXIST then. *moved tells that the temporary's own
// name went with it.
bool takeFreshName(int fd, bool unnamed, const QByteArray &temporary, const QByteArray &to, bool *moved)
{
    *moved = false;
    if (unnamed) {
        const QByteArray self = procSelfFd() + QByteArray::number(fd);
        return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, to.constData(), AT_SYMLINK_FOLLOW) == 0;
    }
    if (::link(temporary.constData(), to.constData()) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    // No hard links here (some FUSE and network file systems): a rename that
    // refuses to replace, or else the name taken first by an exclusive create.
    if (::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
        *moved = true;
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return false;
    const int reserved = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (reserved < 0)
        return false;
    ::close(reserved);
    if (::rename(temporary.constData(), to.constData()) == 0) {
        *moved = true;
        return true;
    }
    const int error = errno;
    ::unlink(to.constData());
    errno = error;
    return false;
}

} // namespace
#endif

QString writeNewFileBytes(const std::function<QString(int)> &names, const QByteArray &bytes, int mode,
                          qint64 readLimit)
{
    const QString first = names(0);
    refuseUnreadableWrite(first, bytes.size(), readLimit);
    const QString path = fullPath(first);
    // Far more than editors saving one file in one millisecond.
    constexpr int kTries = 1000;
#ifdef Q_OS_UNIX
    const QByteArray named = QFile::encodeName(path);
    const qsizetype slash = named.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : named.left(slash);
    removeLeftTemporaries(folder);

    QByteArray temporary;
    bool unnamed = false;
    const int fd = openTemporary(folder, named.mid(slash + 1), &unnamed, &temporary);
    if (fd < 0)
        throw CreateError(path, folderFailureText(folder, errno));
    const auto discard = [&] {
        ::close(fd);
        if (!unnamed)
            ::unlink(temporary.constData());
    };
    const auto fail = [&](int error) {
        discard();
        throw CreateError(path, error == ENOSPC ? diskFullText() : qt_error_string(error));
    };
    if (const int error = fillTemporary(fd, path, bytes))
        fail(error);
    mode_t bits = mode_t(mode) & 0777;
    if (mode < 0) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        bits = 0666 & ~mask;
    }
    (void)::fchmod(fd, bits);
    if (interruptHook() && interruptHook()(path)) {
        discard();
        throw CreateError(path, QStringLiteral("The write was interrupted"));
    }
    QString name = first;
    bool moved = false;
    for (int k = 1; !takeFreshName(fd, unnamed, temporary, QFile::encodeName(fullPath(name)), &moved); ++k) {
        if (errno != EEXIST || k == kTries)
            fail(errno);
        name = names(k);
    }
    if (!unnamed && !moved)
        ::unlink(temporary.constData());
    ::close(fd);
    flushFolder(folder);
    return name;
#else
    Q_UNUSED(mode);
    for (int k = 0; k < kTries; ++k) {
        const QString name = k == 0 ? first : names(k);
        QFile file(fullPath(name));
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo::exists(file.fileName()))
                continue;
            throw CreateError(path, file.errorString());
        }
        if (file.write(bytes) != bytes.size() || !file.flush()) {
            const QString cause = file.errorString();
            file.remove();
            throw CreateError(path, cause);
        }
        return name;
    }
    throw CreateError(path, QStringLiteral("Every name for it is taken"));
#endif
}

QString linkNewName(const QString &relativePath, const std::function<QString(int)> &names,
                    const QByteArray &bytes)
{
#ifdef Q_OS_UNIX
    // Where a test stands in for the disk's room or stops a save part way,
    // the copy it measures.
    if (diskSpaceHook() || interruptHook())
        return QString();
    const QByteArray file = QFile::encodeName(fullPath(relativePath));
    struct stat st;
    if (::lstat(file.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1
        || st.st_size != bytes.size() || ::llistxattr(file.constData(), nullptr, 0) != 0)
        return QString();
    // A second name vouches for bytes only once they are on the disk.
    const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return QString();
    struct stat opened;
    const bool same = ::fstat(fd, &opened) == 0 && opened.st_dev == st.st_dev && opened.st_ino == st.st_ino
        && (::fsync(fd) == 0 || errno == EINVAL);
    ::close(fd);
    if (!same)
        return QString();
    constexpr int kTries = 1000;
    QString name = names(0);
    QByteArray taken;
    for (int k = 1;; ++k) {
        taken = QFile::encodeName(fullPath(name));
        if (::link(file.constData(), taken.constData()) == 0)
            break;
        // Another file system, or none that links: a copy.
        if (errno != EEXIST || k == kTries)
            return QString();
        name = names(k);
    }
    // The name holds the bytes checked, or it is no backup of them.
    struct stat linked;
    QFile check(QFile::decodeName(taken));
    if (::lstat(taken.constData(), &linked) != 0 || linked.st_ino != st.st_ino
        || linked.st_dev != st.st_dev || linked.st_nlink != 2
        || !check.open(QIODevice::ReadOnly) || check.readAll() != bytes) {
        ::unlink(taken.constData());
        return QString();
    }
    return name;
#else
    Q_UNUSED(relativePath);
    Q_UNUSED(names);
    Q_UNUSED(bytes);
    return QString();
#endif
}

void removeLeftoversIn(const QString &relativeFolder)
{
#ifdef Q_OS_UNIX
    removeLeftTemporaries(QFile::encodeName(fullPath(relativeFolder)));
#else
    Q_UNUSED(relativeFolder);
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
#ifndef Q_OS_WIN
    // UTF-8 straight from the lines, a plain ASCII line byte for byte: the
    // same bytes as the whole text through the encoder, without building it.
    // A surrogate (a lone one becomes U+FFFD there) takes the encoder's way.
    const auto surrogate = [](const QString &l) {
        for (const QChar c : l)
            if (c.isSurrogate())
                return true;
        return false;
    };
    if (m_encoding == TextEncoding::None || m_encoding == TextEncoding::Ansi
        || m_encoding == TextEncoding::Utf8) {
        qsizetype size = m_encoding == TextEncoding::Utf8 ? 3 : 0;
        for (const QString &l : m_lines)
            size += l.size() + 2;
        QByteArray out;
        out.reserve(size);
        if (m_encoding == TextEncoding::Utf8)
            out.append("\xEF\xBB\xBF", 3);
        for (const QString &l : m_lines) {
            const char16_t *c = reinterpret_cast<const char16_t *>(l.constData());
            const qsizetype n = l.size();
            qsizetype i = 0;
            while (i < n && c[i] < 0x80)
                ++i;
            if (i == n) {
                const qsizetype at = out.size();
                out.resize(at + n);
                char *d = out.data() + at;
                for (qsizetype k = 0; k < n; ++k)
                    d[k] = char(c[k]);
            } else if (!surrogate(l)) {
                out.append(l.toUtf8());
            } else {
                return encodeText(m_lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"),
                                  m_encoding);
            }
            out.append("\r\n", 2);
        }
        return out;
    }
#endif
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
