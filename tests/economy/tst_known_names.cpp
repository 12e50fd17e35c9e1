/*
 * Checks the lookup that decides whether a kit entry names a type the server's economy knows, and
 * the near-miss hints it offers. catalogueRows() stands for an imported catalogue with separator,
 * heading and blank rows mixed in. KnownNames::fromCatalogue keeps only the real names from those
 * rows, and the tests query contains, caseVariant, problem and suggestions on the result. Kit
 * records become NamePlace lists through namePlaces and are filtered by unknownNames against the
 * set. describePlace and describeProblem then turn each finding into the line the check prints,
 * and an empty set lets every name pass.
 */
#include "config/paths.h"
#include "economy/known_names.h"
#include "economy/listing_lines.h"
#include "kits/clothing/clothing_kit.h"
#include "kits/name_check.h"

#include <QtTest>

using namespace zok;

namespace {

// A catalogue as "AddTypes" builds it from a types file and an attachment
// listing of a spawnable-types file.
QStringList catalogueRows()
{
    // Fifteen rows that hold ten distinct names. The rest are two SeparatorLine rows, one
    // attachment heading, a blank-only row and an empty row. "Bandagedressing_Old" lower-cases to
    // something other than "bandagedressing", so it is never a case variant of BandageDressing.
    return {QStringLiteral("BallisticHelmet_Green"), QStringLiteral("BallisticHelmet_Black"),
            QStringLiteral("BallisticHelmet_Grey"),
            QStringLiteral("M4A1"), QStringLiteral("Mag_STANAG_30Rnd"),
            SeparatorLine, QStringLiteral("AKM"), attachmentHeading(QStringLiteral("AKM")),
            QStringLiteral("Mag_AKM_30Rnd"), QStringLiteral("AK_WoodBttstck"), SeparatorLine,
            QStringLiteral("BandageDressing"), QStringLiteral("  "), QString(),
            QStringLiteral("Bandagedressing_Old")};
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the table rows that its
// namesake reads with QFETCH.
class KnownNamesTest : public QObject {
    Q_OBJECT
private slots:
    void lookup_data();
    void lookup();
    void framingLinesAreNoNames();
    void noCatalogueChecksNothing();
    void suggestions_data();
    void suggestions();
    void findings_data();
    void findings();
    void smolCrateFindings();
    void describedAsTheCheckPrintsThem_data();
    void describedAsTheCheckPrintsThem();
};

// Each row gives a name and what contains, caseVariant and problem must return for it against
// catalogueRows(). problem is empty for a known name and for the empty string. Otherwise it begins
// "not in the server's economy: " plus the name verbatim, and adds a second line naming the case
// variant when there is one. Framing rows count as unknown even though the catalogue holds them.
void KnownNamesTest::lookup_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("known");
    QTest::addColumn<QString>("caseVariant");
    QTest::addColumn<QString>("problem");

    QTest::newRow("known") << "BallisticHelmet_Green" << true << "" << "";
    QTest::newRow("known inside a listing") << "Mag_AKM_30Rnd" << true << "" << "";
    QTest::newRow("weapon heading a listing") << "AKM" << true << "" << "";
    QTest::newRow("unknown") << "BallisticHelmet_Gren" << false << ""
                             << "not in the server's economy: BallisticHelmet_Gren";
    QTest::newRow("case only") << "ballistichelmet_green" << false << "BallisticHelmet_Green"
                               << "not in the server's economy: ballistichelmet_green\n"
                                  "differs only in case from BallisticHelmet_Green";
    QTest::newRow("case only, first spelling listed")
        << "BANDAGEDRESSING" << false << "BandageDressing"
        << "not in the server's economy: BANDAGEDRESSING\ndiffers only in case from BandageDressing";
    QTest::newRow("empty") << "" << false << "" << "";
    QTest::newRow("separator line") << SeparatorLine << false << ""
                                    << "not in the server's economy: " + SeparatorLine;
    QTest::newRow("heading line") << attachmentHeading("AKM") << false << ""
                                  << "not in the server's economy: " + attachmentHeading("AKM");
    QTest::newRow("blank row") << "  " << false << "" << "not in the server's economy:   ";
    // No trimming takes place: the leading blank makes " M4A1" miss, and the problem text keeps
    // both spaces.
    QTest::newRow("surrounding blanks count") << " M4A1" << false << ""
                                              << "not in the server's economy:  M4A1";
}

void KnownNamesTest::lookup()
{
    QFETCH(QString, name);
    QFETCH(bool, known);
    QFETCH(QString, caseVariant);
    QFETCH(QString, problem);
    // A fresh set is built for each row, so rows cannot affect one another.
    const KnownNames names = KnownNames::fromCatalogue(catalogueRows());
    QCOMPARE(names.contains(name), known);
    QCOMPARE(names.caseVariant(name), caseVariant);
    QCOMPARE(names.problem(name), problem);
}

// isCatalogueName turns away separators, headings, empty rows and whitespace-only rows. It accepts
// a name that starts with a dash.
void KnownNamesTest::framingLinesAreNoNames()
{
    QVERIFY(!KnownNames::isCatalogueName(SeparatorLine));
    QVERIFY(!KnownNames::isCatalogueName(attachmentHeading(QStringLiteral("M4A1"))));
    QVERIFY(!KnownNames::isCatalogueName(QString()));
    QVERIFY(!KnownNames::isCatalogueName(QStringLiteral(" \t")));
    QVERIFY(KnownNames::isCatalogueName(QStringLiteral("M4A1")));
    QVERIFY(KnownNames::isCatalogueName(QStringLiteral("-Dash_Name")));
    // The catalogue's rows less two separators, a heading and two blanks.
    QCOMPARE(KnownNames::fromCatalogue(catalogueRows()).size(), 10);
    // Feeding the catalogue twice still gives 10, so a repeated name is stored once.
    QCOMPARE(KnownNames::fromCatalogue(catalogueRows() + catalogueRows()).size(), 10);
}

// A default set, a set built from no rows and a set built only from framing rows are all empty.
// For each of them, problem and suggestions return nothing and unknownNames reports no place, so
// without a catalogue the check passes every name.
void KnownNamesTest::noCatalogueChecksNothing()
{
    for (const KnownNames &names :
         {KnownNames(), KnownNames::fromCatalogue({}),
          KnownNames::fromCatalogue({SeparatorLine, attachmentHeading(QStringLiteral("AKM"))})}) {
        QVERIFY(names.isEmpty());
        QCOMPARE(names.problem(QStringLiteral("Anything")), QString());
        QCOMPARE(names.suggestions(QStringLiteral("Anything")), QStringList());
        QVERIFY(unknownNames({NamePlace{"f", 0, "green0", "zok_Helm", 0, -1, "Anything"}}, names)
                    .isEmpty());
    }
}

// "BallisticHelmet_Gren" is one insertion from Green and one substitution from Grey, so both are
// offered in catalogue order. "M4A" is one edit from "M4A1" and gets it, while "MA41" is two edits
// away and gets nothing. For "BandageDresing", only BandageDressing is offered, not the far longer
// "Bandagedressing_Old".
void KnownNamesTest::suggestions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("one letter missing")
        << "BallisticHelmet_Gren" << QStringList{"BallisticHelmet_Green", "BallisticHelmet_Grey"};
    QTest::newRow("case only comes first")
        << "ballistichelmet_green" << QStringList{"BallisticHelmet_Green", "BallisticHelmet_Grey"};
    QTest::newRow("short name, one edit") << "M4A" << QStringList{"M4A1"};
    QTest::newRow("short name, two edits") << "MA41" << QStringList{};
    QTest::newRow("a spelling per lower-case name")
        << "BandageDresing" << QStringList{"BandageDressing"};
    QTest::newRow("too far off") << "Apple" << QStringList{};
    QTest::newRow("empty") << "" << QStringList{};
}

void KnownNamesTest::suggestions()
{
    QFETCH(QString, name);
    QFETCH(QStringList, expected);
    QCOMPARE(KnownNames::fromCatalogue(catalogueRows()).suggestions(name), expected);
}

// Each row sets the helm and vest of the second kit. found holds "slot=name" for each expected
// finding.
void KnownNamesTest::findings_data()
{
    QTest::addColumn<QString>("helm");
    QTest::addColumn<QString>("vest");
    QTest::addColumn<QStringList>("found");  // slot=name of each finding

    QTest::newRow("all known") << "BallisticHelmet_Green" << "BandageDressing" << QStringList{};
    QTest::newRow("one unknown") << "BallisticHelmet_Gren" << "BandageDressing"
                                 << QStringList{"zok_Helm=BallisticHelmet_Gren"};
    QTest::newRow("case only") << "BallisticHelmet_Green" << "bandagedressing"
                               << QStringList{"zok_Vest=bandagedressing"};
    // Empty slots are never reported. A SeparatorLine held in a slot is reported, because framing
    // rows are not names.
    QTest::newRow("empty slots pass") << "" << "" << QStringList{};
    QTest::newRow("separator line held") << SeparatorLine << ""
                                         << QStringList{"zok_Helm=" + SeparatorLine};
}

void KnownNamesTest::findings()
{
    QFETCH(QString, helm);
    QFETCH(QString, vest);
    QFETCH(QStringList, found);
    const KnownNames names = KnownNames::fromCatalogue(catalogueRows());
    TClothingKit known;
    known.zok_Tier = QStringLiteral("green");
    known.zok_Helm = QStringLiteral("BallisticHelmet_Black");
    // The kit starts as a copy of the all-known kit, so only helm and vest differ between the two.
    TClothingKit kit = known;
    kit.zok_Helm = helm;
    kit.zok_Vest = vest;
    const QList<UnknownName> unknown = unknownNames(
        namePlaces(QList<TClothingKit>{known, kit}, {"green0", "green1"}, clothingKitFormat()), names);
    QStringList got;
    for (const UnknownName &u : unknown) {
        // The first kit holds only known names, so every finding must come from kit index 1.
        QCOMPARE(u.place.kit, 1);
        QCOMPARE(u.place.caption, QStringLiteral("green1"));
        QCOMPARE(u.place.file, paths::ClothingKitFile);
        got << u.place.slot + "=" + u.place.name;
    }
    QCOMPARE(got, found);
}

// A crate holding one weapon kit and one filled loot set, checked through the printed form of each
// finding.
void KnownNamesTest::smolCrateFindings()
{
    const KnownNames names = KnownNames::fromCatalogue(catalogueRows());
    SmolCrate crate;
    crate.colour = QStringLiteral("Blue");
    TSmolWeaponKit kit;
    kit.zok_TheChosenOne = QStringLiteral("M4A1");
    kit.zok_Magazine = QStringLiteral("Mag_STANAG_30rnd");
    // The expected output has no line for the count field, so its "2" is never looked up.
    kit.zok_SpareMagCount = QStringLiteral("2");  // a count, never a name
    kit.zok_Wrap = QStringLiteral("Wrap_Unknown");
    crate.kits = {kit};
    crate.captions = {QStringLiteral("0")};
    // The empty loot entry gives no finding. "PlaceHolder" is reported under the loot-set place
    // that describePlace prints.
    crate.lootSets[1].entries = {QStringLiteral("BandageDressing"), QStringLiteral("PlaceHolder"),
                                 QString()};
    QStringList got;
    for (const UnknownName &u : unknownNames(namePlaces("S.JSON", crate), names, 1))
        got << describePlace(u.place) + ": " + describeProblem(u);
    // Findings come kit slots first, then loot entries. A case-only miss adds the catalogue
    // spelling in parentheses.
    QCOMPARE(got, (QStringList{
                      "kit 0 \"0\": zok_Magazine: Mag_STANAG_30rnd not in the economy "
                      "(differs only in case from Mag_STANAG_30Rnd)",
                      "kit 0 \"0\": zok_Wrap: Wrap_Unknown not in the economy",
                      "zok_LootSetB2[1]: PlaceHolder not in the economy",
                  }));
}

// describeProblem prints "not in the economy" and then either the comma-joined suggestions after
// "did you mean", or nothing when none are near.
void KnownNamesTest::describedAsTheCheckPrintsThem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("suggestions") << "BallisticHelmet_Gren"
                                 << "kit 1 \"green1\": zok_Helm: BallisticHelmet_Gren not in the "
                                    "economy (did you mean BallisticHelmet_Green, BallisticHelmet_Grey?)";
    QTest::newRow("none near") << "Apple" << "kit 1 \"green1\": zok_Helm: Apple not in the economy";
}

void KnownNamesTest::describedAsTheCheckPrintsThem()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    TClothingKit kit;
    kit.zok_Tier = QStringLiteral("green");
    kit.zok_Helm = name;
    // A default kit takes index 0. The single expected finding shows that its fields add nothing,
    // and that the finding lands on kit 1 "green1".
    const auto unknown = unknownNames(namePlaces(QList<TClothingKit>{TClothingKit{}, kit}, {"green0", "green1"},
                                                 clothingKitFormat()),
                                      KnownNames::fromCatalogue(catalogueRows()));
    QCOMPARE(unknown.size(), 1);
    QCOMPARE(describePlace(unknown[0].place) + ": " + describeProblem(unknown[0]), expected);
}

QTEST_GUILESS_MAIN(KnownNamesTest)
#include "tst_known_names.moc"
