/*
 * Builds the "ClothingKits" page control by control and ties it to a document for the clothing kit
 * file. Selecting a row in the list shows that kit's tier in the combo and its twelve items in the
 * slot rows. Changing the combo writes the tier back into the selected kit through the document,
 * while Add, Save and Remove go through the shared helpers that write the file and reload the
 * list. Every control signal is routed through the guard's wire. Document changes come back
 * through followDocument into refreshKit, and a reload or a change on disk shows the protection
 * notice again.
 */
#include "kits/clothing/clothing_tab.h"

#include "config/paths.h"
#include "kits/kit_editing.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace zok {

namespace {

// Tier is missing here because it is a combo rather than a slot. The order matters: makeSlotRows
// builds m_clothing.slotRows from this list, and AddClothingKitClick pairs rows[r] with
// slotRows[r] by index.
const QList<SlotRow<TClothingKit>> &clothingSlotRows()
{
    using K = TClothingKit;
    // A static, so the reference handed out lives for the whole program.
    static const QList<SlotRow<K>> rows{
        {QStringLiteral("zok_Helm"), QStringLiteral("zok_Helm :"), &K::zok_Helm, QStringLiteral("Image3")},
        {QStringLiteral("zok_Shirt"), QStringLiteral("zok_Shirt :"), &K::zok_Shirt, QStringLiteral("Image4")},
        {QStringLiteral("zok_Vest"), QStringLiteral("zok_Vest :"), &K::zok_Vest, QStringLiteral("Image5")},
        {QStringLiteral("zok_Pants"), QStringLiteral("zok_Pants :"), &K::zok_Pants, QStringLiteral("Image6")},
        {QStringLiteral("zok_Shoes"), QStringLiteral("zok_Shoes :"), &K::zok_Shoes, QStringLiteral("Image7")},
        {QStringLiteral("zok_Backpack"), QStringLiteral("zok_Backpack :"), &K::zok_Backpack, QStringLiteral("Image8")},
        {QStringLiteral("zok_Gloves"), QStringLiteral("zok_Gloves :"), &K::zok_Gloves, QStringLiteral("Image9")},
        {QStringLiteral("zok_Belt"), QStringLiteral("zok_Belt :"), &K::zok_Belt, QStringLiteral("Image10")},
        {QStringLiteral("zok_Facewear"), QStringLiteral("zok_Facewear :"), &K::zok_Facewear, QStringLiteral("Image11")},
        {QStringLiteral("zok_Eyewear"), QStringLiteral("zok_Eyewear :"), &K::zok_Eyewear, QStringLiteral("Image12")},
        {QStringLiteral("zok_Armband"), QStringLiteral("zok_Armband :"), &K::zok_Armband, QStringLiteral("Image13")},
        {QStringLiteral("zok_NVG"), QStringLiteral("zok_NVG :"), &K::zok_NVG, QStringLiteral("Image14")},
    };
    return rows;
}

} // namespace

// The document gets the same format table the page is laid out from, so its field order matches
// the controls.
ClothingTab::ClothingTab(const Guard &guard, EntrySource &catalogue, QWidget *parent)
    : QWidget(parent), m_guard(guard), m_doc(paths::ClothingKitFile, clothingKitFormat())
{
    setObjectName(QStringLiteral("TabItem4"));
    // A black rectangle covering the whole 1057 by 793 page.
    makeRectangle(this, QStringLiteral("Rectangle12"), Qt::black, QRect(0, 0, 1057, 793), true);
    m_clothing.ClothingKitListHeading =
        makeHeading(this, QStringLiteral("ClothingKitListHeading"),
                    QStringLiteral("Clothing Kit List"), QPoint(240, 30));

    QListWidget *list = makeKitList(this, QStringLiteral("ClothingKitList"));
    m_clothing.ClothingKitList = list;
    nameAfterLabel(list, m_clothing.ClothingKitListHeading);
    // Selecting a row re-shows the kit, and so does a setCurrentRow from refreshKit.
    guard.wire(this, list, &QListWidget::itemSelectionChanged, [this] { ClothingKitListChange(); });

    m_clothing.AddClothingKit =
        makeKitButton(this, QStringLiteral("AddClothingKit"), QStringLiteral("Add"), 240);
    m_clothing.Button14 = makeKitButton(this, QStringLiteral("Button14"), QStringLiteral("Save"), 328);
    m_clothing.RemoveClothingKit =
        makeKitButton(this, QStringLiteral("RemoveClothingKit"), QStringLiteral("Remove"), 416);
    describeKitButtons(m_clothing.AddClothingKit,
                       QStringLiteral("Add a kit with the tier and slots shown, and write the file"),
                       m_clothing.Button14, m_clothing.RemoveClothingKit);
    guard.wire(this, m_clothing.AddClothingKit, &QPushButton::clicked, [this] { AddClothingKitClick(); });
    guard.wire(this, m_clothing.Button14, &QPushButton::clicked, [this] { Button14Click(); });
    guard.wire(this, m_clothing.RemoveClothingKit, &QPushButton::clicked,
               [this] { RemoveClothingKitClick(); });

    m_clothing.ClothingKitContentsHeading =
        makeHeading(this, QStringLiteral("ClothingKitContentsHeading"),
                    QStringLiteral("Selected Kit Contents"), QPoint(240, 238));
    m_clothing.ClothingKitContentsHeading->resize(257, 17);

    // The combo starts on StartTierIndex. It is wired only on the next line, so this first
    // selection writes nothing into any kit.
    m_clothing.zok_Tier =
        makeKitCombo(this, QStringLiteral("zok_Tier"), TierWords, 270, StartTierIndex);
    guard.wire(this, m_clothing.zok_Tier, &QComboBox::currentIndexChanged, [this] { zok_TierChange(); });
    // Where the other kit tabs put their tier label.
    m_clothing.zok_TierLabel = makeFieldLabel(this, QStringLiteral("zok_TierLabel"),
                                              QStringLiteral("zok_Tier :"), QPoint(144, 270));
    nameAfterLabel(m_clothing.zok_Tier, m_clothing.zok_TierLabel);

    const auto &rows = clothingSlotRows();
    // The first slot row sits at (240, 310), just under the tier combo at 270, matching the
    // positions in the format table.
    m_clothing.slotRows = makeSlotRows(this, rows, QPoint(240, 310));
    // The slot rows get the catalogue and the list as well as the document, so their edits can go
    // into the kit the list has selected.
    wireSlotRows(this, guard, catalogue, rows, m_clothing.slotRows, m_doc, list);

    followDocument(this, m_doc, list, &ClothingTab::refreshKit);
    m_clothing.notice = makeProtectionNotice(this, QStringLiteral("ClothingNotice"));
    // The convert button acts on the documents in the braces, here only this page's one.
    addConvertButton(this, m_clothing.notice, guard, {&m_doc});
    const auto showNotice = [this] { showProtection(m_clothing.notice, m_doc); };
    // After a reload the notice is shown again for the file as it now stands.
    connect(&m_doc, &Document::reloaded, this, showNotice);
    followDiskChanges(this, m_doc, guard, showNotice);
}

bool ClothingTab::hasSelectedKit() const
{
    // The selected row is negative when nothing is selected.
    return selectedListRow(m_clothing.ClothingKitList) >= 0;
}

// If index differs from the selection, setCurrentRow changes the selection, and the
// itemSelectionChanged signal re-shows the kit. If it is already selected no signal fires, so the
// kit is re-shown directly.
void ClothingTab::refreshKit(int index)
{
    // An undo or redo may change a kit not shown: show it.
    if (index != selectedKit(m_clothing.ClothingKitList, m_doc))
        m_clothing.ClothingKitList->setCurrentRow(index);
    else
        ClothingKitListChange();
}

void ClothingTab::ClothingKitListChange()
{
    const int selected = selectedKit(m_clothing.ClothingKitList, m_doc);
    // With no kit selected the controls keep whatever they show.
    if (selected < 0)
        return;
    // A copy: the combo's change handler writes into the kit meanwhile.
    const TClothingKit kit = m_doc.kits()[selected];
    // Matching the tier moves the combo, whose handler writes the combo text straight back into
    // the same kit. That is why the copy above is taken first.
    selectMatching(m_clothing.zok_Tier, TierWords, kit.zok_Tier);
    showSlots(kit, clothingSlotRows(), m_clothing.slotRows);
}

void ClothingTab::zok_TierChange()
{
    const int selected = selectedKit(m_clothing.ClothingKitList, m_doc);
    // An index below zero means the combo shows nothing, and writing its empty text would blank
    // the tier.
    if (selected < 0 || m_clothing.zok_Tier->currentIndex() < 0)
        return;
    // The tier is written through the document rather than into the list of kits, so the document
    // records the change.
    m_doc.setField(selected, &TClothingKit::zok_Tier, m_clothing.zok_Tier->currentText());
}

void ClothingTab::AddClothingKitClick()
{
    // A copy of what the tab shows: the combo's tier and every slot edit.
    TClothingKit kit;
    // This works with no kit selected: the new kit takes whatever the combo shows, StartTierIndex
    // at first.
    kit.zok_Tier = m_clothing.zok_Tier->currentText();
    const auto &rows = clothingSlotRows();
    // rows and slotRows have the same length and order, so index r names one field in both.
    for (qsizetype r = 0; r < rows.size(); ++r)
        kit.*(rows[r].field) = m_clothing.slotRows[r].edit->text();
    // The asker is built on the guard and handed to the write, which can put its questions through
    // it.
    DesktopAsker asker(m_guard);
    addAndReload(m_doc, m_clothing.ClothingKitList, asker, kit);
}

// Saves and reloads the way Save does, then returns true only if the document holds no unsaved
// change. It returns false when the write was declined or failed and the edits are still held.
bool ClothingTab::saveHeldEdits(WriteAsker &asker)
{
    saveAndReload(m_doc, m_clothing.ClothingKitList, asker);
    return !m_doc.isModified();
}

void ClothingTab::Button14Click()
{
    DesktopAsker asker(m_guard);
    // The result is dropped: a save that did not happen simply leaves the document modified.
    saveAndReload(m_doc, m_clothing.ClothingKitList, asker);
}

void ClothingTab::RemoveClothingKitClick()
{
    DesktopAsker asker(m_guard);
    // Remove also gets the guard itself, besides the asker.
    removeAndReload(m_doc, m_clothing.ClothingKitList, asker, m_guard);
}

void ClothingTab::LoadClothingKits()
{
    // Loading raises Document::reloaded, which shows the protection notice again.
    m_doc.load();
}

// Unlike Button14Click, this writes through the document directly and does not reload the list
// afterwards.
void ClothingTab::SaveClothingKits(bool leaveOutMarked)
{
    DesktopAsker asker(m_guard);
    m_doc.save(asker, leaveOutMarked);
}

} // namespace zok
