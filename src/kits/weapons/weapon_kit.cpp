/*
 * Describes the weapon kit file once for the generic kit code: the file path, a name text, one row
 * per TWeaponKit text field, and the names, texts and tooltips of the page's controls. Each field
 * row ties a key text to its member, numbered 0 to 10 in member order, with the control that edits
 * it: two combos for tier and category, and nine slots for the rest. The same object names, label
 * texts and positions are spelled out again in the constructor in weapon_tab.cpp.
 */
#include "kits/weapons/weapon_kit.h"

#include "config/paths.h"

namespace zok {

// Returns the same static object on every call, built on the first call, so callers may keep the
// reference for the life of the program.
const KitFormat<TWeaponKit> &weaponKitFormat()
{
    using K = TWeaponKit;
    using C = FieldControl;
    // Latin-1 conversion is enough because every literal passed here is plain ASCII.
    const auto s = [](const char *text) { return QString::fromLatin1(text); };
    // One double quote, given to every field row alike.
    const QString q = s("\"");
    // Built on the first call only; s and q are still made on each later call but are read only
    // during that first build.
    static const KitFormat<K> format{
        paths::WeaponKitFile,
        s("m_ZOKConfig_Weapons"),
        {
            {s("zok_Tier"), &K::zok_Tier, 0, q, C::TierCombo, s("zok_TierWeapon"), 270, s("Label547"), s("zok_Tier :"), {144, 270}, {}},
            {s("zok_WeaponCategory"), &K::zok_WeaponCategory, 1, q, C::CategoryCombo, s("zok_WeaponCategory"), 310, s("Label546"), s("zok_WeaponCategory :"), {40, 310}, {}},
            {s("zok_TheChosenOne"), &K::zok_TheChosenOne, 2, q, C::Slot, s("zok_TheChosenOne"), 350, s("zok_TheChosenOneLabel"), s("zok_TheChosenOne :"), {}, s("Image15")},
            {s("zok_Magazine"), &K::zok_Magazine, 3, q, C::Slot, s("zok_Magazine"), 390, s("zok_MagazineLabel"), s("zok_Magazine :"), {}, s("Image16")},
            {s("zok_Ammunition"), &K::zok_Ammunition, 4, q, C::Slot, s("zok_Ammunition"), 430, s("zok_AmmunitionLabel"), s("zok_Ammunition :"), {}, s("Image17")},
            {s("zok_OpticType"), &K::zok_OpticType, 5, q, C::Slot, s("zok_OpticType"), 470, s("zok_OpticTypeLabel"), s("zok_OpticType :"), {}, s("Image18")},
            {s("zok_Suppressor"), &K::zok_Suppressor, 6, q, C::Slot, s("zok_Suppressor"), 510, s("zok_SuppressorLabel"), s("zok_Suppressor :"), {}, s("Image19")},
            {s("zok_UnderBarrel"), &K::zok_UnderBarrel, 7, q, C::Slot, s("zok_UnderBarrel"), 550, s("zok_UnderBarrelLabel"), s("zok_UnderBarrel :"), {}, s("Image20")},
            {s("zok_ButtStock"), &K::zok_ButtStock, 8, q, C::Slot, s("zok_ButtStock"), 590, s("zok_ButtStockLabel"), s("zok_ButtStock :"), {}, s("Image21")},
            {s("zok_HandGuard"), &K::zok_HandGuard, 9, q, C::Slot, s("zok_HandGuard"), 630, s("zok_HandGuardLabel"), s("zok_HandGuard :"), {}, s("Image22")},
            {s("zok_Wrap"), &K::zok_Wrap, 10, q, C::Slot, s("zok_Wrap"), 670, s("zok_WrapLabel"), s("zok_Wrap :"), {}, s("Image23")},
        },
        {
            s("WeaponKits"), s("TabItem5"), s("Rectangle13"),
            s("Label528"), s("Weapon Kit List"), s("WeaponKitList"),
            {s("Button15"), s("Add"), s("Add a kit with the tier and category shown and empty slots, and write the file")},
            {s("Button16"), s("Save"), s("Write every kit to the file (Ctrl+S)")},
            {s("Button17"), s("Remove"), s("Remove the selected kit and write the file")},
            s("Label529"), s("Selected Kit Contents"),
            s("WeaponNotice"),
            s("Please Select A WeaponKit Before Selecting An Item"),
            {s("main"), s("side")}, -1,
            false,
            1,
        },
    };
    // Field rows step 40 down from 270 to 670, and the first Slot row's 350 is where the tab
    // places its slot rows.
    return format;
}

} // namespace zok
