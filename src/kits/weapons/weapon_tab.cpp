/*
 * Builds the WeaponKits page by hand and keeps it in step with a KitDocument of TWeaponKit: a kit
 * list, Add, Save and Remove buttons, tier and category combos, and nine slot rows. Picking a kit
 * copies its fields into the combos and slots. A combo change writes its text into the selected
 * kit through setField. The buttons hand the document and list to addAndReload, saveAndReload or
 * removeAndReload with a DesktopAsker. Document changes come back through refreshKit, and each
 * reload or change on disk refreshes the protection notice.
 */
#include "kits/weapons/weapon_tab.h"

#include "config/paths.h"
#include "kits/kit_editing.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace zok {

namespace {

// The nine slot rows, in the order of the format's Slot fields; tier and category are combos and
// have no row here.
const QList<SlotRow<TWeaponKit>> &weaponSlotRows()
{
    using K = TWeaponKit;
    static const QList<SlotRow<K>> rows{
        {QStringLiteral("zok_TheChosenOne"), QStringLiteral("zok_TheChosenOne :"), &K::zok_TheChosenOne, QStringLiteral("Image15")},
        {QStringLiteral("zok_Magazine"), QStringLiteral("zok_Magazine :"), &K::zok_Magazine, QStringLiteral("Image16")},
        {QStringLiteral("zok_Ammunition"), QStringLiteral("zok_Ammunition :"), &K::zok_Ammunition, QStringLiteral("Image17")},
        {QStringLiteral("zok_OpticType"), QStringLiteral("zok_OpticType :"), &K::zok_OpticType, QStringLiteral("Image18")},
        {QStringLiteral("zok_Suppressor"), QStringLiteral("zok_Suppressor :"), &K::zok_Suppressor, QStringLiteral("Image19")},
        {QStringLiteral("zok_UnderBarrel"), QStringLiteral("zok_UnderBarrel :"), &K::zok_UnderBarrel, QStringLiteral("Image20")},
        {QStringLiteral("zok_ButtStock"), QStringLiteral("zok_ButtStock :"), &K::zok_ButtStock, QStringLiteral("Image21")},
        {QStringLiteral("zok_HandGuard"), QStringLiteral("zok_HandGuard :"), &K::zok_HandGuard, QStringLiteral("Image22")},
        {QStringLiteral("zok_Wrap"), QStringLiteral("zok_Wrap :"), &K::zok_Wrap, QStringLiteral("Image23")},
    };
    return rows;
}

// The same two words as the format's category list; selectMatching looks a kit's category up in
// it.
const QStringList WeaponCategories = {QStringLiteral("main"), QStringLiteral("side")};

} // namespace

WeaponTab::WeaponTab(const Guard &guard, EntrySource &catalogue, QWidget *parent)
    : QWidget(parent), m_guard(guard), m_doc(paths::WeaponKitFile, weaponKitFormat())
{
    setObjectName(QStringLiteral("TabItem5"));
    makeRectangle(this, QStringLiteral("Rectangle13"), Qt::black, QRect(0, 0, 1057, 793), true);
    m_weapon.Label528 = makeHeading(this, QStringLiteral("Label528"),
                                    QStringLiteral("Weapon Kit List"), QPoint(240, 30));

    QListWidget *list = makeKitList(this, QStringLiteral("WeaponKitList"));
    m_weapon.WeaponKitList = list;
    nameAfterLabel(list, m_weapon.Label528);
    guard.wire(this, list, &QListWidget::itemSelectionChanged, [this] { WeaponKitListChange(); });

    m_weapon.Button15 = makeKitButton(this, QStringLiteral("Button15"), QStringLiteral("Add"), 240);
    m_weapon.Button16 = makeKitButton(this, QStringLiteral("Button16"), QStringLiteral("Save"), 328);
    m_weapon.Button17 =
        makeKitButton(this, QStringLiteral("Button17"), QStringLiteral("Remove"), 416);
    describeKitButtons(m_weapon.Button15,
                       QStringLiteral("Add a kit with the tier and category shown and empty slots, "
                                      "and write the file"),
                       m_weapon.Button16, m_weapon.Button17);
    guard.wire(this, m_weapon.Button15, &QPushButton::clicked, [this] { Button15Click(); });
    guard.wire(this, m_weapon.Button16, &QPushButton::clicked, [this] { Button16Click(); });
    guard.wire(this, m_weapon.Button17, &QPushButton::clicked, [this] { Button17Click(); });

    m_weapon.Label529 = makeHeading(this, QStringLiteral("Label529"),
                                    QStringLiteral("Selected Kit Contents"), QPoint(240, 238));
    m_weapon.Label529->resize(257, 17);

    // Starts on StartTierIndex, while the category combo below starts with nothing chosen (-1), so
    // a kit added before a category is picked gets an empty category.
    m_weapon.zok_TierWeapon =
        makeKitCombo(this, QStringLiteral("zok_TierWeapon"), TierWords, 270, StartTierIndex);
    guard.wire(this, m_weapon.zok_TierWeapon, &QComboBox::currentIndexChanged,
               [this] { zok_TierWeaponChange(); });
    m_weapon.Label547 = makeFieldLabel(this, QStringLiteral("Label547"),
                                       QStringLiteral("zok_Tier :"), QPoint(144, 270));
    nameAfterLabel(m_weapon.zok_TierWeapon, m_weapon.Label547);

    m_weapon.zok_WeaponCategory =
        makeKitCombo(this, QStringLiteral("zok_WeaponCategory"), WeaponCategories, 310, -1);
    guard.wire(this, m_weapon.zok_WeaponCategory, &QComboBox::currentIndexChanged,
               [this] { zok_WeaponCategoryChange(); });
    m_weapon.Label546 = makeFieldLabel(this, QStringLiteral("Label546"),
                                       QStringLiteral("zok_WeaponCategory :"), QPoint(40, 310));
    nameAfterLabel(m_weapon.zok_WeaponCategory, m_weapon.Label546);

    // The rows start at (240, 350), the y the format gives zok_TheChosenOne.
    const auto &rows = weaponSlotRows();
    m_weapon.slotRows = makeSlotRows(this, rows, QPoint(240, 350));
    wireSlotRows(this, guard, catalogue, rows, m_weapon.slotRows, m_doc, list);

    // refreshKit receives the index of a kit the document changed.
    followDocument(this, m_doc, list, &WeaponTab::refreshKit);
    m_weapon.notice = makeProtectionNotice(this, QStringLiteral("WeaponNotice"));
    addConvertButton(this, m_weapon.notice, guard, {&m_doc});
    // The notice is refreshed after each reload of the document and from followDiskChanges.
    const auto showNotice = [this] { showProtection(m_weapon.notice, m_doc); };
    connect(&m_doc, &Document::reloaded, this, showNotice);
    followDiskChanges(this, m_doc, guard, showNotice);
}

bool WeaponTab::hasSelectedKit() const
{
    // Looks at the list's selection only, not at the document.
    return selectedListRow(m_weapon.WeaponKitList) >= 0;
}

// Selecting another row fires itemSelectionChanged, which shows that kit. When the changed kit is
// already selected, the selection does not change, so the kit is shown directly.
void WeaponTab::refreshKit(int index)
{
    // An undo or redo may change a kit not shown: show it.
    if (index != selectedKit(m_weapon.WeaponKitList, m_doc))
        m_weapon.WeaponKitList->setCurrentRow(index);
    else
        WeaponKitListChange();
}

void WeaponTab::WeaponKitListChange()
{
    // With no selection there is nothing to show, and the controls keep what they last showed.
    const int selected = selectedKit(m_weapon.WeaponKitList, m_doc);
    if (selected < 0)
        return;
    // A copy: the combos' change handlers write into the kit meanwhile.
    const TWeaponKit kit = m_doc.kits()[selected];
    selectMatching(m_weapon.zok_TierWeapon, TierWords, kit.zok_Tier);
    selectMatching(m_weapon.zok_WeaponCategory, WeaponCategories, kit.zok_WeaponCategory);
    // Slots are filled from the copy, so writes made by the combo handlers just above cannot
    // change what they show.
    showSlots(kit, weaponSlotRows(), m_weapon.slotRows);
}

void WeaponTab::zok_TierWeaponChange()
{
    const int selected = selectedKit(m_weapon.WeaponKitList, m_doc);
    // Index -1 means the combo shows nothing, so no empty tier is written over the kit's; the
    // category handler below has the same check.
    if (selected < 0 || m_weapon.zok_TierWeapon->currentIndex() < 0)
        return;
    // setField is given the member pointer, so only zok_Tier of that one kit changes.
    m_doc.setField(selected, &TWeaponKit::zok_Tier, m_weapon.zok_TierWeapon->currentText());
}

void WeaponTab::zok_WeaponCategoryChange()
{
    const int selected = selectedKit(m_weapon.WeaponKitList, m_doc);
    if (selected < 0 || m_weapon.zok_WeaponCategory->currentIndex() < 0)
        return;
    m_doc.setField(selected, &TWeaponKit::zok_WeaponCategory,
                   m_weapon.zok_WeaponCategory->currentText());
}

void WeaponTab::Button15Click()
{
    // Tier and category only: a new weapon kit starts with empty slots. With
    // no category chosen yet it is written with an empty one, so the kit the
    // list shows is the kit in the file.
    TWeaponKit kit;
    kit.zok_Tier = m_weapon.zok_TierWeapon->currentText();
    kit.zok_WeaponCategory = m_weapon.zok_WeaponCategory->currentText();
    DesktopAsker asker(m_guard);
    addAndReload(m_doc, m_weapon.WeaponKitList, asker, kit);
}

bool WeaponTab::saveHeldEdits(WriteAsker &asker)
{
    saveAndReload(m_doc, m_weapon.WeaponKitList, asker);
    // A save that did not complete leaves the document modified, so the result is read back from
    // isModified rather than from the call.
    return !m_doc.isModified();
}

void WeaponTab::Button16Click()
{
    DesktopAsker asker(m_guard);
    saveAndReload(m_doc, m_weapon.WeaponKitList, asker);
}

void WeaponTab::Button17Click()
{
    DesktopAsker asker(m_guard);
    removeAndReload(m_doc, m_weapon.WeaponKitList, asker, m_guard);
}

void WeaponTab::LoadWeaponKits()
{
    // Only reloads the document; nothing asks about held edits first.
    m_doc.load();
}

void WeaponTab::SaveWeaponKits(bool leaveOutMarked)
{
    DesktopAsker asker(m_guard);
    // Writes without reloading, unlike the button handlers; leaveOutMarked is passed straight to
    // save.
    m_doc.save(asker, leaveOutMarked);
}

} // namespace zok
