#pragma once

#include "kits/list_kit_tab.h"
#include "kits/weapons/weapon_kit.h"

namespace zok {

using WeaponDocument = KitDocument<TWeaponKit>;

// The "WeaponKits" page, under the names its controls' handlers have always
// had. A new weapon kit starts with empty slots.
class WeaponTab : public ListKitTab<TWeaponKit> {
    Q_OBJECT
public:
    WeaponTab(const Guard &guard, EntrySource &catalogue, QWidget *parent = nullptr)
        : ListKitTab(weaponKitFormat(), guard, catalogue, parent)
    {
    }

    void LoadWeaponKits() { loadKits(); }
    void SaveWeaponKits(bool leaveOutMarked) { saveKits(leaveOutMarked); }

    void WeaponKitListChange() { listChange(); }
    void zok_TierWeaponChange() { comboChange(0); }
    void zok_WeaponCategoryChange() { comboChange(1); }
    void Button15Click() { addClick(); }
    void Button16Click() { saveClick(); }
    void Button17Click() { removeClick(); }
};

} // namespace zok
