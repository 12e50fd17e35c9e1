/*
 * Ties item-name checking to the window. NameMarks holds one NameTab per kit tab with the
 * economy's known names, ProblemsView lists the unknown names with jump and fill actions, and
 * WhereUsed finds an item's places from the catalogue list. Each name is a NamePlace holding a
 * file, a kit or loot set entry, a slot and a name. allPlaces gathers them from the tabs and from
 * the files of the smol colours not loaded. jumpTo selects what a place names, and fill jumps
 * first, then replaces the name only if the place still holds the expected one.
 */
#include "app/name_checks.h"

#include "app/name_marks.h"
#include "app/problems_view.h"
#include "app/tform2.h"
#include "app/where_used.h"
#include "catalogue/catalogue_panel.h"
#include "config/item_names.h"
#include "config/paths.h"
#include "kits/list_kit_tab.h"
#include "kits/smol/smol_tab.h"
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

// The smol tab's slot rows that hold item names, in the order of
// smolNameKeys(); the other rows hold spare counts.
constexpr std::array<int, 9> kSmolNameRows = {0, 1, 3, 5, 6, 7, 8, 9, 10};

// The index of the colour whose crate file is this path, or -1 for any other file.
int smolColourOf(const QString &file)
{
    for (int c = 0; c < SmolCrateColours.size(); ++c)
        if (paths::smolCrateFile(SmolCrateColours[c]) == file)
            return c;
    return -1;
}

} // namespace

NameChecks::NameChecks(TForm2 &window, const Guard &guard)
    : QObject(&window), m_window(window), m_guard(guard)
{
    m_marks = new NameMarks(window.catalogue(), this);
    addTabs();

    // ProblemsView gets four callbacks: the unknown names, whether any known names are loaded, and
    // the jump and fill actions. The actions run in the guard, and their results start false, so
    // an action that does not finish reports failure.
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
    // The button sits in the kit tab strip's top-right corner, and F8 below reaches the same list
    // from anywhere in the window.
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
    // The tabs in the order of the strip: a mark's tab is the strip's tab.
    for (const FrameKitTab &frameTab : m_window.kitTabs()) {
        NameTab t;
        t.page = frameTab.page;
        t.doc = frameTab.document;
        // A list kit tab gives the slot edits it has; the smol tab gives only the rows of
        // kSmolNameRows plus its loot set lists.
        if (auto *tab = qobject_cast<KitTab *>(frameTab.page)) {
            t.kitList = tab->controls().list;
            for (const FieldWidgets &w : tab->controls().fields)
                if (w.edit)
                    t.slotEdits << w.edit;
            t.lineName = tab->objectName() + QStringLiteral("NameCheck");
            t.places = [tab] { return tab->itemNames(); };
        } else if (frameTab.page == &m_window.smolTab()) {
            SmolTab &smol = m_window.smolTab();
            t.kitList = smol.controls().SmolWeaponKitList;
            for (const int row : kSmolNameRows)
                t.slotEdits << smol.controls().slotRows[size_t(row)].edit;
            for (const SmolLootSetControls &set : smol.controls().lootSets)
                t.lootSets << set.items;
            t.lineName = QStringLiteral("SmolNameCheck");
            t.places = [&smol] {
                const SmolDocument &doc = smol.document();
                // With no colour loaded, colourIndex is -1 and the smol tab offers no places.
                return doc.colourIndex() < 0 ? QList<NamePlace>() : namePlaces(doc.path(), doc.crate());
            };
        } else {
            // A page of neither kind gets no NameTab.
            continue;
        }
        m_marks->addTab(t);
    }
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
        // Each colour other than the loaded one is read from disk into a throwaway document, so
        // its places show the file, not the tab.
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
    const QList<FrameKitTab> &tabs = m_window.kitTabs();
    // A smol file matches the smol tab whatever its colour; any other file matches by path.
    const int colour = smolColourOf(place.file);
    int index = -1;
    for (int t = 0; t < tabs.size() && index < 0; ++t)
        if (colour >= 0 ? tabs[t].page == &m_window.smolTab() : tabs[t].document->path() == place.file)
            index = t;
    if (index < 0)
        return false;
    // Z is switched to its second page before the kit tab is picked.
    frame.Z->setCurrentIndex(1);
    frame.TabControl1->setCurrentWidget(tabs[index].page);
    if (auto *tab = qobject_cast<KitTab *>(tabs[index].page)) {
        QListWidget *list = tab->controls().list;
        // A kit index outside the list, such as 5 in a list of 3, returns false, though the tabs
        // have already been switched.
        if (place.kit < 0 || place.kit >= list->count())
            return false;
        list->setCurrentRow(place.kit);
        if (QLineEdit *edit = tab->slotEdit(place.slot))
            edit->setFocus(Qt::OtherFocusReason);
        return true;
    }
    SmolTab &smol = m_window.smolTab();
    if (smol.document().colourIndex() != colour) {
        // Held edits of another colour are asked about as a pick would.
        smol.controls().SmolWeaponCrateColor->setCurrentIndex(colour);
        // If the pick was refused, the tab keeps its colour and the jump fails.
        if (smol.document().colourIndex() != colour)
            return false;
    }
    const SmolTabControls &controls = smol.controls();
    if (place.isLootSetEntry()) {
        // lootSet counts from 1: set 1 is lootSets[0] and SpawnLootSetTab page 0.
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
    // The slot's position in smolNameKeys picks its row from kSmolNameRows; key 2, for example,
    // gives row 3. A slot not among the keys selects the kit but focuses no edit.
    const qsizetype key = smolNameKeys().indexOf(place.slot);
    if (key >= 0)
        controls.slotRows[size_t(kSmolNameRows[size_t(key)])].edit->setFocus(Qt::OtherFocusReason);
    return true;
}

bool NameChecks::fill(const NamePlace &place, const QString &name)
{
    // Refused before any jump, so an unstorable name moves nothing on screen.
    if (!isStorableItemName(name)) {
        m_guard.desktop().showMessage(m_guard.window(), UnstorableItemMessage);
        return false;
    }
    if (!jumpTo(place))
        return false;
    // The page left current by jumpTo decides the route: a list kit tab replaces through its own
    // method, which is handed the old name to compare; otherwise it is the smol tab.
    if (auto *tab = qobject_cast<KitTab *>(m_window.frame().TabControl1->currentWidget()))
        return tab->replaceItemName(place.kit, place.slot, place.name, name);
    SmolDocument &doc = m_window.smolTab().document();
    if (place.isLootSetEntry()) {
        // An entry changed since the list was built, or no longer there, makes fill do nothing.
        if (doc.crate().lootSets[size_t(place.lootSet - 1)].entries.value(place.entry) != place.name)
            return false;
        doc.setLootSetEntry(place.lootSet, place.entry, name);
        return true;
    }
    // smolNameField gives the kit member for the slot, or null for a slot it does not map.
    QString TSmolWeaponKit::*field = smolNameField(place.slot);
    if (!field || !doc.isKit(place.kit) || doc.kits()[place.kit].*field != place.name)
        return false;
    doc.setKitField(place.kit, field, name);
    return true;
}

} // namespace zok
