/*
 * Fault tests for the config reader and writer: reads of things that are no regular file or are
 * over the size limit, a working directory that is pinned or too deep to name, writes that fail on
 * a read-only or full disk, writes that must keep mode and owner, and saves killed part way. Each
 * test builds its case in a fresh WorkDir, calls LineList::load, readFileBytes or writeFileBytes,
 * and checks the OpenError or CreateError text against messages built by the two helpers below.
 * State a test changes outside its folder, such as the pinned directory, the disk-space seam or
 * folder permissions, is put back by a scope guard or at the end of the test.
 */
#include "config/disk_write.h"
#include "config/errors.h"
#include "config/textlines.h"
#include "workdir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

using namespace zok;

namespace {

// Open errors are compared whole, so the path must be in the form fullPath returns, with the cause
// after one space.
QString openErrorText(const QString &relative, const QString &cause)
{
    return QStringLiteral("Cannot open file \"%1\". %2").arg(fullPath(relative), cause);
}

// Only the fixed start of a create error; callers append the cause or look for it with contains,
// since it varies by system and fault.
QString createErrorStart(const QString &relative)
{
    return QStringLiteral("Cannot create file \"%1\". ").arg(fullPath(relative));
}

// A small file system of its own where the test may mount one (root, and a
// mount command that works); unmounted again when the test ends.
class SmallDisk {
public:
    // m_mounted is true only when running as root and the mount command exits with 0; otherwise
    // the folder is still made and used as a plain folder, and the tests fall back or skip.
    SmallDisk(const QString &path, const QString &size) : m_path(path)
    {
        QDir().mkpath(path);
        m_mounted = geteuid() == 0
            && QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=" + size, "tmpfs", path}) == 0;
    }
    // A lazy unmount (-l) detaches the mount even while a file in it is still open.
    ~SmallDisk()
    {
        if (m_mounted)
            QProcess::execute("umount", {"-l", m_path});
    }
    bool mounted() const { return m_mounted; }
    // Remounts read-only so any write inside fails with the read-only errno; it only works after a
    // successful mount.
    bool makeReadOnly() const
    {
        return QProcess::execute("mount", {"-o", "remount,ro", m_path}) == 0;
    }

private:
    QString m_path;
    bool m_mounted = false;
};

// Hidden entries are listed too, because an abandoned new file starts with a dot; the tests use
// this to see that nothing besides the target is left.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

class FileFaultsTest : public QObject {
    Q_OBJECT
private slots:
    void readRefusesWhatIsNoRegularFile_data();
    void readRefusesWhatIsNoRegularFile();
    void readTakesAFileAtTheLimit();
    void pinnedWorkingDirectory();
    void unreadableWorkingDirectoryNeverMeansTheRoot();
    void failedWriteKeepsOldBytes_data();
    void failedWriteKeepsOldBytes();
    void writeKeepsPermissionsAndOwner_data();
    void writeKeepsPermissionsAndOwner();
    void writeRefusesToReplaceWhatIsNoRegularFile();
    void killedWriteLeavesOldOrNewBytes();
    void aLeftNewFileGoesWithTheNextSave();
};

void FileFaultsTest::readRefusesWhatIsNoRegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("cause");
    // Each row pairs a non-regular target with the cause the open error must end with: folder and
    // loop take the system's errno text, the FIFO and oversized rows a fixed text.
    QTest::newRow("folder") << "folder" << qt_error_string(EISDIR);
    QTest::newRow("FIFO") << "fifo" << "It is not a regular file";
    QTest::newRow("symlink loop") << "loop" << qt_error_string(ELOOP);
    // The limit is printed in whole MB by a right shift of 20; a limit of 8388608 bytes, for
    // instance, reads "8 MB".
    QTest::newRow("over the limit")
        << "large"
        << QString("The file is larger than %1 MB, more than the editor reads").arg(ConfigFileLimit >> 20);
}

void FileFaultsTest::readRefusesWhatIsNoRegularFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, cause);
    WorkDir dir;
    // The load takes the relative name with a backslash, while setup builds the same place through
    // dir.file with forward slashes; both must reach one file.
    const QString target = "cfg\\file.JSON";
    const QString path = dir.file(target);
    QDir().mkpath(dir.file("cfg"));
    if (kind == "folder") {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == "fifo") {
        // Opened plainly, with no writer, this would never return.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    } else if (kind == "loop") {
        // Two links pointing at each other, cfg/file.JSON to cfg/other and back, so resolving
        // either one ends in ELOOP.
        QVERIFY(QFile::link(dir.file("cfg/other"), path));
        QVERIFY(QFile::link(path, dir.file("cfg/other")));
    } else {
        // One byte over the limit, so only the size check can refuse it.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(ConfigFileLimit + 1));  // sparse: quick to make
    }
    try {
        LineList list;
        list.load(target);
        // Reached only if load returned without throwing.
        QFAIL("the read went on");
    } catch (const OpenError &e) {
        QCOMPARE(e.text(), openErrorText(target, cause));
    }
}

void FileFaultsTest::readTakesAFileAtTheLimit()
{
    WorkDir dir;
    QFile f(dir.file("big.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.resize(ConfigFileLimit));
    f.close();
    // A file of exactly the limit is read whole; the same file against a limit one lower is
    // refused, so the check refuses only sizes above the limit.
    QCOMPARE(readFileBytes("big.txt").size(), ConfigFileLimit);
    QVERIFY_THROWS_EXCEPTION(OpenError, readFileBytes("big.txt", ConfigFileLimit - 1));
}

void FileFaultsTest::pinnedWorkingDirectory()
{
    WorkDir start;
    start.write("f.txt", "start\r\n");
    // Pinning fixes the folder relative names resolve against; the WorkDir made next changes the
    // current directory, yet loads keep finding start's file until unpinned.
    pinWorkingDirectory();
    // The guard unpins even when a check below fails, so later tests do not resolve names against
    // this folder.
    const auto unpin = qScopeGuard([] { unpinWorkingDirectory(); });
    WorkDir elsewhere;
    elsewhere.write("f.txt", "elsewhere\r\n");
    // fullPath turns backslashes into native separators and prefixes the pinned folder, not the
    // current one.
    QCOMPARE(fullPath("ZOK_Keycards\\a.JSON"),
             QDir::toNativeSeparators(start.file("ZOK_Keycards/a.JSON")));
    LineList list;
    list.load("f.txt");
    QCOMPARE(list.lines(), QStringList{"start"});
    unpinWorkingDirectory();
    list.load("f.txt");
    QCOMPARE(list.lines(), QStringList{"elsewhere"});
}

void FileFaultsTest::unreadableWorkingDirectoryNeverMeansTheRoot()
{
    WorkDir dir;
    // Deeper than the system's path limit: the current directory can no
    // longer be read as a path, though relative names still work.
    const QString level(200, QLatin1Char('d'));
    int depth = 0;
    // With PATH_MAX at 4096 each level costs 201 characters with its slash, so the loop stops at
    // depth 21, about 4221 characters deep, past the limit by a margin.
    while (depth * (level.size() + 1) <= PATH_MAX + 100) {
        QVERIFY(QDir().mkdir(level));
        QVERIFY(QDir::setCurrent(level));
        ++depth;
    }
    // Only relative names reach down here, so the test cleans up itself.
    const auto climbOut = qScopeGuard([&] {
        unpinWorkingDirectory();
        ::unlink("ZOK_Keycards/Loot/f.JSON");
        ::rmdir("ZOK_Keycards/Loot");
        ::rmdir("ZOK_Keycards");
        const QByteArray name = level.toLatin1();
        for (int i = 0; i < depth; ++i) {
            if (::chdir("..") != 0)
                break;
            ::rmdir(name.constData());
        }
    });
    // QDir::currentPath gives an empty string when the system cannot return the path, which is the
    // state this test needs.
    if (!QDir::currentPath().isEmpty())
        QSKIP("this system reads a working directory of any depth");

    QVERIFY(QDir().mkpath("ZOK_Keycards/Loot"));
    zok::writeFileBytes("ZOK_Keycards\\Loot\\f.JSON", LineList({"deep"}).toBytes());
    // Both without a pin and with a pin taken down here, names and messages must stay relative and
    // never start at "/".
    for (bool pinned : {false, true}) {
        if (pinned)
            pinWorkingDirectory();
        const QString path = fullPath("ZOK_Keycards\\Loot\\f.JSON");
        QVERIFY2(!path.startsWith(QLatin1Char('/')), qPrintable(path));
        LineList list;
        list.load("ZOK_Keycards\\Loot\\f.JSON");
        QCOMPARE(list.lines(), QStringList{"deep"});
        try {
            list.load("ZOK_Keycards\\Loot\\missing.JSON");
            QFAIL("a missing file was read");
        } catch (const OpenError &e) {
            // The message holds the relative name with forward slashes, since no absolute form
            // exists at this depth.
            QVERIFY2(e.text().contains("\"ZOK_Keycards/Loot/missing.JSON\""), qPrintable(e.text()));
        }
    }
}

void FileFaultsTest::failedWriteKeepsOldBytes_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("read-only folder") << "read-only";
    QTest::newRow("disk full") << "full";
    QTest::newRow("disk full part way, told by the seam") << "seam";
}

void FileFaultsTest::failedWriteKeepsOldBytes()
{
    QFETCH(QString, fault);
    WorkDir dir;
    const QString target = "disk\\file.JSON";
    // A 64k tmpfs when mounting is possible; otherwise "disk" is a plain folder and each row picks
    // another way to fail.
    SmallDisk disk(dir.file("disk"), "64k");
    const QByteArray old = QByteArray("{\r\n") + QByteArray(1000, 'o') + "\r\n}\r\n";
    dir.write(target, old);
    // 512 KiB of new bytes, far over the 64k disk and over the 4096 bytes the seam row reports as
    // free.
    const QByteArray fresh(512 * 1024, 'n');

    // Disk full is the expected cause for the full and seam rows; the read-only row replaces it
    // with the errno text of how it made the folder unwritable.
    QString cause = diskFullText();
    if (fault == "read-only") {
        if (disk.mounted()) {
            QVERIFY(disk.makeReadOnly());
            cause = qt_error_string(EROFS);
        } else if (geteuid() != 0) {
            // Without root, taking owner write off the folder makes creating the new file fail
            // with EACCES; root ignores such bits, hence the skip below.
            QVERIFY(QFile::setPermissions(dir.file("disk"), QFile::ReadOwner | QFile::ExeOwner));
            cause = qt_error_string(EACCES);
        } else {
            QSKIP("no file system to mount, and permissions do not stop root");
        }
    } else if (fault == "full") {
        if (!disk.mounted())
            QSKIP("no small file system can be mounted here; the seam row covers this");
    } else {
        // The seam answers the free-space query for every path with 4096, so the writer sees too
        // little room even on a large disk.
        testing::setDiskSpace([](const QString &) { return qint64(4096); });
    }
    // Reset for every row, so a failing check cannot leave the seam active for later tests.
    const auto noSeam = qScopeGuard([] { testing::setDiskSpace(nullptr); });

    try {
        writeFileBytes(target, fresh);
        QFAIL("the write went through");
    } catch (const CreateError &e) {
        QVERIFY2(e.text().startsWith(createErrorStart(target)), qPrintable(e.text()));
        QVERIFY2(e.text().contains(cause), qPrintable(e.text()));
    }
    // Whatever the fault, the target keeps its old bytes and no half-written new file stays beside
    // it.
    QCOMPARE(dir.read(target), old);
    QCOMPARE(filesIn(dir.file("disk")), QStringList{"file.JSON"});
    // Gives the owner write back so the folder and its file can be removed afterwards.
    QFile::setPermissions(dir.file("disk"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void FileFaultsTest::writeKeepsPermissionsAndOwner_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("otherOwner");
    // Mode rows; the last also hands the file to another owner first, which needs root, and the
    // 0444 row runs only as root.
    QTest::newRow("read-only 0444") << 0444 << false;
    QTest::newRow("private 0600") << 0600 << false;
    QTest::newRow("group 0664") << 0664 << false;
    QTest::newRow("server user's 0640") << 0640 << true;
}

void FileFaultsTest::writeKeepsPermissionsAndOwner()
{
    QFETCH(int, mode);
    QFETCH(bool, otherOwner);
    WorkDir dir;
    dir.write("cfg/file.JSON", "old\r\n");
    const QByteArray native = QFile::encodeName(dir.file("cfg/file.JSON"));
    if (otherOwner) {
        if (geteuid() != 0)
            QSKIP("only root may hand a file to another user");
        // Another uid and gid, so the check shows the replacement took the old owner and not the
        // running user.
        QCOMPARE(::chown(native.constData(), 4321, 8765), 0);
    }
    // chmod comes after chown so the mode under test is the one in place before the write.
    QCOMPARE(::chmod(native.constData(), mode_t(mode)), 0);
    struct stat before;
    QCOMPARE(::stat(native.constData(), &before), 0);

    if (geteuid() != 0 && !(mode & 0200))
        QSKIP("only root may replace a read-only file");
    writeFileBytes("cfg\\file.JSON", "new\r\n");

    struct stat after;
    QCOMPARE(::stat(native.constData(), &after), 0);
    QCOMPARE(dir.read("cfg/file.JSON"), QByteArray("new\r\n"));
    QVERIFY(after.st_ino != before.st_ino);  // a new file replaced the old
    // The replacement must carry the old permission bits, set-id and sticky bits included in
    // 07777, and the old uid and gid.
    QCOMPARE(int(after.st_mode & 07777), mode);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
}

void FileFaultsTest::writeRefusesToReplaceWhatIsNoRegularFile()
{
    WorkDir dir;
    QDir().mkpath(dir.file("cfg"));
    const QByteArray fifo = QFile::encodeName(dir.file("cfg/file.JSON"));
    QCOMPARE(::mkfifo(fifo.constData(), 0644), 0);
    try {
        writeFileBytes("cfg\\file.JSON", "new\r\n");
        QFAIL("the FIFO was replaced");
    } catch (const CreateError &e) {
        QCOMPARE(e.text(), createErrorStart("cfg\\file.JSON") + "It is not a regular file");
    }
    struct stat st;
    QCOMPARE(::stat(fifo.constData(), &st), 0);
    // The FIFO is still there and still a FIFO: no new file was renamed over it.
    QVERIFY(S_ISFIFO(st.st_mode));
}

void FileFaultsTest::killedWriteLeavesOldOrNewBytes()
{
    WorkDir dir;
    // Eight MiB each, so a kill often lands while the child is still writing.
    const qsizetype size = 8 * 1024 * 1024;
    const QByteArray old(size, 'o');
    const QByteArray fresh(size, 'n');
    dir.write("cfg/file.JSON", old);

    // The seed is logged so the kill delays of a failing run can be replayed from the same
    // sequence.
    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("kill moments seeded with %u", seed);
    QRandomGenerator random(seed);
    int kills = 0, sawNew = 0, leftovers = 0;
    QElapsedTimer budget;
    budget.start();
    // Bounded by count and by time: a few seconds on a slow disk.
    while (kills < 60 && (kills < 10 || budget.elapsed() < 4000)) {
        QProcess child;
        // ZOK_SAVE_LOOP names a helper program, given the WorkDir path, the target name and the
        // size; the test expects it to save the new bytes over the file.
        child.start(QStringLiteral(ZOK_SAVE_LOOP),
                    {dir.path(), "cfg\\file.JSON", QString::number(size)});
        QVERIFY(child.waitForStarted());
        // bounded(10, 120) gives a delay of 10 to 119 ms before the child is killed.
        QThread::msleep(random.bounded(10, 120));
        child.kill();
        QVERIFY(child.waitForFinished());
        ++kills;
        const QByteArray now = dir.read("cfg/file.JSON");
        // Each kill must leave one whole version, all 8 MiB of 'o' or all of 'n', never a mix or a
        // short file.
        QVERIFY2(now == old || now == fresh,
                 qPrintable(QString("after kill %1: %2 bytes, neither old nor new").arg(kills).arg(now.size())));
        sawNew += now == fresh;
        // A kill between naming the new file and renaming it over the old
        // one (two system calls) leaves it, marked; the next save removes it.
        QStringList left = filesIn(dir.file("cfg"));
        left.removeOne("file.JSON");
        QVERIFY2(left.isEmpty() || (left.size() == 1 && left[0].startsWith(".file.JSON.zok-save-")),
                 qPrintable(left.join(", ")));
        if (!left.isEmpty()) {
            ++leftovers;
            // Saving the bytes found keeps the content as it was, so later kills still compare
            // against old or fresh, and the save must sweep the leftover.
            writeFileBytes("cfg\\file.JSON", now, -1, CatalogueFileLimit);
            QCOMPARE(filesIn(dir.file("cfg")), QStringList{"file.JSON"});
        }
    }
    qInfo("%d kills, the new content found after %d, a named new file left after %d", kills,
          sawNew, leftovers);
    // The child really wrote: the content changed under some of the kills.
    QVERIFY(sawNew > 0);
}

void FileFaultsTest::aLeftNewFileGoesWithTheNextSave()
{
    WorkDir dir;
    dir.write("cfg/file.JSON", "old\r\n");
    // Carries this file's marked prefix, so the save must remove it.
    dir.write("cfg/.file.JSON.zok-save-k1lled", "half");
    // Not marked, so it must survive the save.
    dir.write("cfg/file.JSON.backup", "the user's own");
    // Left by a save of another file that was killed: no save holds it.
    dir.write("cfg/.other.JSON.zok-save-k1lled", "another file's");
    writeFileBytes("cfg\\file.JSON", "new\r\n");
    // Both marked leftovers are expected gone, the other file's one included, and the backup kept;
    // QDir sorts by name, which fixes the order.
    QCOMPARE(filesIn(dir.file("cfg")), (QStringList{"file.JSON", "file.JSON.backup"}));
    QCOMPARE(dir.read("cfg/file.JSON"), QByteArray("new\r\n"));
}

QTEST_GUILESS_MAIN(FileFaultsTest)
#include "tst_file_faults.moc"
