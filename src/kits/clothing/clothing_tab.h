/*
 * Declares ClothingTab as a ListKitTab over TClothingKit, set up from clothingKitFormat(). Each of
 * its methods keeps a handler name of the page and forwards to one generic ListKitTab member.
 */
#pragma once

#include "kits/clothing/clothing_kit.h"
#include "kits/list_kit_tab.h"

namespace zok {

using ClothingDocument = KitDocument<TClothingKit>;

// The "ClothingKits" page, under the names its controls' handlers have
// always had.
class ClothingTab : public ListKitTab<TClothingKit> {
    Q_OBJECT
public:
    ClothingTab(const Guard &guard, EntrySource &catalogue, QWidget *parent = nullptr)
        : ListKitTab(clothingKitFormat(), guard, catalogue, parent)
    {
    }

    void LoadClothingKits() { loadKits(); }
    // leaveOutMarked is passed through to saveKits unchanged.
    void SaveClothingKits(bool leaveOutMarked) { saveKits(leaveOutMarked); }

    void ClothingKitListChange() { listChange(); }
    // Field 0 of the format table is zok_Tier, the only combo on this page.
    void zok_TierChange() { comboChange(0); }
    void AddClothingKitClick() { addClick(); }
    void Button14Click() { saveClick(); }  // Save
    void RemoveClothingKitClick() { removeClick(); }
};

} // namespace zok
