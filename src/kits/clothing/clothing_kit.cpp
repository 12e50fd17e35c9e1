/*
 * Builds the one table that describes the clothing kit file and its page: the file path, the
 * config key, one row per kit field, and the names and texts of the page's controls. The field
 * rows repeat by hand what clothing_tab.cpp builds. They carry the control names, the y positions
 * (270 for the tier, then 310 to 750 in steps of 40 for the twelve slots), the label texts, the
 * tier label's spot at (144, 270) and the clear-button images Image3 to Image14. A change to one
 * file has to be matched in the other. The page block gives no category list ({}) and -1 where the
 * general kit gives its nine categories and the prompt index 8.
 */
#include "kits/clothing/clothing_kit.h"

#include "config/paths.h"

namespace zok {

// The table is a function-local static, so it is built on the first call and every caller gets the
// same object. Field rows run 0 to 12 in the order the struct declares its members.
const KitFormat<TClothingKit> &clothingKitFormat()
{
    using K = TClothingKit;
    using C = FieldControl;
    // Every literal here is plain ASCII, so reading it as Latin-1 gives the same text.
    const auto s = [](const char *text) { return QString::fromLatin1(text); };
    // A lone double quote closes every clothing value. The general kit ends its tier and category
    // at a quote followed by a comma instead.
    const QString q = s("\"");
    // The tier label stands where the other kit tabs put theirs.
    static const KitFormat<K> format{
        paths::ClothingKitFile,
        s("m_ZOKConfig_Clothing"),
        {
            {s("zok_Tier"), &K::zok_Tier, 0, q, C::TierCombo, s("zok_Tier"), 270, s("zok_TierLabel"), s("zok_Tier :"), {144, 270}, {}},
            {s("zok_Helm"), &K::zok_Helm, 1, q, C::Slot, s("zok_Helm"), 310, s("zok_HelmLabel"), s("zok_Helm :"), {}, s("Image3")},
            {s("zok_Shirt"), &K::zok_Shirt, 2, q, C::Slot, s("zok_Shirt"), 350, s("zok_ShirtLabel"), s("zok_Shirt :"), {}, s("Image4")},
            {s("zok_Vest"), &K::zok_Vest, 3, q, C::Slot, s("zok_Vest"), 390, s("zok_VestLabel"), s("zok_Vest :"), {}, s("Image5")},
            {s("zok_Pants"), &K::zok_Pants, 4, q, C::Slot, s("zok_Pants"), 430, s("zok_PantsLabel"), s("zok_Pants :"), {}, s("Image6")},
            {s("zok_Shoes"), &K::zok_Shoes, 5, q, C::Slot, s("zok_Shoes"), 470, s("zok_ShoesLabel"), s("zok_Shoes :"), {}, s("Image7")},
            {s("zok_Backpack"), &K::zok_Backpack, 6, q, C::Slot, s("zok_Backpack"), 510, s("zok_BackpackLabel"), s("zok_Backpack :"), {}, s("Image8")},
            {s("zok_Gloves"), &K::zok_Gloves, 7, q, C::Slot, s("zok_Gloves"), 550, s("zok_GlovesLabel"), s("zok_Gloves :"), {}, s("Image9")},
            {s("zok_Belt"), &K::zok_Belt, 8, q, C::Slot, s("zok_Belt"), 590, s("zok_BeltLabel"), s("zok_Belt :"), {}, s("Image10")},
            {s("zok_Facewear"), &K::zok_Facewear, 9, q, C::Slot, s("zok_Facewear"), 630, s("zok_FacewearLabel"), s("zok_Facewear :"), {}, s("Image11")},
            {s("zok_Eyewear"), &K::zok_Eyewear, 10, q, C::Slot, s("zok_Eyewear"), 670, s("zok_EyewearLabel"), s("zok_Eyewear :"), {}, s("Image12")},
            {s("zok_Armband"), &K::zok_Armband, 11, q, C::Slot, s("zok_Armband"), 710, s("zok_ArmbandLabel"), s("zok_Armband :"), {}, s("Image13")},
            {s("zok_NVG"), &K::zok_NVG, 12, q, C::Slot, s("zok_NVG"), 750, s("zok_NVGLabel"), s("zok_NVG :"), {}, s("Image14")},
        },
        {
            s("ClothingKits"), s("TabItem4"), s("Rectangle12"),
            s("ClothingKitListHeading"), s("Clothing Kit List"), s("ClothingKitList"),
            {s("AddClothingKit"), s("Add"), s("Add a kit with the tier and slots shown, and write the file")},
            {s("Button14"), s("Save"), s("Write every kit to the file (Ctrl+S)")},
            {s("RemoveClothingKit"), s("Remove"), s("Remove the selected kit and write the file")},
            s("ClothingKitContentsHeading"), s("Selected Kit Contents"),
            s("ClothingNotice"),
            s("Please Select A ClothingKit Before Selecting An Item"),
            {}, -1,
            true,
            3,
        },
    };
    // The reference stays valid for the rest of the program because it points at the static.
    return format;
}

} // namespace zok
