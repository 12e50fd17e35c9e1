/*
 * These tests check how the main window starts up. Each test builds a scratch working directory
 * with WorkDir and writes or copies the config files into it. It then calls createMainWindow with
 * a FakeDesktop, which records start-up errors, ordinary errors, queued answers and any file
 * rewrites. The tests cover the opening layout, how the activation switch is read at start and
 * when that file is rewritten, the message for each start-up failure, and toggling the switch.
 * They also check that the example config saves back byte for byte. Files must be in place before
 * createMainWindow, because start-up reads them.
 */
#include "app/tform2.h"
#include "config/activation.h"
#include "config/paths.h"
#include "config/textlines.h"
#include "fake_desktop.h"
#include "kits/clothing/clothing_tab.h"
#include "kits/general/general_tab.h"
#include "kits/weapons/weapon_tab.h"
#include "kits/clothing/clothing_kit.h"
#include "kits/general/general_kit.h"
#include "kits/weapons/weapon_kit.h"
#include "workdir.h"

#include <QCheckBox>
#include <QDir>
#include <QListView>
#include <QListWidget>
#include <QProgressBar>
#include <QTabWidget>
#include <QtTest>

using namespace zok;

namespace {

// Collects the text of each row in list order; a list with no rows gives an empty list.
QStringList listTexts(QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Starts from the switched-off activation lines and replaces index 4, the fifth line, where the
// switch stands in that layout.
QStringList activationWithFifthLine(const QString &fifth)
{
    QStringList lines = activationFileLines(false);
    lines[4] = fifth;
    return lines;
}

} // namespace

// Each private slot is one Qt Test case; a slot ending in _data supplies the rows for the test of
// the same name.
class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void opensOnGeneralKitsWithEveryKitListed();
    void activationSwitchAtStart_data();
    void activationSwitchAtStart();
    void activationRewriteComesBeforeTheKitFiles();
    void startupFailureShowsApplicationError_data();
    void startupFailureShowsApplicationError();
    void togglingTheSwitchRewritesTheFile();
    void failedToggleIsShownAndTheProgramGoesOn();
    void exampleConfigIsInTheEditorsOwnFormat();
};

void StartupTest::opensOnGeneralKitsWithEveryKitListed()
{
    WorkDir dir;
    dir.copyExampleConfigRoot();
    // Read before start-up so that the last check can prove start-up left the file unchanged while
    // the switch is off.
    const QByteArray activation = dir.read(paths::ActivationFile);
    FakeDesktop desktop;
    auto form = createMainWindow(desktop);
    QVERIFY(form);
    QVERIFY(desktop.startupErrors.isEmpty());

    QCOMPARE(form->size(), QSize(1073, 862));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(form->minimumSize(), form->maximumSize());
    auto *z = form->findChild<QTabWidget *>("Z");
    auto *kitTabs = form->findChild<QTabWidget *>("TabControl1");
    auto *infoTabs = form->findChild<QTabWidget *>("TabControl2");
    QCOMPARE(z->tabText(z->currentIndex()), QStringLiteral("Kit Editor"));
    QCOMPARE(kitTabs->tabText(kitTabs->currentIndex()), QStringLiteral("GeneralKits"));
    QCOMPARE(infoTabs->tabText(infoTabs->currentIndex()), QStringLiteral("HowTo"));
    QStringList kitTabTexts;
    for (int i = 0; i < kitTabs->count(); ++i)
        kitTabTexts << kitTabs->tabText(i);
    // GeneralKits is only the third tab, yet it is the current one at start.
    QCOMPARE(kitTabTexts, (QStringList{"ClothingKits", "WeaponKits", "GeneralKits", "Smol Crate Kits"}));

    QCOMPARE(listTexts(form->findChild<QListWidget *>("GeneralKitList")),
             (QStringList{"yellow0", "yellow1", "green2", "green3", "blue4", "purple5", "red6", "red7"}));
    QCOMPARE(listTexts(form->findChild<QListWidget *>("WeaponKitList")),
             (QStringList{"yellow0", "green1", "purple2", "red3"}));
    QCOMPARE(listTexts(form->findChild<QListWidget *>("ClothingKitList")),
             (QStringList{"green0", "yellow1", "blue2", "red3"}));
    // These check the loaded kit data behind the lists, not just the names shown: weapon index 2
    // is purple2 and general index 7 is red7.
    QCOMPARE(form->clothingTab().kits().size(), 4);
    QCOMPARE(form->weaponTab().kits()[2].zok_OpticType, QStringLiteral("ACOGOptic"));
    QCOMPARE(form->generalTab().kits()[7].zok_Type, QStringLiteral("Battery9V"));
    // A current row of -1 means no kit is selected at start.
    for (const char *name : {"GeneralKitList", "WeaponKitList", "ClothingKitList"})
        QCOMPARE(form->findChild<QListWidget *>(name)->currentRow(), -1);

    QCOMPARE(form->findChild<QListView *>("ItemList")->model()->rowCount(), 0);
    QVERIFY(form->findChild<QProgressBar *>("ProgressBar1")->isHidden());
    QVERIFY(!form->findChild<QCheckBox *>("zok_UseConfig")->isChecked());
    QCOMPARE(dir.read(paths::ActivationFile), activation);  // switch off: untouched
}

// Each row gives the activation file, the expected state of the check box and whether start-up
// rewrites the file. Only the plain switched-on file is rewritten.
void StartupTest::activationSwitchAtStart_data()
{
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("rewritten");
    QTest::newRow("off") << activationWithFifthLine("    \"zok_UseConfig\": 0") << false << false;
    QTest::newRow("on") << activationWithFifthLine("    \"zok_UseConfig\": 1") << true << true;
    QTest::newRow("off without a blank after the colon")
        << activationWithFifthLine("    \"zok_UseConfig\":0") << false << false;
    QStringList elsewhere = activationFileLines(false);
    // The switch is still read as off, so it is found by its key and not by its line while the
    // file parses as JSON.
    elsewhere.insert(1, QString());  // the switch now stands on the sixth line
    QTest::newRow("off on another line") << elsewhere << false << false;
    QStringList broken = elsewhere;
    broken[2].chop(1);  // no JSON any more: the fifth line decides
    QTest::newRow("no JSON: on by the fifth line, kept as it is") << broken << true << false;
    QStringList extra = activationFileLines(true);
    extra.insert(1, "    \"zok_Note\": \"keep me\",");
    // This is the switched-on layout with an extra key, so the box is checked but the file stays
    // as it was.
    QTest::newRow("on with a key the editor does not write, kept") << extra << true << false;
}

void StartupTest::activationSwitchAtStart()
{
    QFETCH(QStringList, file);
    QFETCH(bool, checked);
    QFETCH(bool, rewritten);
    WorkDir dir;
    dir.writeEmptyConfigRoot();
    // crlf joins the lines with CRLF, and the replace turns them into LF endings. Any rewrite
    // therefore shows up as a change of bytes.
    dir.write(paths::ActivationFile, crlf(file).replace("\r\n", "\n"));
    const QByteArray before = dir.read(paths::ActivationFile);
    FakeDesktop desktop;
    auto form = createMainWindow(desktop);
    QVERIFY(form);
    QCOMPARE(form->findChild<QCheckBox *>("zok_UseConfig")->isChecked(), checked);
    if (rewritten) {
        const QByteArray after = dir.read(paths::ActivationFile);
        // A rewrite gives the editor's own switched-on text with CRLF endings, at a fixed size of
        // 497 bytes.
        QCOMPARE(after, crlf(activationFileLines(true)));
        QCOMPARE(after.size(), 497);
    } else {
        QCOMPARE(dir.read(paths::ActivationFile), before);
    }
}

// Only the activation file exists, switched on, so start-up fails for want of the weapon kit file.
// The activation file has been rewritten all the same, which shows the rewrite happens first.
void StartupTest::activationRewriteComesBeforeTheKitFiles()
{
    WorkDir dir;
    dir.writeLines(paths::ActivationFile, activationWithFifthLine("    \"zok_UseConfig\": 1"));
    FakeDesktop desktop;
    QVERIFY(!createMainWindow(desktop));
    QCOMPARE(dir.read(paths::ActivationFile), crlf(activationFileLines(true)));
    // value(0) gives an empty string when no error was recorded, so the check fails instead of
    // indexing out of range.
    QVERIFY(desktop.startupErrors.value(0).contains("KeyCard_Weapons_Config.JSON"));
}

// broken picks the damage to do. A non-empty unopened replaces message with the "Cannot open file"
// text for that path. named is the file every message quotes, and after is a tail in which @
// stands for the current directory.
void StartupTest::startupFailureShowsApplicationError_data()
{
    QTest::addColumn<QString>("broken");
    QTest::addColumn<QString>("unopened");  // the file the open failure names, if any
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("named");     // the file every start-up error names
    QTest::addColumn<QString>("after");     // what follows the file's name, if anything
    QTest::newRow("no config root") << "root" << paths::ActivationFile << "" << paths::ActivationFile
                                    << "There is no ZOK_Keycards folder in \"@\"";
    QTest::newRow("activation file of four lines")
        << "short" << "" << "List index out of bounds (4)" << paths::ActivationFile
        << ": the file ends before line 5";
    // Each of these rows removes the files named by '+'. The error names only the first one read,
    // so these rows set the read order: weapons, then general, then clothing.
    QTest::newRow("weapon file missing, the first kit file read")
        << "weapons+general+clothing" << paths::WeaponKitFile << "" << paths::WeaponKitFile << "";
    QTest::newRow("general file missing, read second")
        << "general+clothing" << paths::GeneralKitFile << "" << paths::GeneralKitFile << "";
    QTest::newRow("clothing file missing")
        << "clothing" << paths::ClothingKitFile << "" << paths::ClothingKitFile << "";
    // The general kit file has five lines and opens an entry it never finishes, so reading stops
    // at index 5.
    QTest::newRow("general kit marker too close to the end")
        << "cutoff" << "" << "List index out of bounds (5)" << paths::GeneralKitFile
        << ": the file ends before line 6";
    QTest::newRow("switched-on activation cannot be rewritten")
        << "rewrite" << "" << "Cannot create file" << paths::ActivationFile << "";
}

void StartupTest::startupFailureShowsApplicationError()
{
    QFETCH(QString, broken);
    QFETCH(QString, unopened);
    QFETCH(QString, message);
    QFETCH(QString, named);
    QFETCH(QString, after);
    WorkDir dir;
    // The open-failure text is built first, so it overrides the message column for that row.
    if (!unopened.isEmpty())
        message = QStringLiteral("Cannot open file \"%1\". ").arg(fullPath(unopened));
    // An empty but complete config root comes first, so each row breaks just one thing.
    dir.writeEmptyConfigRoot();
    if (broken == "root") {
        // Removing the root also removes the activation file, so the error names that file and the
        // folder.
        QDir(dir.file(paths::ConfigRoot)).removeRecursively();
    } else if (broken == "short") {
        // Keeps only the first four lines, dropping the fifth line where the switch stands.
        dir.writeLines(paths::ActivationFile, activationFileLines(false).mid(0, 4));
    } else if (broken == "cutoff") {
        dir.writeLines(paths::GeneralKitFile,
                       {"{", "\"m_ZOKConfig_Loot\": [", "        {",
                        "            \"zok_Tier\": \"red\",", "            \"zok_Category\": \"food\","});
    } else if (broken == "rewrite") {
        // On, in another line ending: start-up rewrites it, and that fails.
        dir.write(paths::ActivationFile, activationFileLines(true).join('\n').toUtf8());
        // The hook is called with each path being saved and returns true to make that save fail.
        // Here it matches only the activation file.
        testing::setInterruptSave([](const QString &path) {
            return path.endsWith(QStringLiteral("@Config_Description_and_Activation.JSON"));
        });
    } else {
        // The names are split on '+' and each one deletes its kit file; any name other than
        // weapons or general means clothing.
        for (const QString &kind : broken.split('+')) {
            const QString path = kind == "weapons" ? paths::WeaponKitFile
                : kind == "general"                ? paths::GeneralKitFile
                                                   : paths::ClothingKitFile;
            QFile::remove(dir.file(path));
        }
    }
    FakeDesktop desktop;
    auto form = createMainWindow(desktop);
    // The hook is reset right after start-up and before any QVERIFY. A failed check returns early
    // and would otherwise leave the hook set for later tests.
    testing::setInterruptSave(nullptr);
    QVERIFY(!form);
    // A start-up failure gives exactly one start-up error and nothing in desktop.errors, which is
    // checked at the end.
    QCOMPARE(desktop.startupErrors.size(), 1);
    const QString &shown = desktop.startupErrors[0];
    QVERIFY2(shown.startsWith(message), qPrintable(shown));
    const QString quoted = QStringLiteral("\"%1\"").arg(fullPath(named));
    QVERIFY2(shown.contains(quoted), qPrintable(shown));
    // replace changes after in place. An empty after is contained in any string, so such rows
    // check nothing here.
    QVERIFY2(shown.contains(after.replace("@", QDir::currentPath())), qPrintable(shown));
    QVERIFY(desktop.errors.isEmpty());
}

void StartupTest::togglingTheSwitchRewritesTheFile()
{
    WorkDir dir;
    dir.writeEmptyConfigRoot();
    FakeDesktop desktop;
    auto form = createMainWindow(desktop);
    QVERIFY(form);
    // The window is shown so that the simulated mouse clicks reach the check box.
    form->show();
    auto *box = form->findChild<QCheckBox *>("zok_UseConfig");
    // The click lands six pixels in from the left at half height, where the box's indicator sits.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    QVERIFY(box->isChecked());
    QCOMPARE(dir.read(paths::ActivationFile), crlf(activationFileLines(true)));
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    QVERIFY(!box->isChecked());
    QCOMPARE(dir.read(paths::ActivationFile), crlf(activationFileLines(false)));
    // Switching off writes a file of the same size as the switched-on one.
    QCOMPARE(dir.read(paths::ActivationFile).size(), 497);
}

void StartupTest::failedToggleIsShownAndTheProgramGoesOn()
{
    WorkDir dir;
    dir.writeEmptyConfigRoot();
    FakeDesktop desktop;
    auto form = createMainWindow(desktop);
    QVERIFY(form);
    // Removing the folder that holds the activation file makes the write fail.
    QDir(dir.file("ZOK_Keycards/Loot/Other")).removeRecursively();
    // The file is gone: the write asks first, and is told to go on.
    desktop.answers << "Overwrite" << "Overwrite";
    auto *box = form->findChild<QCheckBox *>("zok_UseConfig");
    box->setChecked(true);
    // One error box is shown, naming the activation file's full path and ending in a full stop.
    QCOMPARE(desktop.errors.size(), 1);
    QVERIFY(desktop.errors[0].startsWith(
        QStringLiteral("Cannot create file \"%1\". ").arg(fullPath(paths::ActivationFile))));
    QVERIFY(desktop.errors[0].endsWith('.'));
    // The box tells what the file says, not what failed to be written.
    QVERIFY(!box->isChecked());
    // No partial file is left behind after the failed write.
    QVERIFY(!dir.exists(paths::ActivationFile));
    // Still running: the next toggle works once the folder is back.
    QDir().mkpath(dir.file("ZOK_Keycards/Loot/Other"));
    box->setChecked(true);
    // The same box works once the folder exists again, so the earlier failure left the program
    // able to go on.
    QCOMPARE(dir.read(paths::ActivationFile), crlf(activationFileLines(true)));
    QVERIFY(box->isChecked());
}

// Loads the example config, saves each kit file through its own tab and compares the bytes with
// the original.
void StartupTest::exampleConfigIsInTheEditorsOwnFormat()
{
    WorkDir dir;
    dir.copyExampleConfigRoot();
    FakeDesktop desktop;
    auto form = createMainWindow(desktop);
    QVERIFY(form);
    // Written back unchanged by the editor's own writers, byte for byte.
    for (const QString &path : {paths::ClothingKitFile, paths::WeaponKitFile, paths::GeneralKitFile}) {
        const QByteArray original = dir.read(path);
        if (path == paths::ClothingKitFile)
            form->clothingTab().SaveClothingKits(true);
        else if (path == paths::WeaponKitFile)
            form->weaponTab().SaveWeaponKits(true);
        else
            form->generalTab().SaveGeneralKits(true);
        QCOMPARE(dir.read(path), original);
    }
    // The example activation file matches the editor's switched-off output with CRLF endings.
    QCOMPARE(dir.read(paths::ActivationFile), crlf(activationFileLines(false)));
}

// The Q_OBJECT class is declared in this .cpp file, so the moc output has to be included here.
QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
