#pragma once

#include "config/activation.h"
#include "kits/slot_table.h"
#include "kits/smol/smol_document.h"

#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace zok {

class EntrySource;
class Guard;

// One page of SpawnLootSetTab.
struct SmolLootSetControls {
    QWidget *page = nullptr;         // TabItem9 ... TabItem12
    QListWidget *items = nullptr;    // zok_SpawnLootSetNItems
    QCheckBox *spawn = nullptr;      // zok_SpawnLootSetN
    QCheckBox *randomize = nullptr;  // zok_RandomizeLootSetN
    QLabel *countLabel = nullptr;    // Label14, 15, 17, 18
    QSpinBox *count = nullptr;       // zok_LootSetNCount
    QPushButton *add = nullptr;      // Button4, 6, 8, 10
    QPushButton *remove = nullptr;   // Button5, 7, 9, 11
};

struct SmolTabControls {
    QCheckBox *zok_UseConfig = nullptr;
    QLabel *Label16 = nullptr;
    QListWidget *SmolWeaponKitList = nullptr;

    QLabel *Label1 = nullptr;
    QComboBox *SmolWeaponCrateColor = nullptr;
    QCheckBox *zok_SpawnMainWeapons = nullptr;
    QCheckBox *zok_RandomizeWeapons = nullptr;
    QSpinBox *zok_WeaponCount = nullptr;
    QPushButton *Button1 = nullptr;  // Add
    QPushButton *Button2 = nullptr;  // Save
    QPushButton *Button3 = nullptr;  // Remove
    QLabel *Label2 = nullptr;
    // The eleven slot rows, top to bottom (zok_TheSmolChosenOne ... zok_SmolWrap).
    std::array<SlotWidgets, 11> slotRows;

    QLabel *notice = nullptr;  // SmolNotice: shown while a file is protected
    QTabWidget *SpawnLootSetTab = nullptr;
    std::array<SmolLootSetControls, 4> lootSets;
};

// The "Smol Crate Kits" page: the activation switch and the smol crate file
// of the colour picked last.
class SmolTab : public QWidget {
    Q_OBJECT
public:
    SmolTab(const Guard &guard, EntrySource &catalogue, QWidget *parent = nullptr);

    static inline const QString NoKitWarning =
        QStringLiteral("Please Select A Smol Weapon kit Before Selecting An Item");

    const SmolTabControls &controls() const { return m_smol; }
    SmolDocument &document() { return m_doc; }
    ActivationDocument &activation() { return m_activation; }
    // The kits of the colour loaded last; list index = kit index.
    const QList<TSmolWeaponKit> &kits() const { return m_doc.kits(); }
    bool hasSelectedKit() const;
    // Save answered in the close question: writes the held crate as Save
    // would; false when the user cancelled a question on the way.
    bool saveHeldEdits(WriteAsker &asker);

    // Start-up: reads the switch; checking the box rewrites the file, and a
    // failure there raises.
    void loadActivation();
    void zok_UseConfigChange();

    void LoadSmolYellowWeaponKits();
    void LoadSmolGreenWeaponKits();
    void LoadSmolBlueWeaponKits();
    void LoadSmolPurpleWeaponKits();
    void LoadSmolRedWeaponKits();
    // Rewrites the selected colour's file; raises when no colour is selected.
    void SaveSmolWeaponKits(bool leaveOutMarked);
    void SmolWeaponCrateColorChange();
    void SmolWeaponKitListChange();
    void Button1Click();  // Add
    void Button2Click();  // Save
    void Button3Click();  // Remove
    void zok_SpareMagCountChangeTracking();
    void zok_SpareAmmoCountChangeTracking();
    // Row r of the slot table (0 zok_TheSmolChosenOne ... 10 zok_SmolWrap).
    void smolSlotDblClick(int row);
    void smolSlotClearClick(int row);
    // Loot sets 1..4: Add, Remove, fill the clicked entry.
    void lootSetAddClick(int set);
    void lootSetRemoveClick(int set);
    void lootSetItemClick(int set);
    void Button4Click() { lootSetAddClick(1); }
    void Button5Click() { lootSetRemoveClick(1); }
    void Button6Click() { lootSetAddClick(2); }
    void Button7Click() { lootSetRemoveClick(2); }
    void Button8Click() { lootSetAddClick(3); }
    void Button9Click() { lootSetRemoveClick(3); }
    void Button10Click() { lootSetAddClick(4); }
    void Button11Click() { lootSetRemoveClick(4); }
    void zok_SpawnLootSet1ItemsItemClick() { lootSetItemClick(1); }
    void zok_SpawnLootSet2ItemsItemClick() { lootSetItemClick(2); }
    void zok_SpawnLootSet3ItemsItemClick() { lootSetItemClick(3); }
    void zok_SpawnLootSet4ItemsItemClick() { lootSetItemClick(4); }
    // -1 when no smol kit is selected.
    int smolSelectedKit() const;

private:
    void buildControls();
    void wireControls();
    void showSettings();
    void showCrate();
    void refreshKit(int index);
    void storeSlot(int row, const QString &text);
    // written gives the crate the write puts in the file, taken just before
    // each try (with the kits to leave out marked).
    void smolWriteAndReload(const std::function<WriteResult(WriteAsker &)> &write,
                            const std::function<SmolCrate()> &written, bool leaveOutMarked);
    // Before the held crate is replaced: true to go on (saved or dropped),
    // false to stay.
    bool keepOrDropEdits();
    bool smolColourChosen();

    const Guard &m_guard;
    EntrySource &m_catalogue;
    SmolDocument m_doc;
    ActivationDocument m_activation;
    SmolTabControls m_smol;
    // Set while the tab hands its own edit to the document, which the
    // controls already show.
    bool m_ownEdit = false;
};

} // namespace zok
