// Edits are never lost: undo and redo of every kind of edit with the
// modified mark following, the questions before edits are dropped, changes
// made by other programs, backups of every write, and the guards against
// stray wheel turns. Driven through the real window on the example config.
#include "app/tform2.h"
#include "catalogue/catalogue_model.h"
#include "catalogue/catalogue_panel.h"
#include "config/backup.h"
#include "config/paths.h"
#include "fake_desktop.h"
#include "kits/clothing/clothing_tab.h"
#include "kits/general/general_tab.h"
#include "kits/smol/smol_tab.h"
#include "kits/weapons/weapon_tab.h"
#include "example_window.h"
#include "workdir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QWheelEvent>
#include <QtTest>
#include <cstdio>

using namespace zok;

namespace {

// The kinds of edit Editor::edit performs. The data rows store them as int and cast them back.
enum Edit {
    ClothingFill, ClothingClear, ClothingTier, WeaponFill, WeaponCategory, GeneralTier,
    GeneralCategory, GeneralClear, SmolFill, SmolSpareTyped, SmolSetting, LootSetAdd,
    LootSetFill, LootSetRemove
};

// Config paths relative to the work folder, indexed by tab: clothing, weapons, general, then the
// crate file for the yellow colour that the smol tab opens on.
const char *const Files[] = {"ZOK_Keycards\\Loot\\Clothing\\KeyCard_Clothing_Config.JSON",
                             "ZOK_Keycards\\Loot\\Weapons\\KeyCard_Weapons_Config.JSON",
                             "ZOK_Keycards\\Loot\\General\\KeyCard_General_Config.JSON",
                             "ZOK_Keycards\\Loot\\Other\\Smol_Yellow_Config.JSON"};
// Tab captions without the " *" mark; unmarked compares against them exactly.
const char *const TabNames[] = {"ClothingKits", "WeaponKits", "GeneralKits", "Smol Crate Kits"};
const char *const Lists[] = {"ClothingKitList", "WeaponKitList", "GeneralKitList", "SmolWeaponKitList"};
// Save buttons by tab index. AddButtons has only three entries, so it is indexed only with tabs 0
// to 2.
const char *const SaveButtons[] = {"Button14", "Button16", "Button13", "Button2"};
const char *const AddButtons[] = {"AddClothingKit", "Button15", "Button12"};
const char *const Notices[] = {"ClothingNotice", "WeaponNotice", "GeneralNotice", "SmolNotice"};

// Copies every file under from, hidden ones too, to the same relative place under to, creating
// folders as needed. It returns false at the first folder or copy that fails, and since
// QFile::copy does not overwrite, the target files must not exist yet.
bool copyFolder(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // The relative part is source after the length of from. For example, from /w/old and
        // source /w/old/Loot/a.json add /Loot/a.json to to.
        const QString target = to + source.mid(from.size());
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(source, target))
            return false;
    }
    return true;
}

// An ExampleWindow opened on one tab, with shortcuts for that tab's list, file, undo keys and
// document state. tab(), form, dir and desktop come from ExampleWindow.
struct Editor : ExampleWindow {
    using ExampleWindow::ExampleWindow;

    QString tabText() const { return form->frame().TabControl1->tabText(tab()); }
    QListWidget *list() const { return find<QListWidget>(Lists[tab()]); }
    void selectKit(int row) const { clickRow(list(), row); }
    // Keys go to the form itself, so the window's shortcuts act rather than those of whichever
    // control has focus.
    void keys(Qt::Key key, Qt::KeyboardModifiers mods) const { QTest::keyClick(form.get(), key, mods); }
    void undo() const { keys(Qt::Key_Z, Qt::ControlModifier); }
    // Redo is Ctrl+Shift+Z; undoRedoEveryEdit checks Ctrl+Y as well.
    void redo() const { keys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }
    // Raw bytes of the shown tab's file as it is on disk now, used to prove that nothing was
    // written.
    QByteArray file() const { return dir.read(Files[tab()]); }

    // Everything the shown tab's document holds, as a write would put it.
    QStringList state() const
    {
        switch (tab()) {
        // The state is compared as lines, so a test can change one line, as
        // changedOnDiskBeforeAWrite does, and write the result back with crlf.
        case 0: return writeKits(form->clothingTab().kits(), clothingKitFormat(), false);
        case 1: return writeKits(form->weaponTab().kits(), weaponKitFormat(), false);
        case 2: return writeKits(form->generalTab().kits(), generalKitFormat(), false);
        default: return writeSmolCrate(form->smolTab().document().crate(), false);
        }
    }
    // Both marks must be set: the caption ends in " *", and the window's modified flag, which the
    // [*] in the title shows, is on.
    bool marked() const { return tabText().endsWith(" *") && form->isWindowModified(); }
    // An exact caption match, so any leftover mark or changed caption fails.
    bool unmarked() const { return tabText() == TabNames[tab()] && !form->isWindowModified(); }

    // Makes one edit through the widgets, as a user would. SmolSetting and the loot set cases
    // select no kit and act on whatever the tab shows.
    void edit(Edit e) const
    {
        switch (e) {
        case ClothingFill:
        case WeaponFill:
            selectKit(1);
            // The catalogue entry is chosen before the slot is clicked, which is the order that
            // fills the slot.
            chooseEntry(0);
            click(e == ClothingFill ? "zok_Helm" : "zok_Magazine");
            break;
        case ClothingClear:
            selectKit(0);
            click("Image4");
            break;
        case ClothingTier:
        case GeneralTier:
            selectKit(1);
            // Index 4 must differ from kit 1's current tier, since undoRedoEveryEdit requires the
            // state to change.
            find<QComboBox>(e == ClothingTier ? "zok_Tier" : "zok_TierGeneral")->setCurrentIndex(4);
            break;
        case WeaponCategory: {
            selectKit(0);
            QComboBox *category = find<QComboBox>("zok_WeaponCategory");
            // Switches between the first two categories, so the index changes whatever kit 0
            // holds.
            category->setCurrentIndex(category->currentIndex() == 1 ? 0 : 1);
            break;
        }
        case GeneralCategory:
            selectKit(2);
            find<QComboBox>("zok_Category")->setCurrentIndex(7);
            break;
        case GeneralClear:
            selectKit(3);
            click("Image24");
            break;
        case SmolFill: {
            selectKit(1);
            chooseEntry(1);
            QWidget *slot = find<QWidget>("zok_SmolOpticType");
            // The smol slot is filled by a double click, not a single click.
            QTest::mouseDClick(slot, Qt::LeftButton);
            break;
        }
        case SmolSpareTyped: {
            selectKit(0);
            QLineEdit *count = find<QLineEdit>("zok_SpareMagCount");
            // The field is focused and its text selected so the typed 17 replaces the count; focus
            // then moves to the form to end the typing.
            count->setFocus();
            count->selectAll();
            QTest::keyClicks(count, "17");  // two keystrokes, one step
            form->setFocus();
            break;
        }
        case SmolSetting:
            click("zok_RandomizeWeapons");
            break;
        case LootSetAdd:
            click("Button4");
            break;
        case LootSetFill: {
            chooseEntry(0);
            QListWidget *items = find<QListWidget>("zok_SpawnLootSet1Items");
            // Clicks the centre of the second row of the first loot set's list, on the viewport,
            // where item clicks arrive.
            QTest::mouseClick(items->viewport(), Qt::LeftButton, {},
                              items->visualItemRect(items->item(1)).center());
            break;
        }
        case LootSetRemove: {
            QListWidget *items = find<QListWidget>("zok_SpawnLootSet1Items");
            QTest::mouseClick(items->viewport(), Qt::LeftButton, {},
                              items->visualItemRect(items->item(0)).center());
            // The first entry is selected before Button5 is clicked, so the removal has a row to
            // act on.
            click("Button5");
            break;
        }
        }
    }
};

} // namespace

class EditsTest : public QObject {
    Q_OBJECT
private slots:
    void undoRedoEveryEdit_data();
    void undoRedoEveryEdit();
    void titleNamesTheConfigRoot();
    void closeAsksWithEdits_data();
    void closeAsksWithEdits();
    void colourSwitchAsksWithEdits_data();
    void colourSwitchAsksWithEdits();
    void changedOnDiskBeforeAWrite_data();
    void changedOnDiskBeforeAWrite();
    void changedOnDiskWhileIdleIsReadAgain();
    void watchedAgainWhenTheFileComesBack_data();
    void watchedAgainWhenTheFileComesBack();
    void readAgainShowsNoKitBeforeIt_data();
    void readAgainShowsNoKitBeforeIt();
    void everyWriteKeepsABackup();
    void noBackupNoWrite();
    void wheelNeedsFocus();
    void ctrlSSaves();
};

// Each row pairs a tab with an edit made on that tab; the edit is stored as an int and cast back
// to Edit.
void EditsTest::undoRedoEveryEdit_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("edit");
    QTest::newRow("clothing slot filled") << 0 << int(ClothingFill);
    QTest::newRow("clothing slot cleared") << 0 << int(ClothingClear);
    QTest::newRow("clothing tier picked") << 0 << int(ClothingTier);
    QTest::newRow("weapon slot filled") << 1 << int(WeaponFill);
    QTest::newRow("weapon category picked") << 1 << int(WeaponCategory);
    QTest::newRow("general tier picked") << 2 << int(GeneralTier);
    QTest::newRow("general category picked") << 2 << int(GeneralCategory);
    QTest::newRow("general slot cleared") << 2 << int(GeneralClear);
    QTest::newRow("smol slot filled") << 3 << int(SmolFill);
    QTest::newRow("smol spare count typed") << 3 << int(SmolSpareTyped);
    QTest::newRow("smol crate setting") << 3 << int(SmolSetting);
    QTest::newRow("loot set entry added") << 3 << int(LootSetAdd);
    QTest::newRow("loot set entry filled") << 3 << int(LootSetFill);
    QTest::newRow("loot set entry removed") << 3 << int(LootSetRemove);
}

// The edit must change the state and mark the tab. Undo must restore the state and clear both
// marks, and redo must bring both back; after one more undo, Ctrl+Y must redo as well. Nothing may
// reach the file, and no error may be shown.
void EditsTest::undoRedoEveryEdit()
{
    QFETCH(int, tab);
    QFETCH(int, edit);
    Editor e(tab);
    const QStringList before = e.state();
    const QByteArray file = e.file();
    QVERIFY(e.unmarked());

    e.edit(Edit(edit));
    const QStringList after = e.state();
    QVERIFY(after != before);
    QVERIFY2(e.marked(), qPrintable(e.tabText()));

    e.undo();
    QCOMPARE(e.state(), before);
    QVERIFY2(e.unmarked(), qPrintable(e.tabText()));
    e.redo();
    QCOMPARE(e.state(), after);
    QVERIFY(e.marked());
    e.undo();
    e.keys(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(e.state(), after);
    QCOMPARE(e.file(), file);  // nothing written by an edit or its undo
    QVERIFY(e.desktop.errors.isEmpty());
}

void EditsTest::titleNamesTheConfigRoot()
{
    Editor e(0);
    // The title holds the ZOK_Keycards path with native separators and ends in [*], which Qt
    // replaces with the modified mark.
    QVERIFY2(e.form->windowTitle().contains(QDir::toNativeSeparators(e.dir.file("ZOK_Keycards"))),
             qPrintable(e.form->windowTitle()));
    QVERIFY(e.form->windowTitle().endsWith("[*]"));
}

void EditsTest::closeAsksWithEdits_data()
{
    // answer is the button the desktop double presses; an empty answer queues nothing, for the
    // case where no question may be asked.
    QTest::addColumn<bool>("edited");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("written");
    QTest::newRow("no edits: no question") << false << "" << true << false;
    QTest::newRow("Cancel stays open") << true << "Cancel" << false << false;
    QTest::newRow("Discard closes") << true << "Discard" << true << false;
    QTest::newRow("Save All writes and closes") << true << "Save All" << true << true;
}

void EditsTest::closeAsksWithEdits()
{
    QFETCH(bool, edited);
    QFETCH(QString, answer);
    QFETCH(bool, closed);
    QFETCH(bool, written);
    Editor e(0);
    const QByteArray file = e.file();
    if (edited)
        e.edit(ClothingFill);
    const QStringList held = e.state();
    if (!answer.isEmpty())
        e.desktop.answers << answer;
    QCOMPARE(e.form->close(), closed);
    QCOMPARE(e.desktop.questions.size(), edited ? 1 : 0);
    if (edited) {
        QCOMPARE(e.desktop.questions[0].buttons, (QStringList{"Save &All", "&Discard", "Cancel"}));
        // Escape maps to button 2, Cancel, so dismissing the question keeps the edits.
        QCOMPARE(e.desktop.questions[0].escapeButton, 2);
        QVERIFY(e.desktop.questions[0].text.contains("KeyCard_Clothing_Config.JSON"));
    }
    if (written)
        QCOMPARE(e.file(), crlf(held));
    else
        QCOMPARE(e.file(), file);
    if (!closed)
        QCOMPARE(e.state(), held);
}

void EditsTest::colourSwitchAsksWithEdits_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("Save") << "Save";
    QTest::newRow("Discard") << "Discard";
    QTest::newRow("Cancel") << "Cancel";
}

// Switching the crate colour on an edited smol tab asks first. Cancel puts the combo back on index
// 0 and keeps the edits marked. Save and Discard load the blue crate unmarked, and Save first
// writes the edits to the yellow file.
void EditsTest::colourSwitchAsksWithEdits()
{
    QFETCH(QString, answer);
    Editor e(3);
    const QByteArray yellow = e.file();
    e.edit(SmolFill);
    const QStringList held = e.state();
    e.desktop.answers << answer;
    QComboBox *colour = e.find<QComboBox>("SmolWeaponCrateColor");
    colour->setCurrentIndex(2);
    QCOMPARE(e.desktop.questions.size(), 1);
    if (answer == "Cancel") {
        QCOMPARE(colour->currentIndex(), 0);
        QCOMPARE(e.state(), held);
        QVERIFY(e.marked());
        return;
    }
    QCOMPARE(colour->currentIndex(), 2);
    QCOMPARE(e.form->smolTab().document().crate().colour, QString("Blue"));
    QVERIFY(e.unmarked());
    QCOMPARE(e.dir.read(Files[3]), answer == "Save" ? crlf(held) : yellow);
    // No control shows a value of the crate left.
    QCOMPARE(e.find<QLineEdit>("zok_SmolOpticType")->text(), QString());
}

void EditsTest::changedOnDiskBeforeAWrite_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("Overwrite") << "Overwrite";
    QTest::newRow("Reload") << "Reload";
    QTest::newRow("Cancel") << "Cancel";
}

// Another program writes the general file while an edit is held, and Save then asks what to do.
// Overwrite writes the held lines and keeps their version as the newest backup; Reload takes their
// version and unmarks the tab; Cancel leaves both as they are.
void EditsTest::changedOnDiskBeforeAWrite()
{
    QFETCH(QString, answer);
    Editor e(2);
    e.edit(GeneralTier);
    const QStringList held = e.state();
    QStringList theirs = e.state();
    // The fourth line's yellow becomes blue, giving a file that the editor did not write.
    theirs[3].replace("yellow", "blue");
    const QByteArray other = crlf(theirs);
    e.dir.write(Files[2], other);
    // QTRY keeps the event loop running until the file change has been noticed and the notice
    // shown.
    QTRY_VERIFY(e.find<QLabel>("GeneralNotice")->isVisible());
    QVERIFY(e.marked());  // the edits are kept while the tab waits

    e.desktop.answers << answer;
    e.click("Button13");
    QCOMPARE(e.desktop.questions.size(), 1);
    QCOMPARE(e.desktop.questions[0].buttons,
             (QStringList{"&Overwrite", "&Reload", "Cancel", "Show &Differences"}));
    QCOMPARE(e.desktop.questions[0].escapeButton, 2);
    if (answer == "Overwrite") {
        QCOMPARE(e.file(), crlf(held));
        QCOMPARE(e.dir.read(backupsOf(Files[2]).last()), other);
    } else if (answer == "Reload") {
        QCOMPARE(e.file(), other);
        QCOMPARE(e.state(), theirs);
        QVERIFY(e.unmarked());
    } else {
        QCOMPARE(e.file(), other);
        QCOMPARE(e.state(), held);
    }
}

// An outside change to an unedited tab is read again without a question. The change adds a kit: an
// object inserted before the last two lines, after a comma is added to the closing brace of the
// previous last kit, which sits at size minus 4 once the opening brace is inserted.
void EditsTest::changedOnDiskWhileIdleIsReadAgain()
{
    Editor e(2);
    QStringList theirs = e.state();
    theirs.insert(theirs.size() - 2, "        {");
    theirs[theirs.size() - 4] += ",";
    theirs.insert(theirs.size() - 2, "            \"zok_Tier\": \"red\",");
    theirs.insert(theirs.size() - 2, "            \"zok_Category\": \"misc\",");
    theirs.insert(theirs.size() - 2, "            \"zok_Type\": \"Rope\"");
    theirs.insert(theirs.size() - 2, "        }");
    const int kits = e.list()->count();
    e.dir.write(Files[2], crlf(theirs));
    // Waits until the list shows the added kit.
    QTRY_COMPARE(e.list()->count(), kits + 1);
    QVERIFY(e.desktop.questions.isEmpty());
    QVERIFY(e.find<QLabel>("GeneralNotice")->toolTip().contains("read again"));
    // The editor's own write is not taken for another program's.
    e.click("Button13");
    // A short wait lets any signal from the editor's own write arrive before the test checks that
    // nothing was asked.
    QTest::qWait(100);
    QVERIFY(e.desktop.questions.isEmpty());
    QVERIFY(!e.find<QLabel>("GeneralNotice")->isVisible());
}

void EditsTest::watchedAgainWhenTheFileComesBack_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("deleted and created again") << "recreate";
    QTest::newRow("replaced by a rename") << "rename";
    QTest::newRow("config folder swapped for another") << "swap";
}

// The file goes away and comes back in one of three ways. Once it is back with the same bytes the
// notice hides, and the watch must still report a later change by another program.
void EditsTest::watchedAgainWhenTheFileComesBack()
{
    QFETCH(QString, how);
    Editor e(2);
    QLabel *notice = e.find<QLabel>("GeneralNotice");
    const QByteArray original = e.file();
    const QString path = e.dir.file(Files[2]);
    const int kits = e.list()->count();
    if (how == "recreate") {
        QVERIFY(QFile::remove(path));
        QTRY_VERIFY(notice->toolTip().contains("removed by another program"));
        QVERIFY(notice->isVisible());
        e.dir.write(Files[2], original);
    } else if (how == "rename") {
        const QString beside = e.dir.file(QString(Files[2]) + ".new");
        // The .new file is written beside the config file and renamed over the watched path.
        e.dir.write(QString(Files[2]) + ".new", original);
        QCOMPARE(std::rename(QFile::encodeName(beside).constData(), QFile::encodeName(path).constData()), 0);
    } else {
        QDir work(e.dir.path());
        // The whole config folder is renamed away and a copy put in its place, so the watched path
        // now names new files.
        QVERIFY(work.rename(paths::ConfigRoot, "ZOK_Keycards_old"));
        QVERIFY(copyFolder(e.dir.file("ZOK_Keycards_old"), e.dir.file(paths::ConfigRoot)));
    }
    // Back as it was read: nothing is said of it any more.
    QTRY_VERIFY(!notice->isVisible());
    QCOMPARE(e.list()->count(), kits);
    QVERIFY(e.desktop.questions.isEmpty());

    // Another program's later change is seen, and read again.
    QStringList theirs = e.state();
    theirs[3].replace("yellow", "blue");
    e.dir.write(Files[2], crlf(theirs));
    QTRY_COMPARE(e.state(), theirs);
    QVERIFY(notice->toolTip().contains("read again"));
    if (how == "swap")  // the folder put away is no longer the config
        QCOMPARE(e.dir.read("ZOK_Keycards_old\\Loot\\General\\KeyCard_General_Config.JSON"), original);
}

void EditsTest::readAgainShowsNoKitBeforeIt_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("tier");
    QTest::newRow("clothing") << 0 << "zok_Helm" << "zok_Tier";
    QTest::newRow("weapon") << 1 << "zok_TheChosenOne" << "zok_TierWeapon";
    QTest::newRow("general") << 2 << "zok_Type" << "zok_TierGeneral";
}

// After a save, another program appends one blank line, and the unedited tab is read again. No kit
// is then selected, every line edit on the tab is empty and the tier shows green, and a kit added
// next must take those values.
void EditsTest::readAgainShowsNoKitBeforeIt()
{
    QFETCH(int, tab);
    QFETCH(QString, slot);
    QFETCH(QString, tier);
    Editor e(tab);
    e.selectKit(0);
    QVERIFY(!e.find<QLineEdit>(slot)->text().isEmpty());
    e.find<QComboBox>(tier)->setCurrentIndex(4);
    e.click(SaveButtons[tab]);
    const QStringList saved = e.state();
    QCOMPARE(e.file(), crlf(saved));

    // Another program adds a blank line: the unedited tab is read again, and
    // no kit is selected.
    e.dir.write(Files[tab], e.file() + "\r\n");
    QTRY_VERIFY(e.list()->selectedItems().isEmpty() && e.list()->currentRow() < 0);
    QTRY_VERIFY(e.find<QLabel>(Notices[tab])->toolTip().contains("read again"));
    for (QLineEdit *edit : e.form->frame().TabControl1->widget(tab)->findChildren<QLineEdit *>())
        QVERIFY2(edit->text().isEmpty(), qPrintable(edit->objectName()));
    QCOMPARE(e.find<QComboBox>(tier)->currentText(), QString("green"));

    // Add takes what the tab shows: a kit of the starting tier, its slots empty.
    e.click(AddButtons[tab]);
    const QStringList now = e.state();
    // All lines but the last three are unchanged. The last three hold the closing brace of the
    // previous last kit, which now takes a comma, and the closers, so the new kit was appended
    // after the saved ones.
    QCOMPARE(now.mid(0, saved.size() - 3), saved.mid(0, saved.size() - 3));
    // Walks the new kit's lines, from after its opening brace up to its closing one.
    qsizetype line = now.lastIndexOf("        {") + 1;
    QVERIFY(line > 0);
    for (; !now[line].startsWith("        }"); ++line) {
        // The tier line holds green and every other field an empty string, with or without a
        // trailing comma.
        if (now[line].contains("\"zok_Tier\""))
            QVERIFY2(now[line].endsWith("\"green\",") || now[line].endsWith("\"green\""), qPrintable(now[line]));
        else
            QVERIFY2(now[line].endsWith(": \"\",") || now[line].endsWith(": \"\""), qPrintable(now[line]));
    }
}

// A Save with no edit, then an edit and a second Save, must leave exactly one backup, holding the
// original bytes.
void EditsTest::everyWriteKeepsABackup()
{
    Editor e(0);
    const QByteArray original = e.file();
    e.click("Button14");
    e.edit(ClothingFill);
    e.click("Button14");
    // The Save without an edit wrote nothing, so it kept no backup.
    const QStringList backups = backupsOf(Files[0]);
    QCOMPARE(backups.size(), 1);
    QCOMPARE(e.dir.read(backups[0]), original);
    QVERIFY(e.file() != original);
}

void EditsTest::noBackupNoWrite()
{
    Editor e(0);
    const QByteArray original = e.file();
    // A file is written where the backup folder must go, so no backup can be made. The save must
    // report one error naming ZOK_Keycards_backups, leave the config unchanged and keep the tab
    // marked.
    e.dir.write(paths::BackupRoot, "not a folder");
    e.edit(ClothingFill);
    e.click("Button14");
    QCOMPARE(e.desktop.errors.size(), 1);
    QVERIFY2(e.desktop.errors[0].contains("ZOK_Keycards_backups"), qPrintable(e.desktop.errors[0]));
    QCOMPARE(e.file(), original);
    QVERIFY(e.marked());
}

// A wheel turn over the tier combo changes nothing while the form has focus, and does change the
// index once the combo itself has focus.
void EditsTest::wheelNeedsFocus()
{
    Editor e(0);
    e.selectKit(0);
    QComboBox *tier = e.find<QComboBox>("zok_Tier");
    const int index = tier->currentIndex();
    const QStringList held = e.state();
    const auto turn = [tier] {
        // A wheel event at point (10, 10) of the combo, turned down by one notch of 120 and sent
        // straight to it.
        QWheelEvent wheel(QPointF(10, 10), tier->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(tier, &wheel);
    };
    e.form->setFocus();
    turn();
    QCOMPARE(tier->currentIndex(), index);
    QCOMPARE(e.state(), held);
    tier->setFocus();
    turn();
    QVERIFY(tier->currentIndex() != index);
}

// Ctrl+S on the form saves the shown tab: the file then holds the held lines with CR LF endings,
// and both marks are gone.
void EditsTest::ctrlSSaves()
{
    Editor e(1);
    e.edit(WeaponFill);
    const QStringList held = e.state();
    e.keys(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(e.file(), crlf(held));
    QVERIFY(e.unmarked());
}

// Uses QTEST_MAIN because the tests drive a real window.
QTEST_MAIN(EditsTest)
#include "tst_edits.moc"
