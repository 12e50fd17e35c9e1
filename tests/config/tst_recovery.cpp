/*
 * Tests a recovery store that keeps a document's unsaved lines in a file under the user's data
 * folder, keyed by the config file's path below a config root. It also tests how a freshly loaded
 * document takes those lines back as an edit. initTestCase points XDG_DATA_HOME at the temporary
 * m_data folder before any store is built. cleanup empties that folder after every test, so
 * recoveryFiles sees only what the current test wrote.
 */
#include "config/errors.h"
#include "config/paths.h"
#include "config/recovery.h"
#include "kits/general/general_tab.h"
#include "kits/smol/smol_document.h"
#include "workdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace zok;

// The recovery files of a config root, without a window: where they go,
// what they hold, and the documents' side (what a Save would write, taken
// back as one held edit).
class RecoveryTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_data;

    // Lists every file below the data folder, recursively, so a test can check that removing
    // recoveries left nothing anywhere in the store's tree.
    QStringList recoveryFiles() const
    {
        QStringList files;
        QDirIterator it(m_data.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        return files;
    }

private slots:
    void initTestCase()
    {
        // This is set before any RecoveryStore is built, so stores created with default settings
        // put their folders inside m_data, as keptEditsReadBack checks.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
    }
    void cleanup()
    {
        // Removing and recreating the folder keeps m_data's path usable for the next test while
        // dropping any folders a store created.
        QDir(m_data.path()).removeRecursively();
        QDir().mkpath(m_data.path());
    }

    void keptEditsReadBack()
    {
        QTemporaryDir root;
        // The config root's ZOK_Keycards folder is never created here, and the test later checks
        // that root stays empty, so keep must work without it.
        const RecoveryStore store(root.path() + "/ZOK_Keycards");
        Recovery r;
        r.path = paths::smolCrateFile("Blue");
        // The fingerprint is made from bytes with a CRLF ending; the test only checks that it
        // survives the round trip unchanged.
        r.fingerprint = fingerprintOf("the bytes read\r\n");
        r.colour = "Blue";
        // The lines mix an escaped quote, a backslash, non-ASCII letters and an empty line, so
        // equal lines read back show that the stored format alters none of them.
        r.lines = {"{", "    \"quote\\\" and ünïcode\": 1", "", "}"};
        store.keep(r);

        const QList<Recovery> all = store.all();
        QCOMPARE(all.size(), 1);
        QCOMPARE(all[0].path, r.path);
        QCOMPARE(all[0].fingerprint, r.fingerprint);
        QCOMPARE(all[0].colour, QString("Blue"));
        QCOMPARE(all[0].lines, r.lines);
        // all() fills storedAt with the file each recovery was read from, which for a live
        // recovery is the path fileFor gives.
        QCOMPARE(all[0].storedAt, store.fileFor(r.path));
        // In the user's data folder, by the file's path below the config root.
        QVERIFY(store.fileFor(r.path).startsWith(m_data.path() + "/"));
        // The test expects the stored name to end in the config file's place below the root,
        // letter case kept, with .recovery appended.
        QVERIFY(store.fileFor(r.path).endsWith("/Loot/Other/Smol_Blue_Config.JSON.recovery"));
        QVERIFY(!store.fileFor(r.path).startsWith(root.path()));
        // Keeping a recovery writes nothing into the config root itself, not even the ZOK_Keycards
        // folder.
        QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

        // Newer edits replace the file's recovery.
        r.lines = {"{", "}"};
        // The path is the same, so the same storage file is overwritten rather than a second one
        // being added.
        store.keep(r);
        QCOMPARE(store.all().size(), 1);
        QCOMPARE(store.all()[0].lines, r.lines);
    }

    void twoRootsNeverShare()
    {
        QTemporaryDir a, b;
        // Only a's ZOK_Keycards folder exists; b's does not, and the two stores must still get
        // different folders.
        QVERIFY(QDir().mkpath(a.path() + "/ZOK_Keycards"));
        const RecoveryStore first(a.path() + "/ZOK_Keycards");
        const RecoveryStore second(b.path() + "/ZOK_Keycards");
        QVERIFY(first.folder() != second.folder());
        Recovery r;
        r.path = paths::GeneralKitFile;
        r.lines = {"a"};
        first.keep(r);
        QCOMPARE(first.all().size(), 1);
        QCOMPARE(second.all().size(), 0);
        // The same root reached through a link is the same root.
        QVERIFY(QFile::link(a.path(), b.path() + "/link"));
        QCOMPARE(RecoveryStore(b.path() + "/link/ZOK_Keycards").folder(), first.folder());
        // Beyond having an equal folder, the store reached through the link reads the recovery
        // written by first.
        QCOMPARE(RecoveryStore(b.path() + "/link/ZOK_Keycards").all().size(), 1);
    }

    void removedAndSetAside()
    {
        QTemporaryDir root;
        const RecoveryStore store(root.path() + "/ZOK_Keycards");
        Recovery r;
        r.path = paths::WeaponKitFile;
        r.lines = {"old edits"};
        store.keep(r);
        // value(0) returns a default-constructed Recovery instead of failing on an empty list.
        const Recovery old = store.all().value(0);

        // Set aside, new edits of the same file do not replace it.
        const QString aside = store.setAside(old);
        // The test expects a non-empty location back, and the per-path file gone, so the old edits
        // now live elsewhere.
        QVERIFY(!aside.isEmpty());
        QVERIFY(!QFileInfo::exists(store.fileFor(r.path)));
        r.lines = {"new edits"};
        store.keep(r);
        // all() is expected to list a path's live recovery before its set-aside one, which is why
        // index 0 holds the new edits and index 1 the old.
        QList<Recovery> all = store.all();
        QCOMPARE(all.size(), 2);
        QCOMPARE(all[0].storedAt, store.fileFor(r.path));
        QCOMPARE(all[0].lines, QStringList{"new edits"});
        QCOMPARE(all[1].storedAt, aside);
        QCOMPARE(all[1].lines, QStringList{"old edits"});

        // removeFor drops only the file at fileFor(path); the set-aside copy, stored elsewhere,
        // survives.
        store.removeFor(r.path);
        all = store.all();
        QCOMPARE(all.size(), 1);
        QCOMPARE(all[0].lines, QStringList{"old edits"});
        // remove takes the Recovery itself, so the set-aside copy is reached through its storedAt.
        store.remove(all[0]);
        QCOMPARE(store.all().size(), 0);
        // This checks the whole data tree, not just what all() reports.
        QCOMPARE(recoveryFiles(), QStringList());
    }

    void neverInsideTheConfigRoot()
    {
        QTemporaryDir root;
        // XDG_DATA_HOME points inside the config root only while the store is built, then it is
        // restored. The throw below therefore relies on the store fixing its folder at
        // construction.
        const QByteArray before = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(root.path() + "/ZOK_Keycards/data"));
        const RecoveryStore store(root.path() + "/ZOK_Keycards");
        qputenv("XDG_DATA_HOME", before);
        Recovery r;
        r.path = paths::ClothingKitFile;
        r.lines = {"x"};
        // keep refuses a folder inside the root with CreateError, and the next check shows it
        // refuses before creating anything, ZOK_Keycards included.
        QVERIFY_THROWS_EXCEPTION(CreateError, store.keep(r));
        QVERIFY(!QFileInfo::exists(root.path() + "/ZOK_Keycards"));
    }

    // A Save's lines, taken back by a document that read the same bytes:
    // one held edit, dropped by one undo.
    void kitEditsComeBackAsOneStep()
    {
        WorkDir dir;
        dir.copyExampleConfigRoot();
        // These bytes are compared with the file at the end to show that neither document wrote to
        // disk.
        const QByteArray bytes = dir.read(paths::GeneralKitFile);
        GeneralDocument edited(paths::GeneralKitFile, generalKitFormat());
        edited.load();
        // After load, the fingerprint equals fingerprintOf the file's bytes, which ties a recovery
        // to the exact content it was made from.
        QCOMPARE(edited.fingerprint(), fingerprintOf(bytes));
        // setField takes a kit index and a pointer to the member to change. Two fields in two kits
        // make two edits that must still come back as one undo step.
        edited.setField(0, &TGeneralKit::zok_Tier, "red");
        edited.setField(1, &TGeneralKit::zok_Type, "Apple");
        const QStringList lines = edited.linesToWrite();

        GeneralDocument next(paths::GeneralKitFile, generalKitFormat());
        next.load();
        QCOMPARE(next.fingerprint(), edited.fingerprint());
        // The spy counts reloaded signals so the test can check that takeAsEdit emits exactly one.
        QSignalSpy reloaded(&next, &Document::reloaded);
        // takeAsEdit applies the saved lines on top of the loaded document, and the checks below
        // show that they form a single undo step.
        next.takeAsEdit(lines);
        QVERIFY(next.isModified());
        QCOMPARE(next.undoStack().count(), 1);
        QCOMPARE(next.kits()[0].zok_Tier, QString("red"));
        QCOMPARE(next.kits()[1].zok_Type, QString("Apple"));
        // Writing the taken-back document gives the same lines again, so the round trip loses
        // nothing.
        QCOMPARE(next.linesToWrite(), lines);
        QCOMPARE(reloaded.count(), 1);
        // One undo returns both kits to the values read from the example file.
        next.undoStack().undo();
        QVERIFY(!next.isModified());
        QCOMPARE(next.kits()[0].zok_Tier, QString("yellow"));
        QCOMPARE(next.kits()[1].zok_Type, QString("SodaCan_Cola"));
        QCOMPARE(dir.read(paths::GeneralKitFile), bytes);

        // Another program's change gives the file another fingerprint.
        dir.write(paths::GeneralKitFile, QByteArray(bytes).replace("BakedBeansCan", "TunaCan"));
        next.load();
        QVERIFY(next.fingerprint() != edited.fingerprint());
    }

    void smolEditsComeBackOntoTheirColour()
    {
        WorkDir dir;
        dir.copyExampleConfigRoot();
        SmolDocument edited;
        // next loads with the same argument below, so both documents start from equal
        // fingerprints.
        edited.load(1);
        edited.setWeaponCount(7);
        edited.insertLootSetEntry(2, 0, "PlaceHolder");
        const QStringList lines = edited.linesToWrite();

        SmolDocument next;
        // With nothing loaded, takeAsEdit throws, and the next line checks that the document was
        // left unmodified.
        QVERIFY_THROWS_EXCEPTION(Error, next.takeAsEdit(lines));  // no colour yet
        QVERIFY(!next.isModified());
        next.load(1);
        QCOMPARE(next.fingerprint(), edited.fingerprint());
        next.takeAsEdit(lines);
        QVERIFY(next.isModified());
        QCOMPARE(next.undoStack().count(), 1);
        // weaponCount is held as a string, so the count set to 7 reads back as "7".
        QCOMPARE(next.crate().weaponCount, QString("7"));
        QCOMPARE(next.crate().lootSets[1].entries.value(0), QString("PlaceHolder"));
        QCOMPARE(next.linesToWrite(), lines);
        next.undoStack().undo();
        QVERIFY(!next.isModified());
        // Undo restores the count the loaded crate started with.
        QCOMPARE(next.crate().weaponCount, QString("1"));
    }
};

QTEST_MAIN(RecoveryTest)
#include "tst_recovery.moc"
