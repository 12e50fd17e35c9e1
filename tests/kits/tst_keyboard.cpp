// The kit tabs from the keyboard: slots filled and cleared with the keys,
// clear icons reached and used with Tab, "GoTo Item" on Enter, the Tab
// order of every kit tab, the window's shortcuts, lists that select a row
// when the keyboard enters them, the Credits links, and undo in the typing
// field. The real window, controls found by objectName.
#include "app/info_pages.h"
#include "app/tform2.h"
#include "catalogue/catalogue_model.h"
#include "catalogue/catalogue_panel.h"
#include "config/paths.h"
#include "fake_desktop.h"
#include "example_window.h"
#include "workdir.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

using namespace zok;

namespace {

// Paths of the four kit files, indexed by kit tab number in the same order as Lists: 0 clothing, 1
// weapons, 2 general, 3 the yellow smol crate. Editor::file reads the entry for the shown tab, so
// a Save on tab 3 is checked against the yellow crate's file.
const char *const Files[] = {"ZOK_Keycards\\Loot\\Clothing\\KeyCard_Clothing_Config.JSON",
                             "ZOK_Keycards\\Loot\\Weapons\\KeyCard_Weapons_Config.JSON",
                             "ZOK_Keycards\\Loot\\General\\KeyCard_General_Config.JSON",
                             "ZOK_Keycards\\Loot\\Other\\Smol_Yellow_Config.JSON"};
// Object names of the kit lists, one per kit tab in TabControl1's order; selectKit, undo and the
// focus checks index this array by the shown tab, so both arrays must keep that order.
const char *const Lists[] = {"ClothingKitList", "WeaponKitList", "GeneralKitList", "SmolWeaponKitList"};

// What Tab lands on: the control's name; a tab control's strip by the
// control's name and "bar".
QString stopName(const QWidget *w)
{
    // With no widget focused the name is a readable placeholder, so a failed focus comparison
    // prints "(none)" rather than dereferencing null.
    if (!w)
        return QStringLiteral("(none)");
    // A tab strip is told apart by its owning tab widget: the kits' strip gives "TabControl1 bar",
    // the window's top strip "Z bar", the loot sets' strip "SpawnLootSetTab bar".
    if (qobject_cast<const QTabBar *>(w) && w->parentWidget())
        return w->parentWidget()->objectName() + QStringLiteral(" bar");
    return w->objectName();
}

// The example window with keyboard helpers; each helper works on the kit tab shown at the moment
// it is called, so switching tabs changes which list, file and history they reach.
struct Editor : ExampleWindow {
    using ExampleWindow::ExampleWindow;

    // The shown kit tab's title ends in " *" while it holds edits that are not in its history's
    // saved state; the tests expect an undo back to the start to take the mark off again.
    bool marked() const { return form->frame().TabControl1->tabText(tab()).endsWith(" *"); }
    // Selecting by setCurrentRow makes the slots show that kit, as a click on the row would.
    void selectKit(int row) const { find<QListWidget>(Lists[tab()])->setCurrentRow(row); }
    // Keys go where the keyboard focus is, as they do for the user.
    void press(Qt::Key key, Qt::KeyboardModifiers mods = {}) const
    {
        // When nothing has focus the key goes to the form itself, so window shortcuts still get
        // it.
        QWidget *target = QApplication::focusWidget();
        QTest::keyClick(target ? target : form.get(), key, mods);
    }
    // Focus is set with TabFocusReason, as if reached by Tab; lists that select their first row on
    // keyboard entry react to that reason.
    void focus(const QString &name) const
    {
        QWidget *w = find<QWidget>(name);
        w->setFocus(Qt::TabFocusReason);
        // A widget that refuses focus stops the whole run, since every later key would land on
        // some other control and the test would fail somewhere unrelated.
        if (QApplication::focusWidget() != w)
            qFatal("%s takes no focus", qPrintable(name));
    }
    QString focused() const { return stopName(QApplication::focusWidget()); }
    // Ctrl+Z and Ctrl+Shift+Z; an edit that takes typing keeps them for
    // its own text, so they are pressed from the kit list there.
    void undo(bool redo = false) const
    {
        // A writable line edit would use Ctrl+Z for its own text, so focus moves to the kit list
        // first and the key reaches the tab's history; read-only slots pass the key through and
        // need no move.
        auto *typed = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        if (typed && !typed->isReadOnly())
            find<QWidget>(Lists[tab()])->setFocus(Qt::TabFocusReason);
        // Redo is sent as Ctrl+Shift+Z; plain Ctrl+Z is undo.
        press(Qt::Key_Z, redo ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
    }
    QString text(const QString &edit) const { return find<QLineEdit>(edit)->text(); }
    QString status() const { return find<QLabel>("StatusLine")->text(); }
    // Z index 0 is the side with the Info pages and index 1 the kit side, as the shortcut tests
    // check; page 1 of TabControl2 is the Credits page holding Text7 and Text1.
    void showInfoPage(int page) const
    {
        form->frame().Z->setCurrentIndex(0);
        form->frame().TabControl2->setCurrentIndex(page);
    }
    // Read from disk each time, so after Ctrl+S it shows exactly what Save wrote.
    QByteArray file() const { return dir.read(Files[tab()]); }
};

} // namespace

// Each private slot is one Qt Test case; a slot with a _data twin runs once per row added there,
// fetching the columns by name.
class KeyboardTest : public QObject {
    Q_OBJECT
private slots:
    void slotKeysFillAndClear_data();
    void slotKeysFillAndClear();
    void slotKeysNeedAKitAndAnEntry_data();
    void slotKeysNeedAKitAndAnEntry();
    void clearIconsTakeFocusAndKeys_data();
    void clearIconsTakeFocusAndKeys();
    void typedEditsKeepTheirKeys();
    void enterFillsALootSetEntry();
    void enterInGoToBoxGoesToTheItem();
    void tabFollowsEachKitTab_data();
    void tabFollowsEachKitTab();
    void shortcutsReachTheirControls_data();
    void shortcutsReachTheirControls();
    void kitTabShortcutsWorkFromAnywhere_data();
    void kitTabShortcutsWorkFromAnywhere();
    void enteringAListSelectsARow_data();
    void enteringAListSelectsARow();
    void filteredEntryReachedAndFilledByKeys();
    void enterWithoutAnEntrySaysSo();
    void creditsLinksTakeTabAndEnter();
    void typingIsOneStepOfTheTabsHistory();
};

// edit is the slot's objectName and key the JSON key Save writes it under; on the smol tab they
// differ, e.g. zok_SmolMagazine is written as zok_Magazine. fillKey is the key pressed to fill the
// slot.
void KeyboardTest::slotKeysFillAndClear_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("key");  // its JSON key in the file
    QTest::addColumn<int>("fillKey");
    QTest::addColumn<bool>("typed");
    QTest::newRow("clothing, Enter") << 0 << "zok_Helm" << "zok_Helm" << int(Qt::Key_Return) << false;
    QTest::newRow("clothing, Space") << 0 << "zok_NVG" << "zok_NVG" << int(Qt::Key_Space) << false;
    QTest::newRow("weapon, keypad Enter") << 1 << "zok_Wrap" << "zok_Wrap" << int(Qt::Key_Enter) << false;
    QTest::newRow("general, Space") << 2 << "zok_Type" << "zok_Type" << int(Qt::Key_Space) << false;
    // Return and keypad Enter are separate keys in Qt, so both are covered across the rows.
    QTest::newRow("smol, Enter") << 3 << "zok_SmolMagazine" << "zok_Magazine" << int(Qt::Key_Return) << false;
    QTest::newRow("smol, Space") << 3 << "zok_SmolOpticType" << "zok_OpticType" << int(Qt::Key_Space) << false;
    // Typing is accepted there: Enter is the one key that fills, and
    // Delete deletes a character as in any edit.
    QTest::newRow("smol typed, Enter") << 3 << "zok_SmolAmmunition" << "zok_Ammunition" << int(Qt::Key_Return) << true;
}

// The same edit as a click and as the clear icon: the slot and the kit
// change, the tab is marked, Ctrl+Z takes it back and Save writes it.
void KeyboardTest::slotKeysFillAndClear()
{
    QFETCH(int, tab);
    QFETCH(QString, edit);
    QFETCH(QString, key);
    QFETCH(int, fillKey);
    QFETCH(bool, typed);
    // Each row opens the example window on its own tab, so no state carries over between rows.
    Editor e(tab);
    e.selectKit(0);
    const QString before = e.text(edit);
    // The example kit must not already hold the entry, or the fill below would prove nothing.
    QVERIFY(before != "NewItem_B");
    // Catalogue entry 1 is NewItem_B in the example catalogue, as the comparisons below rely on.
    e.chooseEntry(1);
    e.focus(edit);
    e.press(Qt::Key(fillKey));
    QCOMPARE(e.text(edit), QString("NewItem_B"));
    QVERIFY(e.marked());
    // The undo must also take the mark off: the mark follows the history, not merely whether the
    // slot was ever touched.
    e.undo();
    QCOMPARE(e.text(edit), before);
    QVERIFY(!e.marked());

    e.focus(edit);
    e.press(Qt::Key(fillKey));
    // Fill again, then Ctrl+S; QVERIFY2 prints the whole file if the key/value pair is not there
    // in that exact spacing.
    e.press(Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(e.file().contains("\"" + key.toUtf8() + "\": \"NewItem_B\""), e.file().constData());

    // The kit is selected again after Save so the slot shows the saved value before the Delete
    // checks.
    e.selectKit(0);
    e.focus(edit);
    // In the typed slot, Home then Delete removes the first character, "NewItem_B" becoming
    // "ewItem_B". Ctrl+Z is pressed in the field itself, not through undo(), and must restore the
    // text, keep the focus there and clear the mark.
    if (typed) {
        // Delete deletes a character, an edit of the kit Ctrl+Z takes back
        // right there.
        e.press(Qt::Key_Home);
        e.press(Qt::Key_Delete);
        QCOMPARE(e.text(edit), QString("ewItem_B"));
        QVERIFY(e.marked());
        e.press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(e.text(edit), QString("NewItem_B"));
        QCOMPARE(QApplication::focusWidget(), e.find<QWidget>(edit));
        QVERIFY(!e.marked());
        return;
    }
    // In a slot filled from the catalogue, Delete clears the whole value rather than one
    // character.
    e.press(Qt::Key_Delete);
    QCOMPARE(e.text(edit), QString());
    QVERIFY(e.marked());
    // Undo brings the value back and redo clears it again, so the clear is a single history step.
    e.undo();
    QCOMPARE(e.text(edit), QString("NewItem_B"));
    e.undo(true);
    QCOMPARE(e.text(edit), QString());
    QVERIFY(e.desktop.messages.isEmpty());
    QVERIFY(e.desktop.errors.isEmpty());
}

void KeyboardTest::slotKeysNeedAKitAndAnEntry_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("kit");
    QTest::addColumn<bool>("entry");
    QTest::newRow("clothing, no kit") << 0 << "zok_Helm" << false << true;
    QTest::newRow("clothing, no entry") << 0 << "zok_Helm" << true << false;
    QTest::newRow("weapon, no kit") << 1 << "zok_Magazine" << false << true;
    QTest::newRow("general, no entry") << 2 << "zok_Type" << true << false;
    QTest::newRow("smol, no kit") << 3 << "zok_SmolWrap" << false << true;
    QTest::newRow("smol, no entry") << 3 << "zok_SmolWrap" << true << false;
}

// With no kit selected or no catalogue entry chosen, Return and Space leave the slot as it was and
// the tab stays unmarked. Kit row 1 is used when a kit is wanted.
void KeyboardTest::slotKeysNeedAKitAndAnEntry()
{
    QFETCH(int, tab);
    QFETCH(QString, edit);
    QFETCH(bool, kit);
    QFETCH(bool, entry);
    Editor e(tab);
    if (kit)
        e.selectKit(1);
    if (entry)
        e.chooseEntry(0);
    const QString before = e.text(edit);
    e.focus(edit);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space})
        e.press(key);
    QCOMPARE(e.text(edit), before);
    // Delete is tried only without a kit, since with a kit selected Delete is a real clear, as
    // slotKeysFillAndClear shows.
    if (!kit) {
        e.press(Qt::Key_Delete);
        QCOMPARE(e.text(edit), before);
    }
    QVERIFY(!e.marked());
}

void KeyboardTest::clearIconsTakeFocusAndKeys_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("key");
    QTest::newRow("Image3, Enter") << 0 << "Image3" << "zok_Helm" << int(Qt::Key_Return);
    QTest::newRow("Image23, Space") << 1 << "Image23" << "zok_Wrap" << int(Qt::Key_Space);
    QTest::newRow("Image24, Enter") << 2 << "Image24" << "zok_Type" << int(Qt::Key_Return);
    QTest::newRow("Image27, Space") << 3 << "Image27" << "zok_SmolAmmunition" << int(Qt::Key_Space);
}

// Each clear icon is the Tab stop right after its slot. Return or Space on the focused icon clears
// the slot, and Ctrl+Z pressed there restores it. A mouse click on the icon clears without moving
// focus: it stays on the icon if the icon had it and on the edit if the edit had it.
void KeyboardTest::clearIconsTakeFocusAndKeys()
{
    QFETCH(int, tab);
    QFETCH(QString, icon);
    QFETCH(QString, edit);
    QFETCH(int, key);
    Editor e(tab);
    e.selectKit(0);
    e.chooseEntry(0);
    e.focus(edit);
    // Entry 0, NewItem_A, is filled first so the icon has something to clear.
    e.press(Qt::Key_Return);
    QCOMPARE(e.text(edit), QString("NewItem_A"));
    // The icon is the stop right after its slot.
    e.press(Qt::Key_Tab);
    QCOMPARE(e.focused(), icon);
    e.press(Qt::Key(key));
    QCOMPARE(e.text(edit), QString());
    e.press(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(e.text(edit), QString("NewItem_A"));
    // A mouse click clears as before and leaves the focus where it was.
    QTest::mouseClick(e.find<QWidget>(icon), Qt::LeftButton);
    QCOMPARE(e.text(edit), QString());
    QCOMPARE(e.focused(), icon);
    e.focus(edit);
    QTest::mouseClick(e.find<QWidget>(icon), Qt::LeftButton);
    QCOMPARE(e.focused(), edit);
}

// The spare counts take digits, the ammunition slot any text, as before:
// Space, Enter and Delete do not fill or clear there.
void KeyboardTest::typedEditsKeepTheirKeys()
{
    Editor e(3);
    e.selectKit(0);
    e.chooseEntry(0);
    e.focus("zok_SpareMagCount");
    QLineEdit *mags = e.find<QLineEdit>("zok_SpareMagCount");
    mags->selectAll();
    // The spare count takes digits only, so the typed space is dropped and "1 2" becomes "12";
    // Return after it fills nothing.
    QTest::keyClicks(mags, "1 2");
    e.press(Qt::Key_Return);
    QCOMPARE(mags->text(), QString("12"));
    // Home then Delete removes one character, "12" becoming "2", and Save writes the count bare,
    // without quotes.
    e.press(Qt::Key_Home);
    e.press(Qt::Key_Delete);
    QCOMPARE(mags->text(), QString("2"));
    e.press(Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(e.file().contains("\"zok_SpareMagCount\": 2,"), e.file().constData());

    QLineEdit *ammo = e.find<QLineEdit>("zok_SmolAmmunition");
    e.focus("zok_SmolAmmunition");
    ammo->clear();
    // The ammunition slot keeps the space, and Home then Delete removes only the "a", leaving "
    // b".
    QTest::keyClicks(ammo, "a b");
    QCOMPARE(ammo->text(), QString("a b"));
    e.press(Qt::Key_Home);
    e.press(Qt::Key_Delete);
    QCOMPARE(ammo->text(), QString(" b"));
}

void KeyboardTest::enterFillsALootSetEntry()
{
    Editor e(3);
    QListWidget *set = e.find<QListWidget>("zok_SpawnLootSet1Items");
    // The example crate's loot set 1 needs at least two rows so that Down has a row to move to.
    QVERIFY(set->count() > 1);
    const QString second = set->item(1)->text();
    e.chooseEntry(1);
    e.focus("zok_SpawnLootSet1Items");
    set->setCurrentRow(0);
    e.press(Qt::Key_Down);
    QCOMPARE(set->item(1)->text(), second);  // moving through the set fills nothing
    // Return writes the chosen entry, NewItem_B, into the row that is current, and Ctrl+Z in the
    // list puts the old text back.
    e.press(Qt::Key_Return);
    QCOMPARE(set->item(1)->text(), QString("NewItem_B"));
    QVERIFY(e.marked());
    e.press(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(set->item(1)->text(), second);
}

void KeyboardTest::enterInGoToBoxGoesToTheItem()
{
    Editor e(2);
    QStringList entries;
    // The 500 names run from Item_000 to Item_499, zero-padded to three digits, so "Item_400"
    // names exactly one row; row 400 starts out of view, as the next check makes sure.
    for (int i = 0; i < 500; ++i)
        entries << QStringLiteral("Item_%1").arg(i, 3, 10, QLatin1Char('0'));
    e.form->catalogue().setEntries(entries);
    QListView *list = e.find<QListView>("ItemList");
    const QModelIndex wanted = list->model()->index(400, 0);
    QVERIFY(!list->viewport()->rect().contains(list->visualRect(wanted)));
    e.focus("Edit1");
    QTest::keyClicks(e.find<QLineEdit>("Edit1"), "Item_400");
    // Return in the Edit1 box must scroll row 400 into view.
    e.press(Qt::Key_Return);
    QVERIFY(list->viewport()->rect().contains(list->visualRect(wanted)));
    // Where the button puts it.
    const int byEnter = list->verticalScrollBar()->value();
    // The scrollbar goes back to the top, then Button19 is clicked; it must land on the same
    // scroll value, so Enter and the button place the item alike.
    list->verticalScrollBar()->setValue(0);
    QTest::mouseClick(e.find<QWidget>("Button19"), Qt::LeftButton);
    QCOMPARE(list->verticalScrollBar()->value(), byEnter);
}

void KeyboardTest::tabFollowsEachKitTab_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("stops");
    // The catalogue's stops come after the kit page on every tab, ending at ItemList.
    const QStringList catalogue{"Button19", "Edit1", "LoadFile", "AddTypes", "Economy", "SearchBox2", "ItemList"};
    QStringList clothing{"ClothingKitList", "ClothingHistory", "ClothingReview", "AddClothingKit", "Button14", "RemoveClothingKit", "zok_Tier"};
    for (int r = 0; r < 12; ++r) {
        static const char *const names[] = {"zok_Helm", "zok_Shirt", "zok_Vest", "zok_Pants",
                                             "zok_Shoes", "zok_Backpack", "zok_Gloves", "zok_Belt",
                                             "zok_Facewear", "zok_Eyewear", "zok_Armband", "zok_NVG"};
        // Each clothing slot is followed by its clear icon: r = 0 gives zok_Helm then Image3, r =
        // 11 gives zok_NVG then Image14.
        clothing << names[r] << QStringLiteral("Image%1").arg(3 + r);
    }
    QStringList weapon{"WeaponKitList", "WeaponHistory", "WeaponReview", "Button15", "Button16", "Button17", "zok_TierWeapon",
                       "zok_WeaponCategory"};
    for (int r = 0; r < 9; ++r) {
        static const char *const names[] = {"zok_TheChosenOne", "zok_Magazine", "zok_Ammunition",
                                             "zok_OpticType", "zok_Suppressor", "zok_UnderBarrel",
                                             "zok_ButtStock", "zok_HandGuard", "zok_Wrap"};
        // Weapon icons continue the numbering: r = 0 gives Image15, r = 8 gives zok_Wrap then
        // Image23.
        weapon << names[r] << QStringLiteral("Image%1").arg(15 + r);
    }
    const QStringList general{"GeneralKitList", "GeneralHistory", "GeneralReview", "Button12", "Button13", "Button18", "zok_TierGeneral",
                              "zok_Category", "zok_Type", "Image24"};
    // On the smol tab the two spare counts have no icon of their own, and the loot set strip is a
    // stop before its list.
    const QStringList smol{"zok_UseConfig", "SmolWeaponCrateColor", "zok_SpawnMainWeapons",
                           "zok_RandomizeWeapons", "zok_WeaponCount", "SmolWeaponKitList",
                           "SmolHistory", "SmolReview", "Button1", "Button2", "Button3",
                           "zok_TheSmolChosenOne", "Image25", "zok_SmolMagazine", "Image26",
                           "zok_SpareMagCount", "zok_SmolAmmunition", "Image27", "zok_SpareAmmoCount",
                           "zok_SmolOpticType", "Image28", "zok_SmolSuppressor", "Image29",
                           "zok_SmolUnderBarrel", "Image30", "zok_SmolButtStock", "Image31",
                           "zok_SmolHandGuard", "Image32", "zok_SmolWrap", "Image33",
                           "SpawnLootSetTab bar", "zok_SpawnLootSet1Items", "zok_SpawnLootSet1",
                           "zok_RandomizeLootSet1", "zok_LootSet1Count", "Button4", "Button5"};
    // "Unknown Names…" stands in the strip's corner, before the tab shown.
    const QStringList strip{"UnknownNamesButton"};
    QTest::newRow("ClothingKits") << 0 << strip + clothing + catalogue;
    QTest::newRow("WeaponKits") << 1 << strip + weapon + catalogue;
    QTest::newRow("GeneralKits") << 2 << strip + general + catalogue;
    QTest::newRow("Smol Crate Kits") << 3 << strip + smol + catalogue;
}

// From the kit tabs' strip, Tab goes through the tab shown and then the
// catalogue, and on round to the window's own tabs; Shift+Tab comes back
// the same way.
void KeyboardTest::tabFollowsEachKitTab()
{
    QFETCH(int, tab);
    QFETCH(QStringList, stops);
    Editor e(tab);
    // Tab is pressed once per expected stop, starting from the kits' strip, recording where focus
    // lands each time.
    e.form->frame().TabControl1->tabBar()->setFocus(Qt::TabFocusReason);
    QStringList forward;
    for (int i = 0; i < stops.size(); ++i) {
        e.press(Qt::Key_Tab);
        forward << e.focused();
    }
    QCOMPARE(forward, stops);
    // Past the catalogue, Tab wraps to the window's Z strip and then back to the kits' strip.
    e.press(Qt::Key_Tab);
    QCOMPARE(e.focused(), QString("Z bar"));
    e.press(Qt::Key_Tab);
    QCOMPARE(e.focused(), QString("TabControl1 bar"));

    // Going backward starts at ItemList, the last stop. Each stop is recorded before Shift+Tab and
    // prepended, so the list reads in forward order; the final press after the first stop lands on
    // the kits' strip.
    e.find<QWidget>("ItemList")->setFocus(Qt::TabFocusReason);
    QStringList backward;
    for (int i = 0; i < stops.size(); ++i) {
        backward.prepend(e.focused());
        // QTest sends Shift+Tab as Key_Backtab with the Shift modifier.
        e.press(Qt::Key_Backtab, Qt::ShiftModifier);
    }
    QCOMPARE(backward, stops);
    QCOMPARE(e.focused(), QString("TabControl1 bar"));
}

void KeyboardTest::shortcutsReachTheirControls_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("from");  // a control, or "Info" for the Info page's strip
    QTest::addColumn<int>("key");      // with Ctrl
    QTest::addColumn<QString>("to");
    // Ctrl+F goes to the filter box, Ctrl+L to the catalogue list, and Ctrl+K to the kit list of
    // the tab shown.
    QTest::newRow("Ctrl+F from a slot") << 0 << "zok_Helm" << int(Qt::Key_F) << "SearchBox2";
    QTest::newRow("Ctrl+F from the Info page") << 2 << "Info" << int(Qt::Key_F) << "SearchBox2";
    QTest::newRow("Ctrl+L from the filter box") << 1 << "SearchBox2" << int(Qt::Key_L) << "ItemList";
    // The typing field does not keep Ctrl+L for itself; the shortcut still leaves it.
    QTest::newRow("Ctrl+L from the typing field") << 3 << "zok_SmolAmmunition" << int(Qt::Key_L) << "ItemList";
    QTest::newRow("Ctrl+K from the catalogue") << 1 << "ItemList" << int(Qt::Key_K) << "WeaponKitList";
    QTest::newRow("Ctrl+K from the Info page") << 3 << "Info" << int(Qt::Key_K) << "SmolWeaponKitList";
}

void KeyboardTest::shortcutsReachTheirControls()
{
    QFETCH(int, tab);
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, to);
    Editor e(tab);
    // From the Info side, focus starts on the Z strip with Z at index 0.
    if (from == "Info") {
        e.showInfoPage(0);
        e.form->frame().Z->tabBar()->setFocus(Qt::TabFocusReason);
    } else {
        e.focus(from);
    }
    e.press(Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(e.focused(), to);
    // Every shortcut must bring the kit side, Z index 1, forward and keep the kit tab that was
    // shown.
    QCOMPARE(e.form->frame().Z->currentIndex(), 1);
    QCOMPARE(e.tab(), tab);
}

void KeyboardTest::kitTabShortcutsWorkFromAnywhere_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("from");  // "Credits" for a Credits link
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("focusAfter");
    // Focus in the catalogue stays; focus on a page that goes away moves
    // to the new tab's kit list.
    QTest::newRow("Ctrl+1 from the filter box") << 2 << "SearchBox2" << int(Qt::Key_1) << 0 << "SearchBox2";
    QTest::newRow("Ctrl+4 from a slot") << 0 << "zok_Helm" << int(Qt::Key_4) << 3 << "SmolWeaponKitList";
    QTest::newRow("Ctrl+2 from a Credits link") << 2 << "Credits" << int(Qt::Key_2) << 1 << "WeaponKitList";
    QTest::newRow("Ctrl+3 from a number box") << 3 << "zok_WeaponCount" << int(Qt::Key_3) << 2 << "GeneralKitList";
    // Focus on the kits' strip stays on the strip while it changes tab.
    QTest::newRow("Ctrl+PgDown from the kits' strip") << 1 << "TabControl1" << int(Qt::Key_PageDown) << 2 << "TabControl1 bar";
    QTest::newRow("Ctrl+PgDown wraps round") << 3 << "ItemList" << int(Qt::Key_PageDown) << 0 << "ItemList";
    QTest::newRow("Ctrl+PgUp from a kit list") << 1 << "WeaponKitList" << int(Qt::Key_PageUp) << 0 << "ClothingKitList";
    QTest::newRow("Ctrl+PgUp in a loot set") << 3 << "zok_SpawnLootSet1Items" << int(Qt::Key_PageUp) << 2 << "GeneralKitList";
}

void KeyboardTest::kitTabShortcutsWorkFromAnywhere()
{
    QFETCH(int, tab);
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(int, shown);
    QFETCH(QString, focusAfter);
    Editor e(tab);
    // Text7 is a link on the Credits page, a page hidden once the kit side is shown.
    if (from == "Credits") {
        e.showInfoPage(1);
        e.focus("Text7");
    } else if (from == "TabControl1") {
        e.form->frame().TabControl1->tabBar()->setFocus(Qt::TabFocusReason);
    } else {
        e.focus(from);
    }
    e.press(Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(e.form->frame().Z->currentIndex(), 1);
    QCOMPARE(e.tab(), shown);
    QCOMPARE(e.focused(), focusAfter);
}

void KeyboardTest::enteringAListSelectsARow_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("slot");  // shows the kit selected, or empty
    QTest::newRow("clothing kits") << 0 << "ClothingKitList" << "zok_Helm";
    QTest::newRow("general kits") << 2 << "GeneralKitList" << "zok_Type";
    QTest::newRow("smol kits") << 3 << "SmolWeaponKitList" << "zok_TheSmolChosenOne";
    QTest::newRow("catalogue") << 1 << "ItemList" << "";
}

// Entered with the keyboard and nothing selected, a list selects its first
// row (a kit list then shows that kit); a click picks its own row.
void KeyboardTest::enteringAListSelectsARow()
{
    QFETCH(int, tab);
    QFETCH(QString, list);
    QFETCH(QString, slot);
    Editor e(tab);
    auto *view = e.find<QAbstractItemView>(list);
    // At least two rows are needed for the Down check, and nothing may be selected beforehand, or
    // the automatic selection would not be tested.
    QVERIFY(view->model()->rowCount() > 1);
    QVERIFY(!view->selectionModel()->hasSelection());
    // Focus with TabFocusReason, as from Tab, is what must select row 0.
    e.focus(list);
    QCOMPARE(view->currentIndex().row(), 0);
    QVERIFY(view->selectionModel()->isSelected(view->currentIndex()));
    if (slot.isEmpty()) {
        // The catalogue is a QListView with no slot to show, so its selected entry is checked
        // instead: row 0 is NewItem_A.
        QCOMPARE(e.form->cataloguePanel().ItemListSelectedEntry(), QString("NewItem_A"));
    } else {
        QVERIFY(!e.text(slot).isEmpty());
        // Kit lists are QListWidgets, so the cast holds on every row where a slot is named.
        QCOMPARE(qobject_cast<QListWidget *>(view)->selectedItems().size(), 1);
    }
    e.press(Qt::Key_Down);
    QCOMPARE(view->currentIndex().row(), 1);
    QVERIFY(view->selectionModel()->isSelected(view->currentIndex()));
    QVERIFY(e.desktop.messages.isEmpty());
}

// The case that got stuck: a filter down to one entry, Tab into the list,
// a kit and a slot by their keys, Enter.
void KeyboardTest::filteredEntryReachedAndFilledByKeys()
{
    Editor e(2);
    // Ctrl+F focuses the filter box; "item_b" leaves exactly one row, NewItem_B, so the filter
    // ignores case here.
    e.press(Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), "item_b");
    QCOMPARE(e.find<QListView>("ItemList")->model()->rowCount(), 1);
    // Tab into the list selects that single row, since it is entered by keyboard.
    e.press(Qt::Key_Tab);
    QCOMPARE(e.focused(), QString("ItemList"));
    QCOMPARE(e.form->cataloguePanel().ItemListSelectedEntry(), QString("NewItem_B"));
    e.press(Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(e.focused(), QString("GeneralKitList"));
    // By the general tab's Tab order zok_Type is 8 stops after GeneralKitList; the bound of 20
    // makes a broken order fail at the check below instead of looping forever.
    for (int i = 0; i < 20 && e.focused() != "zok_Type"; ++i)
        e.press(Qt::Key_Tab);
    QCOMPARE(e.focused(), QString("zok_Type"));
    e.press(Qt::Key_Return);
    QCOMPARE(e.text("zok_Type"), QString("NewItem_B"));
    QVERIFY(e.marked());
}

void KeyboardTest::enterWithoutAnEntrySaysSo()
{
    // Only a kit is selected and no catalogue entry is chosen.
    Editor e(2);
    e.selectKit(0);
    const QString before = e.text("zok_Type");
    e.focus("zok_Type");
    e.press(Qt::Key_Return);
    QCOMPARE(e.text("zok_Type"), before);
    QVERIFY(!e.marked());
    // Return then leaves the slot and the mark alone and says why in the status line, not in a
    // message box.
    QCOMPARE(e.status(), CataloguePanel::NoEntryStatus);
    QVERIFY(e.desktop.messages.isEmpty());
    QVERIFY(e.desktop.errors.isEmpty());
}

void KeyboardTest::creditsLinksTakeTabAndEnter()
{
    Editor e(0);
    e.showInfoPage(1);
    e.form->frame().TabControl2->tabBar()->setFocus(Qt::TabFocusReason);
    // Tab from the Info strip reaches the first link, Text7, and Return opens it.
    e.press(Qt::Key_Tab);
    QCOMPARE(e.focused(), QString("Text7"));
    e.press(Qt::Key_Return);
    e.press(Qt::Key_Tab);
    QCOMPARE(e.focused(), QString("Text1"));
    // Keypad Enter opens the second link, Text1; the fake desktop records both URLs in the order
    // they were opened.
    e.press(Qt::Key_Enter);
    QCOMPARE(e.desktop.openedUrls,
             (QList<QUrl>{QUrl(community::AddonCommunityUrl), QUrl(community::EditorCommunityUrl)}));
    // Shift+Tab goes back to the first link.
    e.press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(e.focused(), QString("Text7"));
}

// Typing in zok_SmolAmmunition is an edit of the kit: a run of keystrokes
// is one step, Ctrl+Z and Ctrl+Y in the field act on the tab's history,
// and Save writes what was typed.
void KeyboardTest::typingIsOneStepOfTheTabsHistory()
{
    Editor e(3);
    e.selectKit(0);
    e.chooseEntry(0);
    const QString magazine = e.text("zok_SmolMagazine");
    const QString ammo = e.text("zok_SmolAmmunition");
    e.focus("zok_SmolMagazine");
    // The magazine is filled first with entry 0, NewItem_A, so the history holds a step before the
    // typing.
    e.press(Qt::Key_Return);
    QCOMPARE(e.text("zok_SmolMagazine"), QString("NewItem_A"));
    e.focus("zok_SmolAmmunition");
    auto *field = e.find<QLineEdit>("zok_SmolAmmunition");
    field->selectAll();
    // All ten typed characters, replacing the selected text, make one step.
    QTest::keyClicks(field, "Ammo_45ACP");
    QCOMPARE(e.text("zok_SmolAmmunition"), QString("Ammo_45ACP"));
    QVERIFY(e.marked());
    // The first Ctrl+Z takes back the whole typed run at once and leaves the magazine filled; the
    // second takes back the magazine and clears the mark.
    e.press(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(e.text("zok_SmolAmmunition"), ammo);
    QCOMPARE(e.text("zok_SmolMagazine"), QString("NewItem_A"));
    e.press(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(e.text("zok_SmolMagazine"), magazine);
    QVERIFY(!e.marked());
    // Two Ctrl+Y redo both steps in order, and focus stays in the field throughout.
    e.press(Qt::Key_Y, Qt::ControlModifier);
    e.press(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(e.text("zok_SmolAmmunition"), QString("Ammo_45ACP"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(field));
    e.press(Qt::Key_S, Qt::ControlModifier);
    // The smol slot is written under zok_Ammunition, the file's key, not the slot's objectName.
    QVERIFY2(e.file().contains("\"zok_Ammunition\": \"Ammo_45ACP\""), e.file().constData());
    // Shown again after another kit: the kit holds it.
    e.selectKit(1);
    e.selectKit(0);
    QCOMPARE(e.text("zok_SmolAmmunition"), QString("Ammo_45ACP"));
}

QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
