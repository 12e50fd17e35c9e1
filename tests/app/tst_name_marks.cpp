/*
 * Tests that item names held in kit slots are checked against a loaded catalogue, so that unknown
 * names and case-only mismatches are marked on their slot and kit row and counted on each tab's
 * count line. Each test builds an ExampleWindow on one tab and loads names with setCatalogue,
 * which waits for the marks to rebuild. It then writes a name through a kit document with store
 * and reads back widget state. Further cases follow the marks through fills, clears, undo, reloads
 * and catalogue changes. Others drive the F8 problems list and its jump and fill buttons, and
 * compare WhereUsed's uses, summary and menu against an independent line-by-line scan of the
 * example JSON files.
 */
#include "app/name_checks.h"
#include "app/name_marks.h"
#include "app/problems_view.h"
#include "app/where_used.h"
#include "catalogue/catalogue_panel.h"
#include "config/paths.h"
#include "kits/kit_editing.h"
#include "example_window.h"
#include "kits/clothing/clothing_tab.h"
#include "kits/general/general_tab.h"
#include "kits/smol/smol_tab.h"
#include "kits/weapons/weapon_tab.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QToolButton>
#include <QtTest>

using namespace zok;

namespace {

// A name absent from the example catalogue, stored by many cases to force a mark.
const QString kTypo = QStringLiteral("BallisticHelmet_Gren");
// The prefix of every unknown-name tooltip; expected tips append the name to it.
const QString kUnknownText = QStringLiteral("not in the server's economy: ");

// Every name the example config holds, read from its files by a pattern of
// their own, not by the editor's readers.
QStringList exampleNames()
{
    QStringList names;
    // Captures every double-quoted run of word characters, so JSON keys match as well as values.
    static const QRegularExpression quoted(QStringLiteral("\"(\\w+)\""));
    // Drops the captures that are keys, leaving only the values stored in slots and loot sets.
    static const QRegularExpression key(QStringLiteral("^zok_|^m_ZOK|^weaponTypes"));
    // Scans every JSON file under the example ZOK_Keycards folder, including its subfolders.
    QDirIterator it(QStringLiteral(ZOK_EXAMPLES "/ZOK_Keycards"), {QStringLiteral("*.JSON")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        f.open(QIODevice::ReadOnly);
        for (const auto &m : quoted.globalMatch(QString::fromUtf8(f.readAll())))
            if (!key.match(m.captured(1)).hasMatch())
                names << m.captured(1);
    }
    // A name used in several files appears once, so a position in the list is also its catalogue
    // row, as marksFollow relies on.
    names.removeDuplicates();
    return names;
}

void setCatalogue(ExampleWindow &w, const QStringList &rows)
{
    // The spy is attached before the entries change, so the rebuild they cause is caught; the
    // check fails if no knownNamesChanged arrives within 5 seconds.
    QSignalSpy built(&w.form->nameChecks().marks(), &NameMarks::knownNamesChanged);
    w.form->catalogue().setEntries(rows);
    QVERIFY(built.wait(5000));
}

// An unset property converts to false, so an unmarked widget reads false.
bool marked(const QWidget *w) { return w->property(NameMarks::MarkedProperty).toBool(); }

QString itemTip(const QListWidgetItem *item) { return item->toolTip(); }

QLabel *countLine(ExampleWindow &w, int tab) { return w.form->nameChecks().marks().countLine(tab); }

QListWidget *kitList(ExampleWindow &w, int tab)
{
    // The order fixes the tab numbers used by every test: 0 clothing, 1 weapon, 2 general, 3 smol.
    static const char *const lists[] = {"ClothingKitList", "WeaponKitList", "GeneralKitList",
                                        "SmolWeaponKitList"};
    return w.find<QListWidget>(QLatin1String(lists[tab]));
}

// Puts a name in a slot of kit 0 as a fill does; "lootSetN" names the first
// entry of a loot set.
void store(ExampleWindow &w, int tab, const QString &slot, const QString &name)
{
    // Kit 0 is selected first so that the slot's edit shows the stored value afterwards.
    kitList(w, tab)->setCurrentRow(0);
    switch (tab) {
    case 0:
        w.form->clothingTab().document().setField(0, &TClothingKit::zok_Helm, name);
        break;
    case 1: {
        // Only "zok_Wrap" picks the wrap field; any other slot name stores into zok_TheChosenOne.
        QString TWeaponKit::*field = slot == QLatin1String("zok_Wrap") ? &TWeaponKit::zok_Wrap
                                                                       : &TWeaponKit::zok_TheChosenOne;
        w.form->weaponTab().document().setField(0, field, name);
        break;
    }
    case 2:
        w.form->generalTab().document().setField(0, &TGeneralKit::zok_Type, name);
        break;
    default:
        if (slot.startsWith(QLatin1String("lootSet")))
            w.form->smolTab().document().setLootSetEntry(slot.right(1).toInt(), 0, name);
        else
            w.form->smolTab().document().setKitField(0, smolNameField(slot), name);
    }
}

} // namespace

class NameMarksTest : public QObject {
    Q_OBJECT
private slots:
    void slotsMarked_data();
    void slotsMarked();
    void noCatalogueMarksNothing();
    void marksFollow_data();
    void marksFollow();
    void problemsListRowsJumpAndFill();
    void problemsJumpToAnotherCrateColour();
    void whereUsed_data();
    void whereUsed();
};

void NameMarksTest::slotsMarked_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("slot");     // the slot, or lootSetN
    QTest::addColumn<QString>("widget");   // the edit, or the loot-set list
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tip");      // empty: not marked

    // A case-only mismatch gets the unknown text plus a second line naming the catalogue's
    // spelling.
    const QString caseTip = kUnknownText + "ballistichelmet_green\ndiffers only in case from BallisticHelmet_Green";
    QTest::newRow("clothing, unknown") << 0 << "zok_Helm" << "zok_Helm" << kTypo << kUnknownText + kTypo;
    QTest::newRow("clothing, case only") << 0 << "zok_Helm" << "zok_Helm" << "ballistichelmet_green" << caseTip;
    QTest::newRow("clothing, known") << 0 << "zok_Helm" << "zok_Helm" << "BallisticHelmet_Green" << "";
    QTest::newRow("clothing, empty") << 0 << "zok_Helm" << "zok_Helm" << "" << "";
    QTest::newRow("weapon, unknown") << 1 << "zok_Wrap" << "zok_Wrap" << kTypo << kUnknownText + kTypo;
    QTest::newRow("weapon, known") << 1 << "zok_TheChosenOne" << "zok_TheChosenOne" << "AKM" << "";
    QTest::newRow("general, unknown") << 2 << "zok_Type" << "zok_Type" << kTypo << kUnknownText + kTypo;
    QTest::newRow("general, known") << 2 << "zok_Type" << "zok_Type" << "Rag" << "";
    // On the smol tab the slot key and the edit's object name differ, so both columns are given.
    QTest::newRow("smol slot, unknown") << 3 << "zok_Magazine" << "zok_SmolMagazine" << kTypo
                                        << kUnknownText + kTypo;
    QTest::newRow("smol slot, known") << 3 << "zok_Magazine" << "zok_SmolMagazine" << "Mag_AKM_30Rnd" << "";
    QTest::newRow("smol slot, empty") << 3 << "zok_Wrap" << "zok_SmolWrap" << "" << "";
    // Loot-set rows are checked on the first item of the set's list instead of on a line edit.
    QTest::newRow("loot-set entry, unknown") << 3 << "lootSet2" << "zok_SpawnLootSet2Items" << kTypo
                                             << kUnknownText + kTypo;
    QTest::newRow("loot-set entry, known") << 3 << "lootSet1" << "zok_SpawnLootSet1Items" << "Rag" << "";
}

void NameMarksTest::slotsMarked()
{
    QFETCH(int, tab);
    QFETCH(QString, slot);
    QFETCH(QString, widget);
    QFETCH(QString, name);
    QFETCH(QString, tip);
    ExampleWindow w(tab);
    setCatalogue(w, exampleNames());
    // The example files hold only catalogue names, so nothing is marked before the store.
    QCOMPARE(countLine(w, tab)->text(), "No item name unknown to the server's economy");
    store(w, tab, slot, name);
    const bool expectMarked = !tip.isEmpty();

    if (slot.startsWith(QLatin1String("lootSet"))) {
        QListWidgetItem *entry = w.find<QListWidget>(widget)->item(0);
        QCOMPARE(entry->text(), name);
        QCOMPARE(entry->toolTip(), tip);
        QCOMPARE(entry->data(Qt::AccessibleDescriptionRole).toString(), tip);
        QCOMPARE(entry->font().bold(), expectMarked);
    } else {
        auto *edit = w.find<QLineEdit>(widget);
        QCOMPARE(edit->text(), name);
        QCOMPARE(marked(edit), expectMarked);
        QCOMPARE(edit->toolTip(), tip);
        // A marked edit's description starts with the tip and ". "; the keys hint is present
        // either way.
        QCOMPARE(edit->accessibleDescription().startsWith(tip + ". "), expectMarked);
        QVERIFY(edit->accessibleDescription().contains(SlotKeysHint));
        // A mark shows as a text colour that differs from the application palette.
        QCOMPARE(edit->palette().color(QPalette::Text) != QApplication::palette().color(QPalette::Text),
                 expectMarked);
        // The kit holding it is marked in its kit list.
        QListWidgetItem *kit = kitList(w, tab)->item(0);
        // The empty-name guard is needed because an empty string is contained in every tooltip.
        QCOMPARE(!name.isEmpty() && kit->toolTip().contains(name), expectMarked);
        QCOMPARE(kit->font().bold(), expectMarked);
    }
    QCOMPARE(countLine(w, tab)->text(),
             expectMarked ? "1 item name is not in the server's economy (F8 lists them)"
                          : "No item name unknown to the server's economy");
}

void NameMarksTest::noCatalogueMarksNothing()
{
    ExampleWindow w(0);
    // With an empty catalogue nothing is checked, so even kTypo stays unmarked.
    setCatalogue(w, {});
    store(w, 0, "zok_Helm", kTypo);
    QVERIFY(!marked(w.find<QLineEdit>("zok_Helm")));
    QCOMPARE(w.find<QLineEdit>("zok_Helm")->toolTip(), QString());
    for (int tab = 0; tab < 4; ++tab) {
        QCOMPARE(countLine(w, tab)->text(), "Item names not checked: no catalogue loaded");
        // Each tab page holds its own count line.
        QCOMPARE(countLine(w, tab)->parentWidget(), w.form->frame().TabControl1->widget(tab));
        for (int row = 0; row < kitList(w, tab)->count(); ++row)
            QVERIFY(!kitList(w, tab)->item(row)->font().bold());
    }
    // A catalogue holding only the framing lines of a listing checks nothing either.
    setCatalogue(w, {QStringLiteral("-------------------------------------")});
    // Only the slot is rechecked here; the count line is not.
    QVERIFY(!marked(w.find<QLineEdit>("zok_Helm")));
}

void NameMarksTest::marksFollow_data()
{
    QTest::addColumn<QString>("step");
    // Whether the helm slot ends marked; every step starts from kTypo stored in kit 0.
    QTest::addColumn<bool>("marked");
    QTest::newRow("fill with a known name") << "fill" << false;
    QTest::newRow("clear") << "clear" << false;
    QTest::newRow("undo of the fill") << "undo" << true;
    QTest::newRow("reload of a file holding it") << "reload" << true;
    // The catalogue gains kTypo, so the name becomes known.
    QTest::newRow("a new catalogue holding it") << "catalogue with" << false;
    // The same names in a new order: the catalogue still lacks kTypo, so the mark stays.
    QTest::newRow("a new catalogue without it") << "catalogue without" << true;
    QTest::newRow("another kit shown") << "other kit" << false;
}

void NameMarksTest::marksFollow()
{
    QFETCH(QString, step);
    QFETCH(bool, marked);
    ExampleWindow w(0);
    const QStringList names = exampleNames();
    setCatalogue(w, names);
    auto *helm = w.find<QLineEdit>("zok_Helm");
    QListWidget *kits = kitList(w, 0);
    store(w, 0, "zok_Helm", kTypo);
    // The scope prefix is needed because the fetched bool named marked hides the helper function.
    QVERIFY(::marked(helm));
    QVERIFY(kits->item(0)->font().bold());

    if (step == "fill" || step == "undo") {
        // As a user fills it: the catalogue entry picked, then the slot clicked.
        auto *list = w.form->cataloguePanel().controls().ItemList;
        // The index into names is the catalogue row, because setCatalogue was given names in this
        // order.
        const int row = int(names.indexOf("BallisticHelmet_Green"));
        list->setCurrentIndex(w.form->catalogue().index(row));
        // Clicking the slot fills it with the entry picked in the catalogue list.
        QTest::mouseClick(helm, Qt::LeftButton);
        QCOMPARE(helm->text(), "BallisticHelmet_Green");
        if (step == "undo")
            QTest::keyClick(w.form.get(), Qt::Key_Z, Qt::ControlModifier);
    } else if (step == "clear") {
        // The Image3 button clears the helm slot, as the next check confirms.
        QTest::mouseClick(w.find<QToolButton>("Image3"), Qt::LeftButton);
        QCOMPARE(helm->text(), QString());
    } else if (step == "reload") {
        ClothingDocument &doc = w.form->clothingTab().document();
        // Undoing the store puts the file's own name back, so the slot is unmarked before the file
        // is edited.
        doc.undoStack().undo();
        QVERIFY(!::marked(helm));
        QByteArray bytes = w.dir.read(paths::ClothingKitFile);
        // Every quoted occurrence in the file is replaced, so kit 0 loads kTypo after the reload.
        bytes.replace("\"BallisticHelmet_Green\"", "\"" + kTypo.toUtf8() + "\"");
        w.dir.write(paths::ClothingKitFile, bytes);
        doc.reload();
        // Row 0 is selected again so the edit shows the reloaded kit 0.
        kits->setCurrentRow(0);
    } else if (step == "catalogue with") {
        setCatalogue(w, names + QStringList{kTypo});
    } else if (step == "catalogue without") {
        setCatalogue(w, QStringList{names.mid(1)} << names.first());
    } else if (step == "other kit") {
        kits->setCurrentRow(1);
    }
    QCOMPARE(::marked(helm), marked);
    QCOMPARE(helm->toolTip().contains(kTypo), marked);
    // The kit shown changes what the slot shows, not what the file holds.
    const bool fileHoldsIt = marked || step == "other kit";
    QCOMPARE(kits->item(0)->font().bold(), fileHoldsIt);
    QCOMPARE(countLine(w, 0)->text().startsWith("1 item name"), fileHoldsIt);
}

void NameMarksTest::problemsListRowsJumpAndFill()
{
    ExampleWindow w(2);
    QStringList names = exampleNames();
    // With AKM removed, every AKM use becomes unknown, and AKMS is offered in its place.
    names.removeAll("AKM");
    names << "AKMS";
    setCatalogue(w, names);
    WeaponDocument &weapons = w.form->weaponTab().document();
    // Finds the first weapon kit whose chosen-one slot holds AKM.
    int akmKit = -1;
    for (int k = 0; k < weapons.kits().size() && akmKit < 0; ++k)
        if (weapons.kits()[k].zok_TheChosenOne == "AKM")
            akmKit = k;
    QVERIFY(akmKit >= 0);
    QCOMPARE(countLine(w, 1)->text(), "1 item name is not in the server's economy (F8 lists them)");

    // F8 opens the problems view.
    QTest::keyClick(w.form.get(), Qt::Key_F8);
    ProblemsView &view = w.form->nameChecks().problems();
    QVERIFY(view.isVisible());
    QTreeWidget *list = view.list();
    // Every AKM of every file: the weapon kit and the smol crates' kits.
    QStringList rows;
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        QTreeWidgetItem *item = list->topLevelItem(r);
        QStringList cells;
        // Five columns: file, kit number with its quoted caption, slot, name, and the offered
        // replacement.
        for (int c = 0; c < 5; ++c)
            cells << item->text(c);
        rows << cells.join('|');
    }
    QVERIFY2(rows.size() >= 2, qPrintable(rows.join('\n')));
    // The weapon file's kit comes first, shown as its index and caption, e.g. 4 "Caption".
    QCOMPARE(rows.first(), QStringLiteral("KeyCard_Weapons_Config.JSON|%1 \"%2\"|zok_TheChosenOne|AKM|AKMS")
                               .arg(akmKit)
                               .arg(weapons.captions()[akmKit]));
    for (const QString &row : rows)
        QVERIFY2(row.contains("|AKM|AKMS"), qPrintable(row));

    // Activating the row shows the kit on its tab with the slot focused.
    list->setCurrentItem(list->topLevelItem(0));
    // The signal is emitted directly instead of simulating a double-click.
    emit list->itemActivated(list->topLevelItem(0), 0);
    QCOMPARE(w.tab(), 1);
    QCOMPARE(kitList(w, 1)->currentRow(), akmKit);
    QCOMPARE(QApplication::focusWidget(), w.find<QLineEdit>("zok_TheChosenOne"));

    // The fill is one undoable edit through the kit document.
    const int undoSteps = weapons.undoStack().count();
    list->setCurrentItem(list->topLevelItem(0));
    // Fill writes the current row's replacement into its slot.
    w.find<QPushButton>("UnknownNamesFill")->click();
    QCOMPARE(weapons.kits()[akmKit].zok_TheChosenOne, "AKMS");
    QCOMPARE(weapons.undoStack().count(), undoSteps + 1);
    QCOMPARE(w.find<QLineEdit>("zok_TheChosenOne")->text(), "AKMS");
    QVERIFY(!marked(w.find<QLineEdit>("zok_TheChosenOne")));
    // Only the filled row leaves the list; the smol rows still hold AKM.
    QCOMPARE(list->topLevelItemCount(), rows.size() - 1);
    // The weapon tab's line now reads none, although rows for the smol files remain.
    QCOMPARE(countLine(w, 1)->text(), "No item name unknown to the server's economy");
    // Undo restores the name, the problem row and the mark together.
    weapons.undoStack().undo();
    QCOMPARE(weapons.kits()[akmKit].zok_TheChosenOne, "AKM");
    QCOMPARE(list->topLevelItemCount(), rows.size());
    QVERIFY(marked(w.find<QLineEdit>("zok_TheChosenOne")));
    // The fill and jump must report no error to the desktop.
    QVERIFY(w.desktop.errors.isEmpty());
}

void NameMarksTest::problemsJumpToAnotherCrateColour()
{
    ExampleWindow w(3);  // the yellow crate loaded
    QStringList names = exampleNames();
    // Removing PeachesCan makes its loot-set entries unknown.
    names.removeAll("PeachesCan");
    setCatalogue(w, names);
    // This button opens the same list as F8.
    w.find<QPushButton>("UnknownNamesButton")->click();
    QTreeWidget *list = w.form->nameChecks().problems().list();
    QTreeWidgetItem *blue = nullptr;
    for (int r = 0; r < list->topLevelItemCount() && !blue; ++r)
        if (list->topLevelItem(r)->text(0) == "Smol_Blue_Config.JSON")
            blue = list->topLevelItem(r);
    QVERIFY(blue);
    // The slot column names set 2 of the blue crate and its entry 0.
    QCOMPARE(blue->text(2), "zok_LootSetB2[0]");
    QCOMPARE(blue->text(3), "PeachesCan");
    list->setCurrentItem(blue);
    w.find<QPushButton>("UnknownNamesGoTo")->click();
    // Go To switches the crate colour combo to Blue before showing the entry.
    QCOMPARE(w.find<QComboBox>("SmolWeaponCrateColor")->currentText(), "Blue");
    auto *set = w.find<QListWidget>("zok_SpawnLootSet2Items");
    QCOMPARE(set->currentRow(), 0);
    QCOMPARE(QApplication::focusWidget(), set);
    QCOMPARE(set->item(0)->toolTip(), kUnknownText + "PeachesCan");
}

void NameMarksTest::whereUsed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("summary");
    QTest::newRow("clothing only") << "BallisticHelmet_Green" << "";
    QTest::newRow("weapon kits and smol kits") << "AKM" << "";
    QTest::newRow("loot sets") << "BandageDressing" << "";
    // Only the unused name has a fixed summary; the others are built from the scan below.
    QTest::newRow("unused") << "NoSuchThing" << "NoSuchThing: not used in any kit";
}

void NameMarksTest::whereUsed()
{
    QFETCH(QString, name);
    QFETCH(QString, summary);
    ExampleWindow w(0);
    // NoSuchThing is made known to the catalogue while no kit uses it.
    setCatalogue(w, exampleNames() << "NoSuchThing");
    // Counted independently, line by line: a slot is a key and its value on
    // one line, a loot-set entry a line of its own.
    int kits = 0, entries = 0;
    QSet<QString> files;
    // A slot use is a zok_ key with the name as its value, followed by at most a comma before the
    // end of the line.
    const QRegularExpression slotLine("\"zok_\\w+\": \"" + name + "\",?\\s*$");
    // A loot-set entry is a line holding only the quoted name.
    const QRegularExpression entryLine("^\\s*\"" + name + "\",?\\s*$");
    QDirIterator it(QStringLiteral(ZOK_EXAMPLES "/ZOK_Keycards"), {QStringLiteral("*.JSON")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        f.open(QIODevice::ReadOnly);
        for (const QString &line : QString::fromUtf8(f.readAll()).split('\n')) {
            if (slotLine.match(line).hasMatch()) {
                ++kits;
                // Files are counted only for slot uses, matching the "of N files" part of the
                // summary.
                files.insert(f.fileName());
            }
            if (entryLine.match(line).hasMatch())
                ++entries;
        }
    }
    WhereUsed &where = w.form->nameChecks().whereUsed();
    const QList<NamePlace> uses = where.uses(name);
    // Each use is one slot or one entry, so the two counts must add up.
    QCOMPARE(uses.size(), kits + entries);
    if (summary.isEmpty()) {
        QVERIFY(kits + entries > 0);
        QStringList parts;
        if (kits)
            parts << QStringLiteral("%1 kit%2 of %3 file%4")
                         .arg(kits).arg(kits == 1 ? "" : "s")
                         .arg(files.size()).arg(files.size() == 1 ? "" : "s");
        if (entries)
            parts << QStringLiteral("%1 loot-set entr%2").arg(entries).arg(entries == 1 ? "y" : "ies");
        summary = name + ": used in " + parts.join(" and ");
    }
    QCOMPARE(where.summary(name), summary);

    // The menu lists each use; picking one shows it.
    std::unique_ptr<QMenu> menu(where.menuFor(name, w.form.get()));
    QList<QAction *> actions = menu->actions();
    // The menu opens with the summary line.
    QCOMPARE(actions.first()->text(), summary);
    QList<QAction *> jumps;
    // Jumps are the enabled, non-separator actions; the summary must be disabled for the count
    // below to match.
    for (QAction *a : actions)
        if (a->isEnabled() && !a->isSeparator())
            jumps << a;
    QCOMPARE(jumps.size(), uses.size());
    if (!jumps.isEmpty()) {
        // The last jump is labelled with placeLabel of the last use and is triggered to test the
        // jump.
        QCOMPARE(jumps.last()->text(), placeLabel(uses.last()));
        jumps.last()->trigger();
        const NamePlace &last = uses.last();
        // A slot use selects its kit on whichever tab it lies; a loot-set entry goes to the smol
        // tab.
        if (!last.isLootSetEntry()) {
            const int tab = w.tab();
            QCOMPARE(kitList(w, tab)->currentRow(), last.kit);
        } else {
            QCOMPARE(w.tab(), 3);
        }
    }
}

// Generates main, which creates the application and runs every slot of NameMarksTest.
QTEST_MAIN(NameMarksTest)
#include "tst_name_marks.moc"
