/*
 * Checks that an unsaved edit survives a SIGTERM and is offered back on the next start. A helper
 * executable, started with a root, a delay and a kind, makes one edit, prints "ready" and waits.
 * The test then signals it and starts a main window in-process against a FakeDesktop whose queued
 * answers reply to the recovery question. Both processes point XDG_DATA_HOME at one temporary
 * directory, so the RecoveryStore built here on the same root reads what the child kept. The tests
 * cover restore, undo and save on an unchanged file, refusal on a changed file, and removal on a
 * clean close.
 */
#include "app/edit_recovery.h"
#include "app/startup.h"
#include "app/tform2.h"
#include "config/paths.h"
#include "config/recovery.h"
#include "config/textlines.h"
#include "fake_desktop.h"
#include "kits/general/general_tab.h"
#include "kits/smol/smol_tab.h"
#include "workdir.h"

#include <QComboBox>
#include <QFileInfo>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace zok;

// Edits survive a kill: a child editor with an edit is ended by SIGTERM,
// and the next start on the same config root offers the edit back.
class EditRecoveryTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_data;

    // Starts the editor with one edit on the config root in dir, waits until
    // it runs, and returns it.
    void startEditing(QProcess &child, const WorkDir &dir, const QString &kind, int delayMs)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the child create its widgets without a display.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // This is the same directory initTestCase gives this process, so the child writes to the
        // store this test reads.
        env.insert("XDG_DATA_HOME", m_data.path());
        child.setProcessEnvironment(env);
        // The child gets the root, the delay and the kind. A row passes 100 ms so the edit is kept
        // shortly after it is made, or 600000 ms so nothing is kept before the signal.
        child.start(QStringLiteral(ZOK_EDIT_AND_WAIT), {dir.path(), QString::number(delayMs), kind});
        QVERIFY(child.waitForStarted());
        QByteArray out;
        // Output can arrive in pieces, so it is gathered until the whole "ready" line is there.
        // Each wait allows 30 s, and a timeout shows the child's stderr.
        while (!out.contains("ready\n")) {
            QVERIFY2(child.waitForReadyRead(30000), child.readAllStandardError().constData());
            out += child.readAllStandardOutput();
        }
    }

    void endBySignal(QProcess &child)
    {
        // The child is sent SIGTERM with the POSIX kill call.
        QVERIFY(::kill(pid_t(child.processId()), SIGTERM) == 0);
        QVERIFY(child.waitForFinished(30000));
        const QByteArray err = child.readAllStandardError();
        // A normal exit with code 0 means the editor handled SIGTERM and quit on its own, rather
        // than being ended by the signal.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() == 0, err.constData());
        // No close question, no error on the way out.
        QVERIFY2(!err.contains("asked:") && !err.contains("error:"), err.constData());
    }

    // If createMainWindow returns null, the run stops with the errors FakeDesktop collected during
    // startup. The window is shown before it is returned.
    std::unique_ptr<TForm2> startWindow(FakeDesktop &desktop)
    {
        auto form = createMainWindow(desktop);
        if (!form)
            qFatal("start-up failed: %s", qPrintable(desktop.startupErrors.join('\n')));
        form->show();
        return form;
    }

private slots:
    void initTestCase()
    {
        // This is set before setApplicationIdentity and before any window exists, so this
        // process's recovery store lives in the temporary directory.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
        setApplicationIdentity();
    }

    void killedEditorsEditsComeBack_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("keptBeforeTheKill");
        QTest::newRow("general kit, kept a moment after the edit") << "general" << true;
        QTest::newRow("general kit, kept on the signal") << "general" << false;
        QTest::newRow("smol crate, kept on the signal") << "smol" << false;
    }
    void killedEditorsEditsComeBack()
    {
        QFETCH(QString, kind);
        QFETCH(bool, keptBeforeTheKill);
        const bool smol = kind == "smol";
        // The smol case edits the Green crate file and the general case edits the general kit
        // file. kept, below, is where the store keeps a recovery for that path.
        const QString path = smol ? paths::smolCrateFile("Green") : paths::GeneralKitFile;
        WorkDir dir;
        dir.copyExampleConfigRoot();
        const QByteArray before = dir.read(path);
        const RecoveryStore store(dir.file("ZOK_Keycards"));
        const QString kept = store.fileFor(path);

        QProcess child;
        startEditing(child, dir, kind, keptBeforeTheKill ? 100 : 600000);
        // With the short delay, the test waits up to 20 s for the recovery file. With the long
        // delay the file must not exist yet, so the file found after the kill was written on the
        // signal.
        if (keptBeforeTheKill)
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(kept), 20000);
        else
            QVERIFY(!QFileInfo::exists(kept));
        endBySignal(child);
        QVERIFY(QFileInfo::exists(kept));
        // The kill leaves the config file itself untouched; only the recovery holds the edit.
        QCOMPARE(dir.read(path), before);
        const QList<Recovery> recovered = store.all();
        QCOMPARE(recovered.size(), 1);
        // The recovery carries a fingerprint of the bytes the edit was made on. Here those are the
        // unchanged file's bytes, so the restore is offered.
        QCOMPARE(recovered[0].fingerprint, fingerprintOf(before));
        // A crate colour is recorded only for the smol crate file.
        QCOMPARE(recovered[0].colour, smol ? QString("Green") : QString());

        // The next start offers the edit back onto the unchanged file.
        FakeDesktop desktop;
        // The queued answer is consumed by the recovery question; its button labels carry '&'
        // mnemonics.
        desktop.answers << "Restore";
        auto form = startWindow(desktop);
        QTRY_COMPARE(desktop.questions.size(), 1);
        QCOMPARE(desktop.questions[0].buttons, (QStringList{"&Restore", "&Discard"}));
        QVERIFY(desktop.questions[0].text.contains(smol ? "Smol_Green_Config.JSON"
                                                        : "KeyCard_General_Config.JSON"));
        // The cast gives both branches the single type Document&.
        Document &doc = smol ? static_cast<Document &>(form->smolTab().document())
                             : form->generalTab().document();
        // How the child's edit looks in each tab. For smol, the crate colour is Green and the
        // weapon count is 7 in both the document and the spin box. For general, the first kit's
        // tier is red.
        const auto editShown = [&] {
            if (smol)
                return form->smolTab().controls().SmolWeaponCrateColor->currentText() == "Green"
                    && form->smolTab().document().crate().weaponCount == "7"
                    && form->smolTab().controls().zok_WeaponCount->value() == 7;
            return form->generalTab().kits()[0].zok_Tier == "red";
        };
        QVERIFY(editShown());
        QVERIFY(doc.isModified());
        QVERIFY(form->isWindowModified());
        // The restore is one undo step, so it can be taken back like any edit.
        QCOMPARE(doc.undoStack().count(), 1);
        QCOMPARE(dir.read(path), before);
        QVERIFY(QFileInfo::exists(kept));

        // One undo drops it, and with it the recovery; a redo brings both back.
        doc.undoStack().undo();
        QVERIFY(!doc.isModified());
        QVERIFY(!editShown());
        QVERIFY(!QFileInfo::exists(kept));
        doc.undoStack().redo();
        QVERIFY(editShown());
        // Redo keeps the recovery again, but not at once, hence the timed wait.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(kept), 20000);

        // Save writes what the killed editor held, and leaves nothing to recover.
        form->findChild<QPushButton *>(smol ? "Button2" : "Button13")->click();
        QCOMPARE(desktop.errors, QStringList());
        QVERIFY(!doc.isModified());
        // The saved bytes are exactly the recovered lines joined by LineList.
        QCOMPARE(dir.read(path), LineList(recovered[0].lines).toBytes());
        QVERIFY(!QFileInfo::exists(kept));
        QCOMPARE(store.all().size(), 0);
    }

    // The file changed after the kill: the edits were made on other bytes,
    // so they are not put onto it, and stay until the user discards them.
    void changedFileRefusesRestore()
    {
        WorkDir dir;
        dir.copyExampleConfigRoot();
        const RecoveryStore store(dir.file("ZOK_Keycards"));
        QProcess child;
        startEditing(child, dir, "general", 600000);
        endBySignal(child);
        QCOMPARE(store.all().size(), 1);
        const QStringList edits = store.all()[0].lines;
        // Changing one item makes the file's fingerprint differ from the one stored with the edit.
        const QByteArray changed =
            dir.read(paths::GeneralKitFile).replace("BakedBeansCan", "TunaCan");
        dir.write(paths::GeneralKitFile, changed);

        // Two starts show that the recovery outlives a start where the question is merely closed.
        for (int start = 0; start < 2; ++start) {
            FakeDesktop desktop;  // no answer: the box is closed
            auto form = startWindow(desktop);
            QTRY_COMPARE(desktop.questions.size(), 1);
            const Question &q = desktop.questions[0];
            QCOMPARE(q.buttons, (QStringList{"&Keep", "&Discard"}));
            QVERIFY2(q.text.contains("KeyCard_General_Config.JSON has changed since"), qPrintable(q.text));
            QVERIFY(!form->generalTab().document().isModified());
            // The window shows the changed file on disk, not the stored edit, and the document is
            // unmodified.
            QCOMPARE(form->generalTab().kits()[0].zok_Type, QString("TunaCan"));
            const QList<Recovery> left = store.all();
            QCOMPARE(left.size(), 1);
            QCOMPARE(left[0].lines, edits);
            // The question names where the recovery is stored, with native separators.
            QVERIFY(q.text.contains(QDir::toNativeSeparators(left[0].storedAt)));
            // A clean close keeps it too; so do edits of the same file.
            form->findChild<QListWidget *>("GeneralKitList")->setCurrentRow(1);
            form->findChild<QComboBox *>("zok_TierGeneral")->setCurrentIndex(4);
            // A new edit in this session is kept at once, so two recoveries for the same file sit
            // side by side.
            form->findChild<EditRecovery *>()->keepNow();
            QCOMPARE(store.all().size(), 2);
            desktop.answers << "Discard";
            QVERIFY(form->close());
            // Discarding on close drops only this session's recovery; the older one keeps its
            // lines.
            QCOMPARE(store.all().size(), 1);
            QCOMPARE(store.all()[0].lines, edits);
        }
        // No start writes the stored edit over the changed file.
        QCOMPARE(dir.read(paths::GeneralKitFile), changed);

        // Until discarded.
        FakeDesktop desktop;
        desktop.answers << "Discard";
        auto form = startWindow(desktop);
        QTRY_COMPARE(desktop.questions.size(), 1);
        // Discard removes the recovery at startup, so the later close asks nothing more and the
        // question count stays at 1.
        QCOMPARE(store.all().size(), 0);
        QVERIFY(form->close());
        QCOMPARE(desktop.questions.size(), 1);
    }

    // Closing with nothing unsaved leaves nothing to recover.
    void cleanCloseRemovesRecovery()
    {
        WorkDir dir;
        dir.copyExampleConfigRoot();
        const RecoveryStore store(dir.file("ZOK_Keycards"));
        FakeDesktop desktop;
        auto form = startWindow(desktop);
        // A short wait gives any startup question time to appear; with an empty store, none may.
        QTest::qWait(50);
        QCOMPARE(desktop.questions.size(), 0);  // nothing to offer
        form->findChild<QListWidget *>("GeneralKitList")->setCurrentRow(0);
        form->findChild<QComboBox *>("zok_TierGeneral")->setCurrentIndex(4);
        // The edit is kept automatically within 20 s, without a save.
        QTRY_VERIFY_WITH_TIMEOUT(store.all().size() == 1, 20000);
        desktop.answers << "Cancel";
        // Cancel keeps the window open and the recovery in place; Discard then closes it and
        // removes the recovery.
        QVERIFY(!form->close());
        QCOMPARE(store.all().size(), 1);
        desktop.answers << "Discard";
        QVERIFY(form->close());
        QCOMPARE(store.all().size(), 0);
    }
};

QTEST_MAIN(EditRecoveryTest)
#include "tst_edit_recovery.moc"
