/*
 * Binds the general-kit page's handler names to the shared list-tab behaviour of ListKitTab, built
 * with the general kit format; each handler only forwards to one base method.
 */
#pragma once

#include "kits/general/general_kit.h"
#include "kits/list_kit_tab.h"

namespace zok {

using GeneralDocument = KitDocument<TGeneralKit>;

// The "GeneralKits" page, under the names its controls' handlers have
// always had.
class GeneralTab : public ListKitTab<TGeneralKit> {
    Q_OBJECT
public:
    GeneralTab(const Guard &guard, EntrySource &catalogue, QWidget *parent = nullptr)
        : ListKitTab(generalKitFormat(), guard, catalogue, parent)
    {
    }

    void LoadGeneralKits() { loadKits(); }
    void SaveGeneralKits(bool leaveOutMarked) { saveKits(leaveOutMarked); }

    void GeneralKitListChange() { listChange(); }
    // Both combos share comboChange: the tier combo's handler passes 0 and the category combo's
    // handler passes 1.
    void zok_TierGeneralChange() { comboChange(0); }
    void zok_CategoryChange() { comboChange(1); }
    void Button12Click() { addClick(); }
    void Button13Click() { saveClick(); }
    void Button18Click() { removeClick(); }
};

} // namespace zok
