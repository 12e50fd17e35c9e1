// What a save leaves on disk besides the new bytes: nothing the editor
// could not read back, the file's access list, attributes, links and
// folder as they were, errors that name what stopped it, and no leftovers.
#include "config/backup.h"
#include "config/disk_write.h"
#include "config/errors.h"
#include "config/paths.h"
#include "config/textlines.h"
#include "kits/general/general_tab.h"
#include "scripted_asker.h"
#include "workdir.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace zok;

namespace {

QByteArray nativeOf(const WorkDir &dir, const QString &relative)
{
    return QFile::encodeName(dir.file(relative));
}

struct stat statOf(const QByteArray &path)
{
    struct stat st {};
    ::lstat(path.constData(), &st);
    return st;
}

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
}

QStringList hiddenIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)
        .filter(QStringLiteral(".zok-save-"));
}

} // namespace

class WriteSafetyTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { testing::setProcSelfFd(QByteArray()); }
    void writeTheEditorCouldNotReadBackIsRefused();
    void accessListAndAttributesKept();
    void folderAccessListNeverReachesTheFile();
    void hardLinkedFileWrittenInPlace();
    void danglingLinkWrittenThrough();
    void writeWorksWithoutProc();
    void failedCreateNamesTheFolder_data();
    void failedCreateNamesTheFolder();
    void leftTemporariesOfTheFolderRemoved();
    void folderNamedInAnotherEncoding();
};

// A file hand-written one field per line passes the check; the editor's
// own layout of it would pass the read limit, so Save writes nothing, not
// even a backup, and says why.
void WriteSafetyTest::writeTheEditorCouldNotReadBackIsRefused()
{
    WorkDir dir;
    QByteArray bytes = "{\r\n\"m_ZOKConfig_Loot\": [\r\n";
    const QByteArray kit = "{\r\n\"zok_Tier\": \"g\",\r\n\"zok_Category\": \"c\",\r\n\"zok_Type\": \"t\"\r\n}";
    while (bytes.size() < 3900 * 1024)
        bytes += kit + ",\r\n";
    bytes += kit + "\r\n]\r\n}\r\n";
    QVERIFY(bytes.size() < ConfigFileLimit);
    dir.write(paths::GeneralKitFile, bytes);
    GeneralDocument doc(paths::GeneralKitFile, generalKitFormat());
    try {
        doc.load();
    } catch (const Error &e) {
        QFAIL(qPrintable(e.text()));
    }
    QVERIFY2(!doc.isProtected(), qPrintable(doc.fidelity().reason));
    try {
        ScriptedAsker asker;
        doc.save(asker, false);
        QFAIL("a file over the read limit was written");
    } catch (const CreateError &e) {
        QVERIFY2(e.text().startsWith(QStringLiteral("Cannot create file \"%1\". The file would take ")
                                         .arg(fullPath(paths::GeneralKitFile))),
                 qPrintable(e.text()));
        QVERIFY2(e.text().endsWith(" MB), more than the 4 MB the editor reads back; nothing was written"),
                 qPrintable(e.text()));
    }
    QCOMPARE(dir.read(paths::GeneralKitFile), bytes);
    QVERIFY(backupsOf(paths::GeneralKitFile).isEmpty());

    // The lowest write refuses too, and takes a file at the limit.
    QDir().mkpath(dir.file("cfg"));
    QVERIFY_THROWS_EXCEPTION(CreateError, writeFileBytes("cfg\\big.JSON", QByteArray(ConfigFileLimit + 1, 'x')));
    QVERIFY(!dir.exists("cfg/big.JSON"));
    writeFileBytes("cfg\\big.JSON", QByteArray(ConfigFileLimit, 'x'));
    QCOMPARE(dir.read("cfg/big.JSON").size(), ConfigFileLimit);
}

void WriteSafetyTest::accessListAndAttributesKept()
{
    if (QStandardPaths::findExecutable("setfacl").isEmpty())
        QSKIP("setfacl is not installed (Debian package acl)");
    WorkDir dir;
    dir.write("cfg/file.JSON", "old\r\n");
    const QByteArray file = nativeOf(dir, "cfg/file.JSON");
    QCOMPARE(::chmod(file.constData(), 0640), 0);
    // The game server's user may read the file through its access list.
    if (QProcess::execute("setfacl", {"-m", "u:4321:r", dir.file("cfg/file.JSON")}) != 0)
        QSKIP("this file system takes no access lists");
    if (::setxattr(file.constData(), "user.origin", "panel", 5, 0) != 0)
        QSKIP("this file system takes no user attributes");
    const QString aclBefore = run("getfacl", {"-cp", dir.file("cfg/file.JSON")});
    QVERIFY2(aclBefore.contains("user:4321:r--"), qPrintable(aclBefore));

    writeFileBytes("cfg\\file.JSON", "new\r\n");

    QCOMPARE(dir.read("cfg/file.JSON"), QByteArray("new\r\n"));
    QCOMPARE(run("getfacl", {"-cp", dir.file("cfg/file.JSON")}), aclBefore);
    QCOMPARE(int(statOf(file).st_mode & 07777), 0640);
    char value[16] = {};
    QCOMPARE(::getxattr(file.constData(), "user.origin", value, sizeof value), ssize_t(5));
    QCOMPARE(QByteArray(value), QByteArray("panel"));
}

// A folder's default access list is for new files; a file replaced by a
// save keeps its own mode, its group bits never taking a mask.
void WriteSafetyTest::folderAccessListNeverReachesTheFile()
{
    if (QStandardPaths::findExecutable("setfacl").isEmpty())
        QSKIP("setfacl is not installed (Debian package acl)");
    WorkDir dir;
    dir.write("cfg/file.JSON", "old\r\n");
    const QByteArray file = nativeOf(dir, "cfg/file.JSON");
    QCOMPARE(::chmod(file.constData(), 0644), 0);
    if (QProcess::execute("setfacl", {"-d", "-m", "u:4321:rwx", dir.file("cfg")}) != 0)
        QSKIP("this file system takes no access lists");
    writeFileBytes("cfg\\file.JSON", "new\r\n");
    QCOMPARE(int(statOf(file).st_mode & 07777), 0644);
    QCOMPARE(::getxattr(file.constData(), "system.posix_acl_access", nullptr, 0), ssize_t(-1));
}

// Replacing the file would leave its other name on the old bytes.
void WriteSafetyTest::hardLinkedFileWrittenInPlace()
{
    WorkDir dir;
    dir.write("cfg/file.JSON", "the old bytes\r\n");
    QCOMPARE(::link(nativeOf(dir, "cfg/file.JSON").constData(), nativeOf(dir, "other.JSON").constData()), 0);
    const ino_t inode = statOf(nativeOf(dir, "cfg/file.JSON")).st_ino;
    writeFileBytes("cfg\\file.JSON", "new\r\n");
    QCOMPARE(dir.read("cfg/file.JSON"), QByteArray("new\r\n"));
    QCOMPARE(dir.read("other.JSON"), QByteArray("new\r\n"));
    QCOMPARE(statOf(nativeOf(dir, "cfg/file.JSON")).st_ino, inode);
    QVERIFY(hiddenIn(dir.file("cfg")).isEmpty());
}

void WriteSafetyTest::danglingLinkWrittenThrough()
{
    WorkDir dir;
    QDir().mkpath(dir.file("cfg"));
    const QByteArray link = nativeOf(dir, "cfg/file.JSON");
    QCOMPARE(::symlink("real.JSON", link.constData()), 0);
    writeFileBytes("cfg\\file.JSON", "new\r\n");
    QVERIFY(S_ISLNK(statOf(link).st_mode));
    QCOMPARE(dir.read("cfg/real.JSON"), QByteArray("new\r\n"));

    // A link into a folder that is not there is refused with both named.
    const QByteArray lost = nativeOf(dir, "cfg/lost.JSON");
    QCOMPARE(::symlink("gone/real.JSON", lost.constData()), 0);
    try {
        writeFileBytes("cfg\\lost.JSON", "new\r\n");
        QFAIL("a link into no folder was written");
    } catch (const CreateError &e) {
        QCOMPARE(e.text(), QStringLiteral("Cannot create file \"%1\". It is a link to \"%2\". The folder \"%3\" does not exist")
                               .arg(dir.file("cfg/lost.JSON"), dir.file("cfg/gone/real.JSON"), dir.file("cfg/gone")));
    }
    QVERIFY(S_ISLNK(statOf(lost).st_mode));
}

void WriteSafetyTest::writeWorksWithoutProc()
{
    WorkDir dir;
    dir.write("cfg/file.JSON", "old\r\n");
    testing::setProcSelfFd("/nonexistent/proc/self/fd/");
    writeFileBytes("cfg\\file.JSON", "new\r\n");
    QCOMPARE(dir.read("cfg/file.JSON"), QByteArray("new\r\n"));
    writeFileBytes("cfg\\fresh.JSON", "fresh\r\n");
    QCOMPARE(dir.read("cfg/fresh.JSON"), QByteArray("fresh\r\n"));
    QVERIFY(hiddenIn(dir.file("cfg")).isEmpty());
}

void WriteSafetyTest::failedCreateNamesTheFolder_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("cause");
    QTest::newRow("folder missing") << "" << "The folder \"%1\" does not exist";
    QTest::newRow("folder replaced by a file") << "file" << "\"%1\" is not a folder";
}

// The file the user can write is not the cause: the folder is named.
void WriteSafetyTest::failedCreateNamesTheFolder()
{
    QFETCH(QString, setup);
    QFETCH(QString, cause);
    WorkDir dir;
    if (setup == "file")
        dir.write("cfg", "not a folder");
    try {
        writeFileBytes("cfg\\file.JSON", "new\r\n");
        QFAIL("written into no folder");
    } catch (const CreateError &e) {
        QCOMPARE(e.text(), QStringLiteral("Cannot create file \"%1\". ").arg(dir.file("cfg/file.JSON"))
                               + cause.arg(dir.file("cfg")));
    }
}

// Temporaries of saves killed before their rename, for any file of the
// folder (a backup's name is new each time), go with the next save there;
// one a running save still holds stays.
void WriteSafetyTest::leftTemporariesOfTheFolderRemoved()
{
    WorkDir dir;
    dir.write("cfg/.file.JSON.zok-save-a1b2c3", "half");
    dir.write("cfg/.file.2026-12-12_19-30-00-123.JSON.zok-save-d4e5f6", "half");
    dir.write("cfg/.other.JSON.zok-save-held", "running");
    dir.write("cfg/keep.JSON", "not a temporary");
    const int held = ::open(nativeOf(dir, "cfg/.other.JSON.zok-save-held").constData(), O_RDONLY);
    QVERIFY(held >= 0);
    QCOMPARE(::flock(held, LOCK_EX), 0);
    writeFileBytes("cfg\\file.2026-12-12_19-30-00-124.JSON", "backup\r\n");
    ::close(held);
    QCOMPARE(hiddenIn(dir.file("cfg")), QStringList{".other.JSON.zok-save-held"});
    QVERIFY(dir.exists("cfg/keep.JSON"));
}

// A folder named in Latin-1 has no text that leads back to it: reads and
// writes below it work all the same, pinned or not.
void WriteSafetyTest::folderNamedInAnotherEncoding()
{
    WorkDir dir;
    const QByteArray folder = QFile::encodeName(dir.path()) + "/Serveur \xE9t\xE9";
    QCOMPARE(::mkdir(folder.constData(), 0755), 0);
    QCOMPARE(::mkdir((folder + "/cfg").constData(), 0755), 0);
    QCOMPARE(::chdir(folder.constData()), 0);
    const auto back = qScopeGuard([&dir, &folder] {
        unpinWorkingDirectory();
        QDir::setCurrent(dir.path());
        // The temporary folder's own clean-up reads names as text.
        ::unlink((folder + "/cfg/file.JSON").constData());
        ::rmdir((folder + "/cfg").constData());
        ::rmdir(folder.constData());
    });
    writeFileBytes("cfg\\file.JSON", "first\r\n");
    QCOMPARE(readFileBytes("cfg\\file.JSON"), QByteArray("first\r\n"));
    pinWorkingDirectory();
    writeFileBytes("cfg\\file.JSON", "second\r\n");
    QCOMPARE(readFileBytes("cfg\\file.JSON"), QByteArray("second\r\n"));
    QFile raw;
    const int fd = ::open((folder + "/cfg/file.JSON").constData(), O_RDONLY);
    QVERIFY(fd >= 0);
    QVERIFY(raw.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    QCOMPARE(raw.readAll(), QByteArray("second\r\n"));
}

QTEST_MAIN(WriteSafetyTest)
#include "tst_write_safety.moc"
