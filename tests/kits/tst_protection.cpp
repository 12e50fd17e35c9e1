// Files the editor cannot write back whole, driven through the real window:
// the notice on the tab, the question before a write, the conversion and its
// backup; and the same check without a window.
#include "app/config_check.h"
#include "app/desktop.h"
#include "app/tform2.h"
#include "config/activation.h"
#include "config/backup.h"
#include "config/paths.h"
#include "kits/smol/smol_tab.h"
#include "test_window.h"
#include "workdir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <sys/stat.h>

using namespace zok;

namespace {

const QByteArray CompactGeneral = crlf(
    {"{", "\"m_ZOKConfig_Loot\": [",
     "{\"zok_Tier\":\"green\",\"zok_Category\":\"food\",\"zok_Type\":\"Apple\"},",
     "{\"zok_Tier\":\"red\",\"zok_Category\":\"drink\",\"zok_Type\":\"Cola\"},",
     "{\"zok_Tier\":\"blue\",\"zok_Category\":\"misc\",\"zok_Type\":\"Rope\"}", "]", "}"});

// Compares files by meaning, not layout. A parse failure yields an empty object, so this is only
// useful on bytes that parse.
QJsonObject json(const QByteArray &bytes) { return QJsonDocument::fromJson(bytes).object(); }

// The window on an empty config root; each test writes its files over it.
struct Window : TestWindow {
    Window() : TestWindow(EmptyRoot) {}
    // find must locate a QPushButton with this object name before it is clicked.
    void press(const QString &name) const { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
};

} // namespace

class ProtectionTest : public QObject {
    Q_OBJECT
private slots:
    void protectedKitFileAsksAndConverts();
    void realQuestionBoxKeys_data();
    void realQuestionBoxKeys();
    void protectedSmolFileAsksAndConverts();
    void smolFileThatCannotBeOpenedIsNeverEmptied();
    void protectedActivationFileIsNotRewritten();
    void checkWithoutWindow();
    void checkNamesUnreadableFiles_data();
    void checkNamesUnreadableFiles();
};

void ProtectionTest::protectedKitFileAsksAndConverts()
{
    Window w;
    w.dir.write(paths::GeneralKitFile, CompactGeneral);
    w.start(2);

    // Start-up goes on, and says which file is protected and why.
    const QString reason = "KeyCard_General_Config.JSON holds 3 kits; 0 could be read (line 3)";
    // Start-up reports exactly one message, only for the file it could not read back.
    QCOMPARE(w.desktop.messages.size(), 1);
    QVERIFY2(w.desktop.messages[0].contains(reason), qPrintable(w.desktop.messages[0]));
    QLabel *notice = w.find<QLabel>("GeneralNotice");
    QVERIFY(notice->isVisible());
    QVERIFY2(notice->toolTip().contains(reason), qPrintable(notice->toolTip()));
    // isVisibleTo on the form checks that the clothing notice is hidden in its own right, not just
    // because its tab is not shown.
    QVERIFY(!w.find<QLabel>("ClothingNotice")->isVisibleTo(w.form.get()));

    // Save and Add ask; the escape answer (Cancel) writes nothing.
    for (const char *button : {"Button13", "Button12"}) {
        w.press(button);
        QCOMPARE(w.dir.read(paths::GeneralKitFile), CompactGeneral);
    }
    // Each of the two presses asks once.
    QCOMPARE(w.desktop.questions.size(), 2);
    const Question q = w.desktop.questions.first();
    QCOMPARE(q.buttons, (QStringList{"Cancel", "&Convert"}));
    // Cancel at index 0 is both the default and the escape answer, so Enter and Escape never
    // convert. realQuestionBoxKeys checks this on the real box.
    QCOMPARE(q.defaultButton, 0);
    QCOMPARE(q.escapeButton, 0);
    QVERIFY(q.text.contains(reason));
    // Declining must not leave a backup either.
    QVERIFY(backupsOf(paths::GeneralKitFile).isEmpty());

    // Convert: the original kept as a backup, the file in the editor's
    // layout with the same meaning, and the Save goes on.
    w.desktop.answers << "Convert";
    w.press("Button13");
    QVERIFY(w.desktop.errors.isEmpty());
    // The original is the oldest backup; the Save after the conversion
    // kept the converted file too.
    const QStringList backups = backupsOf(paths::GeneralKitFile);
    QCOMPARE(backups.size(), 2);
    // backups[0] is taken as the oldest, so this relies on backupsOf listing oldest first.
    QCOMPARE(w.dir.read(backups[0]), CompactGeneral);
    QCOMPARE(json(w.dir.read(paths::GeneralKitFile)), json(CompactGeneral));
    // The rewritten file uses the editor's layout: twelve spaces of indent and a space after the
    // colon, unlike the compact input.
    QVERIFY(w.dir.read(paths::GeneralKitFile).contains("            \"zok_Type\": \"Rope\""));
    // All 3 kits now load, against 0 before the conversion.
    QCOMPARE(w.find<QListWidget>("GeneralKitList")->count(), 3);
    QVERIFY(!notice->isVisible());
    // The Convert press added the third question.
    QCOMPARE(w.desktop.questions.size(), 3);
    w.press("Button13");
    QCOMPARE(w.desktop.questions.size(), 3);  // no more questions
}

void ProtectionTest::realQuestionBoxKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // The answer is the index of the chosen button: 0 for Cancel, 1 for Convert.
    QTest::addColumn<int>("answer");
    QTest::newRow("Escape cancels") << int(Qt::Key_Escape) << int(Qt::NoModifier) << 0;
    QTest::newRow("Enter cancels") << int(Qt::Key_Return) << int(Qt::NoModifier) << 0;
    QTest::newRow("Alt+C converts") << int(Qt::Key_C) << int(Qt::AltModifier) << 1;
}

// The production box: its keys, pressed on the box itself.
void ProtectionTest::realQuestionBoxKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, answer);
    QtDesktop desktop;
    // Same buttons, default and escape as the question in protectedKitFileAsksAndConverts, so this
    // checks the keys that question really gets.
    Question q{"Protected file", "text", {"Cancel", "&Convert"}, 0, 0};
    bool pressed = false;
    // ask blocks in the box's modal loop, so the keys are sent from a zero-delay timer that runs
    // once that loop is going.
    QTimer::singleShot(0, [&] {
        QWidget *box = QApplication::activeModalWidget();
        // With no modal box nothing is pressed, and pressed stays false, so the check after ask
        // fails.
        if (!box)
            return;
        // Mnemonics act in the active window only.
        QApplication::setActiveWindow(box);
        // Alt+C should fire the "&Convert" mnemonic; plain Return should take the default button.
        QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        pressed = true;
        // A key that did nothing must fail the test, not hang it.
        QTimer::singleShot(200, box, [box] { static_cast<QDialog *>(box)->done(-1); });
    });
    QCOMPARE(desktop.ask(nullptr, q), answer);
    QVERIFY(pressed);
}

void ProtectionTest::protectedSmolFileAsksAndConverts()
{
    Window w;
    SmolCrate crate;
    crate.colour = "Green";
    crate.weaponCount = "3";
    crate.kits << TSmolWeaponKit{};
    crate.kits[0].zok_TheChosenOne = "AKM";
    // lootSets[1] is shown in the list named zok_SpawnLootSet2Items, checked to hold 1 entry after
    // the conversion.
    crate.lootSets[1].entries = QStringList{"Rag"};
    QStringList lines = writeSmolCrate(crate, false);
    for (QString &l : lines)
        l.replace("\": ", "\":");
    const QByteArray compact = crlf(lines);
    w.dir.write(paths::smolCrateFile("Green"), compact);
    w.start(3);
    w.find<QComboBox>("SmolWeaponCrateColor")->setCurrentIndex(1);
    QVERIFY(w.find<QLabel>("SmolNotice")->isVisible());
    // Button2 saves the crate; with no answer queued, the question is declined and the file stays
    // byte for byte.
    w.press("Button2");
    QCOMPARE(w.desktop.questions.size(), 1);
    QCOMPARE(w.dir.read(paths::smolCrateFile("Green")), compact);
    w.desktop.answers << "Convert";
    w.press("Button2");
    QVERIFY(w.desktop.errors.isEmpty());
    // After Convert the file is exactly what writeSmolCrate produces with the spaces kept.
    QCOMPARE(w.dir.read(paths::smolCrateFile("Green")), crlf(writeSmolCrate(crate, false)));
    // value(0) gives an empty path when there is no backup, so a missing backup fails the
    // comparison instead of indexing out of range.
    QCOMPARE(w.dir.read(backupsOf(paths::smolCrateFile("Green")).value(0)), compact);
    QCOMPARE(w.find<QListWidget>("zok_SpawnLootSet2Items")->count(), 1);
    QVERIFY(!w.find<QLabel>("SmolNotice")->isVisible());
}

// A colour file that is there but cannot be opened is never replaced by an
// empty crate; a missing one may still be created.
void ProtectionTest::smolFileThatCannotBeOpenedIsNeverEmptied()
{
    Window w;
    // A directory at the crate's path exists but cannot be opened as a file.
    QVERIFY(QDir().mkpath(w.dir.file(paths::smolCrateFile("Red"))));  // not a file
    w.start(3);
    w.find<QComboBox>("SmolWeaponCrateColor")->setCurrentIndex(4);
    // Switching to the colour whose path is the folder reports one error.
    QCOMPARE(w.desktop.errors.size(), 1);
    for (const char *button : {"Button1", "Button2"})
        w.press(button);
    // Add (Button1) and Save (Button2) each show the message and write nothing, so the folder is
    // never replaced.
    QCOMPARE(w.desktop.messages, (QStringList{SmolReadInPartMessage, SmolReadInPartMessage}));
    QVERIFY(QFileInfo(w.dir.file(paths::smolCrateFile("Red"))).isDir());

    w.find<QComboBox>("SmolWeaponCrateColor")->setCurrentIndex(0);  // missing yellow
    w.press("Button1");
    // Creating the missing file adds no message.
    QCOMPARE(w.desktop.messages.size(), 2);
    QVERIFY(w.dir.exists(paths::smolCrateFile("Yellow")));
}

void ProtectionTest::protectedActivationFileIsNotRewritten()
{
    Window w;
    QStringList lines = activationFileLines(true);
    // An extra key right after the opening brace makes the file one the editor would not write
    // back whole.
    lines.insert(1, "    \"zok_Note\": \"keep me\",");
    w.dir.writeLines(paths::ActivationFile, lines);
    const QByteArray before = w.dir.read(paths::ActivationFile);
    w.start(3);
    QCheckBox *box = w.find<QCheckBox>("zok_UseConfig");
    QVERIFY(box->isChecked());
    // Loading alone must not rewrite it.
    QCOMPARE(w.dir.read(paths::ActivationFile), before);
    QVERIFY(w.find<QLabel>("SmolNotice")->isVisible());

    // No answer is queued, so the question is declined.
    QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(w.desktop.questions.size(), 1);
    QVERIFY(box->isChecked());  // the box tells what the file still says
    QCOMPARE(w.dir.read(paths::ActivationFile), before);
}

void ProtectionTest::checkWithoutWindow()
{
    WorkDir dir;
    dir.copyExampleConfigRoot();
    QStringList names = QDir(dir.file(paths::ConfigRoot)).entryList(QDir::Files);
    QString out;
    QTextStream stream(&out);
    // The example root has 9 checked files, each reported ok, plus one summary line. Exit code 0
    // means nothing was found.
    QCOMPARE(runConfigCheck(dir.path(), stream), 0);
    // trimmed drops the final newline so split gives no empty last line.
    const QStringList lines = out.trimmed().split('\n');
    QCOMPARE(lines.size(), 10);
    for (int i = 0; i < 9; ++i)
        QVERIFY2(lines[i].endsWith(": ok"), qPrintable(lines[i]));
    QCOMPARE(lines.last(), QString("9 files checked: 9 ok, 0 protected, 0 unreadable"));

    dir.write(paths::GeneralKitFile, CompactGeneral);
    const QByteArray activation = dir.read(paths::ActivationFile);
    out.clear();
    // One protected file turns the exit code to 1.
    QCOMPARE(runConfigCheck(dir.path(), stream), 1);
    QVERIFY2(out.contains("ZOK_Keycards/Loot/General/KeyCard_General_Config.JSON: protected: "
                          "KeyCard_General_Config.JSON holds 3 kits; 0 could be read (line 3)\n"),
             qPrintable(out));
    // The check only reads: the protected file, the activation file and the backup folder are all
    // left as they were.
    QCOMPARE(dir.read(paths::GeneralKitFile), CompactGeneral);
    QCOMPARE(dir.read(paths::ActivationFile), activation);
    QVERIFY(!dir.exists(paths::BackupRoot));

    WorkDir empty;
    out.clear();
    // A working directory with no config gives exit code 2.
    QCOMPARE(runConfigCheck(empty.path(), stream), 2);
}

void ProtectionTest::checkNamesUnreadableFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("make");  // what the file is made into
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing kit file") << paths::ClothingKitFile << "missing" << "no such file";
    QTest::newRow("folder in place of a kit file")
        << paths::WeaponKitFile << "folder" << "a folder, not a file";
    QTest::newRow("named pipe in place of a kit file")
        << paths::GeneralKitFile << "fifo" << "a named pipe, not a file";
    QTest::newRow("kit file without read permission")
        << paths::ClothingKitFile << "unpermitted" << "Permission denied";
    QTest::newRow("missing activation file") << paths::ActivationFile << "missing" << "no such file";
    QTest::newRow("folder in place of a smol crate file")
        << paths::smolCrateFile(SmolCrateColours[0]) << "folder" << "a folder, not a file";
}

void ProtectionTest::checkNamesUnreadableFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, make);
    QFETCH(QString, reason);
    WorkDir dir;
    dir.copyExampleConfigRoot();
    const QString full = dir.file(file);
    // Every case but "unpermitted" removes the file first; "missing" stops there.
    if (make != "unpermitted")
        QVERIFY(QFile::remove(full));
    if (make == "folder") {
        QVERIFY(QDir().mkpath(full));
    } else if (make == "fifo") {
        // mkfifo returns 0 on success. The check has to name the pipe as unreadable rather than
        // read from it.
        QCOMPARE(::mkfifo(QFile::encodeName(full).constData(), 0600), 0);
    } else if (make == "unpermitted") {
        // Only owner-write is left, so opening for reading should be refused.
        QVERIFY(QFile::setPermissions(full, QFileDevice::WriteOwner));
        // If the read still works, the expected "Permission denied" cannot occur, so the row is
        // skipped.
        if (QFile(full).open(QIODevice::ReadOnly))
            QSKIP("this user reads files whatever their permission bits (root)");
    }
    QString out;
    QTextStream stream(&out);
    QCOMPARE(runConfigCheck(dir.path(), stream), 1);
    const QStringList lines = out.trimmed().split('\n');
    QCOMPARE(lines.size(), 10);
    // The paths are written with backslashes but reported with slashes, e.g.
    // "ZOK_Keycards\Loot\General\..." is matched as "ZOK_Keycards/Loot/General/...".
    const QString expected = QString(file).replace('\\', '/') + ": unreadable: " + reason;
    QVERIFY2(lines.contains(expected), qPrintable(out));
    // The other 8 files stay ok, and the unreadable one is never counted as protected.
    QCOMPARE(lines.filter(": ok").size(), 8);
    QVERIFY2(!out.contains("protected:"), qPrintable(out));
    QCOMPARE(lines.last(), QString("9 files checked: 8 ok, 0 protected, 1 unreadable"));
}

QTEST_MAIN(ProtectionTest)
#include "tst_protection.moc"
