#include "app/name_checks.h"

#include "app/name_marks.h"
#include "app/problems_view.h"
#include "app/tform2.h"
#include "app/where_used.h"
#include "catalogue/catalogue_panel.h"
#include "config/item_names.h"
#include "config/paths.h"
#include "kits/clothing/clothing_tab.h"
#include "kits/general/general_tab.h"
#include "kits/smol/smol_tab.h"
#include "kits/weapons/weapon_tab.h"
#include "widgets/desktop.h"
#include "widgets/guard.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTreeWidget>
#include <array>

namespace zok {

namespace {

enum KitTab { ClothingTabIndex, WeaponTabIndex, GeneralTabIndex, SmolTabIndex };

// The smol tab's slot rows that hold item names, in the order of
// smolNameKeys(); the other rows hold spare counts.
constexpr std::array<int, 9> kSmolNameRows = {0, 1, 3, 5, 6, 7, 8, 9, 10};

template <class Kit>
QString Kit::*fieldOf(const KitFormat<Kit> &format, const QString &key)
{
    for (const KitField<Kit> &f : format.fields)
        if (f.key == key)
            return f.field;
    return nullptr;
}

QList<QLineEdit *> editsOf(const QList<SlotWidgets> &rows)
{
    QList<QLineEdit *> edits;
    for (const SlotWidgets &w : rows)
        edits << w.edit;
    return edits;
}

QStringList namesOf(const QList<QLineEdit *> &edits)
{
    QStringList names;
    for (const QLineEdit *e : edits)
        names << e->objectName();
    return names;
}

int smolColourOf(const QString &file)
{
    for (int c = 0; c < SmolCrateColours.size(); ++c)
        if (paths::smolCrateFile(SmolCrateColours[c]) == file)
            return c;
    return -1;
}

// Selects the kit and focuses the slot edit; false when the kit is gone.
template <class Kit>
bool showKitSlot(KitDocument<Kit> &doc, QListWidget *list, QWidget *page, const NamePlace &place)
{
    if (!doc.isKit(place.kit) || place.kit >= list->count())
        return false;
    list->setCurrentRow(place.kit);
    if (auto *edit = page->findChild<QLineEdit *>(place.slot))
        edit->setFocus(Qt::OtherFocusReason);
    return true;
}

template <class Kit>
bool fillKitSlot(KitDocument<Kit> &doc, const NamePlace &place, const QString &name)
{
    QString Kit::*field = fieldOf(doc.format(), place.slot);
    if (!field || !doc.isKit(place.kit) || doc.kits()[place.kit].*field != place.name)
        return false;
    doc.setField(place.kit, field, name);
    return true;
}

} // namespace

NameChecks::NameChecks(TForm2 &window, const Guard &guard)
    : QObject(&window), m_window(window), m_guard(guard)
{
    m_marks = new NameMarks(window.catalogue(), this);
    addTabs();

    m_problems = new ProblemsView(
        &window, [this] { return allUnknown(); }, [this] { return !m_marks->known().isEmpty(); },
        [this](const NamePlace &p) {
            bool shown = false;
            m_guard.run([&] { shown = jumpTo(p); });
            return shown;
        },
        [this](const NamePlace &p, const QString &name) {
            bool filled = false;
            m_guard.run([&] { filled = fill(p, name); });
            return filled;
        });
    connect(m_marks, &NameMarks::namesChanged, m_problems, &ProblemsView::namesChanged);

    m_whereUsed = new WhereUsed(window.cataloguePanel().controls().ItemList,
                                [this] { return allPlaces(); }, [this](const NamePlace &p) {
                                    bool shown = false;
                                    m_guard.run([&] { shown = jumpTo(p); });
                                    return shown;
                                });

    // Beside the kit tabs' names, where their strip leaves room.
    QTabWidget *tabs = window.frame().TabControl1;
    m_button = new QPushButton(QStringLiteral("Unknown Names…"));
    m_button->setObjectName(QStringLiteral("UnknownNamesButton"));
    m_button->setToolTip(
        QStringLiteral("List every item name of the config files that the server's economy does "
                       "not define (F8)"));
    tabs->setCornerWidget(m_button, Qt::TopRightCorner);
    connect(m_button, &QPushButton::clicked, this, &NameChecks::showProblems);
    auto *shortcut = new QShortcut(QKeySequence(Qt::Key_F8), &window);
    connect(shortcut, &QShortcut::activated, this, &NameChecks::showProblems);
}

void NameChecks::showProblems()
{
    m_problems->show();
    m_problems->raise();
    m_problems->activateWindow();
    m_problems->list()->setFocus();
}

void NameChecks::addTabs()
{
    ClothingTab &clothing = m_window.clothingTab();
    NameTab c;
    c.page = &clothing;
    c.doc = &clothing.document();
    c.kitList = clothing.controls().ClothingKitList;
    c.slotEdits = editsOf(clothing.controls().slotRows);
    c.slotKeys = namesOf(c.slotEdits);
    c.lineName = QStringLiteral("ClothingNameCheck");
    c.places = [&clothing] {
        return namePlaces(paths::ClothingKitFile, clothing.document().kits(), clothing.document().captions());
    };
    m_marks->addTab(c);

    WeaponTab &weapon = m_window.weaponTab();
    NameTab w;
    w.page = &weapon;
    w.doc = &weapon.document();
    w.kitList = weapon.controls().WeaponKitList;
    w.slotEdits = editsOf(weapon.controls().slotRows);
    w.slotKeys = namesOf(w.slotEdits);
    w.lineName = QStringLiteral("WeaponNameCheck");
    w.places = [&weapon] {
        return namePlaces(paths::WeaponKitFile, weapon.document().kits(), weapon.document().captions());
    };
    m_marks->addTab(w);

    GeneralTab &general = m_window.generalTab();
    NameTab g;
    g.page = &general;
    g.doc = &general.document();
    g.kitList = general.controls().GeneralKitList;
    g.slotEdits = editsOf(general.controls().slotRows);
    g.slotKeys = namesOf(g.slotEdits);
    g.lineName = QStringLiteral("GeneralNameCheck");
    g.places = [&general] {
        return namePlaces(paths::GeneralKitFile, general.document().kits(), general.document().captions());
    };
    m_marks->addTab(g);

    SmolTab &smol = m_window.smolTab();
    NameTab s;
    s.page = &smol;
    s.doc = &smol.document();
    s.kitList = smol.controls().SmolWeaponKitList;
    const QStringList keys = smolNameKeys();
    for (size_t i = 0; i < kSmolNameRows.size(); ++i) {
        s.slotEdits << smol.controls().slotRows[size_t(kSmolNameRows[i])].edit;
        s.slotKeys << keys[qsizetype(i)];
    }
    for (const SmolLootSetControls &set : smol.controls().lootSets)
        s.lootSets << set.items;
    s.lineName = QStringLiteral("SmolNameCheck");
    s.places = [&smol] {
        const SmolDocument &doc = smol.document();
        return doc.colourIndex() < 0 ? QList<NamePlace>() : namePlaces(doc.path(), doc.crate());
    };
    m_marks->addTab(s);
}

QList<NamePlace> NameChecks::allPlaces() const
{
    QList<NamePlace> places;
    for (const NameTab &tab : m_marks->tabs())
        places << tab.places();
    // The colours not loaded, as their files hold them.
    const int loaded = m_window.smolTab().document().colourIndex();
    for (int c = 0; c < SmolCrateColours.size(); ++c) {
        if (c == loaded)
            continue;
        SmolDocument crate;
        try {
            crate.load(c);
        } catch (...) {
            // Absent or unreadable: what was read before the fault is listed.
        }
        places << namePlaces(crate.path(), crate.crate());
    }
    return places;
}

QList<UnknownName> NameChecks::allUnknown() const
{
    return unknownNames(allPlaces(), m_marks->known());
}

bool NameChecks::jumpTo(const NamePlace &place)
{
    const FrameControls &frame = m_window.frame();
    QWidget *page = nullptr;
    int tab = -1;
    if (place.file == paths::ClothingKitFile)
        tab = ClothingTabIndex;
    else if (place.file == paths::WeaponKitFile)
        tab = WeaponTabIndex;
    else if (place.file == paths::GeneralKitFile)
        tab = GeneralTabIndex;
    else if (smolColourOf(place.file) >= 0)
        tab = SmolTabIndex;
    if (tab < 0)
        return false;
    frame.Z->setCurrentIndex(1);
    frame.TabControl1->setCurrentIndex(tab);
    page = frame.TabControl1->widget(tab);
    switch (tab) {
    case ClothingTabIndex:
        return showKitSlot(m_window.clothingTab().document(),
                           m_window.clothingTab().controls().ClothingKitList, page, place);
    case WeaponTabIndex:
        return showKitSlot(m_window.weaponTab().document(),
                           m_window.weaponTab().controls().WeaponKitList, page, place);
    case GeneralTabIndex:
        return showKitSlot(m_window.generalTab().document(),
                           m_window.generalTab().controls().GeneralKitList, page, place);
    default:
        break;
    }
    SmolTab &smol = m_window.smolTab();
    const int colour = smolColourOf(place.file);
    if (smol.document().colourIndex() != colour) {
        // Held edits of another colour are asked about as a pick would.
        smol.controls().SmolWeaponCrateColor->setCurrentIndex(colour);
        if (smol.document().colourIndex() != colour)
            return false;
    }
    const SmolTabControls &controls = smol.controls();
    if (place.isLootSetEntry()) {
        const SmolLootSetControls &set = controls.lootSets[size_t(place.lootSet - 1)];
        if (place.entry >= set.items->count())
            return false;
        controls.SpawnLootSetTab->setCurrentIndex(place.lootSet - 1);
        set.items->setCurrentRow(place.entry);
        set.items->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (!smol.document().isKit(place.kit) || place.kit >= controls.SmolWeaponKitList->count())
        return false;
    controls.SmolWeaponKitList->setCurrentRow(place.kit);
    const qsizetype key = smolNameKeys().indexOf(place.slot);
    if (key >= 0)
        controls.slotRows[size_t(kSmolNameRows[size_t(key)])].edit->setFocus(Qt::OtherFocusReason);
    return true;
}

bool NameChecks::fill(const NamePlace &place, const QString &name)
{
    if (!isStorableItemName(name)) {
        m_guard.desktop().showMessage(m_guard.window(), UnstorableItemMessage);
        return false;
    }
    if (!jumpTo(place))
        return false;
    if (place.file == paths::ClothingKitFile)
        return fillKitSlot(m_window.clothingTab().document(), place, name);
    if (place.file == paths::WeaponKitFile)
        return fillKitSlot(m_window.weaponTab().document(), place, name);
    if (place.file == paths::GeneralKitFile)
        return fillKitSlot(m_window.generalTab().document(), place, name);
    SmolDocument &doc = m_window.smolTab().document();
    if (place.isLootSetEntry()) {
        if (doc.crate().lootSets[size_t(place.lootSet - 1)].entries.value(place.entry) != place.name)
            return false;
        doc.setLootSetEntry(place.lootSet, place.entry, name);
        return true;
    }
    QString TSmolWeaponKit::*field = smolNameField(place.slot);
    if (!field || !doc.isKit(place.kit) || doc.kits()[place.kit].*field != place.name)
        return false;
    doc.setKitField(place.kit, field, name);
    return true;
}

} // namespace zok
