/*
 * Builds the table of list kit kinds, each pairing a factory for its window tab with a factory for
 * its document alone. listKind turns a tab class and its format accessor into that pair, and
 * listKitKinds builds the list once, on first call.
 */
#include "kits/kit_kinds.h"

#include "kits/clothing/clothing_tab.h"
#include "kits/general/general_tab.h"
#include "kits/weapons/weapon_tab.h"

namespace zok {

namespace {

template <class Tab, class Kit>
ListKitKind listKind(const KitFormat<Kit> &(*format)())
{
    return {
        [](const Guard &guard, EntrySource &catalogue) -> KitTab * { return new Tab(guard, catalogue); },
        [format]() -> std::unique_ptr<Document> {
            // The format is fetched anew on each call, and each call makes a fresh document over
            // the kind's file.
            return std::make_unique<KitDocument<Kit>>(format().file, format());
        },
    };
}

} // namespace

const QList<ListKitKind> &listKitKinds()
{
    // A new kind of kit file: its folder, and one line here.
    static const QList<ListKitKind> kinds{
        listKind<ClothingTab>(clothingKitFormat),
        listKind<WeaponTab>(weaponKitFormat),
        listKind<GeneralTab>(generalKitFormat),
    };
    return kinds;
}

} // namespace zok
