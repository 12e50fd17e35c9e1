/*
 * Tests the smol weapon crate tab through the real window. Each test builds a Fixture, writes a
 * crate file with writeSmolCrate, and picks a colour in the combo box to load that file. It then
 * drives clicks and keys, and checks the widgets, the tab's in-memory kits and the bytes saved
 * back. The helpers in the anonymous namespace fill every kit field with the weapon's name, so a
 * kit shown or written in the wrong place is easy to spot. The fake desktop records messages,
 * errors and questions, which lets a test prove that a refused action shows exactly one message
 * and writes nothing.
 */
#include "app/tform2.h"
#include "catalogue/catalogue_model.h"
#include "catalogue/catalogue_panel.h"
#include "kits/smol/smol_tab.h"
#include "config/paths.h"
#include "config/textlines.h"
#include "kits/smol/smol_file.h"
#include "test_window.h"
#include "workdir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

using namespace zok;

namespace {

// These are the indents the writer uses inside a kit array: eight spaces before a kit's braces and
// twelve before its fields. Tests build expected file lines from them.
const QString eight(8, ' ');
const QString twelve(12, ' ');

// Each filled field carries the weapon's name, for example "Mag_Gun1" for Gun1. Suppressor, under
// barrel, butt stock and hand guard keep their defaults, so a test can also see empty fields. The
// spare counts are strings, as the record holds them.
TSmolWeaponKit kit(const QString &weapon)
{
    TSmolWeaponKit k;
    k.zok_TheChosenOne = weapon;
    k.zok_Magazine = "Mag_" + weapon;
    k.zok_SpareMagCount = "2";
    k.zok_Ammunition = "Ammo_" + weapon;
    k.zok_SpareAmmoCount = "1";
    k.zok_OpticType = "Optic_" + weapon;
    k.zok_Wrap = "Wrap_" + weapon;
    return k;
}

// The crate holds `kits` kits named Gun0, Gun1 and so on, in order. Loot set 1 (index 0) spawns
// two of "a" and "b". Set 3 (index 2) holds only "c" and leaves its switch and count at their
// defaults. Sets 2 and 4 stay empty.
SmolCrate yellow(int kits)
{
    SmolCrate c;
    c.colour = "Yellow";
    c.spawnMainWeapons = true;
    c.weaponCount = "3";
    for (int i = 0; i < kits; ++i)
        c.kits << kit("Gun" + QString::number(i));
    c.lootSets[0].entries = {"a", "b"};
    c.lootSets[0].spawn = true;
    c.lootSets[0].count = "2";
    c.lootSets[2].entries = {"c"};
    return c;
}

// The crate is saved in the writer's own layout to the file its colour maps to, so the tab reads a
// file it could have written itself.
void writeCrate(const SmolCrate &c)
{
    LineList(writeSmolCrate(c, false)).save(paths::smolCrateFile(c.colour));
}

// One window on the smol tab, over a config root of its own, built without
// start-up's reading of the files.
struct Fixture : TestWindow {
    Fixture() : TestWindow(EmptyRoot) { build(3); }
    // Widgets are looked up by object name, so every test names controls exactly as the form does.
    template <class T>
    T *get(const QString &name) const
    {
        return find<T>(name);
    }
    QComboBox *colour() const { return get<QComboBox>("SmolWeaponCrateColor"); }
    QListWidget *kits() const { return get<QListWidget>("SmolWeaponKitList"); }
    QLineEdit *edit(const QString &name) const { return get<QLineEdit>(name); }
    // The set number is 1-based, as in the widget name: lootSet(1) is zok_SpawnLootSet1Items and
    // shows lootSets[0] of the crate.
    QListWidget *lootSet(int n) const { return get<QListWidget>(QString("zok_SpawnLootSet%1Items").arg(n)); }
    // Setting the current index on the panel's item list is what makes an entry count as selected
    // for fills. Setting entries alone leaves no selection, and a fill then does nothing.
    void selectCatalogue(const QStringList &entries, int row) const
    {
        form->catalogue().setEntries(entries);
        QListView *list = form->cataloguePanel().controls().ItemList;
        list->setCurrentIndex(list->model()->index(row, 0));
    }
    // The loot-set tab is switched first, with set - 1 because tab indices are 0-based, so the
    // click goes to the list on the shown tab.
    void clickEntry(int set, int row) const
    {
        form->smolTab().controls().SpawnLootSetTab->setCurrentIndex(set - 1);
        QListWidget *list = lootSet(set);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
    // The writer ends every line with CRLF, the last one included. The split therefore leaves one
    // empty final element, which removeLast drops. An empty or missing file reads as [""] and so
    // gives an empty list.
    QStringList file(const QString &colour = "Yellow") const
    {
        QStringList l = QString::fromUtf8(dir.read(paths::smolCrateFile(colour))).split("\r\n");
        l.removeLast();
        return l;
    }
    // The saved text is parsed back with the tab's own reader, passing the colour's first letter
    // ('Y' for Yellow). Tests can then compare records rather than lines.
    SmolCrate fileCrate(const QString &colour = "Yellow") const
    {
        SmolCrate c;
        readSmolCrate(LineList(file(colour)), colour.at(0), c);
        return c;
    }
    // Kit rows are captioned by their index, "0", "1" and so on, not by weapon.
    QStringList captions() const
    {
        QStringList out;
        for (int i = 0; i < kits()->count(); ++i)
            out << kits()->item(i)->text();
        return out;
    }
    QStringList entries(int set) const
    {
        QStringList out;
        for (int i = 0; i < lootSet(set)->count(); ++i)
            out << lootSet(set)->item(i)->text();
        return out;
    }
};

// Each weapon is the text between the key's opening quote and the next quote. A kit with an empty
// weapon gives "", so added blank kits still count.
QStringList writtenWeapons(const QStringList &file)
{
    QStringList out;
    for (const QString &l : file.filter("\"zok_TheChosenOne\""))
        out << ExtractBetween(l, "\"zok_TheChosenOne\": \"", "\"");
    return out;
}

} // namespace

class SmolTabTest : public QObject {
    Q_OBJECT
private slots:
    void startState();
    void colourPickLoadsTheFile();
    void colourPickErrors_data();
    void colourPickErrors();
    void kitShownOnSelection();
    void fillByDoubleClickOnly();
    void unstorableEntryRefused();
    void clearIcons();
    void spareCountTypingStoredAndSaved();
    void ammunitionTypingNotStored();
    void addOnEmptyFile();
    void removeLastOfThree();
    void removeOnlyKit();
    void removeWithoutSelectionWritesNothing();
    void noColourRefused_data();
    void noColourRefused();
    void failedWriteShowsErrorAndKeepsMemory();
    void lootSetEditsReachTheFile();
    void lootSetRemoveNeedsSelection();
    void settingsControlsReachTheFile();
    void colourSwitchDropsChanges();
};

// Before any colour is picked, nothing is selected and every kit edit is empty. Weapon-part edits
// are read-only and fill only from the catalogue. Ammunition and the two spare counts accept
// typing.
void SmolTabTest::startState()
{
    Fixture f;
    QCOMPARE(f.colour()->currentIndex(), -1);
    QCOMPARE(f.colour()->count(), 5);
    QCOMPARE(f.colour()->itemText(3), QString("Purple"));
    QCOMPARE(f.kits()->count(), 0);
    QCOMPARE(f.get<QSpinBox>("zok_WeaponCount")->value(), 0);
    QCOMPARE(f.get<QSpinBox>("zok_WeaponCount")->maximum(), 100);
    QVERIFY(!f.get<QCheckBox>("zok_SpawnMainWeapons")->isChecked());
    QCOMPARE(f.get<QPushButton>("Button3")->text(), QString("Remove"));
    const QStringList readOnly = {"zok_TheSmolChosenOne", "zok_SmolMagazine", "zok_SmolOpticType",
                                  "zok_SmolSuppressor", "zok_SmolUnderBarrel", "zok_SmolButtStock",
                                  "zok_SmolHandGuard", "zok_SmolWrap"};
    for (const QString &name : readOnly)
        QVERIFY2(f.edit(name)->isReadOnly() && f.edit(name)->text().isEmpty(), qPrintable(name));
    for (const QString &name : {"zok_SmolAmmunition", "zok_SpareMagCount", "zok_SpareAmmoCount"})
        QVERIFY(!f.edit(name)->isReadOnly());
    for (int i = 25; i <= 33; ++i)
        f.get<QLabel>(QString("Image%1").arg(i));
    QTabWidget *sets = f.get<QTabWidget>("SpawnLootSetTab");
    QCOMPARE(sets->currentIndex(), 0);
    QCOMPARE(sets->count(), 4);
    QCOMPARE(sets->tabText(3), QString("SpawnLootSet4"));
    QCOMPARE(sets->widget(2)->objectName(), QString("TabItem11"));
    QCOMPARE(f.get<QLabel>("Label18")->text(), QString("zok_LootSet4Count :"));
    QCOMPARE(f.get<QPushButton>("Button11")->parentWidget(), sets->widget(3));
    QCOMPARE(f.get<QSpinBox>("zok_LootSet4Count")->parentWidget(), sets->widget(3));
}

void SmolTabTest::colourPickLoadsTheFile()
{
    Fixture f;
    writeCrate(yellow(3));
    f.colour()->setCurrentIndex(0);
    QVERIFY(f.desktop.errors.isEmpty());
    // A load lists the kits but selects none, so no kit's fields show yet.
    QCOMPARE(f.captions(), (QStringList{"0", "1", "2"}));
    QCOMPARE(f.kits()->currentRow(), -1);
    QCOMPARE(f.form->smolTab().kits().size(), 3);
    QCOMPARE(f.form->smolTab().kits()[2].zok_TheChosenOne, QString("Gun2"));
    QVERIFY(f.get<QCheckBox>("zok_SpawnMainWeapons")->isChecked());
    QCOMPARE(f.get<QSpinBox>("zok_WeaponCount")->value(), 3);
    QVERIFY(f.get<QCheckBox>("zok_SpawnLootSet1")->isChecked());
    QCOMPARE(f.get<QSpinBox>("zok_LootSet1Count")->value(), 2);
    QCOMPARE(f.entries(1), (QStringList{"a", "b"}));
    QCOMPARE(f.entries(3), QStringList{"c"});

    // Picking the colour already selected does not reload.
    writeCrate(yellow(1));
    f.colour()->setCurrentIndex(0);
    // Still three kits, not one: the second file was never read.
    QCOMPARE(f.kits()->count(), 3);
}

// An empty file column means no Green file is written, so the read fails to open. In "switch no
// number", the kits and loot set 1 read before the bad line stay shown. In "kit too close to the
// end", the nine lines are indices 0 to 8; opening a kit on the last line makes the reader ask for
// index 9, and nothing is listed.
void SmolTabTest::colourPickErrors_data()
{
    QTest::addColumn<QStringList>("file");  // empty: no file
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("set1");
    SmolCrate green = yellow(2);
    green.colour = "Green";
    QStringList good = writeSmolCrate(green, false);
    QStringList badSwitch = good;
    // The bad line is inserted just before the set 2 switch, after what the reader has already
    // taken in.
    badSwitch.insert(good.indexOf("    \"zok_SpawnLootSet2\": 0,"), "\"zok_SpawnMainWeapons\": x,");
    QTest::newRow("missing file") << QStringList{} << "Cannot open file" << QStringList{} << QStringList{};
    QTest::newRow("switch no number") << badSwitch << "'x' is not a valid integer value."
                                      << QStringList{"0", "1"} << QStringList{"a", "b"};
    QTest::newRow("kit too close to the end") << (good.mid(0, 8) + QStringList{eight + "{"})
                                              << "List index out of bounds (9)" << QStringList{} << QStringList{};
}

// Yellow is loaded first with a set 2 count of 9, to show what a failed Green read clears and what
// it leaves. The lists empty on every row, including set 3's "c", but the spin box keeps 9.
void SmolTabTest::colourPickErrors()
{
    QFETCH(QStringList, file);
    QFETCH(QString, error);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, set1);
    Fixture f;
    SmolCrate yellowWithCount = yellow(1);
    yellowWithCount.lootSets[1].count = "9";
    writeCrate(yellowWithCount);
    f.colour()->setCurrentIndex(0);
    if (!file.isEmpty())
        LineList(file).save(paths::smolCrateFile("Green"));
    f.colour()->setCurrentIndex(1);
    QCOMPARE(f.desktop.errors.size(), 1);
    QVERIFY2(f.desktop.errors[0].startsWith(error), qPrintable(f.desktop.errors[0]));
    QCOMPARE(f.captions(), captions);
    QCOMPARE(f.entries(1), set1);
    QVERIFY(f.entries(3).isEmpty());
    QCOMPARE(f.get<QSpinBox>("zok_LootSet2Count")->value(), 9);  // never reached in the file

    // A file read only in part is not written back over; a missing one may be made.
    const QByteArray before = f.dir.read(paths::smolCrateFile("Green"));
    f.click("Button2");
    if (file.isEmpty()) {
        QVERIFY(f.desktop.messages.isEmpty());
        QVERIFY(!f.dir.read(paths::smolCrateFile("Green")).isEmpty());
    } else {
        QCOMPARE(f.desktop.messages, QStringList{SmolReadInPartMessage});
        QCOMPARE(f.dir.read(paths::smolCrateFile("Green")), before);
        // Add on a partly read file is refused as well: the file and the kit list stay as they
        // were.
        f.click("Button1");
        QCOMPARE(f.dir.read(paths::smolCrateFile("Green")), before);
        QCOMPARE(f.captions(), captions);
    }
}

// Selecting a row copies that kit's fields into the edits. Fields the kit leaves at their defaults
// show empty.
void SmolTabTest::kitShownOnSelection()
{
    Fixture f;
    writeCrate(yellow(2));
    f.colour()->setCurrentIndex(0);
    f.kits()->setCurrentRow(1);
    QCOMPARE(f.edit("zok_TheSmolChosenOne")->text(), QString("Gun1"));
    QCOMPARE(f.edit("zok_SmolMagazine")->text(), QString("Mag_Gun1"));
    QCOMPARE(f.edit("zok_SpareMagCount")->text(), QString("2"));
    QCOMPARE(f.edit("zok_SmolAmmunition")->text(), QString("Ammo_Gun1"));
    QCOMPARE(f.edit("zok_SpareAmmoCount")->text(), QString("1"));
    QCOMPARE(f.edit("zok_SmolOpticType")->text(), QString("Optic_Gun1"));
    QCOMPARE(f.edit("zok_SmolSuppressor")->text(), QString(""));
    QCOMPARE(f.edit("zok_SmolWrap")->text(), QString("Wrap_Gun1"));
    // A read leaves no kit selected, and no edit showing a kit of before.
    writeCrate(yellow(0));
    // Going through index 2 first makes the pick of index 0 a real change, so the file is read
    // again.
    f.colour()->setCurrentIndex(2);
    f.colour()->setCurrentIndex(0);
    QCOMPARE(f.edit("zok_TheSmolChosenOne")->text(), QString(""));
}

void SmolTabTest::fillByDoubleClickOnly()
{
    Fixture f;
    writeCrate(yellow(2));
    f.colour()->setCurrentIndex(0);
    f.kits()->setCurrentRow(0);

    // Without a catalogue selection a double click changes nothing.
    f.form->catalogue().setEntries({"ACOGOptic", "M4_Suppressor"});
    // With no catalogue row current, the double click leaves both the kit and the edit alone.
    QTest::mouseDClick(f.edit("zok_SmolOpticType"), Qt::LeftButton);
    QCOMPARE(f.form->smolTab().kits()[0].zok_OpticType, QString("Optic_Gun0"));

    f.selectCatalogue({"ACOGOptic", "M4_Suppressor"}, 1);
    // A single click does not fill; only a double click does.
    QTest::mouseClick(f.edit("zok_SmolSuppressor"), Qt::LeftButton);
    QCOMPARE(f.edit("zok_SmolSuppressor")->text(), QString(""));
    QCOMPARE(f.form->smolTab().kits()[0].zok_Suppressor, QString(""));
    QTest::mouseDClick(f.edit("zok_SmolSuppressor"), Qt::LeftButton);
    QCOMPARE(f.edit("zok_SmolSuppressor")->text(), QString("M4_Suppressor"));
    QCOMPARE(f.form->smolTab().kits()[0].zok_Suppressor, QString("M4_Suppressor"));
    // Ammunition accepts typing, yet a double click still fills it from the catalogue.
    QTest::mouseDClick(f.edit("zok_SmolAmmunition"), Qt::LeftButton);
    QCOMPARE(f.form->smolTab().kits()[0].zok_Ammunition, QString("M4_Suppressor"));
    // Only the selected kit changes; the other is still exactly as it was built.
    QVERIFY(f.form->smolTab().kits()[1] == kit("Gun1"));

    f.click("Button2");
    const SmolCrate saved = f.fileCrate();
    QCOMPARE(saved.kits[0].zok_Suppressor, QString("M4_Suppressor"));
    QCOMPARE(saved.kits[0].zok_Ammunition, QString("M4_Suppressor"));
    QVERIFY(f.desktop.errors.isEmpty() && f.desktop.messages.isEmpty());
}

// A catalogue name containing a double quote is refused in both places it could go. The kit's wrap
// and the loot entry keep their values, and each of the two attempts shows the message once.
void SmolTabTest::unstorableEntryRefused()
{
    Fixture f;
    writeCrate(yellow(1));
    f.colour()->setCurrentIndex(0);
    f.kits()->setCurrentRow(0);
    f.selectCatalogue({"Bad\"Name"}, 0);
    QTest::mouseDClick(f.edit("zok_SmolWrap"), Qt::LeftButton);
    QCOMPARE(f.form->smolTab().kits()[0].zok_Wrap, QString("Wrap_Gun0"));
    QCOMPARE(f.edit("zok_SmolWrap")->text(), QString("Wrap_Gun0"));
    f.clickEntry(1, 0);
    QCOMPARE(f.entries(1), (QStringList{"a", "b"}));
    QCOMPARE(f.desktop.messages, QStringList(2, UnstorableItemMessage));
}

void SmolTabTest::clearIcons()
{
    Fixture f;
    writeCrate(yellow(2));
    f.colour()->setCurrentIndex(0);
    // With no kit selected, nothing is cleared.
    f.click("Image26");  // no kit selected: nothing
    QVERIFY(f.form->smolTab().kits()[0] == kit("Gun0"));
    f.kits()->setCurrentRow(1);
    // Image26 clears the magazine and Image33 clears the wrap. Both clear the selected kit's
    // record and its edit, and leave every other field untouched.
    f.click("Image26");
    f.click("Image33");
    QCOMPARE(f.edit("zok_SmolMagazine")->text(), QString(""));
    QCOMPARE(f.form->smolTab().kits()[1].zok_Magazine, QString(""));
    QCOMPARE(f.form->smolTab().kits()[1].zok_Wrap, QString(""));
    QCOMPARE(f.form->smolTab().kits()[1].zok_OpticType, QString("Optic_Gun1"));
}

void SmolTabTest::spareCountTypingStoredAndSaved()
{
    Fixture f;
    writeCrate(yellow(2));
    f.colour()->setCurrentIndex(0);
    QLineEdit *mags = f.edit("zok_SpareMagCount");
    // Typing with no kit selected changes only the edit, not any record.
    QTest::keyClicks(mags, "5");  // no kit selected: no record changes
    QVERIFY(f.form->smolTab().kits()[0] == kit("Gun0") && f.form->smolTab().kits()[1] == kit("Gun1"));
    f.kits()->setCurrentRow(0);
    mags->selectAll();
    // Non-digits are dropped as they are typed, so "1a2-" becomes "12".
    QTest::keyClicks(mags, "1a2-");
    QCOMPARE(mags->text(), QString("12"));
    QCOMPARE(f.form->smolTab().kits()[0].zok_SpareMagCount, QString("12"));
    QLineEdit *ammo = f.edit("zok_SpareAmmoCount");
    ammo->selectAll();
    QTest::keyClick(ammo, Qt::Key_Backspace);  // empty: written as 0
    QCOMPARE(f.form->smolTab().kits()[0].zok_SpareAmmoCount, QString(""));
    f.click("Button2");
    const QStringList file = f.file();
    // A kit's fields follow the order shown in addOnEmptyFile. From the weapon line, +2 is the
    // spare magazine count and +4 is the spare ammo count.
    const qsizetype block = file.indexOf(twelve + "\"zok_TheChosenOne\": \"Gun0\",");
    QCOMPARE(file[block + 2], twelve + "\"zok_SpareMagCount\": 12,");
    QCOMPARE(file[block + 4], twelve + "\"zok_SpareAmmoCount\": 0,");
    // After the save, row 1 is current rather than the row that was edited. Row 0 is selected
    // again to see its reloaded value.
    QCOMPARE(f.kits()->currentRow(), 1);
    f.kits()->setCurrentRow(0);
    QCOMPARE(f.edit("zok_SpareAmmoCount")->text(), QString("0"));
}

void SmolTabTest::ammunitionTypingNotStored()
{
    Fixture f;
    writeCrate(yellow(1));
    f.colour()->setCurrentIndex(0);
    f.kits()->setCurrentRow(0);
    // The typed text stays in the edit only. The kit keeps "Ammo_Gun0", which is what the save
    // writes.
    QTest::keyClicks(f.edit("zok_SmolAmmunition"), "Typed");
    QCOMPARE(f.edit("zok_SmolAmmunition")->text(), QString("Ammo_Gun0Typed"));
    f.click("Button2");
    QCOMPARE(f.fileCrate().kits[0].zok_Ammunition, QString("Ammo_Gun0"));
    QCOMPARE(f.edit("zok_SmolAmmunition")->text(), QString("Ammo_Gun0"));  // the reload shows the kit
}

void SmolTabTest::addOnEmptyFile()
{
    Fixture f;
    writeCrate(yellow(0));
    f.colour()->setCurrentIndex(0);
    // Add makes a blank kit (empty strings, counts 0), selects it and writes the file at once.
    f.click("Button1");
    QVERIFY(f.desktop.errors.isEmpty());
    QCOMPARE(f.captions(), QStringList{"0"});
    QCOMPARE(f.kits()->currentRow(), 0);
    const QStringList file = f.file();
    QCOMPARE(file.size(), 30 + 13 + 3);
    // mid(7, 15) takes the array's opening line, the 13-line kit block (two braces and eleven
    // fields) and the closing line. Counts are written unquoted as 0, and the last field carries
    // no comma.
    QCOMPARE(file.mid(7, 15), (QStringList{
        "    \"weaponTypesYellow\": [", eight + "{", twelve + "\"zok_TheChosenOne\": \"\",",
        twelve + "\"zok_Magazine\": \"\",", twelve + "\"zok_SpareMagCount\": 0,", twelve + "\"zok_Ammunition\": \"\",",
        twelve + "\"zok_SpareAmmoCount\": 0,", twelve + "\"zok_OpticType\": \"\",", twelve + "\"zok_Suppressor\": \"\",",
        twelve + "\"zok_UnderBarrel\": \"\",", twelve + "\"zok_ButtStock\": \"\",", twelve + "\"zok_HandGuard\": \"\",",
        twelve + "\"zok_Wrap\": \"\"", eight + "}", "    ],"}));
    QCOMPARE(f.edit("zok_TheSmolChosenOne")->text(), QString(""));
    QCOMPARE(f.edit("zok_SpareMagCount")->text(), QString("0"));
    QCOMPARE(f.entries(1), (QStringList{"a", "b"}));  // the loot sets are written back too
}

void SmolTabTest::removeLastOfThree()
{
    Fixture f;
    writeCrate(yellow(3));
    f.colour()->setCurrentIndex(0);
    f.kits()->setCurrentRow(2);
    // Removing the selected last row writes the file without it. The selection then moves to the
    // new last row, which shows Gun1.
    f.click("Button3");
    const QStringList file = f.file();
    QCOMPARE(writtenWeapons(file), (QStringList{"Gun0", "Gun1"}));
    // The pattern matches only kit closing braces at the eight-space indent. Every block but the
    // last ends with a comma.
    QCOMPARE(file.filter(QRegularExpression("^        \\},?$")), (QStringList{eight + "},", eight + "}"}));
    QCOMPARE(f.captions(), (QStringList{"0", "1"}));
    QCOMPARE(f.kits()->currentRow(), 1);
    QCOMPARE(f.edit("zok_TheSmolChosenOne")->text(), QString("Gun1"));
    QCOMPARE(f.fileCrate().lootSets[0].entries, (QStringList{"a", "b"}));
}

void SmolTabTest::removeOnlyKit()
{
    Fixture f;
    writeCrate(yellow(1));
    f.colour()->setCurrentIndex(0);
    f.kits()->setCurrentRow(0);
    f.click("Button3");
    const QStringList file = f.file();
    // With no kit left, the array's opening and closing lines sit next to each other.
    QCOMPARE(file[7], QString("    \"weaponTypesYellow\": ["));
    QCOMPARE(file[8], QString("    ],"));
    QCOMPARE(f.kits()->count(), 0);
    QVERIFY(f.form->smolTab().kits().isEmpty());
    // No kit is left, so no edit shows the removed one.
    QCOMPARE(f.edit("zok_TheSmolChosenOne")->text(), QString(""));
}

void SmolTabTest::removeWithoutSelectionWritesNothing()
{
    Fixture f;
    writeCrate(yellow(2));
    const QByteArray before = f.dir.read(paths::smolCrateFile("Yellow"));
    f.colour()->setCurrentIndex(0);
    // With no row selected, Remove marks no kit, writes nothing and shows no message.
    f.click("Button3");
    QCOMPARE(f.dir.read(paths::smolCrateFile("Yellow")), before);
    QCOMPARE(f.captions(), (QStringList{"0", "1"}));
    QVERIFY(!f.form->smolTab().kits()[0].Remove && !f.form->smolTab().kits()[1].Remove);
    QVERIFY(f.desktop.messages.isEmpty() && f.desktop.errors.isEmpty());
}

void SmolTabTest::noColourRefused_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("Add") << "Button1";
    QTest::newRow("Save") << "Button2";
    QTest::newRow("Remove") << "Button3";
}

// With no colour picked, each of Add, Save and Remove is refused with one message, and no crate
// file is created for any colour.
void SmolTabTest::noColourRefused()
{
    QFETCH(QString, button);
    Fixture f;
    f.click(button);
    QCOMPARE(f.desktop.messages, QStringList{SmolColourFirstMessage});
    QVERIFY(f.desktop.errors.isEmpty());
    QCOMPARE(f.kits()->count(), 0);
    QVERIFY(f.form->smolTab().kits().isEmpty());
    for (const QString &c : SmolCrateColours)
        QVERIFY(!f.dir.exists(paths::smolCrateFile(c)));
}

void SmolTabTest::failedWriteShowsErrorAndKeepsMemory()
{
    Fixture f;
    writeCrate(yellow(2));
    const QByteArray before = f.dir.read(paths::smolCrateFile("Yellow"));
    f.colour()->setCurrentIndex(0);
    // The hook ignores the path and answers true, so both the Add and the Remove writes fail. It
    // is reset afterwards so that the Save below really writes.
    testing::setInterruptSave([](const QString &) { return true; });
    f.click("Button1");
    f.kits()->setCurrentRow(0);
    f.click("Button3");
    testing::setInterruptSave(nullptr);

    QCOMPARE(f.desktop.errors.size(), 2);
    QVERIFY(f.desktop.errors[0].startsWith("Cannot create file"));
    QCOMPARE(f.dir.read(paths::smolCrateFile("Yellow")), before);
    // Add's kit stays listed and selected; Remove's kit stays listed, and
    // its mark is taken back so no later write drops it.
    QCOMPARE(f.captions(), (QStringList{"0", "1", "2"}));
    QCOMPARE(f.kits()->currentRow(), 2);
    QVERIFY(!f.form->smolTab().kits()[0].Remove);
    // Once writes work again, all three kits are saved, the added one with an empty weapon, and
    // kit 0 is still not marked.
    f.click("Button2");
    QCOMPARE(writtenWeapons(f.file()), (QStringList{"Gun0", "Gun1", ""}));
    QVERIFY(!f.form->smolTab().kits()[0].Remove);
}

void SmolTabTest::lootSetEditsReachTheFile()
{
    Fixture f;
    writeCrate(yellow(1));
    f.colour()->setCurrentIndex(0);
    f.click("Button6");
    f.click("Button6");
    // Button6 adds to set 2 and Button4 adds to set 1. Each new entry starts as "PlaceHolder", and
    // set 1's lands above "a" and "b".
    f.click("Button4");
    QCOMPARE(f.entries(2), (QStringList{"PlaceHolder", "PlaceHolder"}));
    QCOMPARE(f.entries(1), (QStringList{"PlaceHolder", "a", "b"}));

    // A click with no catalogue entry only selects; with one it fills.
    f.clickEntry(2, 1);
    QCOMPARE(f.entries(2), (QStringList{"PlaceHolder", "PlaceHolder"}));
    // With "Apple" current in the catalogue, a click on an entry replaces its text. The catalogue
    // selection survives the fill, so it can fill again.
    f.selectCatalogue({"Rag", "Apple"}, 1);
    f.clickEntry(2, 1);
    f.clickEntry(1, 2);
    QCOMPARE(f.entries(2), (QStringList{"PlaceHolder", "Apple"}));
    QCOMPARE(f.entries(1), (QStringList{"PlaceHolder", "a", "Apple"}));
    QCOMPARE(f.form->cataloguePanel().ItemListSelectedEntry(), QString("Apple"));

    // A Ctrl+click that deselects the entry leaves it as it is.
    QListWidget *set1 = f.get<QListWidget>("zok_SpawnLootSet1Items");
    f.selectCatalogue({"Rag", "Apple"}, 0);
    QTest::mouseClick(set1->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      set1->visualItemRect(set1->item(2)).center());
    QVERIFY(set1->selectedItems().isEmpty());
    QCOMPARE(f.entries(1), (QStringList{"PlaceHolder", "a", "Apple"}));
    f.selectCatalogue({"Rag", "Apple"}, 1);

    f.clickEntry(3, 0);  // selects and fills "c"
    // Button9 removes the selected entry of set 3, leaving the set empty.
    f.click("Button9");
    QVERIFY(f.entries(3).isEmpty());
    f.click("Button2");
    const QStringList file = f.file();
    const qsizetype y2 = file.indexOf("    \"zok_LootSetY2\": [");
    // Entries are written on eight-space lines with a comma after every entry but the last. An
    // empty set's closing line follows its opening line directly.
    QCOMPARE(file.mid(y2 + 1, 3), (QStringList{eight + "\"PlaceHolder\",", eight + "\"Apple\"", "    ],"}));
    const qsizetype y3 = file.indexOf("    \"zok_LootSetY3\": [");
    QCOMPARE(file[y3 + 1], QString("    ],"));
    QCOMPARE(f.fileCrate().lootSets[0].entries, (QStringList{"PlaceHolder", "a", "Apple"}));
}

void SmolTabTest::lootSetRemoveNeedsSelection()
{
    Fixture f;
    writeCrate(yellow(0));
    f.colour()->setCurrentIndex(0);
    // With nothing selected, Remove leaves set 1 alone.
    f.click("Button5");
    QCOMPARE(f.entries(1), (QStringList{"a", "b"}));
    f.clickEntry(1, 0);
    f.click("Button5");
    f.click("Button5");  // nothing is selected after a Remove
    QCOMPARE(f.entries(1), QStringList{"b"});
    f.click("Button4");
    f.click("Button5");  // Add selects the new entry
    QCOMPARE(f.entries(1), QStringList{"b"});
}

// Checkboxes are saved as 1 or 0 and spin boxes as plain numbers, including the maximum of 100.
void SmolTabTest::settingsControlsReachTheFile()
{
    Fixture f;
    writeCrate(yellow(1));
    f.colour()->setCurrentIndex(0);
    f.get<QCheckBox>("zok_RandomizeWeapons")->setChecked(true);
    f.get<QSpinBox>("zok_WeaponCount")->setValue(7);
    f.get<QCheckBox>("zok_RandomizeLootSet4")->setChecked(true);
    f.get<QSpinBox>("zok_LootSet4Count")->setValue(100);
    f.get<QCheckBox>("zok_SpawnLootSet1")->setChecked(false);
    f.click("Button2");
    const QStringList file = f.file();
    QVERIFY(file.contains("    \"zok_RandomizeWeapons\": 1,"));
    QVERIFY(file.contains("    \"zok_WeaponCount\": 7,"));
    QVERIFY(file.contains("    \"zok_RandomizeLootSet4\": 1,"));
    QVERIFY(file.contains("    \"zok_LootSet4Count\": 100,"));
    QVERIFY(file.contains("    \"zok_SpawnLootSet1\": 0,"));

    // A count the box cannot show is loaded as the nearest whole number in range, or 0.
    QStringList edited = file;
    edited.replaceInStrings("\"zok_WeaponCount\": 7,", "\"zok_WeaponCount\": 250,");
    edited.replaceInStrings("\"zok_LootSet4Count\": 100,", "\"zok_LootSet4Count\": many,");
    LineList(edited).save(paths::smolCrateFile("Yellow"));
    // Going to index 1 and back forces the edited file to be read again.
    f.colour()->setCurrentIndex(1);
    f.colour()->setCurrentIndex(0);
    QCOMPARE(f.get<QSpinBox>("zok_WeaponCount")->value(), 100);
    QCOMPARE(f.get<QSpinBox>("zok_LootSet4Count")->value(), 0);
}

void SmolTabTest::colourSwitchDropsChanges()
{
    Fixture f;
    // Green's count of 9 is read first. The yellow file is then saved without its count line, so
    // that reloading yellow shows whether the spin box gets reset.
    writeCrate(yellow(2));
    SmolCrate green = yellow(1);
    green.colour = "Green";
    green.weaponCount = "9";
    writeCrate(green);
    // A yellow file without a weapon count keeps what green set.
    QStringList noCount = writeSmolCrate(yellow(2), false);
    noCount.removeAll("    \"zok_WeaponCount\": 3,");
    LineList(noCount).save(paths::smolCrateFile("Yellow"));

    f.colour()->setCurrentIndex(0);
    f.kits()->setCurrentRow(0);
    // Clearing a field of kit 0 and adding a loot entry leaves unsaved edits in the tab.
    f.click("Image25");
    f.click("Button4");
    // Edits held: the switch asks first; Discard drops them.
    f.desktop.answers << "Discard";
    // The queued "Discard" is matched against the question's buttons with "&" removed. The switch
    // then goes ahead and loads Green's single kit and count.
    f.colour()->setCurrentIndex(1);
    QCOMPARE(f.desktop.questions.size(), 1);
    QCOMPARE(f.desktop.questions[0].buttons, (QStringList{"&Save", "&Discard", "Cancel"}));
    QCOMPARE(f.captions(), QStringList{"0"});
    QCOMPARE(f.get<QSpinBox>("zok_WeaponCount")->value(), 9);
    // Only one question is recorded, because leaving Green with no edits asks nothing. Yellow is
    // read fresh, so Gun0 and "a", "b" are back, while the count stays at Green's 9.
    f.colour()->setCurrentIndex(0);
    QCOMPARE(f.form->smolTab().kits()[0].zok_TheChosenOne, QString("Gun0"));
    QCOMPARE(f.entries(1), (QStringList{"a", "b"}));
    QCOMPARE(f.get<QSpinBox>("zok_WeaponCount")->value(), 9);
    QVERIFY(f.desktop.errors.isEmpty());
}

QTEST_MAIN(SmolTabTest)
#include "tst_smol_tab.moc"
