// What a screen reader is told about the kit tabs: every control Tab
// reaches has a name, the slots and boxes the text of their labels, the
// clear icons the slot they clear; buttons and clear icons have tooltips.
#include "app/tform2.h"
#include "widgets/clickable.h"
#include "widgets/ui_helpers.h"
#include "workdir.h"
#include "test_window.h"

#include <QAccessible>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace zok;

namespace {

// The name assistive technology reads out, through Qt's accessibility
// interface of the control. On Linux a combo's own name is its item; what
// it is for comes from the label related to it ("labelled by").
QString spokenName(QWidget *w)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(w);
    if (!face)
        return QString();
    // For a combo box, the text of its first Label relation is passed through nameOfLabel. With no
    // related label the name is empty, so the combo counts as nameless.
    if (face->role() == QAccessible::ComboBox) {
        const auto labels = face->relations(QAccessible::Label);
        return labels.isEmpty() ? QString() : nameOfLabel(labels.first().first->text(QAccessible::Name));
    }
    // Any other control gives its own Name text, such as a button's caption or an accessibleName
    // that was set on it.
    return face->text(QAccessible::Name);
}

// Class name and object name, for example QLineEdit "zok_Helm", used in the failure messages that
// list controls.
QString describe(const QWidget *w)
{
    return QStringLiteral("%1 \"%2\"").arg(QLatin1String(w->metaObject()->className()), w->objectName());
}

} // namespace

// One TestWindow on the example root serves every test: it is created once in initTestCase and
// released in cleanupTestCase, so the tests share its state.
class AccessibleNamesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_window = std::make_unique<TestWindow>(TestWindow::ExampleRoot);
        m_window->start();
    }
    void cleanupTestCase() { m_window.reset(); }

    void everyControlOfTheKitTabsHasAName_data();
    void everyControlOfTheKitTabsHasAName();
    void namesComeFromTheLabels_data();
    void namesComeFromTheLabels();
    void buttonsAndClearIconsHaveTooltips();
    void clearIconsArePressableButtons();

private:
    // The page widget of kit tab 0 to 3, in the order of the data rows.
    QWidget *page(int tab) const { return m_window->form->frame().TabControl1->widget(tab); }

    std::unique_ptr<TestWindow> m_window;
};

void AccessibleNamesTest::everyControlOfTheKitTabsHasAName_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("atLeast");  // controls on the tab, so that none goes unseen
    // These are lower bounds, not exact counts: an added control does not fail the test, but a
    // page that loses controls does.
    QTest::newRow("ClothingKits") << 0 << 29;
    QTest::newRow("WeaponKits") << 1 << 24;
    QTest::newRow("GeneralKits") << 2 << 8;
    QTest::newRow("Smol Crate Kits") << 3 << 36;
}

void AccessibleNamesTest::everyControlOfTheKitTabsHasAName()
{
    QFETCH(int, tab);
    QFETCH(int, atLeast);
    int controls = 0;
    QStringList nameless;
    // findChildren walks the whole page tree, including the inner parts of compound controls,
    // which the next line filters out.
    for (QWidget *w : page(tab)->findChildren<QWidget *>()) {
        // A widget with a focus proxy passes its focus on, and one without Tab focus is never
        // reached by Tab. Both are skipped, so only the stops a keyboard user lands on are
        // counted.
        if (w->focusProxy() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        ++controls;
        // A name made only of whitespace counts as missing.
        if (spokenName(w).trimmed().isEmpty())
            nameless << describe(w);
    }
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(", ")));
    QVERIFY2(controls >= atLeast, qPrintable(QString::number(controls)));
}

// The expected name is the text of the control's label, the control's own text for a check box or
// button, or "Clear " followed by the name of the slot an icon clears.
void AccessibleNamesTest::namesComeFromTheLabels_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::newRow("slot") << "zok_Helm" << "zok_Helm";
    QTest::newRow("last clothing slot") << "zok_NVG" << "zok_NVG";
    QTest::newRow("clear icon") << "Image3" << "Clear zok_Helm";
    QTest::newRow("weapon slot") << "zok_OpticType" << "zok_OpticType";
    QTest::newRow("weapon clear icon") << "Image23" << "Clear zok_Wrap";
    QTest::newRow("general type") << "zok_Type" << "zok_Type";
    QTest::newRow("general clear icon") << "Image24" << "Clear zok_Type";
    // The object name and the label differ here, so the name must come from the label and not from
    // the object name.
    QTest::newRow("smol slot, labelled by its key") << "zok_TheSmolChosenOne" << "zok_TheChosenOne";
    QTest::newRow("smol clear icon") << "Image33" << "Clear zok_Wrap";
    QTest::newRow("spare count") << "zok_SpareAmmoCount" << "zok_SpareAmmoCount";
    QTest::newRow("clothing tier") << "zok_Tier" << "zok_Tier";
    QTest::newRow("weapon tier") << "zok_TierWeapon" << "zok_Tier";
    QTest::newRow("weapon category") << "zok_WeaponCategory" << "zok_WeaponCategory";
    QTest::newRow("general category") << "zok_Category" << "zok_Category";
    QTest::newRow("crate colour") << "SmolWeaponCrateColor" << "Smol Weapon Kit Color";
    QTest::newRow("kit list") << "ClothingKitList" << "Clothing Kit List";
    QTest::newRow("general kit list") << "GeneralKitList" << "General Kit List";
    QTest::newRow("smol kit list") << "SmolWeaponKitList" << "Smol Weapon Kit List";
    QTest::newRow("weapon count") << "zok_WeaponCount" << "zok_WeaponCount";
    QTest::newRow("loot set count") << "zok_LootSet3Count" << "zok_LootSet3Count";
    QTest::newRow("loot set list") << "zok_SpawnLootSet2Items" << "SpawnLootSet2 entries";
    QTest::newRow("check box, by its text") << "zok_RandomizeLootSet4" << "zok_RandomizeLootSet4";
    QTest::newRow("button, by its text") << "Button14" << "Save";
    QTest::newRow("catalogue") << "ItemList" << "Item List";
    QTest::newRow("GoTo box") << "Edit1" << "Item to go to";
}

void AccessibleNamesTest::namesComeFromTheLabels()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    auto *w = m_window->form->findChild<QWidget *>(control);
    QVERIFY(w);
    QCOMPARE(spokenName(w), name);
    // Buttons, check boxes included, are named by their text through the interface; only the other
    // controls must also carry the name as accessibleName.
    if (!qobject_cast<QAbstractButton *>(w))
        QCOMPARE(w->accessibleName(), name);
}

// Looks at every push button and clear icon on the four kit pages and in ItemList, plus Button19
// outside them, and collects each one that lacks a tooltip.
void AccessibleNamesTest::buttonsAndClearIconsHaveTooltips()
{
    QStringList without;
    int buttons = 0;
    int icons = 0;
    QList<QWidget *> areas;
    for (int tab = 0; tab < 4; ++tab)
        areas << page(tab);
    areas << m_window->form->findChild<QWidget *>("ItemList");
    for (QWidget *area : areas) {
        for (QPushButton *b : area->findChildren<QPushButton *>()) {
            ++buttons;
            if (b->toolTip().isEmpty())
                without << describe(b);
        }
        for (ClickableLabel *icon : area->findChildren<ClickableLabel *>()) {
            // The icon's spoken name without its "Clear " prefix, for example zok_Helm from "Clear
            // zok_Helm", must appear in its tooltip.
            ++icons;
            // Which slot it clears.
            if (!icon->toolTip().contains(spokenName(icon).mid(QStringLiteral("Clear ").size())))
                without << describe(icon);
        }
    }
    // GoTo Item sits on the page, beside the catalogue.
    ++buttons;
    // Button19 is looked up across the whole form because it is outside the areas searched above.
    if (m_window->form->findChild<QPushButton *>("Button19")->toolTip().isEmpty())
        without << "Button19";
    QVERIFY2(without.isEmpty(), qPrintable(without.join(", ")));
    // Exact totals of 31 icons and 24 buttons, so a button or icon added without being checked
    // here also fails the test.
    QCOMPARE(icons, 12 + 9 + 1 + 9);
    QCOMPARE(buttons, 3 * 4 + 2 * 4 + 4);  // the catalogue: LoadFile, AddTypes, Economy…, GoTo Item
}

// Presses a clear icon through the accessibility action, as a screen reader would, and checks that
// the clear can be undone like a click.
void AccessibleNamesTest::clearIconsArePressableButtons()
{
    // Tab 2 is made current and its first kit selected, so the zok_Type slot holds text to clear.
    m_window->form->frame().TabControl1->setCurrentIndex(2);
    auto *list = m_window->form->findChild<QListWidget *>("GeneralKitList");
    list->setCurrentRow(0);
    auto *type = m_window->form->findChild<QLineEdit *>("zok_Type");
    QVERIFY(!type->text().isEmpty());
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(m_window->form->findChild<QWidget *>("Image24"));
    QVERIFY(face);
    QCOMPARE(face->role(), QAccessible::Button);
    QAccessibleActionInterface *actions = face->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // The press must empty the slot just as a mouse click on the icon does.
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(type->text(), QString());
    // The same path as a click: the clear is undone like one.
    QTest::keyClick(m_window->form.get(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!type->text().isEmpty());
}

// Uses QTEST_MAIN rather than the GUI-less form, because the window and its accessibility
// interfaces need a full QApplication.
QTEST_MAIN(AccessibleNamesTest)
#include "tst_accessible_names.moc"
