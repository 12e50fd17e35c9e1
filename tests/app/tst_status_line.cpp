// The status line tells what the last action did, for a few seconds, and
// screen readers hear it: a save with the file, its kits and the kept
// backup; an import with the names found.
#include "app/tform2.h"
#include "catalogue/catalogue_model.h"
#include "catalogue/catalogue_panel.h"
#include "example_window.h"

#include <QAccessible>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

using namespace zok;

namespace {
// What a screen reader reads from the line.
QString spoken(QWidget *line)
{
    // queryAccessibleInterface can return null, and then an empty string is returned, so the
    // comparison fails without a crash.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(line);
    return face ? face->text(QAccessible::Name) : QString();
}
} // namespace

class StatusLineTest : public QObject {
    Q_OBJECT
private slots:
    void saveSaysWhatItWrote_data();
    void saveSaysWhatItWrote();
    void importSaysHowManyNames();
    void lineClearsAfterAFewSeconds();
};

// tab is the kit tab index (0 clothing, 2 general), slot is the control clicked to change the kit,
// and saveButton is that tab's save button. The kit counts match the example config.
void StatusLineTest::saveSaysWhatItWrote_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("saveButton");
    QTest::addColumn<QString>("expected");
    QTest::newRow("general") << 2 << "zok_Type" << "Button13"
                             << "Saved KeyCard_General_Config.JSON (8 kits; previous version kept)";
    QTest::newRow("clothing") << 0 << "zok_Helm" << "Button14"
                              << "Saved KeyCard_Clothing_Config.JSON (4 kits; previous version kept)";
}

void StatusLineTest::saveSaysWhatItWrote()
{
    QFETCH(int, tab);
    QFETCH(QString, slot);
    QFETCH(QString, saveButton);
    QFETCH(QString, expected);
    ExampleWindow w(tab);
    auto *line = w.find<QLabel>("StatusLine");
    QVERIFY(line->text().isEmpty());
    // Clear of every control: in the strip beside the window's tabs.
    const QTabBar *bar = w.form->frame().Z->tabBar();
    // The union of the first and last tab rectangles spans every tab; it is mapped into the line's
    // parent coordinates before the intersection test.
    const QRect tabs = bar->tabRect(0) | bar->tabRect(bar->count() - 1);
    QVERIFY(!line->geometry().intersects(tabs.translated(bar->mapTo(line->parentWidget(), QPoint(0, 0)))));
    static const char *const lists[] = {"ClothingKitList", "WeaponKitList", "GeneralKitList"};
    // lists is ordered by tab index, so lists[tab] is the kit list on the chosen tab.
    w.find<QListWidget>(lists[tab])->setCurrentRow(0);
    w.form->cataloguePanel().controls().ItemList->setCurrentIndex(w.form->catalogue().index(0, 0));
    QTest::mouseClick(w.find<QWidget>(slot), Qt::LeftButton);
    // Waits until the tab title ends in " *" so the change has taken effect before saving.
    QTRY_VERIFY(w.form->frame().TabControl1->tabText(tab).endsWith(" *"));
    QTest::mouseClick(w.find<QPushButton>(saveButton), Qt::LeftButton);
    QTRY_COMPARE(line->text(), expected);
    QVERIFY(line->isVisible());
    // The message is announced once and is also the line's accessible name, so screen readers hear
    // the same text.
    QCOMPARE(w.desktop.announcements, QStringList{expected});
    QCOMPARE(spoken(line), expected);
    QVERIFY(w.desktop.errors.isEmpty());
}

void StatusLineTest::importSaysHowManyNames()
{
    ExampleWindow w(2);
    QStringList lines{"<types>"};
    // With 1240 names the count is shown with a thousands separator, as 1,240.
    for (int i = 0; i < 1240; ++i)
        lines << QStringLiteral("    <type name=\"Item_%1\">").arg(i) << "    </type>";
    lines << "</types>";
    w.dir.writeLines("types.xml", lines);
    w.desktop.filesToChoose << w.dir.file("types.xml");
    const int before = w.form->catalogue().rowCount();
    QTest::mouseClick(w.find<QPushButton>("AddTypes"), Qt::LeftButton);
    QTRY_COMPARE(w.form->catalogue().rowCount(), before + 1240);
    QTRY_COMPARE(w.find<QLabel>("StatusLine")->text(), QString("Imported 1,240 names from types.xml"));
    QCOMPARE(w.desktop.announcements, QStringList{"Imported 1,240 names from types.xml"});
}

void StatusLineTest::lineClearsAfterAFewSeconds()
{
    ExampleWindow w(2);
    auto *line = w.find<QLabel>("StatusLine");
    w.form->showStatus("Saved something");
    QCOMPARE(line->text(), QString("Saved something"));
    // At half the shown time the text is still there; after that, the test waits up to the full
    // time for it to clear.
    QTest::qWait(TForm2::StatusShownMs / 2);
    QCOMPARE(line->text(), QString("Saved something"));
    QTRY_VERIFY_WITH_TIMEOUT(line->text().isEmpty(), TForm2::StatusShownMs);
}

QTEST_MAIN(StatusLineTest)
#include "tst_status_line.moc"
