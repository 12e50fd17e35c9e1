#include "kits/general/general_kit.h"

#include "config/paths.h"

namespace zok {

const KitFormat<TGeneralKit> &generalKitFormat()
{
    using K = TGeneralKit;
    using C = FieldControl;
    const auto s = [](const char *text) { return QString::fromLatin1(text); };
    // Tier and category end at a quote followed by a comma, so a hand-edited
    // line without its trailing comma reads as empty. The last category is a
    // prompt: choosing it means no category, never its text.
    static const KitFormat<K> format{
        paths::GeneralKitFile,
        s("m_ZOKConfig_Loot"),
        {
            {s("zok_Tier"), &K::zok_Tier, 0, s("\","), C::TierCombo, s("zok_TierGeneral"), 270, s("Label557"), s("zok_Tier :"), {144, 270}, {}},
            {s("zok_Category"), &K::zok_Category, 1, s("\","), C::CategoryCombo, s("zok_Category"), 310, s("Label556"), s("zok_Category :"), {104, 310}, {}},
            {s("zok_Type"), &K::zok_Type, 2, s("\""), C::Slot, s("zok_Type"), 350, s("Label530"), s("zok_Type :"), {136, 350}, s("Image24")},
        },
        {
            s("GeneralKits"), s("TabItem6"), s("Rectangle14"),
            s("Label531"), s("General Kit List"), s("GeneralKitList"),
            {s("Button12"), s("Add"), s("Add a kit with the tier, category and type shown, and write the file")},
            {s("Button13"), s("Save"), s("Write every kit to the file (Ctrl+S)")},
            {s("Button18"), s("Remove"), s("Remove the selected kit and write the file")},
            s("Label527"), s("Selected Kit Contents"),
            s("GeneralNotice"),
            s("Please Select A GeneralKit Before Selecting An Item"),
            {s("proprietary"), s("medical"), s("food"), s("drink"), s("tools"), s("material"),
             s("valuable"), s("misc"), s("****Select_Category****")},
            8,
            true,
            2,
        },
    };
    return format;
}

} // namespace zok
