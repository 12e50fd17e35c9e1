/*
 * Builds the "GeneralKits" page by hand and ties it to a document for the general kit file, with a
 * tier combo, a category combo and one slot row for the type. Selecting a kit fills the controls,
 * and changing a combo writes that field into the selected kit through the document. Add, Save and
 * Remove go through the shared helpers that write the file and reload the list. The last category
 * entry is a prompt, so chosenCategory maps it to an empty text both when a kit is added and when
 * a category is changed.
 */
#include "kits/general/general_tab.h"

#include "config/paths.h"
#include "kits/kit_editing.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace zok {

namespace {

// Only zok_Type is a slot here, because tier and category are combos. makeSlotRows builds exactly
// one row from this list, which the constructor takes apart as slotRows.first().
const QList<SlotRow<TGeneralKit>> &generalSlotRows()
{
    using K = TGeneralKit;
    // A static, so the returned reference lives for the whole program.
    static const QList<SlotRow<K>> rows{
        {QStringLiteral("zok_Type"), QStringLiteral("zok_Type :"), &K::zok_Type, QStringLiteral("Image24")},
    };
    return rows;
}

// The last item is a prompt: choosing it means no category, never its text.
const QStringList GeneralCategories = {
    QStringLiteral("proprietary"), QStringLiteral("medical"), QStringLiteral("food"),
    QStringLiteral("drink"), QStringLiteral("tools"), QStringLiteral("material"),
    QStringLiteral("valuable"), QStringLiteral("misc"), QStringLiteral("****Select_Category****"),
};
// This must stay the index of the prompt, the last entry of GeneralCategories.
// GeneralCategories.mid(0, SelectCategoryIndex) then gives the eight real categories.
constexpr int SelectCategoryIndex = 8;

} // namespace

// The document gets the same format table, whose field order (tier 0, category 1, type 2) matches
// the controls built below.
GeneralTab::GeneralTab(const Guard &guard, EntrySource &catalogue, QWidget *parent)
    : QWidget(parent), m_guard(guard), m_doc(paths::GeneralKitFile, generalKitFormat())
{
    setObjectName(QStringLiteral("TabItem6"));
    makeRectangle(this, QStringLiteral("Rectangle14"), Qt::black, QRect(0, 0, 1057, 793), true);
    m_general.Label531 = makeHeading(this, QStringLiteral("Label531"),
                                     QStringLiteral("General Kit List"), QPoint(240, 30));

    QListWidget *list = makeKitList(this, QStringLiteral("GeneralKitList"));
    m_general.GeneralKitList = list;
    nameAfterLabel(list, m_general.Label531);
    guard.wire(this, list, &QListWidget::itemSelectionChanged, [this] { GeneralKitListChange(); });

    m_general.Button12 = makeKitButton(this, QStringLiteral("Button12"), QStringLiteral("Add"), 240);
    m_general.Button13 = makeKitButton(this, QStringLiteral("Button13"), QStringLiteral("Save"), 328);
    m_general.Button18 =
        makeKitButton(this, QStringLiteral("Button18"), QStringLiteral("Remove"), 416);
    describeKitButtons(m_general.Button12,
                       QStringLiteral("Add a kit with the tier, category and type shown, and write "
                                      "the file"),
                       m_general.Button13, m_general.Button18);
    guard.wire(this, m_general.Button12, &QPushButton::clicked, [this] { Button12Click(); });
    guard.wire(this, m_general.Button13, &QPushButton::clicked, [this] { Button13Click(); });
    guard.wire(this, m_general.Button18, &QPushButton::clicked, [this] { Button18Click(); });

    m_general.Label527 = makeHeading(this, QStringLiteral("Label527"),
                                     QStringLiteral("Selected Kit Contents"), QPoint(240, 238));
    m_general.Label527->resize(257, 17);

    // The combo starts on StartTierIndex and is wired only afterwards, so this first selection
    // writes nothing.
    m_general.zok_TierGeneral =
        makeKitCombo(this, QStringLiteral("zok_TierGeneral"), TierWords, 270, StartTierIndex);
    guard.wire(this, m_general.zok_TierGeneral, &QComboBox::currentIndexChanged,
               [this] { zok_TierGeneralChange(); });
    m_general.Label557 = makeFieldLabel(this, QStringLiteral("Label557"),
                                        QStringLiteral("zok_Tier :"), QPoint(144, 270));
    nameAfterLabel(m_general.zok_TierGeneral, m_general.Label557);

    // Starting at -1, the category combo shows nothing until a kit is selected, and its text is
    // empty meanwhile.
    m_general.zok_Category =
        makeKitCombo(this, QStringLiteral("zok_Category"), GeneralCategories, 310, -1);
    guard.wire(this, m_general.zok_Category, &QComboBox::currentIndexChanged,
               [this] { zok_CategoryChange(); });
    m_general.Label556 = makeFieldLabel(this, QStringLiteral("Label556"),
                                        QStringLiteral("zok_Category :"), QPoint(104, 310));
    nameAfterLabel(m_general.zok_Category, m_general.Label556);

    const auto &rows = generalSlotRows();
    m_general.slotRows = makeSlotRows(this, rows, QPoint(240, 350));
    // The one slot row's widgets are kept under the page's own field names as well.
    const SlotWidgets &w = m_general.slotRows.first();
    m_general.zok_Type = w.edit;
    m_general.Image24 = w.clear;
    m_general.Label530 = w.label;
    // The row is renamed and moved to (136, 350), where the format table puts Label530, and
    // left-aligned.
    m_general.Label530->setObjectName(QStringLiteral("Label530"));
    m_general.Label530->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_general.Label530->move(136, 350);
    // The type edit is wired with the catalogue and the list, so an edit goes into the kit the
    // list has selected.
    wireSlotRows(this, guard, catalogue, rows, m_general.slotRows, m_doc, list);
    followDocument(this, m_doc, list, &GeneralTab::refreshKit);
    m_general.notice = makeProtectionNotice(this, QStringLiteral("GeneralNotice"));
    addConvertButton(this, m_general.notice, guard, {&m_doc});
    const auto showNotice = [this] { showProtection(m_general.notice, m_doc); };
    connect(&m_doc, &Document::reloaded, this, showNotice);
    followDiskChanges(this, m_doc, guard, showNotice);
}

bool GeneralTab::hasSelectedKit() const
{
    return selectedListRow(m_general.GeneralKitList) >= 0;
}

// If index is not the selected row, setCurrentRow moves the selection and its signal re-shows the
// kit. Otherwise nothing would fire, so the kit is re-shown here.
void GeneralTab::refreshKit(int index)
{
    // An undo or redo may change a kit not shown: show it.
    if (index != selectedKit(m_general.GeneralKitList, m_doc))
        m_general.GeneralKitList->setCurrentRow(index);
    else
        GeneralKitListChange();
}

void GeneralTab::GeneralKitListChange()
{
    const int selected = selectedKit(m_general.GeneralKitList, m_doc);
    // With no kit selected the combos and the type edit keep what they show.
    if (selected < 0)
        return;
    // A copy: the combos' change handlers write into the kit meanwhile.
    const TGeneralKit kit = m_doc.kits()[selected];
    // Matching moves the tier combo, and its handler writes the combo text back into the kit,
    // which is why the copy above is needed.
    selectMatching(m_general.zok_TierGeneral, TierWords, kit.zok_Tier);
    // Only the eight real categories are matched; an empty one selects the
    // prompt, and any other shows none.
    if (kit.zok_Category.isEmpty())
        m_general.zok_Category->setCurrentIndex(SelectCategoryIndex);
    else
        selectMatching(m_general.zok_Category, GeneralCategories.mid(0, SelectCategoryIndex),
                       kit.zok_Category);
    // The type edit shows zok_Type of the copy.
    showSlots(kit, generalSlotRows(), m_general.slotRows);
}

void GeneralTab::zok_TierGeneralChange()
{
    const int selected = selectedKit(m_general.GeneralKitList, m_doc);
    // A tier combo showing nothing has an index below zero, and its empty text is not written.
    if (selected < 0 || m_general.zok_TierGeneral->currentIndex() < 0)
        return;
    m_doc.setField(selected, &TGeneralKit::zok_Tier, m_general.zok_TierGeneral->currentText());
}

void GeneralTab::zok_CategoryChange()
{
    const int selected = selectedKit(m_general.GeneralKitList, m_doc);
    // A category that matches none of the eight leaves the combo showing none, and this check
    // keeps that unknown category in the kit rather than blanking it.
    if (selected < 0 || m_general.zok_Category->currentIndex() < 0)
        return;
    m_doc.setField(selected, &TGeneralKit::zok_Category, chosenCategory());
}

// The prompt (index 8) and an empty combo (index -1, with empty text) both give an empty category.
// Index 3 gives "drink".
QString GeneralTab::chosenCategory() const
{
    const int index = m_general.zok_Category->currentIndex();
    return index == SelectCategoryIndex ? QString() : m_general.zok_Category->currentText();
}

void GeneralTab::Button12Click()
{
    // Tier, category and type as the tab shows them. With no category chosen
    // yet the kit is written with an empty one, so the kit the list shows is
    // the kit in the file.
    TGeneralKit kit;
    // Tier and type are taken even when no kit is selected, so Add works on a fresh page.
    kit.zok_Tier = m_general.zok_TierGeneral->currentText();
    // On a fresh page the combo is at -1, so the new kit is written with an empty category. When
    // the kit is selected later, that empty category shows the prompt.
    kit.zok_Category = chosenCategory();
    kit.zok_Type = m_general.zok_Type->text();
    // The new kit ends selected and shown with the category it was written
    // with: a combo put back on the prompt would store no category in it.
    DesktopAsker asker(m_guard);
    addAndReload(m_doc, m_general.GeneralKitList, asker, kit);
}

// Returns true only if, after the save and reload, the document holds no unsaved change.
bool GeneralTab::saveHeldEdits(WriteAsker &asker)
{
    saveAndReload(m_doc, m_general.GeneralKitList, asker);
    return !m_doc.isModified();
}

void GeneralTab::Button13Click()
{
    DesktopAsker asker(m_guard);
    // The result is dropped: a declined or failed save leaves the document modified.
    saveAndReload(m_doc, m_general.GeneralKitList, asker);
}

void GeneralTab::Button18Click()
{
    DesktopAsker asker(m_guard);
    // Remove gets the guard itself as well as the asker.
    removeAndReload(m_doc, m_general.GeneralKitList, asker, m_guard);
}

void GeneralTab::LoadGeneralKits()
{
    // Loading raises Document::reloaded, which shows the protection notice again.
    m_doc.load();
}

// Writes through the document directly, with no reload of the list afterwards.
void GeneralTab::SaveGeneralKits(bool leaveOutMarked)
{
    DesktopAsker asker(m_guard);
    m_doc.save(asker, leaveOutMarked);
}

} // namespace zok
