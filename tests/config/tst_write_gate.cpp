// The write gate without a window: the questions it asks and in which order,
// what each answer does to the file and the document, and the backups it
// keeps. Documents are driven directly; a scripted asker answers.
#include "config/backup.h"
#include "config/errors.h"
#include "config/paths.h"
#include "config/textlines.h"
#include "kits/general/general_tab.h"
#include "scripted_asker.h"
#include "workdir.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>
#include <sys/stat.h>

using namespace zok;

namespace {

// The one kit file under test; failure hooks and error texts below match it by its file name,
// KeyCard_General_Config.JSON.
const QString File = paths::GeneralKitFile;

// A general kit document on a file holding the editor's layout of kits
// named by their type.
struct Gate {
    // Declared before doc, so it is constructed before doc and destroyed after it.
    WorkDir dir;
    GeneralDocument doc{paths::GeneralKitFile, generalKitFormat()};
    ScriptedAsker asker;

    // The default two kits, Apple then Cola, make kit 0 Apple, which is the kit edit() changes.
    // The constructor writes the config root first so the kit file has a folder, then the file,
    // then loads, so the document starts unmodified and matching the disk.
    explicit Gate(const QStringList &types = {"Apple", "Cola"})
    {
        dir.writeEmptyConfigRoot();
        dir.write(File, layout(types));
        doc.load();
    }
    // Builds the bytes the editor itself writes for kits of these types, each green and food. A
    // save of an unprotected document produces exactly this, so cases compare the disk to
    // layout(...) to know what a save wrote.
    static QByteArray layout(const QStringList &types)
    {
        QList<TGeneralKit> kits;
        for (const QString &t : types) {
            TGeneralKit k;
            k.zok_Tier = QStringLiteral("green");
            k.zok_Category = QStringLiteral("food");
            k.zok_Type = t;
            kits << k;
        }
        return LineList(writeKits(kits, generalKitFormat(), false)).toBytes();
    }
    // Changes the type of the first kit only; a protected document refuses it, as
    // editsRefusedWhileProtected shows.
    void edit(const QString &type) { doc.setField(0, &TGeneralKit::zok_Type, type); }
    // Every save goes through the scripted asker, so each question lands in asker.asked and is
    // answered from asker.answers in order.
    WriteResult save() { return doc.save(asker, true); }
};

} // namespace

class WriteGateTest : public QObject {
    Q_OBJECT
private slots:
    // Clears the interrupt hook after each case so the predicate set by failedWritesKeepNoBackup
    // cannot make later saves throw.
    void cleanup() { testing::setInterruptSave(nullptr); }
    void sameBytesWriteNothing();
    void changedOnDisk_data();
    void changedOnDisk();
    void protectedFileAsksConvert_data();
    void protectedFileAsksConvert();
    void editsRefusedWhileProtected();
    void exactBytes_data();
    void exactBytes();
    void failedWritesKeepNoBackup();
    void failedBackupSaysTheFileWasNotSaved();
    void backupsAreDistinct();
    void backupKeepsTheFileMode_data();
    void backupKeepsTheFileMode();
    void conversionNamesDuplicateKeys();
};

// A write of the bytes the file holds: nothing written, no backup, no
// question, and the edits count as saved.
void WriteGateTest::sameBytesWriteNothing()
{
    Gate g;
    const QFileInfo before(g.dir.file(File));
    QSignalSpy modified(&g.doc, &Document::modifiedChanged);
    g.edit(QStringLiteral("Pear"));
    // Pear then Apple leaves the document modified although its layout equals the file's bytes
    // again, which is the case Unchanged must detect.
    g.edit(QStringLiteral("Apple"));  // back to what the file holds
    QVERIFY(g.doc.isModified());
    // Twenty repeats: each save that leaves the file alone must stay Unchanged, asking nothing and
    // backing up nothing, every time.
    for (int i = 0; i < 20; ++i)
        QCOMPARE(g.save(), WriteResult::Unchanged);
    QVERIFY(!g.doc.isModified());
    // The last modifiedChanged signal carries false, so the edits count as saved.
    QCOMPARE(modified.last().first().toBool(), false);
    QVERIFY(g.asker.asked.isEmpty());
    QVERIFY(backupsOf(File).isEmpty());
    // An unchanged modification time shows the file was not even rewritten with the same bytes.
    QCOMPARE(QFileInfo(g.dir.file(File)).lastModified(), before.lastModified());
}

void WriteGateTest::changedOnDisk_data()
{
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("fileIsOurs");  // the file holds the document's kits after
    QTest::addColumn<bool>("stillModified");
    // Only Overwrite puts the document's bytes on disk; Reload takes the other version and drops
    // the edits; Cancel leaves both sides alone with the edits pending. A deleted file has no
    // Reload row.
    QTest::newRow("changed, Overwrite") << false << "Overwrite" << int(WriteResult::Written) << true << false;
    QTest::newRow("changed, Reload") << false << "Reload" << int(WriteResult::Reloaded) << false << false;
    QTest::newRow("changed, Cancel") << false << "Cancel" << int(WriteResult::Cancelled) << false << true;
    QTest::newRow("deleted, Overwrite") << true << "Overwrite" << int(WriteResult::Written) << true << false;
    QTest::newRow("deleted, Cancel") << true << "Cancel" << int(WriteResult::Cancelled) << false << true;
}

// Another program's change is never replaced without the question; its
// version is kept as a backup when it is.
void WriteGateTest::changedOnDisk()
{
    QFETCH(bool, deleted);
    QFETCH(QString, answer);
    QFETCH(int, result);
    QFETCH(bool, fileIsOurs);
    QFETCH(bool, stillModified);
    Gate g;
    g.edit(QStringLiteral("Pear"));
    // Three kits, so the other version differs from both the loaded file and the edited document.
    const QByteArray other = Gate::layout({"Apple", "Cola", "Rope"});
    if (deleted)
        QVERIFY(QFile::remove(g.dir.file(File)));
    else
        g.dir.write(File, other);
    // The spy is created after the disk change, so it counts only reloads caused by the save's
    // answer.
    QSignalSpy reloaded(&g.doc, &Document::reloaded);
    g.asker.answers << answer;
    QCOMPARE(int(g.save()), result);
    // Exactly one question, whose text is "deleted " or "changed " followed by the document's file
    // name.
    QCOMPARE(g.asker.asked, QStringList{(deleted ? "deleted " : "changed ") + g.doc.fileName()});
    QCOMPARE(g.doc.isModified(), stillModified);
    QCOMPARE(reloaded.size(), answer == "Reload" ? 1 : 0);
    if (fileIsOurs) {
        QCOMPARE(g.dir.read(File), Gate::layout({"Pear", "Cola"}));
        // A deleted file has no version to keep, so Overwrite leaves no backup; a changed one
        // leaves one backup holding the other program's bytes.
        QCOMPARE(backupsOf(File).size(), deleted ? 0 : 1);
        if (!deleted)
            QCOMPARE(g.dir.read(backupsOf(File).last()), other);
        // What it wrote is what the file holds: the next write asks nothing.
        g.asker.asked.clear();
        QCOMPARE(g.save(), WriteResult::Unchanged);
        QVERIFY(g.asker.asked.isEmpty());
    } else {
        // After Cancel or Reload, the other program's version stays in place, or the file stays
        // absent, and no backup is kept.
        QCOMPARE(g.dir.exists(File), !deleted);
        if (!deleted)
            QCOMPARE(g.dir.read(File), other);
        QVERIFY(backupsOf(File).isEmpty());
    }
}

void WriteGateTest::protectedFileAsksConvert_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("result");
    QTest::newRow("Cancel") << "Cancel" << int(WriteResult::Cancelled);
    QTest::newRow("Convert") << "Convert" << int(WriteResult::Converted);
}

void WriteGateTest::protectedFileAsksConvert()
{
    QFETCH(QString, answer);
    QFETCH(int, result);
    Gate g;
    // One kit on one line with no spaces is readable but is not the editor's layout, so the
    // document loads as protected.
    const QByteArray compact =
        crlf({"{", "\"m_ZOKConfig_Loot\": [",
              "{\"zok_Tier\":\"green\",\"zok_Category\":\"food\",\"zok_Type\":\"Apple\"}", "]", "}"});
    g.dir.write(File, compact);
    g.doc.load();
    QVERIFY(g.doc.isProtected());
    g.asker.answers << answer;
    QCOMPARE(int(g.save()), result);
    // The protected question replaces the write; Cancel leaves the compact bytes on disk and keeps
    // no backup.
    QCOMPARE(g.asker.asked, QStringList{"protected " + g.doc.fileName()});
    if (answer == "Cancel") {
        QCOMPARE(g.dir.read(File), compact);
        QVERIFY(backupsOf(File).isEmpty());
        return;
    }
    QVERIFY(!g.doc.isProtected());
    // Convert rewrites the file in the editor's layout and keeps the hand-written bytes as the
    // first backup, with the one kit carried over.
    QCOMPARE(g.dir.read(File), Gate::layout({"Apple"}));
    QCOMPARE(g.dir.read(backupsOf(File).value(0)), compact);
    QCOMPARE(g.doc.kits().size(), 1);
}

// No edit reaches a protected document: nothing could write it.
void WriteGateTest::editsRefusedWhileProtected()
{
    Gate g;
    // A key the editor does not write: a plain write would drop it.
    QByteArray bytes = Gate::layout({"Apple"});
    // A key line inserted at byte 3 of the editor's layout makes a file the editor can read but
    // cannot rewrite without losing that key.
    bytes.insert(3, "\"zok_Note\": \"kept by hand\",\r\n");
    g.dir.write(File, bytes);
    g.doc.load();
    QVERIFY(g.doc.isProtected());
    QCOMPARE(g.doc.kits().size(), 1);
    QSignalSpy refused(&g.doc, &Document::editRefused);
    QSignalSpy changed(&g.doc, &Document::recordChanged);
    // The refused edit emits editRefused once and no recordChanged, and the kit keeps Apple.
    g.edit(QStringLiteral("Pear"));
    QCOMPARE(refused.size(), 1);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(g.doc.kits()[0].zok_Type, QStringLiteral("Apple"));
    QVERIFY(!g.doc.isModified());
}

void WriteGateTest::exactBytes_data()
{
    // The same compact form as in protectedFileAsksConvert; written as given, it leaves the
    // document protected.
    const QByteArray compact =
        crlf({"{", "\"m_ZOKConfig_Loot\": [",
              "{\"zok_Tier\":\"green\",\"zok_Category\":\"food\",\"zok_Type\":\"Apple\"}", "]", "}"});
    QTest::addColumn<bool>("otherProgram");  // changed the file after the read
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("protectedAfter");
    // In every row, otherProgram decides whether the one "changed" question is asked; where
    // nothing should ask, an empty answer is queued and never taken.
    QTest::newRow("another version over edits")
        << false << Gate::layout({"Rope"}) << QString() << int(WriteResult::Written) << false;
    QTest::newRow("a hand-edited version")
        << false << compact << QString() << int(WriteResult::Written) << true;
    // Bytes equal to the file give Unchanged with no backup, yet the Pear edit is still gone,
    // because the document is read again.
    QTest::newRow("the bytes the file holds")
        << false << Gate::layout({"Apple", "Cola"}) << QString() << int(WriteResult::Unchanged) << false;
    QTest::newRow("changed on disk, Cancel")
        << true << Gate::layout({"Rope"}) << "Cancel" << int(WriteResult::Cancelled) << false;
    QTest::newRow("changed on disk, Overwrite")
        << true << compact << "Overwrite" << int(WriteResult::Written) << true;
}

// Bytes written as given (a version put back): byte for byte, the file as
// it was kept first, then read again; the edits held are gone, and only a
// change on disk asks.
void WriteGateTest::exactBytes()
{
    QFETCH(bool, otherProgram);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, answer);
    QFETCH(int, result);
    QFETCH(bool, protectedAfter);
    Gate g;
    g.edit(QStringLiteral("Pear"));
    // before is what a backup must hold: the other program's three kits when it changed the file,
    // otherwise the file as loaded.
    const QByteArray before = otherProgram ? Gate::layout({"Apple", "Cola", "Rope"}) : g.dir.read(File);
    if (otherProgram)
        g.dir.write(File, before);
    g.asker.answers << answer;
    // exactBytes writes the given bytes instead of the document's layout, so a protected document
    // can result and the pending Pear edit is not written.
    QCOMPARE(int(g.doc.write(WriteContent::exactBytes(bytes), g.asker)), result);
    QCOMPARE(g.asker.asked, otherProgram ? QStringList{"changed " + g.doc.fileName()} : QStringList());
    if (result == int(WriteResult::Cancelled)) {
        QCOMPARE(g.dir.read(File), before);
        QVERIFY(g.doc.isModified());
        QVERIFY(backupsOf(File).isEmpty());
        return;
    }
    QCOMPARE(g.dir.read(File), bytes);
    // Only Written keeps a backup; Unchanged has nothing to replace and so nothing to back up.
    QCOMPARE(backupsOf(File).size(), result == int(WriteResult::Written) ? 1 : 0);
    if (result == int(WriteResult::Written))
        QCOMPARE(g.dir.read(backupsOf(File).last()), before);
    QVERIFY(!g.doc.isModified());
    QCOMPARE(g.doc.isProtected(), protectedAfter);
    // The document has been read again after the write, so it no longer sees the file as changed
    // on disk.
    QCOMPARE(g.doc.changedOnDisk(), false);
    if (!protectedAfter)
        QCOMPARE(LineList(writeKits(g.doc.kits(), generalKitFormat(), false)).toBytes(), bytes);
}

// However often a write fails, the backups are the versions that were.
void WriteGateTest::failedWritesKeepNoBackup()
{
    Gate g;
    g.edit(QStringLiteral("Pear"));
    // A first save keeps one backup, of the Apple/Cola file; the failing saves that follow must
    // not add to it.
    QCOMPARE(g.save(), WriteResult::Written);
    const QStringList before = backupsOf(File);
    QCOMPARE(before.size(), 1);
    g.edit(QStringLiteral("Plum"));
    // The hook returns true for the kit file's path, making every save of it throw Error.
    testing::setInterruptSave([](const QString &path) { return path.endsWith(QStringLiteral("KeyCard_General_Config.JSON")); });
    for (int i = 0; i < 20; ++i)
        QVERIFY_THROWS_EXCEPTION(Error, g.save());
    QCOMPARE(backupsOf(File), before);
    // The file keeps the last good save, Pear/Cola, and Plum stays pending.
    QCOMPARE(g.dir.read(File), Gate::layout({"Pear", "Cola"}));
    QVERIFY(g.doc.isModified());
}

void WriteGateTest::failedBackupSaysTheFileWasNotSaved()
{
    Gate g;
    // A plain file where the backup folder belongs makes creating the backup fail; the file's
    // bytes afterwards show the kit file was not touched.
    g.dir.write(paths::BackupRoot, "a file where the backup folder goes");
    g.edit(QStringLiteral("Pear"));
    try {
        g.save();
        QFAIL("saved without a backup");
    } catch (const Error &e) {
        // The message begins with the file name and "was not saved", then names, with native
        // separators, the backup path under the working directory.
        QVERIFY2(e.text().startsWith("KeyCard_General_Config.JSON was not saved"), qPrintable(e.text()));
        QVERIFY2(e.text().contains(QDir::toNativeSeparators(QDir::current().absoluteFilePath(
                     paths::BackupRoot + "/Loot/General/KeyCard_General_Config."))),
                 qPrintable(e.text()));
    }
    QCOMPARE(g.dir.read(File), Gate::layout({"Apple", "Cola"}));
    QVERIFY(g.doc.isModified());
}

// A version equal to the newest backup is not kept twice; the newest 20
// distinct versions stay.
void WriteGateTest::backupsAreDistinct()
{
    WorkDir dir;
    // writeBackup returns an empty name when it keeps nothing. The second "one" equals the newest
    // backup and is skipped; the third follows "two", so it is kept, giving three.
    QVERIFY(!writeBackup(File, "one").isEmpty());
    QVERIFY(writeBackup(File, "one").isEmpty());
    QVERIFY(!writeBackup(File, "two").isEmpty());
    QVERIFY(!writeBackup(File, "one").isEmpty());  // not the newest: a version of its own
    QCOMPARE(backupsOf(File).size(), 3);

    Gate g;
    // BackupsKept+5 saves, each backing up the version before it, exceed the limit, so the oldest
    // backups are dropped.
    for (int i = 0; i < BackupsKept + 5; ++i) {
        g.edit(QStringLiteral("Type%1").arg(i));
        QCOMPARE(g.save(), WriteResult::Written);
    }
    const QStringList kept = backupsOf(File);
    QCOMPARE(kept.size(), BackupsKept);
    // The last save wrote Type(BackupsKept+4), so the newest backup is the version the save before
    // it wrote: Type(BackupsKept+3) with Cola.
    QCOMPARE(g.dir.read(kept.last()), Gate::layout({QStringLiteral("Type%1").arg(BackupsKept + 3), "Cola"}));
}

void WriteGateTest::backupKeepsTheFileMode_data()
{
    QTest::addColumn<int>("mode");
    // Modes are octal; each is set on the file the Gate wrote, before the save.
    QTest::newRow("600") << 0600;
    QTest::newRow("640") << 0640;
    QTest::newRow("644") << 0644;
}

void WriteGateTest::backupKeepsTheFileMode()
{
    QFETCH(int, mode);
    Gate g;
    QCOMPARE(::chmod(QFile::encodeName(g.dir.file(File)).constData(), mode_t(mode)), 0);
    g.edit(QStringLiteral("Pear"));
    QCOMPARE(g.save(), WriteResult::Written);
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(g.dir.file(backupsOf(File).value(0))).constData(), &st), 0);
    // Only the permission bits are compared; both the backup and the rewritten file carry the mode
    // the file had.
    QCOMPARE(int(st.st_mode & 0777), mode);
    QCOMPARE(::stat(QFile::encodeName(g.dir.file(File)).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), mode);
}

void WriteGateTest::conversionNamesDuplicateKeys()
{
    Gate g;
    // One kit whose second line holds zok_Type twice, Apple then Pear; the duplicate makes the
    // file protected.
    g.dir.write(File, crlf({"{", "\"m_ZOKConfig_Loot\": [",
                            "{\"zok_Tier\":\"green\",\"zok_Category\":\"food\",",
                            " \"zok_Type\":\"Apple\",\"zok_Type\":\"Pear\"}", "]", "}"}));
    g.doc.load();
    QVERIFY(g.doc.isProtected());
    g.asker.answers << "Convert";
    QCOMPARE(g.save(), WriteResult::Converted);
    QVERIFY2(g.asker.notCarried.join('\n').contains("zok_Type on line 4 was dropped"),
             qPrintable(g.asker.notCarried.join('\n')));
    QCOMPARE(g.doc.kits().value(0).zok_Type, QStringLiteral("Pear"));
}

QTEST_MAIN(WriteGateTest)
#include "tst_write_gate.moc"
