/*
 * Drives the catalogue panel through a CatalogueWindow fixture using simulated clicks and key
 * presses, then checks what the list shows and selects. Each test builds its own window and fills
 * the model with a fixed catalogue, either the six short names or a 300-entry list. It then types
 * a filter, clicks rows, enters jump text and presses the jump button, loads a file, or switches
 * kit tabs. Assertions read back the shown rows, the model's full entry list, the panel's selected
 * index and entry, the scroll bar position, and the messages and errors the fixture's desktop
 * records.
 */
#include "catalogue_window.h"

#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTabWidget>
#include <QtTest>

using namespace zok;

namespace {

// Three of the six names contain "akm" in different letter cases, and the last is empty, so both
// filters and jumps meet an empty row.
const QStringList kNames{"AKM", "Mag_akm_30Rnd", "M4A1", "Akm_Suppressor", "PlateCarrier", ""};

// 300 entries, three of them "Target" and two empty.
QStringList longCatalogue()
{
    QStringList entries;
    // Names are padded to three digits, item000 to item299, so each is unique until the
    // assignments below overwrite rows 20, 150 and 280 with "Target" and rows 100 and 200 with
    // empty strings.
    for (int i = 0; i < 300; ++i)
        entries << QStringLiteral("item%1").arg(i, 3, 10, QLatin1Char('0'));
    entries[20] = entries[150] = entries[280] = QStringLiteral("Target");
    entries[100] = entries[200] = QString();
    return entries;
}

QPoint rowCentre(const CatalogueWindow &w, int row)
{
    // The index comes from the model, which after filtering holds only the shown rows, so the row
    // number counts shown rows; the point is in viewport coordinates, as mouse clicks on the
    // viewport need.
    return w.cat().ItemList->visualRect(w.model().index(row)).center();
}

} // namespace

class CatalogueNavigationTest : public QObject {
    Q_OBJECT
private slots:
    void filterShowsMatches_data();
    void filterShowsMatches();
    void filterClearsSelectionAndCountsShownEntries();
    void goToItem_data();
    void goToItem();
    void loadFileTakesEveryLine_data();
    void loadFileTakesEveryLine();
    void loadFileThatCannotBeOpenedKeepsCatalogue();
    void guardWarnsWithoutKit_data();
    void guardWarnsWithoutKit();
    void switchingKitTabsKeepsTheCatalogue();
};

// Matching ignores case and where the text sits in the name, and blanks around the typed text are
// trimmed. A blank inside it is kept, so "a km" matches nothing. Text made only of blanks trims to
// empty and shows all six names, the empty one included.
void CatalogueNavigationTest::filterShowsMatches_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("shown");
    const QStringList akm{"AKM", "Mag_akm_30Rnd", "Akm_Suppressor"};
    QTest::newRow("any case, anywhere") << "akm" << akm;
    QTest::newRow("capitals typed") << "AkM" << akm;
    QTest::newRow("blanks around") << "  akm   " << akm;
    QTest::newRow("blank inside counts") << "a km" << QStringList();
    QTest::newRow("only blanks shows all") << "   " << kNames;
    QTest::newRow("no match") << "xyz" << QStringList();
}

void CatalogueNavigationTest::filterShowsMatches()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, shown);
    CatalogueWindow w;
    w.model().setEntries(kNames);
    // Text is entered through key events, as a user types it, rather than by setting it.
    QTest::keyClicks(w.cat().SearchBox2, typed);
    QCOMPARE(w.shown(), shown);
    QCOMPARE(w.model().entries(), kNames);  // hidden, not removed
}

// The selection is dropped whenever the filter text changes, and selected indices count filtered
// rows, not rows of the full catalogue.
void CatalogueNavigationTest::filterClearsSelectionAndCountsShownEntries()
{
    CatalogueWindow w;
    w.model().setEntries(kNames);
    QTest::mouseClick(w.cat().ItemList->viewport(), Qt::LeftButton, {}, rowCentre(w, 3));
    QCOMPARE(w.window->cataloguePanel().ItemListSelectedIndex(), 3);

    // "ak" keeps AKM, Mag_akm_30Rnd and Akm_Suppressor, so filtered row 2 is Akm_Suppressor, the
    // fourth name overall.
    QTest::keyClicks(w.cat().SearchBox2, "ak");
    QCOMPARE(w.window->cataloguePanel().ItemListSelectedIndex(), -1);
    QCOMPARE(w.model().rowCount(), 3);
    QTest::mouseClick(w.cat().ItemList->viewport(), Qt::LeftButton, {}, rowCentre(w, 2));
    QCOMPARE(w.window->cataloguePanel().ItemListSelectedIndex(), 2);
    QCOMPARE(w.window->cataloguePanel().ItemListSelectedEntry(), QStringLiteral("Akm_Suppressor"));

    // The box now holds "akm_", which AKM lacks; Backspace returns it to "akm" and all three rows
    // come back.
    QTest::keyClicks(w.cat().SearchBox2, "m_");  // typing on narrows
    QCOMPARE(w.window->cataloguePanel().ItemListSelectedIndex(), -1);
    QCOMPARE(w.shown(), (QStringList{"Mag_akm_30Rnd", "Akm_Suppressor"}));
    QTest::keyClick(w.cat().SearchBox2, Qt::Key_Backspace);  // and widens again
    QCOMPARE(w.shown(), (QStringList{"AKM", "Mag_akm_30Rnd", "Akm_Suppressor"}));

    // Clearing the text directly also shows all six names, with nothing selected.
    w.cat().SearchBox2->clear();
    QCOMPARE(w.shown(), kNames);
    QCOMPARE(w.window->cataloguePanel().ItemListSelectedIndex(), -1);
}

// Matching is exact, including case and blanks, so "target" and " Target" find nothing and leave
// the view where it was. With repeats, the last matching row is brought into view: "Target" (rows
// 20, 150, 280) scrolls to 280, and "" scrolls to row 200 rather than 100. A row below the view
// ends at its bottom edge, and a row above it ends at its top edge.
void CatalogueNavigationTest::goToItem_data()
{
    QTest::addColumn<QString>("jump");
    QTest::addColumn<bool>("startAtBottom");
    QTest::addColumn<int>("row");    // the row that ends in view, -1: view unmoved
    QTest::addColumn<bool>("atTop"); // which edge of the view it meets
    QTest::newRow("three repeats: the last") << "Target" << false << 280 << false;
    QTest::newRow("above the view") << "item010" << true << 10 << true;
    QTest::newRow("already in view") << "item003" << false << -1 << false;
    QTest::newRow("other letter case") << "target" << false << -1 << false;
    QTest::newRow("leading blank") << " Target" << false << -1 << false;
    QTest::newRow("empty: the last empty entry") << "" << false << 200 << false;
}

void CatalogueNavigationTest::goToItem()
{
    QFETCH(QString, jump);
    QFETCH(bool, startAtBottom);
    QFETCH(int, row);
    QFETCH(bool, atTop);
    CatalogueWindow w;
    w.model().setEntries(longCatalogue());
    QListView *view = w.cat().ItemList;
    QScrollBar *bar = view->verticalScrollBar();
    // Row 5 is selected first so the test can show that a jump only scrolls: the selection stays
    // at 5 in every case.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowCentre(w, 5));
    if (startAtBottom)
        bar->setValue(bar->maximum());
    // The position before the jump, compared against the position after it when the view should
    // not move.
    const int before = bar->value();

    w.cat().Edit1->setText(jump);
    w.clickButton(w.cat().Button19);

    QCOMPARE(w.window->cataloguePanel().ItemListSelectedIndex(), 5);
    if (row < 0) {
        QCOMPARE(bar->value(), before);
        return;
    }
    // visualRect is in viewport coordinates, so a row at the top edge has top 0, and a row at the
    // bottom edge has bottom equal to the viewport height minus one, because QRect's bottom is
    // inclusive.
    const QRect rect = view->visualRect(w.model().index(row));
    if (atTop)
        QCOMPARE(rect.top(), 0);
    else
        QCOMPARE(rect.bottom(), view->viewport()->height() - 1);
}

// Both byte strings hold the same five lines, the fourth of them empty. CR LF breaks are stripped
// like LF breaks, text after the last break still forms a line, and a final break adds no empty
// line.
void CatalogueNavigationTest::loadFileTakesEveryLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\nc\r\n\r\ne\r\n");
    QTest::newRow("LF, no final break") << QByteArray("a\nb\nc\n\ne");
}

void CatalogueNavigationTest::loadFileTakesEveryLine()
{
    QFETCH(QByteArray, bytes);
    CatalogueWindow w;
    w.model().setEntries(longCatalogue());
    // The filter is set before loading to show that the loaded lines replace the whole entry list
    // even while a filter is active.
    QTest::keyClicks(w.cat().SearchBox2, "item");
    w.dir.write("five.txt", bytes);
    w.loadFile(w.dir.file("five.txt"));
    QCOMPARE(w.model().entries(), (QStringList{"a", "b", "c", "", "e"}));
    QCOMPARE(w.window->cataloguePanel().ItemListSelectedIndex(), -1);
    QCOMPARE(w.window->cataloguePanel().encoding(), TextEncoding::Ansi);
    QVERIFY(w.desktop.errors.isEmpty());
}

// An unreadable path records exactly one error starting with the quoted "Cannot open file" text,
// keeps the six names and leaves the encoding at None.
void CatalogueNavigationTest::loadFileThatCannotBeOpenedKeepsCatalogue()
{
    CatalogueWindow w;
    w.model().setEntries(kNames);
    w.loadFile(w.dir.file("missing.txt"));
    QCOMPARE(w.desktop.errors.size(), 1);
    QVERIFY(w.desktop.errors[0].startsWith(QStringLiteral("Cannot open file \"")));
    QCOMPARE(w.model().entries(), kNames);
    QCOMPARE(w.window->cataloguePanel().encoding(), TextEncoding::None);
}

// Tab indices 0 to 3 each have their own warning text. The fourth text differs in wording and
// letter case, so it is compared exactly as written.
void CatalogueNavigationTest::guardWarnsWithoutKit_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("warning");
    QTest::newRow("ClothingKits") << 0 << "Please Select A ClothingKit Before Selecting An Item";
    QTest::newRow("WeaponKits") << 1 << "Please Select A WeaponKit Before Selecting An Item";
    QTest::newRow("GeneralKits") << 2 << "Please Select A GeneralKit Before Selecting An Item";
    QTest::newRow("Smol Crate Kits")
        << 3 << "Please Select A Smol Weapon kit Before Selecting An Item";
}

// While the current tab has no chosen kit, a click on a catalogue row shows that tab's warning but
// still selects the row. A click in the empty area below the last row warns again. Once the tab's
// kit list has a current row, clicks select without a new message.
void CatalogueNavigationTest::guardWarnsWithoutKit()
{
    QFETCH(int, tab);
    QFETCH(QString, warning);
    CatalogueWindow w;
    w.model().setEntries(kNames);
    w.window->frame().TabControl1->setCurrentIndex(tab);
    // The kit lists are held in tab order, so kits[tab] is the list for the tab chosen above.
    QListWidget *kits[] = {w.window->clothingTab().controls().list,
                           w.window->weaponTab().controls().list,
                           w.window->generalTab().controls().list,
                           w.window->smolTab().controls().SmolWeaponKitList};
    QWidget *rows = w.cat().ItemList->viewport();

    QTest::mouseClick(rows, Qt::LeftButton, {}, rowCentre(w, 2));
    QCOMPARE(w.desktop.messages, QStringList{warning});
    QCOMPARE(w.window->cataloguePanel().ItemListSelectedIndex(), 2);
    QCOMPARE(w.window->cataloguePanel().ItemListSelectedEntry(), QStringLiteral("M4A1"));

    // Below the last entry is still the list's area.
    QTest::mouseClick(rows, Qt::LeftButton, {}, QPoint(20, rows->height() - 5));
    QCOMPARE(w.desktop.messages, (QStringList{warning, warning}));

    // Adding one kit and making it current is enough for that tab, so the message count stays at
    // two.
    kits[tab]->addItem(QStringLiteral("green0"));
    kits[tab]->setCurrentRow(0);
    QTest::mouseClick(rows, Qt::LeftButton, {}, rowCentre(w, 1));
    QCOMPARE(w.desktop.messages.size(), 2);
    QCOMPARE(w.window->cataloguePanel().ItemListSelectedIndex(), 1);
}

// Filter text, selected entry, jump text and the full entry list all survive each kit-tab switch,
// with tabs visited out of order, and the catalogue list stays visible on every tab.
void CatalogueNavigationTest::switchingKitTabsKeepsTheCatalogue()
{
    CatalogueWindow w;
    w.model().setEntries(kNames);
    QTest::keyClicks(w.cat().SearchBox2, "ak");
    // Filtered row 1 is Mag_akm_30Rnd; it is made current through the selection model rather than
    // by a click.
    w.cat().ItemList->selectionModel()->setCurrentIndex(w.model().index(1, 0),
                                                        QItemSelectionModel::ClearAndSelect);
    QTest::keyClicks(w.cat().Edit1, "AKM");
    QTabWidget *kitTabs = w.window->frame().TabControl1;
    for (int tab : {0, 1, 3, 2}) {
        kitTabs->setCurrentIndex(tab);
        QCOMPARE(w.model().entries(), kNames);
        QCOMPARE(w.cat().SearchBox2->text(), QStringLiteral("ak"));
        QCOMPARE(w.window->cataloguePanel().ItemListSelectedEntry(), QStringLiteral("Mag_akm_30Rnd"));
        QCOMPARE(w.cat().Edit1->text(), QStringLiteral("AKM"));
        QVERIFY(w.cat().ItemList->isVisible());
    }
}

// QTEST_MAIN provides an application object able to host the widgets these tests create.
QTEST_MAIN(CatalogueNavigationTest)
#include "tst_catalogue_navigation.moc"
