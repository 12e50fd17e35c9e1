// Checking every item name of the example config root against a catalogue
// of 100,000 names, against a bare hash-set lookup of the same names.
#include "bench_common.h"

#include "economy/listing_lines.h"
#include "config/paths.h"
#include "economy/known_names.h"
#include "kits/clothing/clothing_tab.h"
#include "kits/general/general_tab.h"
#include "kits/name_check.h"
#include "kits/smol/smol_document.h"
#include "kits/weapons/weapon_tab.h"

#include <QDir>
#include <QSet>

namespace {

// Number of timed runs behind each check figure; the printed value is the median of these runs.
constexpr int kRuns = 21;
// The example root holds a few hundred names: each figure is a mean over
// this many passes.
constexpr int kPasses = 200;
constexpr int kCatalogueSize = 100000;

// The real types file's names, numbered copies after the first round, and
// the attachment listing's framing lines every 50 rows.
QStringList bigCatalogue()
{
    // A separator is pushed whenever rows.size() is a multiple of 50, so each block of 50 rows
    // holds one separator and 49 names. At 100,000 rows that is 2,000 separators and 98,000 names.
    // Round 0 keeps the real names; later rounds add "_round".
    const QStringList real = realTypeNames();
    QStringList rows;
    for (int round = 0; rows.size() < kCatalogueSize; ++round)
        for (const QString &name : real) {
            if (rows.size() % 50 == 0)
                rows << zok::SeparatorLine;
            rows << (round == 0 ? name : name + QStringLiteral("_%1").arg(round));
            // The outer condition is only tested between rounds, so without this break the last
            // round would run past 100,000 rows.
            if (rows.size() >= kCatalogueSize)
                break;
        }
    return rows;
}

QList<zok::NamePlace> examplePlaces()
{
    using namespace zok;
    // The documents are built from paths:: file names, so the current directory is moved to the
    // example root for the loads and restored afterwards.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(QStringLiteral(ZOK_EXAMPLES));
    QList<NamePlace> places;
    ClothingDocument clothing(paths::ClothingKitFile, clothingKitFormat());
    clothing.load();
    places << namePlaces(clothing.kits(), clothing.captions(), clothingKitFormat());
    WeaponDocument weapons(paths::WeaponKitFile, weaponKitFormat());
    weapons.load();
    places << namePlaces(weapons.kits(), weapons.captions(), weaponKitFormat());
    GeneralDocument general(paths::GeneralKitFile, generalKitFormat());
    general.load();
    places << namePlaces(general.kits(), general.captions(), generalKitFormat());
    // One crate document per entry of SmolCrateColours, loaded by its index; its places are named
    // by that colour's crate file.
    for (int c = 0; c < SmolCrateColours.size(); ++c) {
        SmolDocument crate;
        crate.load(c);
        places << namePlaces(paths::smolCrateFile(SmolCrateColours[c]), crate.crate());
    }
    QDir::setCurrent(previous);
    return places;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList rows = bigCatalogue();
    const QList<zok::NamePlace> places = examplePlaces();

    Figures buildSet, buildKnown;
    QSet<QString> set;
    zok::KnownNames known;
    // Five builds of each structure; the set and KnownNames left from the last build are the ones
    // the checks use.
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer t;
        t.start();
        set = QSet<QString>(rows.begin(), rows.end());
        buildSet.add(msSince(t));
        t.start();
        known = zok::KnownNames::fromCatalogue(rows);
        buildKnown.add(msSince(t));
    }

    Figures bare, check, suggest;
    qsizetype missing = 0, unknown = 0, withSuggestions = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        for (int pass = 0; pass < kPasses; ++pass) {
            // Reset on each pass, so after the loop it holds the count of one pass and can be
            // compared with unknown.
            missing = 0;
            for (const zok::NamePlace &p : places)
                missing += set.contains(p.name) ? 0 : 1;
        }
        // The whole loop's time divided by kPasses gives a per-pass mean, for example 40 ms over
        // 200 passes gives 0.2 ms.
        bare.add(msSince(t) / kPasses);
        t.start();
        for (int pass = 0; pass < kPasses; ++pass)
            unknown = zok::unknownNames(places, known, 0).size();
        check.add(msSince(t) / kPasses);
        t.start();
        // Called once per run and not averaged over passes, so this figure is the time of a single
        // call.
        withSuggestions = zok::unknownNames(places, known, 3).size();
        suggest.add(msSince(t));
    }
    std::printf("catalogue: %lld rows, %lld names; config root: %lld item names, %lld unknown "
                "(bare lookup: %lld)\n",
                qlonglong(rows.size()), qlonglong(known.size()), qlonglong(places.size()),
                qlonglong(unknown), qlonglong(missing));
    std::printf("build   QSet %.2f ms   KnownNames %.2f ms   ratio %.1f\n", buildSet.median(),
                buildKnown.median(), buildKnown.median() / buildSet.median());
    std::printf("check   bare QSet lookup %.4f ms   unknownNames %.4f ms   ratio %.1f\n",
                bare.median(), check.median(), check.median() / bare.median());
    std::printf("with 3 nearest names each: %.3f ms   ratio %.1f\n", suggest.median(),
                suggest.median() / bare.median());
    // Exits 0 only when all three counts agree: the bare set lookup, unknownNames without
    // suggestions, and unknownNames with suggestions.
    return missing == unknown && unknown == withSuggestions ? 0 : 1;
}
