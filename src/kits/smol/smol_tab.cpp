/*
 * Builds and drives the tab that edits one smol crate colour's weapon kits, crate settings and
 * four spawn loot sets. The constructor creates the widgets from the slot and loot-page tables and
 * then wires them. Edits in the controls go to m_doc, and m_doc's reloaded, settingsChanged,
 * lootSetChanged, recordAdded and recordChanged signals redraw the controls. Choosing a colour
 * loads its file after asking about unsaved edits, and Add, Save and Remove write through the
 * document before holding the written crate. A separate activation document, m_activation, drives
 * the zok_UseConfig box.
 */
#include "kits/smol/smol_tab.h"

#include "config/errors.h"
#include "config/paths.h"
#include "kits/kit_editing.h"
#include "kits/protection.h"
#include "kits/review.h"
#include "widgets/catalogue_access.h"
#include "widgets/desktop.h"
#include "widgets/guard.h"
#include "widgets/ui_helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>

namespace zok {

namespace {

// Caption colour of the tab's check boxes, applied through the palette's WindowText role.
const QColor kBisque(0xFF, 0xE4, 0xC4);

// How a kit slot's edit takes input. ReadOnly slots change only from the catalogue or by clearing.
// Free slots take both typing and the catalogue. Digits slots take typing limited to digits.
enum class SlotTyping { ReadOnly, Free, Digits };

// One row of the kit editor. The SlotRow holds the edit's object name, the label text, the kit
// member the row shows and the clear icon name; the row also carries the edit's width in pixels
// and its typing mode.
struct SmolSlot {
    SlotRow<TSmolWeaponKit> row;
    int width;
    SlotTyping typing;
};

// Built once, as a function-local static. Its order is the on-screen row order, and each slot
// handler indexes it with r, so kSpareMagRow and kSpareAmmoRow must keep pointing at entries 2 and
// 4.
const std::array<SmolSlot, 11> &smolSlots()
{
    using K = TSmolWeaponKit;
    static const std::array<SmolSlot, 11> table = {{
        {{"zok_TheSmolChosenOne", "zok_TheChosenOne :", &K::zok_TheChosenOne, "Image25"}, 200, SlotTyping::ReadOnly},
        {{"zok_SmolMagazine", "zok_Magazine :", &K::zok_Magazine, "Image26"}, 200, SlotTyping::ReadOnly},
        {{"zok_SpareMagCount", "zok_SpareMagCount :", &K::zok_SpareMagCount, ""}, 33, SlotTyping::Digits},
        // Typing is accepted here but nothing stores it.
        {{"zok_SmolAmmunition", "zok_Ammunition :", &K::zok_Ammunition, "Image27"}, 201, SlotTyping::Free},
        {{"zok_SpareAmmoCount", "zok_SpareAmmoCount :", &K::zok_SpareAmmoCount, ""}, 33, SlotTyping::Digits},
        {{"zok_SmolOpticType", "zok_OpticType :", &K::zok_OpticType, "Image28"}, 200, SlotTyping::ReadOnly},
        {{"zok_SmolSuppressor", "zok_Suppressor :", &K::zok_Suppressor, "Image29"}, 200, SlotTyping::ReadOnly},
        {{"zok_SmolUnderBarrel", "zok_UnderBarrel :", &K::zok_UnderBarrel, "Image30"}, 200, SlotTyping::ReadOnly},
        {{"zok_SmolButtStock", "zok_ButtStock :", &K::zok_ButtStock, "Image31"}, 200, SlotTyping::ReadOnly},
        {{"zok_SmolHandGuard", "zok_HandGuard :", &K::zok_HandGuard, "Image32"}, 200, SlotTyping::ReadOnly},
        {{"zok_SmolWrap", "zok_Wrap :", &K::zok_Wrap, "Image33"}, 200, SlotTyping::ReadOnly},
    }};
    return table;
}
// Indices into smolSlots() of the two digit-only count rows. buildControls uses them to choose
// which tracking handler a Digits row gets.
constexpr int kSpareMagRow = 2;
constexpr int kSpareAmmoRow = 4;

// Object names for one loot-set tab page: the page, its tab text, the count label and the Add and
// Remove buttons. Entry s of kLootSetPages serves loot set s + 1.
struct LootSetPage {
    const char *page, *text, *countLabel, *add, *remove;
};
const std::array<LootSetPage, 4> kLootSetPages = {{
    {"TabItem9", "SpawnLootSet1", "Label14", "Button4", "Button5"},
    {"TabItem10", "SpawnLootSet2", "Label15", "Button6", "Button7"},
    {"TabItem11", "SpawnLootSet3", "Label17", "Button8", "Button9"},
    {"TabItem12", "SpawnLootSet4", "Label18", "Button10", "Button11"},
}};

// The name is used both as the caption and as the object name.
QCheckBox *makeBisqueCheckBox(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *box = new QCheckBox(name, parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    QPalette pal = box->palette();
    pal.setColor(QPalette::WindowText, kBisque);
    box->setPalette(pal);
    return box;
}

// Whole numbers 0 to 100; a 25 px box has no room for arrows.
QSpinBox *makeNumberBox(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    box->setRange(0, 100);
    box->setValue(0);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return box;
}

// Every button is 80 by 22 px; only its top-left corner varies.
QPushButton *makeButton(QWidget *parent, const QString &name, const QString &text, QPoint at)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(QRect(at, QSize(80, 22)));
    return button;
}

// Shown when the history controls are used before any colour is chosen, that is, while the crate's
// colour is still empty.
const QString SmolNoColourForHistory =
    QStringLiteral("Pick a Smol Weapon Kit Color first: its file's history and edits are shown.");

// Converts the crate's stored text to a number through numberBoxValue. setValue clamps to the
// box's range, which is 0 to 100 for boxes made by makeNumberBox.
void setNumberBoxText(QSpinBox *box, const QString &text) { box->setValue(numberBoxValue(text)); }

} // namespace

// Builds first and wires second, because wireControls connects widgets that buildControls creates.
SmolTab::SmolTab(const Guard &guard, EntrySource &catalogue, QWidget *parent)
    : QWidget(parent), m_guard(guard), m_catalogue(catalogue)
{
    setObjectName(QStringLiteral("TabItem8"));
    // A black rectangle covering the whole tab as its background.
    makeRectangle(this, QStringLiteral("Rectangle4"), Qt::black, QRect(0, 0, 1057, 793), true);
    buildControls();
    wireControls();
}

void SmolTab::buildControls()
{
    QWidget *tab = this;
    m_smol.Label16 = new QLabel(QStringLiteral("Activate Smol Crate Config?"), tab);
    m_smol.Label16->setObjectName(QStringLiteral("Label16"));
    m_smol.Label16->setGeometry(32, 6, 192, 17);
    QPalette labelPalette = m_smol.Label16->palette();
    labelPalette.setColor(QPalette::WindowText, Qt::white);
    m_smol.Label16->setPalette(labelPalette);

    // The box's caption is its object name, and adjustSize fits the box to that caption.
    m_smol.zok_UseConfig = new QCheckBox(QStringLiteral("zok_UseConfig"), tab);
    m_smol.zok_UseConfig->setObjectName(QStringLiteral("zok_UseConfig"));
    m_smol.zok_UseConfig->move(240, 6);
    m_smol.zok_UseConfig->adjustSize();
    QPalette boxPalette = m_smol.zok_UseConfig->palette();
    boxPalette.setColor(QPalette::WindowText, QColor(0xFF, 0xE4, 0xC4));  // bisque
    m_smol.zok_UseConfig->setPalette(boxPalette);

    m_smol.SmolWeaponKitList = new QListWidget(tab);
    m_smol.SmolWeaponKitList->setObjectName(QStringLiteral("SmolWeaponKitList"));
    // Uniform item sizes let the list skip measuring each caption.
    m_smol.SmolWeaponKitList->setUniformItemSizes(true);
    m_smol.SmolWeaponKitList->setGeometry(240, 120, 257, 81);

    const QString roboto = QStringLiteral("Roboto");
    m_smol.Label1 = makeLabel(tab, QStringLiteral("Label1"), QStringLiteral("Smol Weapon Kit Color :"),
                              QPoint(72, 30), roboto, 14);
    // Without Roboto the fallback font runs wider: keep the text whole and
    // clear of the combo.
    whenShown([label1 = m_smol.Label1] {
        // Worked example: a size hint of 180 px gives a width of 180 and x = min(72, 232 - 180) =
        // 52, so the label ends at 232, 8 px before the combo at 240. Any hint under 152 keeps the
        // designed 72 and 152.
        const int label1Width = qMax(152, label1->sizeHint().width());
        label1->setGeometry(qMin(72, 232 - label1Width), 30, label1Width, 17);
    });

    m_smol.SmolWeaponCrateColor = new QComboBox(tab);
    m_smol.SmolWeaponCrateColor->setObjectName(QStringLiteral("SmolWeaponCrateColor"));
    m_smol.SmolWeaponCrateColor->addItems(SmolCrateColours);
    // addItems selects the first colour, so the selection is cleared again. No load runs here,
    // because the combo is only wired later in wireControls, and smolColourChosen refuses writes
    // until a colour is picked.
    m_smol.SmolWeaponCrateColor->setCurrentIndex(-1);
    m_smol.SmolWeaponCrateColor->setGeometry(240, 30, 100, 22);
    m_smol.SmolWeaponCrateColor->raise();
    nameAfterLabel(m_smol.SmolWeaponCrateColor, m_smol.Label1);
    m_smol.SmolWeaponKitList->setAccessibleName(QStringLiteral("Smol Weapon Kit List"));

    m_smol.zok_SpawnMainWeapons = makeBisqueCheckBox(tab, QStringLiteral("zok_SpawnMainWeapons"),
                                                     QRect(240, 54, 177, 19));
    m_smol.zok_RandomizeWeapons = makeBisqueCheckBox(tab, QStringLiteral("zok_RandomizeWeapons"),
                                                     QRect(240, 70, 169, 19));
    m_smol.zok_WeaponCount = makeNumberBox(tab, QStringLiteral("zok_WeaponCount"), QRect(240, 94, 25, 22));
    // The one box without a label: its key names it.
    m_smol.zok_WeaponCount->setAccessibleName(QStringLiteral("zok_WeaponCount"));

    m_smol.Button1 = makeButton(tab, QStringLiteral("Button1"), QStringLiteral("Add"), QPoint(240, 206));
    m_smol.Button2 = makeButton(tab, QStringLiteral("Button2"), QStringLiteral("Save"), QPoint(328, 206));
    m_smol.Button3 = makeButton(tab, QStringLiteral("Button3"), QStringLiteral("Remove"), QPoint(416, 206));
    m_smol.Button1->setToolTip(QStringLiteral("Add an empty kit and write the crate colour's file"));
    m_smol.Button2->setToolTip(
        QStringLiteral("Write the kits, settings and loot sets to the crate colour's file (Ctrl+S)"));
    m_smol.Button3->setToolTip(QStringLiteral("Remove the selected kit and write the crate colour's file"));
    // History controls for the kit list. The first callback renders the current crate into bytes
    // through writeSmolCrate and LineList. The second lets the controls act only once a colour is
    // held, and otherwise shows SmolNoColourForHistory.
    addHistoryControls(tab, QStringLiteral("Smol"), QPoint(96, 206), m_smol.SmolWeaponKitList, m_doc,
                       m_guard, [this] { return LineList(writeSmolCrate(m_doc.crate(), true)).toBytes(); },
                       [this] {
                           if (!m_doc.crate().colour.isEmpty())
                               return true;
                           m_guard.desktop().showMessage(m_guard.window(), SmolNoColourForHistory);
                           return false;
                       });

    m_smol.Label2 = makeLabel(tab, QStringLiteral("Label2"), QStringLiteral("Selected Kit Contents"),
                              QPoint(240, 238), roboto, 14);
    // makeLabel only places the label; this stretches it to the list's 257 px width.
    m_smol.Label2->setGeometry(240, 238, 257, 17);

    // One row per slot, 24 px apart from y 262. r is captured by value, so each handler knows its
    // row.
    for (int r = 0; r < int(smolSlots().size()); ++r) {
        const SmolSlot &slot = smolSlots()[r];
        SlotWidgets w = makeSlotRow(tab, slot.row.editName, slot.row.labelText,
                                    slot.row.clearIconName, QPoint(240, 262 + 24 * r), slot.width);
        m_smol.slotRows[r] = w;
        switch (slot.typing) {
        case SlotTyping::ReadOnly:
            w.edit->setReadOnly(true);
            break;
        case SlotTyping::Free:
            // Typing is an edit of the kit; a run of keystrokes in the slot
            // is one step of the tab's history.
            m_guard.wire(this, w.edit, &QLineEdit::textEdited, [this, r] {
                // Marks the change as the tab's own, so refreshKit, reached through recordChanged,
                // does not rewrite the edit under the cursor. The rollback restores the previous
                // flag when the lambda ends.
                const QScopedValueRollback<bool> own(m_ownEdit, true);
                m_doc.setKitField(smolSelectedKit(), smolSlots()[r].row.field,
                                  m_smol.slotRows[r].edit->text(), true);
            });
            break;
        case SlotTyping::Digits:
            // The pattern allows zero digits, so an empty box is accepted. Non-digit keystrokes
            // are refused before textEdited fires.
            w.edit->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("[0-9]*")), w.edit));
            break;
        }
        if (slot.typing == SlotTyping::Digits) {
            // Digits rows store on every keystroke through their own tracking handler and never
            // take catalogue entries.
            if (r == kSpareMagRow)
                m_guard.wire(this, w.edit, &QLineEdit::textEdited, [this] { zok_SpareMagCountChangeTracking(); });
            else
                m_guard.wire(this, w.edit, &QLineEdit::textEdited, [this] { zok_SpareAmmoCountChangeTracking(); });
        } else {
            // A single click does nothing here; Enter (and Space where
            // nothing can be typed) does what the double click does.
            m_guard.wire(this, w.edit, &ClickableEdit::doubleClicked, [this, r] { smolSlotDblClick(r); });
            m_guard.wire(this, w.edit, &ClickableEdit::activated, [this, r] { smolSlotDblClick(r); });
            w.edit->setAccessibleDescription(slot.typing == SlotTyping::ReadOnly
                                                 ? SlotKeysHint
                                                 : QStringLiteral("Enter fills it with the selected catalogue entry"));
        }
        // w.clear is tested because a row may have no clear button. Both the button and the edit's
        // clearRequested empty the slot through smolSlotClearClick.
        if (w.clear) {
            m_guard.wire(this, w.clear, &QToolButton::clicked, [this, r] { smolSlotClearClick(r); });
            m_guard.wire(this, w.edit, &ClickableEdit::clearRequested, [this, r] { smolSlotClearClick(r); });
        }
    }

    m_smol.SpawnLootSetTab = makeTabControl(tab, QStringLiteral("SpawnLootSetTab"), QRect(48, 528, 505, 249));
    for (int s = 0; s < 4; ++s) {
        const LootSetPage &names = kLootSetPages[s];
        const QString n = QString::number(s + 1);
        SmolLootSetControls &c = m_smol.lootSets[s];
        // Page s holds loot set s + 1. Its names come from kLootSetPages plus the number suffix n.
        c.page = addTabPage(m_smol.SpawnLootSetTab, QString::fromLatin1(names.page),
                            QString::fromLatin1(names.text));
        c.items = new QListWidget(c.page);
        c.items->setObjectName(QStringLiteral("zok_SpawnLootSet") + n + QStringLiteral("Items"));
        c.items->setGeometry(8, 6, 200, 187);
        c.items->setAccessibleName(QString::fromLatin1(names.text) + QStringLiteral(" entries"));
        c.items->setAccessibleDescription(
            QStringLiteral("A click or Enter on an entry puts the selected catalogue entry in its place"));
        c.spawn = makeBisqueCheckBox(c.page, QStringLiteral("zok_SpawnLootSet") + n, QRect(216, 30, 153, 19));
        c.randomize = makeBisqueCheckBox(c.page, QStringLiteral("zok_RandomizeLootSet") + n,
                                         QRect(216, 54, 168, 19));
        c.countLabel = makeLabel(c.page, QString::fromLatin1(names.countLabel),
                                 QStringLiteral("zok_LootSet") + n + QStringLiteral("Count :"), QPoint(216, 78));
        QFont countFont = c.countLabel->font();
        countFont.setPixelSize(11);  // the box stands 120 px to the right
        c.countLabel->setFont(countFont);
        c.countLabel->setGeometry(216, 78, 121, 17);
        c.count = makeNumberBox(c.page, QStringLiteral("zok_LootSet") + n + QStringLiteral("Count"),
                                QRect(336, 78, 25, 22));
        nameAfterLabel(c.count, c.countLabel);
        c.add = makeButton(c.page, QString::fromLatin1(names.add), QStringLiteral("Add"), QPoint(8, 198));
        c.remove = makeButton(c.page, QString::fromLatin1(names.remove), QStringLiteral("Remove"), QPoint(128, 198));
        c.add->setToolTip(QStringLiteral("Insert a PlaceHolder entry at the top of %1").arg(QLatin1String(names.text)));
        c.remove->setToolTip(QStringLiteral("Remove the selected entry from %1").arg(QLatin1String(names.text)));
        // Loot sets are numbered from 1 in the handlers and in m_doc. The lootSets arrays are
        // indexed from 0, so the handlers use set - 1 there.
        const int set = s + 1;
        m_guard.wire(this, c.add, &QPushButton::clicked, [this, set] { lootSetAddClick(set); });
        m_guard.wire(this, c.remove, &QPushButton::clicked, [this, set] { lootSetRemoveClick(set); });
        m_guard.wire(this, c.items, &QListWidget::itemClicked, [this, set] { lootSetItemClick(set); });
        // EnterKey is parented to the list and gives keyboard users the same fill that a click
        // gives.
        m_guard.wire(this, new EnterKey(c.items), &EnterKey::pressed, [this, set] { lootSetItemClick(set); });
    }
    m_smol.SpawnLootSetTab->setCurrentIndex(0);
    m_smol.SpawnLootSetTab->tabBar()->setAccessibleName(QStringLiteral("Loot sets"));
}

void SmolTab::wireControls()
{
    // Handlers that may ask questions, show messages or write files are connected through
    // m_guard.wire; the plain document setters below use connect.
    m_guard.wire(this, m_smol.zok_UseConfig, &QCheckBox::toggled, [this] { zok_UseConfigChange(); });
    m_guard.wire(this, m_smol.SmolWeaponCrateColor, &QComboBox::currentIndexChanged,
                 [this] { SmolWeaponCrateColorChange(); });
    m_guard.wire(this, m_smol.SmolWeaponKitList, &QListWidget::itemSelectionChanged,
                 [this] { SmolWeaponKitListChange(); });
    m_guard.wire(this, m_smol.Button1, &QPushButton::clicked, [this] { Button1Click(); });
    m_guard.wire(this, m_smol.Button2, &QPushButton::clicked, [this] { Button2Click(); });
    m_guard.wire(this, m_smol.Button3, &QPushButton::clicked, [this] { Button3Click(); });

    // The crate settings belong to the file: each change goes to the document.
    connect(m_smol.zok_SpawnMainWeapons, &QCheckBox::toggled, &m_doc, &SmolDocument::setSpawnMainWeapons);
    connect(m_smol.zok_RandomizeWeapons, &QCheckBox::toggled, &m_doc, &SmolDocument::setRandomizeWeapons);
    connect(m_smol.zok_WeaponCount, &QSpinBox::valueChanged, &m_doc, &SmolDocument::setWeaponCount);
    for (int s = 0; s < 4; ++s) {
        const SmolLootSetControls &c = m_smol.lootSets[s];
        const int set = s + 1;
        connect(c.spawn, &QCheckBox::toggled, &m_doc, [this, set](bool on) { m_doc.setLootSetSpawn(set, on); });
        connect(c.randomize, &QCheckBox::toggled, &m_doc,
                [this, set](bool on) { m_doc.setLootSetRandomize(set, on); });
        connect(c.count, &QSpinBox::valueChanged, &m_doc,
                [this, set](int count) { m_doc.setLootSetCount(set, count); });
    }

    // A reload redraws everything: the kit list, the slots, the settings and all four loot sets.
    connect(&m_doc, &Document::reloaded, this, &SmolTab::showCrate);
    connect(&m_doc, &SmolDocument::settingsChanged, this, &SmolTab::showSettings);
    // Only the changed loot set's list is synced. set is numbered from 1.
    connect(&m_doc, &SmolDocument::lootSetChanged, this, [this](int set) {
        syncList(m_smol.lootSets[size_t(set - 1)].items, m_doc.crate().lootSets[size_t(set - 1)].entries);
    });
    // Each kit added to the document appends its caption, keeping list rows aligned with m_doc's
    // kit indices. value() gives an empty caption when index is out of range.
    connect(&m_doc, &Document::recordAdded, this, [this](int index) {
        m_smol.SmolWeaponKitList->addItem(m_doc.crate().captions.value(index));
    });
    connect(&m_doc, &Document::recordChanged, this, &SmolTab::refreshKit);

    // The protection notice and its convert button act on both the crate document and the
    // activation document.
    m_smol.notice = makeProtectionNotice(this, QStringLiteral("SmolNotice"));
    addConvertButton(this, m_smol.notice, m_guard, {&m_doc, &m_activation});
    // A protected crate refused the edit: the controls show the crate again.
    connect(&m_doc, &Document::editRefused, this, [this] {
        // Forced to false so refreshKit redraws the shown kit even when the refused edit started
        // in a slot, putting the crate's text back over what was typed.
        const QScopedValueRollback<bool> notOwn(m_ownEdit, false);
        showSettings();
        for (int s = 0; s < 4; ++s)
            syncList(m_smol.lootSets[size_t(s)].items, m_doc.crate().lootSets[size_t(s)].entries);
        if (smolSelectedKit() >= 0)
            refreshKit(smolSelectedKit());
    });
    // The notice is recomputed after either document reloads and after a disk change to either
    // file.
    const auto showNotice = [this] { showProtection(m_smol.notice, m_doc, &m_activation); };
    connect(&m_doc, &Document::reloaded, this, showNotice);
    connect(&m_activation, &Document::reloaded, this, showNotice);
    followDiskChanges(this, m_doc, m_guard, showNotice);
    followDiskChanges(this, m_activation, m_guard, showNotice);
    // The box follows the activation file when another program changes it.
    connect(&m_activation, &Document::reloaded, this, [this] {
        // The blocker stops toggled from firing, which would run zok_UseConfigChange and write the
        // file back.
        const QSignalBlocker block(m_smol.zok_UseConfig);
        m_smol.zok_UseConfig->setChecked(m_activation.isOn());
    });
}

// ---- activation switch ----

void SmolTab::loadActivation()
{
    m_activation.load();
    // Checking the box is a change of state, so its handler rewrites the
    // activation file here, before any kit file is read. An error in that
    // rewrite must end start-up, so no guard catches it here.
    // A protected file already says on, and rewriting it would lose what
    // the editor cannot hold: the box shows it without a write.
    if (m_activation.isOn()) {
        const QSignalBlocker block(m_smol.zok_UseConfig);
        m_smol.zok_UseConfig->setChecked(true);
        // The handler is called directly because the blocker suppressed toggled.
        if (!m_activation.isProtected())
            zok_UseConfigChange();
    }
}

void SmolTab::zok_UseConfigChange()
{
    // Read before writing, because showFile resets the box when the function returns or throws.
    const bool wanted = m_smol.zok_UseConfig->isChecked();
    // However the write ends, the box tells what the file says.
    const auto showFile = qScopeGuard([this] {
        const QSignalBlocker block(m_smol.zok_UseConfig);
        m_smol.zok_UseConfig->setChecked(m_activation.isOn());
    });
    // Any question the write needs to ask goes to the user through the desktop.
    DesktopAsker asker(m_guard);
    // After a conversion the click goes on: the converted file gets the
    // switch the user clicked.
    if (m_activation.write(wanted, asker) == WriteResult::Converted)
        m_activation.write(wanted, asker);
}

// ---- colour selection and loading ----

void SmolTab::LoadSmolYellowWeaponKits() { m_doc.load(0); }
void SmolTab::LoadSmolGreenWeaponKits() { m_doc.load(1); }
void SmolTab::LoadSmolBlueWeaponKits() { m_doc.load(2); }
void SmolTab::LoadSmolPurpleWeaponKits() { m_doc.load(3); }
void SmolTab::LoadSmolRedWeaponKits() { m_doc.load(4); }

void SmolTab::SmolWeaponCrateColorChange()
{
    // Puts the combo back on the colour m_doc holds. Signals are blocked so this handler does not
    // run again.
    const auto showHeldColour = [this] {
        const QSignalBlocker block(m_smol.SmolWeaponCrateColor);
        m_smol.SmolWeaponCrateColor->setCurrentIndex(m_doc.colourIndex());
    };
    // Asks only when a colour is already held and a different one is picked. The first pick
    // (colourIndex below 0), or a pick equal to the held colour, loads without asking.
    if (m_doc.colourIndex() >= 0 && m_doc.colourIndex() != m_smol.SmolWeaponCrateColor->currentIndex()) {
        bool goOn = false;
        try {
            goOn = keepOrDropEdits();
        } catch (...) {
            // A failed Save: the tab still holds the shown colour's kits.
            showHeldColour();
            // The error still propagates to the caller after the combo is restored.
            throw;
        }
        if (!goOn) {
            // Cancel: the colour whose edits are held stays.
            showHeldColour();
            return;
        }
    }
    // Index -1, with nothing chosen, loads nothing.
    switch (m_smol.SmolWeaponCrateColor->currentIndex()) {
    case 0: LoadSmolYellowWeaponKits(); break;
    case 1: LoadSmolGreenWeaponKits(); break;
    case 2: LoadSmolBlueWeaponKits(); break;
    case 3: LoadSmolPurpleWeaponKits(); break;
    case 4: LoadSmolRedWeaponKits(); break;
    default: break;
    }
}

bool SmolTab::keepOrDropEdits()
{
    if (!m_doc.isModified())
        return true;
    Question q;
    q.title = QStringLiteral("Unsaved edits");
    q.text = QStringLiteral("The %1 smol crate holds edits not yet saved to %2.\n\nSave writes them "
                            "first, Discard drops them, Cancel stays on %1.")
                 .arg(m_doc.crate().colour, m_doc.fileName());
    q.buttons = {QStringLiteral("&Save"), QStringLiteral("&Discard"), QStringLiteral("Cancel")};
    // Cancel (index 2) is both the default and the Escape answer, so Enter or Escape keeps the
    // held edits.
    q.defaultButton = 2;
    q.escapeButton = 2;
    // ask returns the index of the chosen button in q.buttons.
    switch (m_guard.desktop().ask(m_guard.window(), q)) {
    case 0: {
        DesktopAsker asker(m_guard);
        return saveHeldEdits(asker);
    }
    case 1:
        // Undone first, so a setting the next file lacks keeps the value
        // saved, never a dropped one.
        m_doc.undoStack().setIndex(m_doc.undoStack().cleanIndex());
        return true;
    // Cancel, or any other answer, stays on the held colour.
    default:
        return false;
    }
}

bool SmolTab::saveHeldEdits(WriteAsker &asker)
{
    // A file that was read only in part is never saved from here. The user is told, and the colour
    // switch stops.
    if (m_doc.readInPart()) {
        m_guard.desktop().showMessage(m_guard.window(), SmolReadInPartMessage);
        return false;
    }
    const WriteResult result = m_doc.save(asker, false);
    // A Converted, refused or failed result counts as not saved, so the colour switch stops.
    return result == WriteResult::Written || result == WriteResult::Unchanged;
}

// Copies the crate's settings into the boxes. The boxes stay connected to m_doc's setters, so
// every value that differs from what a box showed is sent back to the document.
void SmolTab::showSettings()
{
    const SmolCrate &crate = m_doc.crate();
    m_smol.zok_SpawnMainWeapons->setChecked(crate.spawnMainWeapons);
    m_smol.zok_RandomizeWeapons->setChecked(crate.randomizeWeapons);
    setNumberBoxText(m_smol.zok_WeaponCount, crate.weaponCount);
    for (int s = 0; s < 4; ++s) {
        SmolLootSetControls &c = m_smol.lootSets[s];
        const SmolLootSet &set = crate.lootSets[s];
        c.spawn->setChecked(set.spawn);
        c.randomize->setChecked(set.randomize);
        setNumberBoxText(c.count, set.count);
    }
}

// A read leaves no kit selected.
void SmolTab::showCrate()
{
    // refillList rebuilds the list from the captions and leaves no row selected.
    const SmolCrate &crate = m_doc.crate();
    refillList(m_smol.SmolWeaponKitList, crate.captions);
    // With no kit selected after a read, the edits show none either, so no
    // value of a dropped or replaced kit stays in view.
    for (const SlotWidgets &row : m_smol.slotRows)
        row.edit->clear();
    showSettings();
    for (int s = 0; s < 4; ++s)
        refillList(m_smol.lootSets[s].items, crate.lootSets[s].entries);
}

void SmolTab::SmolWeaponKitListChange()
{
    // A cleared selection, or a row that is not a kit, leaves the slots as they are.
    const int selected = smolSelectedKit();
    if (selected < 0)
        return;
    const TSmolWeaponKit &kit = m_doc.kits()[selected];
    for (int r = 0; r < int(smolSlots().size()); ++r)
        m_smol.slotRows[r].edit->setText(kit.*(smolSlots()[r].row.field));
}

// Redraws a kit after recordChanged. It skips changes the tab made itself, because those are
// already on screen.
void SmolTab::refreshKit(int index)
{
    if (m_ownEdit)
        return;
    // An undo or redo may change a kit not shown: show it.
    if (index != smolSelectedKit()) {
        // Selecting the row fires itemSelectionChanged, and SmolWeaponKitListChange then fills the
        // slots from that kit.
        m_smol.SmolWeaponKitList->setCurrentRow(index);
        return;
    }
    const TSmolWeaponKit &kit = m_doc.kits()[index];
    for (int r = 0; r < int(smolSlots().size()); ++r)
        showText(m_smol.slotRows[r].edit, kit.*(smolSlots()[r].row.field));
}

// Returns -1 when nothing is selected or when the selected row is not a kit in m_doc.
int SmolTab::smolSelectedKit() const
{
    const int row = selectedListRow(m_smol.SmolWeaponKitList);
    return m_doc.isKit(row) ? row : -1;
}

// Unlike smolSelectedKit, counts any selected row without asking m_doc.
bool SmolTab::hasSelectedKit() const
{
    return selectedListRow(m_smol.SmolWeaponKitList) >= 0;
}

// ---- writing ----

void SmolTab::SaveSmolWeaponKits(bool leaveOutMarked)
{
    // Saves without the colour check, review or reload that Button2Click performs, and ignores the
    // result.
    DesktopAsker asker(m_guard);
    m_doc.save(asker, leaveOutMarked);
}

// Gate for Add, Save and Remove. It needs a chosen colour and a file that was read in full, and
// shows a message for each refusal.
bool SmolTab::smolColourChosen()
{
    if (m_smol.SmolWeaponCrateColor->currentIndex() < 0) {
        m_guard.desktop().showMessage(m_guard.window(), SmolColourFirstMessage);
        return false;
    }
    if (m_doc.readInPart()) {
        m_guard.desktop().showMessage(m_guard.window(), SmolReadInPartMessage);
        return false;
    }
    return true;
}

// Add, Save and Remove: one write through the gate, then the file read
// again with the last kit selected. A write that failed or was refused
// leaves the kits as the file holds them.
void SmolTab::smolWriteAndReload(const std::function<WriteResult(WriteAsker &)> &write,
                                 const std::function<SmolCrate()> &written, bool leaveOutMarked)
{
    DesktopAsker asker(m_guard);
    SmolCrate crate;
    // written() is evaluated again before each write, so after a conversion the held crate is
    // built from the converted document rather than from the first attempt.
    const auto writeNow = [&] {
        crate = written();
        return write(asker);
    };
    WriteResult result = writeNow();
    // After a conversion the click goes on, on the converted crate.
    if (result == WriteResult::Converted)
        result = writeNow();
    // Any result other than Written or Unchanged ends here: nothing is held and the selection
    // stays.
    if (result != WriteResult::Written && result != WriteResult::Unchanged)
        return;
    // Runs at scope end, after the crate is held or the colour is loaded, so the last row of the
    // redrawn list gets selected. With an empty list, count() - 1 is -1 and nothing is selected.
    const auto selectLast = qScopeGuard([this] {
        m_smol.SmolWeaponKitList->setCurrentRow(m_smol.SmolWeaponKitList->count() - 1);
    });
    // What was written is what the colour shown now holds.
    if (m_doc.colourIndex() == m_smol.SmolWeaponCrateColor->currentIndex())
        m_doc.holdWrittenCrate(std::move(crate), leaveOutMarked);
    else
        SmolWeaponCrateColorChange();
}

void SmolTab::Button1Click()
{
    if (!smolColourChosen())
        return;
    // The crate as it will be after the write: the current crate with a default kit appended. The
    // review uses it, and smolWriteAndReload then holds it.
    const auto withNewKit = [this] {
        SmolCrate after = m_doc.crate();
        after.kits.append(TSmolWeaponKit{});
        return after;
    };
    // When review is on and the preview is turned down, nothing is written.
    if (reviewBeforeWrite() && !reviewedBeforeWrite(m_doc, writeSmolCrate(withNewKit(), false), m_guard))
        return;
    smolWriteAndReload([this](WriteAsker &asker) { return m_doc.saveWithNewKit(asker); }, withNewKit,
                       false);
}

void SmolTab::Button2Click()
{
    // Save needs a chosen colour and, when review is on, an accepted preview of the crate as it
    // stands.
    if (!smolColourChosen()
        || (reviewBeforeWrite()
            && !reviewedBeforeWrite(m_doc, writeSmolCrate(m_doc.crate(), false), m_guard)))
        return;
    smolWriteAndReload([this](WriteAsker &asker) { return m_doc.save(asker, false); },
                       [this] { return m_doc.crate(); }, false);
}

void SmolTab::Button3Click()
{
    if (!smolColourChosen())
        return;
    // With no kit selected, Remove does nothing.
    const int selected = smolSelectedKit();
    if (selected < 0)
        return;
    // The kit count before any write. The write step compares against it to notice that a
    // conversion changed the kits.
    const qsizetype count = m_doc.kits().size();
    if (reviewBeforeWrite()) {
        SmolCrate after = m_doc.crate();
        // The review shows the file with the selected kit marked Remove and written with marked
        // kits left out.
        after.kits[selected].Remove = true;
        if (!reviewedBeforeWrite(m_doc, writeSmolCrate(after, true), m_guard))
            return;
    }
    // Set by the first write step and read by the second. It is captured by reference and lives
    // until smolWriteAndReload returns, after both calls.
    bool converted = false;
    const auto without = [this, selected] {
        SmolCrate after = m_doc.crate();
        // Bounds check, because a conversion may have shortened the kit list.
        if (selected < after.kits.size())
            after.kits[selected].Remove = true;
        return after;
    };
    smolWriteAndReload([this, selected, count, &converted](WriteAsker &asker) {
        // The conversion read the kits anew; the row picked may now be another kit.
        if (converted && m_doc.kits().size() != count) {
            m_guard.desktop().showMessage(m_guard.window(), KitsChangedByConversion);
            return WriteResult::Cancelled;
        }
        // Marks the kit, then saves with marked kits left out.
        m_doc.markRemoved(selected);
        // Written or not, a later Remove drops one kit only.
        const auto unmark = qScopeGuard([this] { m_doc.clearRemoveMarks(); });
        const WriteResult result = m_doc.save(asker, true);
        converted = result == WriteResult::Converted;
        return result;
    }, without, true);
}

// ---- slots ----

void SmolTab::storeSlot(int row, const QString &text)
{
    // Without a selected kit, nothing is shown or stored.
    const int selected = smolSelectedKit();
    if (selected < 0)
        return;
    QLineEdit *edit = m_smol.slotRows[row].edit;
    // The tab's own edit: the recordChanged that setKitField triggers does not redraw the slot.
    const QScopedValueRollback<bool> own(m_ownEdit, true);
    // The edit is set first and its text read back, so the document stores exactly what the slot
    // shows.
    edit->setText(text);
    m_doc.setKitField(selected, smolSlots()[row].row.field, edit->text());
}

void SmolTab::smolSlotDblClick(int row)
{
    // Checked before taking the entry, so no catalogue entry is taken when there is no kit to put
    // it in.
    if (smolSelectedKit() < 0)
        return;
    QString entry;
    // When takeCatalogueEntry returns false, the slot is left unchanged.
    if (!m_catalogue.takeCatalogueEntry(&entry))
        return;
    storeSlot(row, entry);
}

void SmolTab::smolSlotClearClick(int row)
{
    // Clearing stores an empty string through the same path the catalogue fill uses.
    storeSlot(row, QString());
}

void SmolTab::zok_SpareMagCountChangeTracking()
{
    // Stores on every keystroke and passes the same true as the Free slot handler, whose typing
    // counts as one history step.
    const QScopedValueRollback<bool> own(m_ownEdit, true);
    m_doc.setKitField(smolSelectedKit(), &TSmolWeaponKit::zok_SpareMagCount,
                      m_smol.slotRows[kSpareMagRow].edit->text(), true);
}

void SmolTab::zok_SpareAmmoCountChangeTracking()
{
    // Same as the spare magazine handler, but for the ammunition count row.
    const QScopedValueRollback<bool> own(m_ownEdit, true);
    m_doc.setKitField(smolSelectedKit(), &TSmolWeaponKit::zok_SpareAmmoCount,
                      m_smol.slotRows[kSpareAmmoRow].edit->text(), true);
}

// ---- loot sets ----

void SmolTab::lootSetAddClick(int set)
{
    // A new PlaceHolder entry goes in at row 0, and that row is then selected.
    m_doc.insertLootSetEntry(set, 0, QStringLiteral("PlaceHolder"));
    m_smol.lootSets[size_t(set - 1)].items->setCurrentRow(0);
}

void SmolTab::lootSetRemoveClick(int set)
{
    // Works from the selection, not the current item. Only the first selected entry is removed.
    QListWidget *items = m_smol.lootSets[size_t(set - 1)].items;
    const QList<QListWidgetItem *> selected = items->selectedItems();
    if (selected.isEmpty())
        return;
    // The row of the entry in the list is used as its index in the document's loot set.
    m_doc.removeLootSetEntry(set, items->row(selected.first()));
    // No entry stays selected, so a second click cannot delete a neighbour.
    items->setCurrentRow(-1);
    items->clearSelection();
}

void SmolTab::lootSetItemClick(int set)
{
    // The clicked entry, when the click left it selected (a Ctrl+click
    // deselects it, and then there is nothing to fill).
    QListWidget *items = m_smol.lootSets[size_t(set - 1)].items;
    QListWidgetItem *item = items->currentItem();
    // Needs a current item that is also selected.
    if (!item || !item->isSelected())
        return;
    QString entry;
    // When takeCatalogueEntry returns false, the entry stays as it is.
    if (!m_catalogue.takeCatalogueEntry(&entry))
        return;
    // The catalogue entry replaces the clicked row's text in the document's loot set, numbered
    // from 1.
    m_doc.setLootSetEntry(set, items->row(item), entry);
}

} // namespace zok
