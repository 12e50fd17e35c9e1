// A smol crate file: bytes -> lines -> crate, as the colour pick reads it;
// then what the tab would write from it (its number boxes hold the counts)
// reads back as the same crate.
#include "fuzz_common.h"
#include "kits/smol/smol_file.h"

namespace {

// What the tab's controls make of a read crate before it writes it.
zok::SmolCrate asTheTabHoldsIt(zok::SmolCrate crate)
{
    crate.weaponCount = QString::number(zok::numberBoxValue(crate.weaponCount));
    for (zok::SmolLootSet &set : crate.lootSets)
        set.count = QString::number(zok::numberBoxValue(set.count));
    return crate;
}

bool storableCrate(const zok::SmolCrate &crate)
{
    for (const zok::TSmolWeaponKit &k : crate.kits)
        for (const QString *v : {&k.zok_TheChosenOne, &k.zok_Magazine, &k.zok_Ammunition,
                                 &k.zok_OpticType, &k.zok_Suppressor, &k.zok_UnderBarrel,
                                 &k.zok_ButtStock, &k.zok_HandGuard, &k.zok_Wrap})
            if (!fuzz::storable(*v))
                return false;
    for (const zok::SmolLootSet &set : crate.lootSets)
        for (const QString &e : set.entries)
            if (!fuzz::storable(e))
                return false;
    return true;
}

bool sameCrate(const zok::SmolCrate &a, const zok::SmolCrate &b)
{
    return a.spawnMainWeapons == b.spawnMainWeapons && a.randomizeWeapons == b.randomizeWeapons
        && a.weaponCount == b.weaponCount && a.kits == b.kits && a.lootSets == b.lootSets;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const zok::LineList lines = fuzz::linesOf(data, size);
    // The colour whose loot set keys the file holds, as the user would pick
    // it; Yellow when it names none.
    QString colour = zok::SmolCrateColours.first();
    for (const QString &line : lines.lines()) {
        const qsizetype at = line.indexOf(QLatin1String("zok_LootSet"));
        if (at < 0 || at + 11 >= line.size())
            continue;
        for (const QString &c : zok::SmolCrateColours)
            if (c.at(0) == line.at(at + 11))
                colour = c;
        break;
    }
    zok::SmolCrate crate;
    crate.colour = colour;
    try {
        zok::readSmolCrate(lines, colour.at(0), crate);
    } catch (const zok::Error &) {
        return 0;  // the loader's own errors: a bad switch, a kit cut off
    }
    fuzz::check(crate.captions.size() == crate.kits.size(), "one caption per kit");
    qsizetype entries = 0;
    for (const zok::SmolLootSet &set : crate.lootSets)
        entries += set.entries.size();
    // Each line is an entry of at most the four sets.
    fuzz::check(entries <= 4 * lines.count(), "entries grow at most with the lines");
    const zok::SmolCrate held = asTheTabHoldsIt(crate);
    const QString kitArray = QStringLiteral("weaponTypes") + colour;
    fuzz::meaningKept(lines, zok::smolCratePieces(held, false), kitArray);
    if (!storableCrate(crate))
        return 0;

    QStringList written;
    try {
        written = zok::writeSmolCrate(held, false);
    } catch (const zok::WriteTooLargeError &) {
        return 0;  // past the read limit: the editor refuses to write it
    }
    zok::SmolCrate back;
    back.colour = colour;
    zok::readSmolCrate(zok::LineList(written), colour.at(0), back);
    zok::SmolCrate expected = held;
    for (zok::TSmolWeaponKit &k : expected.kits) {
        k.zok_SpareMagCount = zok::spareCountForFile(k.zok_SpareMagCount);
        k.zok_SpareAmmoCount = zok::spareCountForFile(k.zok_SpareAmmoCount);
    }
    fuzz::check(sameCrate(back, expected), "the crate read back from a write is the crate written");
    fuzz::check(zok::writeSmolCrate(back, false) == written, "a second write gives the same lines");
    fuzz::check(fuzz::meaningKept(zok::LineList(written), written, kitArray),
                "a file as the editor writes it keeps its meaning");
    return 0;
}
