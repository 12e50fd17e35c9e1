// The backups a save keeps, against clocks and neighbours: their order is
// the order they were written in whatever the time zone says, the one just
// made survives its own rotation, a name already taken is never written
// over, and what a killed save left goes with the next save.
#include "config/backup.h"
#include "config/paths.h"
#include "config/textlines.h"
#include "kits/general/general_tab.h"
#include "kits/history_dialog.h"
#include "scripted_asker.h"
#include "workdir.h"

#include <QDateTime>
#include <QDir>
#include <QtTest>

#include <ctime>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace zok;

namespace {

const QString File = paths::GeneralKitFile;
const QString BackupFolder = paths::BackupRoot + QStringLiteral("/Loot/General");

// The process's time zone, as a user or the system changes it.
void setZone(const QByteArray &tz)
{
    if (tz.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", tz);
    ::tzset();
}

struct Gate {
    WorkDir dir;
    GeneralDocument doc{File, generalKitFormat()};
    ScriptedAsker asker;
    int edits = 0;

    Gate()
    {
        dir.writeEmptyConfigRoot();
        dir.write(File, layout(QStringLiteral("Apple")));
        doc.load();
    }
    static QByteArray layout(const QString &type)
    {
        TGeneralKit k;
        k.zok_Tier = QStringLiteral("green");
        k.zok_Category = QStringLiteral("food");
        k.zok_Type = type;
        return LineList(writeKits({k}, generalKitFormat(), false)).toBytes();
    }
    // A save of a new version; returns the bytes it replaced.
    QByteArray saveAnEdit()
    {
        const QByteArray before = dir.read(File);
        doc.setField(0, &TGeneralKit::zok_Type, QStringLiteral("Type%1").arg(++edits));
        if (doc.save(asker, true) != WriteResult::Written)
            qFatal("the save wrote nothing");
        return before;
    }
    QList<QByteArray> keptBytes() const
    {
        QList<QByteArray> out;
        for (const QString &b : backupsOf(File))
            out << dir.read(b);
        return out;
    }
};

QStringList leftoversIn(const WorkDir &dir, const QString &folder)
{
    return QDir(dir.file(folder)).entryList(QDir::Files | QDir::Hidden | QDir::System)
        .filter(QStringLiteral(".zok-save-"));
}

void setWrittenAt(const QString &path, qint64 secondsSinceEpoch)
{
    const struct timeval times[2] = {{time_t(secondsSinceEpoch), 0}, {time_t(secondsSinceEpoch), 0}};
    QVERIFY(::utimes(QFile::encodeName(path).constData(), times) == 0);
}

} // namespace

class BackupsTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        setZone(QByteArray());
        testing::setInterruptSave(nullptr);
        testing::setProcSelfFd(QByteArray());
    }
    void rotationSurvivesTheClockFallingBack();
    void oldNamesListedAndRotatedByWriteTime();
    void takenNameNeverWrittenOver_data();
    void takenNameNeverWrittenOver();
    void leftoversGoWithTheNextSave_data();
    void leftoversGoWithTheNextSave();
    void historyShowsLocalTime_data();
    void historyShowsLocalTime();
    void backupLinkedWhereSafe_data();
    void backupLinkedWhereSafe();
    void stoppedLinkKeepsItsBytes();
};

// A full set of backups made at two hours past UTC; then the zone falls
// back to UTC, as daylight saving ends, and one more save: the backup it
// made stays, and the oldest goes.
void BackupsTest::rotationSurvivesTheClockFallingBack()
{
    Gate g;
    setZone("UTC-2");
    QList<QByteArray> versions;
    for (int i = 0; i < BackupsKept; ++i)
        versions << g.saveAnEdit();
    QCOMPARE(g.keptBytes(), versions);

    setZone("UTC");
    versions << g.saveAnEdit();
    versions.removeFirst();
    QCOMPARE(g.keptBytes(), versions);
}

// Backups kept before names came from UTC carry the local time, which falls
// back an hour once a year: they are ordered, and the oldest of them
// rotated away, by when each was written.
void BackupsTest::oldNamesListedAndRotatedByWriteTime()
{
    Gate g;
    const qint64 start = QDateTime::currentSecsSinceEpoch() - 86400;
    QList<QByteArray> versions;
    for (int i = 0; i < BackupsKept; ++i) {
        // The first half named after 02:00, the later half after 01:00 of
        // the same night: the hour repeated when the clocks went back.
        const int hour = i < BackupsKept / 2 ? 2 : 1;
        const QString name = BackupFolder + QStringLiteral("/KeyCard_General_Config.2026-10-25_0%1-%2-00-000.JSON")
                                                .arg(hour)
                                                .arg(i, 2, 10, QLatin1Char('0'));
        versions << Gate::layout(QStringLiteral("Old%1").arg(i));
        g.dir.write(name, versions.last());
        setWrittenAt(g.dir.file(name), start + 60 * i);
    }
    QCOMPARE(g.keptBytes(), versions);

    versions << g.saveAnEdit();
    versions.removeFirst();
    QCOMPARE(g.keptBytes(), versions);
}

// Another editor's backup lands under the very name this save's backup
// was to take, in the same millisecond: both are kept, the other one
// untouched, whether the temporary file had a name of its own or not.
void BackupsTest::takenNameNeverWrittenOver_data()
{
    QTest::addColumn<bool>("proc");
    QTest::newRow("unnamed temporary") << true;
    QTest::newRow("named temporary, no /proc") << false;
}

void BackupsTest::takenNameNeverWrittenOver()
{
    QFETCH(bool, proc);
    Gate g;
    if (!proc)
        testing::setProcSelfFd("/nonexistent/fd/");
    const QByteArray neighbours = "the other editor's backup\r\n";
    QString taken;
    testing::setInterruptSave([&](const QString &path) {
        if (taken.isEmpty() && path.contains(paths::BackupRoot)) {
            taken = path;
            QFile f(path);
            if (!f.open(QIODevice::NewOnly) || f.write(neighbours) != neighbours.size())
                qFatal("the neighbour's backup could not be written");
        }
        return false;
    });
    const QByteArray original = g.saveAnEdit();
    QVERIFY(!taken.isEmpty());

    QFile other(taken);
    QVERIFY(other.open(QIODevice::ReadOnly));
    QCOMPARE(other.readAll(), neighbours);
    const QList<QByteArray> kept = g.keptBytes();
    QCOMPARE(kept.size(), 2);
    QVERIFY(kept.contains(neighbours));
    QVERIFY(kept.contains(original));
    QVERIFY(leftoversIn(g.dir, BackupFolder).isEmpty());
}

// A save killed after its bytes were written but before they took their
// name, on a file system without unnamed temporary files: the next save of
// that file removes what it left, whether it writes anything or not.
void BackupsTest::leftoversGoWithTheNextSave_data()
{
    QTest::addColumn<bool>("inBackup");
    QTest::addColumn<bool>("edit");
    QTest::newRow("killed writing its backup, then a save with nothing new") << true << false;
    QTest::newRow("killed writing the file, then a save with nothing new") << false << false;
    QTest::newRow("killed writing its backup, then an edit saved") << true << true;
    QTest::newRow("killed writing the file, then an edit saved") << false << true;
}

void BackupsTest::leftoversGoWithTheNextSave()
{
    QFETCH(bool, inBackup);
    QFETCH(bool, edit);
    Gate g;
    g.saveAnEdit();
    const QByteArray onDisk = g.dir.read(File);
    testing::setProcSelfFd("/nonexistent/fd/");

    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        testing::setInterruptSave([inBackup](const QString &path) {
            if (path.contains(paths::BackupRoot) == inBackup)
                ::_exit(0);
            return false;
        });
        g.doc.setField(0, &TGeneralKit::zok_Type, QStringLiteral("Killed"));
        (void)g.doc.save(g.asker, true);
        ::_exit(1);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QCOMPARE(g.dir.read(File), onDisk);
    QCOMPARE(leftoversIn(g.dir, inBackup ? BackupFolder : QStringLiteral("ZOK_Keycards/Loot/General")).size(), 1);

    if (edit)
        g.saveAnEdit();
    else
        QCOMPARE(g.doc.save(g.asker, true), WriteResult::Unchanged);
    QCOMPARE(leftoversIn(g.dir, BackupFolder), QStringList());
    QCOMPARE(leftoversIn(g.dir, QStringLiteral("ZOK_Keycards/Loot/General")), QStringList());
}

// The History shows when each backup was kept in the local time of now,
// from a name in UTC; a name from before that shows its own local time.
void BackupsTest::historyShowsLocalTime_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    const QString utc = "KeyCard_General_Config.2026-10-25_00-30-00-000Z.JSON";
    QTest::newRow("UTC name, two hours east") << QByteArray("UTC-2") << utc << "2026-10-25 02:30:00";
    QTest::newRow("UTC name, in UTC") << QByteArray("UTC") << utc << "2026-10-25 00:30:00";
    QTest::newRow("UTC name, five hours west") << QByteArray("UTC+5") << utc << "2026-10-24 19:30:00";
    QTest::newRow("UTC name with a suffix") << QByteArray("UTC-1")
                                            << "KeyCard_General_Config.2026-10-25_00-30-00-000Z-2.JSON"
                                            << "2026-10-25 01:30:00";
    QTest::newRow("old local name") << QByteArray("UTC+5")
                                    << "KeyCard_General_Config.2026-10-25_01-30-00-000.JSON"
                                    << "2026-10-25 01:30:00";
}

void BackupsTest::historyShowsLocalTime()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, name);
    QFETCH(QString, shown);
    WorkDir dir;
    dir.write(BackupFolder + QLatin1Char('/') + name, "{}\r\n");
    setZone(zone);
    QCOMPARE(backupTime(BackupFolder + QLatin1Char('/') + name), shown);
}

QTEST_MAIN(BackupsTest)
// The backup of a plain file with one name is a second name of it, which
// the save then replaces; a file with another name, or with an extended
// attribute, is copied. Either way the backup keeps the old bytes and
// permission bits after the save.
void BackupsTest::backupLinkedWhereSafe_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("linked");
    QTest::newRow("one name") << "plain" << true;
    QTest::newRow("a second name") << "second name" << false;
    QTest::newRow("an extended attribute") << "attribute" << false;
}

void BackupsTest::backupLinkedWhereSafe()
{
    QFETCH(QString, file);
    QFETCH(bool, linked);
    Gate g;
    const QByteArray config = QFile::encodeName(g.dir.file(File));
    QCOMPARE(::chmod(config.constData(), 0640), 0);
    const QString other = g.dir.file(QStringLiteral("other name"));
    if (file == "second name")
        QCOMPARE(::link(config.constData(), QFile::encodeName(other).constData()), 0);
    if (file == "attribute" && ::setxattr(config.constData(), "user.zok", "1", 1, 0) != 0)
        QSKIP("this file system takes no user attributes");
    struct stat before;
    QCOMPARE(::stat(config.constData(), &before), 0);
    // Each folder flushed, with what the file held then.
    QList<QPair<QString, QByteArray>> flushes;
    testing::setFolderFlushed([&](const QString &folder) {
        flushes.append({QDir(folder).canonicalPath(), g.dir.read(File)});
    });
    const auto stop = qScopeGuard([] { testing::setFolderFlushed({}); });

    const QByteArray old = g.saveAnEdit();
    const QString backup = g.dir.file(backupsOf(File).last());
    struct stat kept, now;
    QCOMPARE(::stat(QFile::encodeName(backup).constData(), &kept), 0);
    QCOMPARE(::stat(config.constData(), &now), 0);
    QCOMPARE(kept.st_ino == before.st_ino, linked);
    QCOMPARE(g.dir.read(backupsOf(File).last()), old);
    QVERIFY(g.dir.read(File) != old);
    QCOMPARE(int(kept.st_mode & 07777), 0640);
    QCOMPARE(int(now.st_mode & 07777), 0640);
    QCOMPARE(int(kept.st_nlink), 1);
    // The other name follows the file, as it did before.
    if (file == "second name")
        QCOMPARE(QFile(other).size(), QFileInfo(g.dir.file(File)).size());
    // The backup's name is on the disk before the file is replaced, and
    // the file's new name after (one written in place keeps its name).
    const QString backups = QDir(g.dir.file(BackupFolder)).canonicalPath();
    const QString files = QFileInfo(g.dir.file(File)).canonicalPath();
    QVERIFY(flushes.contains(qMakePair(backups, old)));
    if (file != "second name")
        QVERIFY(flushes.contains(qMakePair(files, g.dir.read(File))));
}

// A save stopped after its backup took the file's second name, before the
// file was replaced: the next save finds that backup holds the bytes and
// replaces the file, so the backup keeps them.
void BackupsTest::stoppedLinkKeepsItsBytes()
{
    Gate g;
    const QByteArray old = g.dir.read(File);
    const QString name = BackupFolder + QStringLiteral("/KeyCard_General_Config.2099-01-01_00-00-00-000Z.JSON");
    QVERIFY(QDir().mkpath(g.dir.file(BackupFolder)));
    QCOMPARE(::link(QFile::encodeName(g.dir.file(File)).constData(),
                    QFile::encodeName(g.dir.file(name)).constData()), 0);
    QCOMPARE(backupsOf(File).last(), name);

    QCOMPARE(g.saveAnEdit(), old);
    QCOMPARE(g.dir.read(name), old);
    QVERIFY(g.dir.read(File) != old);
}

#include "tst_backups.moc"
