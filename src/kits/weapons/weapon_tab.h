#pragma once

#include "kits/kit_document.h"
#include "kits/slot_table.h"
#include "kits/weapons/weapon_kit.h"

#include <QList>
#include <QWidget>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace zok {

class EntrySource;
class Guard;

struct WeaponTabControls {
    QLabel *Label528 = nullptr;  // "Weapon Kit List"
    QListWidget *WeaponKitList = nullptr;
    QPushButton *Button15 = nullptr;  // "Add"
    QPushButton *Button16 = nullptr;  // "Save"
    QPushButton *Button17 = nullptr;  // "Remove"
    QLabel *Label529 = nullptr;  // "Selected Kit Contents"
    QComboBox *zok_TierWeapon = nullptr;
    QLabel *Label547 = nullptr;
    QComboBox *zok_WeaponCategory = nullptr;
    QLabel *Label546 = nullptr;
    QLabel *notice = nullptr;  // shown while the file is protected
    QList<SlotWidgets> slotRows;  // zok_TheChosenOne … zok_Wrap, in row order
};

using WeaponDocument = KitDocument<TWeaponKit>;

// The "WeaponKits" page: the weapon kit file's kits, one list row each.
class WeaponTab : public QWidget {
    Q_OBJECT
public:
    WeaponTab(const Guard &guard, EntrySource &catalogue, QWidget *parent = nullptr);

    static inline const QString NoKitWarning =
        QStringLiteral("Please Select A WeaponKit Before Selecting An Item");

    const WeaponTabControls &controls() const { return m_weapon; }
    WeaponDocument &document() { return m_doc; }
    const QList<TWeaponKit> &kits() const { return m_doc.kits(); }
    bool hasSelectedKit() const;
    // Save answered in the close question: as Save; false when the write
    // did not happen (a question on the way was cancelled).
    bool saveHeldEdits(WriteAsker &asker);

    void LoadWeaponKits();
    void SaveWeaponKits(bool leaveOutMarked);

    void WeaponKitListChange();
    void zok_TierWeaponChange();
    void zok_WeaponCategoryChange();
    void Button15Click();  // Add
    void Button16Click();  // Save
    void Button17Click();  // Remove

private:
    void refreshKit(int index);

    const Guard &m_guard;

    WeaponDocument m_doc;
    WeaponTabControls m_weapon;
};

} // namespace zok
