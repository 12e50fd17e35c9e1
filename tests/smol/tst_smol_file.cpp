/*
 * Exercises the Smol crate writer and reader with Qt Test. Small helpers build SmolCrate values
 * whose kit fields and loot entries are predictable. writeSmolCrate turns them into lines that the
 * tests compare exactly, parse as JSON, or feed back through readSmolCrate. Reader tests also
 * hand-build line lists to pin how keys, brace lines and lists are found, and what a crate keeps
 * when reading throws. The last tests check that the bundled examples rewrite byte for byte, and
 * use a 1 MiB file of brace lines to bound the peak memory of SmolDocument load and of a refused
 * save, read from /proc/self on Linux.
 */
#include "config/errors.h"
#include "config/paths.h"
#include "config/textlines.h"
#include "kits/smol/smol_document.h"
#include "kits/smol/smol_file.h"
#include "scripted_asker.h"
#include "workdir.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <malloc.h>

using namespace zok;

namespace {

// Indentation levels of the written file: four blanks for top-level keys and array closes, eight
// for kit braces and loot entries, and twelve for kit fields.
const QString four(4, ' ');
const QString eight(8, ' ');
const QString twelve(12, ' ');

// Every field gets text derived from the weapon name, so a field read into the wrong slot shows up
// when kits are compared after a round trip. Spare ammo is always "3" and spare mags default to
// "2".
TSmolWeaponKit kit(const QString &weapon, const QString &spareMags = "2")
{
    TSmolWeaponKit k;
    k.zok_TheChosenOne = weapon;
    k.zok_Magazine = weapon + "_Mag";
    k.zok_SpareMagCount = spareMags;
    k.zok_Ammunition = "Ammo_" + weapon;
    k.zok_SpareAmmoCount = "3";
    k.zok_OpticType = "Optic_" + weapon;
    k.zok_Suppressor = "Supp_" + weapon;
    k.zok_UnderBarrel = "UB_" + weapon;
    k.zok_ButtStock = "BS_" + weapon;
    k.zok_HandGuard = "HG_" + weapon;
    k.zok_Wrap = "Wrap_" + weapon;
    return k;
}

// Kits are named Gun0, Gun1 and so on. Loot set s+1 gets entries Item<s+1>_0 and up. For example,
// entriesPerSet {0, 1, 3, 2} gives set 3 the entries Item3_0 to Item3_2. Missing counts in the
// list are taken as 0 through value().
SmolCrate crate(const QString &colour, int kits, const QList<int> &entriesPerSet = {0, 0, 0, 0})
{
    SmolCrate c;
    c.colour = colour;
    for (int i = 0; i < kits; ++i)
        c.kits << kit("Gun" + QString::number(i));
    for (int s = 0; s < 4; ++s)
        for (int j = 0; j < entriesPerSet.value(s); ++j)
            c.lootSets[s].entries << QString("Item%1_%2").arg(s + 1).arg(j);
    return c;
}

// Wraps plain strings in the LineList type that readSmolCrate takes.
LineList lines(const QStringList &l) { return LineList(l); }

// The lines that close kit blocks, in file order.
QStringList kitClosings(const QStringList &file)
{
    // Only lines of exactly eight blanks and a brace match, so loot-set closes (four blanks, "]")
    // and field lines are never counted.
    QStringList out;
    for (const QString &l : file)
        if (l == eight + "}" || l == eight + "},")
            out << l.trimmed();
    return out;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot named with _data supplies the rows that its
// partner fetches with QFETCH.
class SmolFileTest : public QObject {
    Q_OBJECT
private slots:
    // ---- writer ----
    void emptyYellowFileByteForByte();
    void colourKeys();
    void kitCommaRules_data();
    void kitCommaRules();
    void entryCommaRules();
    void spareCountsWrittenAsWholeNumbers_data();
    void spareCountsWrittenAsWholeNumbers();
    void writtenFilesParseAsJson_data();
    void writtenFilesParseAsJson();
    void bytesAreTheWrittenLinesEncoded_data();
    void bytesAreTheWrittenLinesEncoded();

    // ---- reader ----
    void writtenFileLoadsBack();
    void kitOpeningLines();
    void lootSetEntryRules_data();
    void lootSetEntryRules();
    void switchesNumbersAndTexts_data();
    void switchesNumbersAndTexts();
    void missingKeyKeepsSetting();
    void conversionErrorKeepsWhatWasRead();
    void kitTooCloseToTheEnd();
    void numberBoxValues_data();
    void numberBoxValues();
    void braceFileReadAndCheckedInBoundedMemory();
    void braceFileWriteRefusedInBoundedMemory();

    // ---- the bundled examples ----
    void examplesRewriteUnchanged_data();
    void examplesRewriteUnchanged();
};

void SmolFileTest::emptyYellowFileByteForByte()
{
    const QStringList expected = {
        "{",
        four + "\"zok_Description\": \"ZOK SMOL CRATE CONFIG (Yellow Tier). Below are settings to spawn "
               "either static or randomized loot. To spawn all items in array, use randomize setting 0,\",",
        four + "\"zok_DescriptionCont\": \"if set to 1, it will use the count setting found just below the "
               "randomize setting. When using randomized loot, the system can and likely WILL\",",
        four + "\"zok_DescriptionCont2\": \"spawn duplicates. I suggest using static and manually adding "
               "desired duplicates. Each loot set, including weapons can be turned off as well.\",",
        four + "\"zok_SpawnMainWeapons\": 0,",
        four + "\"zok_RandomizeWeapons\": 0,",
        four + "\"zok_WeaponCount\": 0,",
        four + "\"weaponTypesYellow\": [",
        four + "],",
        four + "\"zok_SpawnLootSet1\": 0,", four + "\"zok_RandomizeLootSet1\": 0,",
        four + "\"zok_LootSet1Count\": 0,", four + "\"zok_LootSetY1\": [", four + "],",
        four + "\"zok_SpawnLootSet2\": 0,", four + "\"zok_RandomizeLootSet2\": 0,",
        four + "\"zok_LootSet2Count\": 0,", four + "\"zok_LootSetY2\": [", four + "],",
        four + "\"zok_SpawnLootSet3\": 0,", four + "\"zok_RandomizeLootSet3\": 0,",
        four + "\"zok_LootSet3Count\": 0,", four + "\"zok_LootSetY3\": [", four + "],",
        four + "\"zok_SpawnLootSet4\": 0,", four + "\"zok_RandomizeLootSet4\": 0,",
        four + "\"zok_LootSet4Count\": 0,", four + "\"zok_LootSetY4\": [", four + "]",
        "}",
    };
    // The empty layout has 30 lines: "{", three descriptions, three weapon settings, the array key
    // and its close make 9; four loot sets of five lines each add 20; and the closing "}" makes
    // 30.
    QCOMPARE(expected.size(), 30);
    QByteArray bytes;
    for (const QString &l : expected)
        bytes += l.toLatin1() + "\r\n";
    // The writer's lines must encode as Latin-1 with CRLF after every line, including the last.
    QCOMPARE(LineList(writeSmolCrate(crate("Yellow", 0), false)).toBytes(), bytes);
}

void SmolFileTest::colourKeys()
{
    // One kit and one entry in each set, so the length check below is 30 + 13 + 4.
    SmolCrate c = crate("Purple", 1, {1, 1, 1, 1});
    c.spawnMainWeapons = true;
    c.weaponCount = "4";
    c.lootSets[2].randomize = true;
    c.lootSets[2].count = "9";
    const QStringList file = writeSmolCrate(c, false);
    QVERIFY(file[1].contains("(Purple Tier)"));
    QCOMPARE(file[4], four + "\"zok_SpawnMainWeapons\": 1,");
    QCOMPARE(file[6], four + "\"zok_WeaponCount\": 4,");
    QCOMPARE(file[7], four + "\"weaponTypesPurple\": [");
    for (int n = 1; n <= 4; ++n)
        QVERIFY(file.contains(four + QString("\"zok_LootSetP%1\": [").arg(n)));
    QVERIFY(file.contains(four + "\"zok_RandomizeLootSet3\": 1,"));
    QVERIFY(file.contains(four + "\"zok_LootSet3Count\": 9,"));
    // The loot-set keys take the crate colour's first letter, so no Yellow key may remain.
    QCOMPARE(file.filter("zok_LootSetY").size(), 0);
    // Each kit block is 13 lines, an opening brace, eleven fields and a closing brace, and each
    // loot entry is one line.
    QCOMPARE(file.size(), 30 + 13 + 4);
}

void SmolFileTest::kitCommaRules_data()
{
    QTest::addColumn<int>("kits");
    QTest::addColumn<QList<int>>("marked");
    QTest::addColumn<bool>("leaveOut");
    QTest::addColumn<QStringList>("closings");
    QTest::addColumn<QStringList>("weapons");

    QTest::newRow("three, none left out") << 3 << QList<int>{} << false
                                          << QStringList{"},", "},", "}"} << QStringList{"Gun0", "Gun1", "Gun2"};
    QTest::newRow("three, one marked, kept") << 3 << QList<int>{1} << false
                                             << QStringList{"},", "},", "}"} << QStringList{"Gun0", "Gun1", "Gun2"};
    QTest::newRow("last marked, left out") << 3 << QList<int>{2} << true
                                           << QStringList{"},", "}"} << QStringList{"Gun0", "Gun1"};
    QTest::newRow("first marked, left out") << 3 << QList<int>{0} << true
                                            << QStringList{"},", "}"} << QStringList{"Gun1", "Gun2"};
    QTest::newRow("only kit left out") << 1 << QList<int>{0} << true << QStringList{} << QStringList{};
    QTest::newRow("two of three left out") << 3 << QList<int>{1, 2} << true
                                           << QStringList{"}"} << QStringList{"Gun0"};
}

void SmolFileTest::kitCommaRules()
{
    QFETCH(int, kits);
    QFETCH(QList<int>, marked);
    QFETCH(bool, leaveOut);
    QFETCH(QStringList, closings);
    QFETCH(QStringList, weapons);

    // Removal marks only matter when leaveOut is true. Otherwise marked kits are written like the
    // rest.
    SmolCrate c = crate("Yellow", kits);
    for (int m : marked)
        c.kits[m].Remove = true;
    const QStringList file = writeSmolCrate(c, leaveOut);
    QCOMPARE(kitClosings(file), closings);
    // Only kits actually written count: for example, three kits with two left out give 30 + 13 =
    // 43 lines.
    QCOMPARE(file.size(), 30 + 13 * weapons.size());
    QStringList written;
    for (const QString &l : file.filter("\"zok_TheChosenOne\""))
        written << ExtractBetween(l, "\"zok_TheChosenOne\": \"", "\"");
    QCOMPARE(written, weapons);
    // The weapon array always closes right after the last block (or its key).
    const qsizetype close = file.indexOf(four + "],");
    QCOMPARE(file[close - 1], weapons.isEmpty() ? four + "\"weaponTypesYellow\": [" : eight + "}");
}

void SmolFileTest::entryCommaRules()
{
    SmolCrate c = crate("Yellow", 0);
    c.lootSets[0].entries = {"a", "b", "c"};
    c.lootSets[1].entries = {"only"};
    const QStringList file = writeSmolCrate(c, false);
    const qsizetype y1 = file.indexOf(four + "\"zok_LootSetY1\": [");
    // Entries are comma-separated except the last, and a set's close takes a comma unless it is
    // the final set.
    QCOMPARE(file.mid(y1 + 1, 4), (QStringList{eight + "\"a\",", eight + "\"b\",", eight + "\"c\"", four + "],"}));
    const qsizetype y2 = file.indexOf(four + "\"zok_LootSetY2\": [");
    QCOMPARE(file.mid(y2 + 1, 2), (QStringList{eight + "\"only\"", four + "],"}));
    const qsizetype y4 = file.indexOf(four + "\"zok_LootSetY4\": [");
    // Set 4 closes with a bare "]" because it is the last key before the file's "}".
    QCOMPARE(file.mid(y4 + 1), (QStringList{four + "]", "}"}));
    QCOMPARE(file.size(), 30 + 4);
}

void SmolFileTest::spareCountsWrittenAsWholeNumbers_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("written");
    // A spare count that is not a plain whole number after trimming blanks and quotes is written
    // as 0, so the output stays valid JSON.
    QTest::newRow("empty, as a new kit has") << "" << "0";
    QTest::newRow("letters") << "x" << "0";
    QTest::newRow("sign only") << "-" << "0";
    QTest::newRow("blank inside") << "1 2" << "0";
    QTest::newRow("digits") << "12" << "12";
    QTest::newRow("negative") << "-3" << "-3";
    QTest::newRow("leading zero") << "03" << "3";
    QTest::newRow("negative leading zeros") << "-005" << "-5";
    QTest::newRow("zeros") << "000" << "0";
    QTest::newRow("negative zero") << "-0" << "0";
    // What the reader cuts from a hand-edited line keeps its number.
    QTest::newRow("quoted") << "\"3\"" << "3";
    QTest::newRow("blank before the comma") << "3 " << "3";
    QTest::newRow("two blanks after the colon") << " 3" << "3";
    QTest::newRow("quoted letters") << "\"x\"" << "0";
}

void SmolFileTest::spareCountsWrittenAsWholeNumbers()
{
    QFETCH(QString, count);
    QFETCH(QString, written);
    SmolCrate c = crate("Green", 1);
    c.kits[0].zok_SpareMagCount = count;
    c.kits[0].zok_SpareAmmoCount = count;
    const QStringList file = writeSmolCrate(c, false);
    // Spare counts sit at the kit-field indent and are written unquoted.
    QVERIFY(file.contains(twelve + "\"zok_SpareMagCount\": " + written + ","));
    QVERIFY(file.contains(twelve + "\"zok_SpareAmmoCount\": " + written + ","));
}

void SmolFileTest::writtenFilesParseAsJson_data()
{
    QTest::addColumn<int>("kits");
    QTest::addColumn<QList<int>>("marked");
    QTest::addColumn<bool>("leaveOut");
    QTest::addColumn<bool>("newKits");
    QTest::newRow("empty") << 0 << QList<int>{} << false << false;
    QTest::newRow("three kits") << 3 << QList<int>{} << false << false;
    QTest::newRow("just added kits") << 2 << QList<int>{} << false << true;
    QTest::newRow("last left out") << 3 << QList<int>{2} << true << false;
    QTest::newRow("first left out") << 3 << QList<int>{0} << true << true;
    QTest::newRow("all left out") << 2 << QList<int>{0, 1} << true << false;
}

void SmolFileTest::writtenFilesParseAsJson()
{
    QFETCH(int, kits);
    QFETCH(QList<int>, marked);
    QFETCH(bool, leaveOut);
    QFETCH(bool, newKits);
    for (const QString &colour : SmolCrateColours) {
        // Set 3 has three entries, which the JSON check below counts.
        SmolCrate c = crate(colour, kits, {0, 1, 3, 2});
        // Default-constructed kits have empty counts, which must still come out as valid JSON.
        if (newKits)
            for (TSmolWeaponKit &k : c.kits)
                k = TSmolWeaponKit{};
        for (int m : marked)
            c.kits[m].Remove = true;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(LineList(writeSmolCrate(c, leaveOut)).toBytes(), &error);
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(colour + ": " + error.errorString()));
        // Left-out kits vanish from the array. Otherwise marked kits stay.
        const int expected = leaveOut ? kits - int(marked.size()) : kits;
        QCOMPARE(doc.object().value("weaponTypes" + colour).toArray().size(), expected);
        // The set-3 key uses the colour's first letter, for example "zok_LootSetY3" for Yellow.
        QCOMPARE(doc.object().value(QString("zok_LootSet%1%2").arg(colour.at(0)).arg(3)).toArray().size(), 3);
    }
}

void SmolFileTest::bytesAreTheWrittenLinesEncoded_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("spare");
    QTest::addColumn<int>("kits");
    QTest::newRow("no kits") << QString() << QString() << 0;
    QTest::newRow("plain") << QStringLiteral("M4A1") << QStringLiteral("3") << 3;
    QTest::newRow("hand-edited counts") << QStringLiteral("M4A1") << QStringLiteral(" \"03\" ") << 2;
    QTest::newRow("empty counts") << QStringLiteral("M4A1") << QString() << 2;
    QTest::newRow("accented") << QStringLiteral("Gew\u00e4hr") << QStringLiteral("1") << 3;
    QTest::newRow("outside the BMP") << QStringLiteral("Gun_\U0001F600") << QStringLiteral("1") << 2;
    // A lone low surrogate and a character outside the BMP check that both encoders treat invalid
    // and paired UTF-16 alike.
    QTest::newRow("lone surrogate") << QString(QChar(0xDC00)) << QStringLiteral("1") << 2;
}

// Written straight from the crate, the file holds what its lines would.
void SmolFileTest::bytesAreTheWrittenLinesEncoded()
{
    QFETCH(QString, value);
    QFETCH(QString, spare);
    QFETCH(int, kits);
    SmolCrate c = crate(QStringLiteral("Red"), kits, {1, 0, 2, 1});
    for (TSmolWeaponKit &k : c.kits) {
        k.zok_Suppressor = value;
        k.zok_SpareMagCount = spare;
    }
    c.lootSets[2].entries << value;
    // Marking the last kit makes the leaveOut pass below differ from the first pass.
    if (kits > 0)
        c.kits.last().Remove = true;
    // smolCrateBytes must equal encoding writeSmolCrate's lines, with and without left-out kits.
    for (const bool leaveOut : {false, true})
        QCOMPARE(smolCrateBytes(c, leaveOut), LineList(writeSmolCrate(c, leaveOut)).toBytes());
}

void SmolFileTest::writtenFileLoadsBack()
{
    SmolCrate c = crate("Blue", 3, {2, 0, 1, 4});
    c.kits[1] = TSmolWeaponKit{};  // empty counts come back as 0
    c.spawnMainWeapons = true;
    c.weaponCount = "5";
    c.lootSets[0].spawn = true;
    c.lootSets[3].randomize = true;
    c.lootSets[3].count = "2";

    SmolCrate back;
    // 'B' is the first letter of "Blue", which selects the loot-set keys the reader looks for.
    readSmolCrate(lines(writeSmolCrate(c, false)), 'B', back);

    TSmolWeaponKit emptyKit;
    // The writer turned the empty counts into 0, so they come back as the text "0".
    emptyKit.zok_SpareMagCount = "0";
    emptyKit.zok_SpareAmmoCount = "0";
    QCOMPARE(back.kits.size(), 3);
    QVERIFY(back.kits[0] == c.kits[0]);
    QVERIFY(back.kits[1] == emptyKit);
    QVERIFY(back.kits[2] == c.kits[2]);
    // One caption per fully read kit, here matching the kits' positions.
    QCOMPARE(back.captions, (QStringList{"0", "1", "2"}));
    QCOMPARE(back.spawnMainWeapons, true);
    QCOMPARE(back.randomizeWeapons, false);
    QCOMPARE(back.weaponCount, QString("5"));
    for (int s = 0; s < 4; ++s)
        QVERIFY2(back.lootSets[s] == c.lootSets[s], qPrintable(QString::number(s + 1)));
}

void SmolFileTest::kitOpeningLines()
{
    // Kit fields are taken by position below the brace, each cut between its key marker and the
    // closing quote or comma. A line lacking either marker yields empty text rather than an error.
    QStringList file = {"{"};
    // A "{" anywhere below the first line opens a kit; the eleven lines below are its fields.
    file << "  junk {" << "\"zok_TheChosenOne\": \"M4\"," << "\"zok_Magazine\": \"Mag\","
         << "\"zok_SpareMagCount\": 3," << "\"zok_Ammunition\": \"Ammo\"," << "\"zok_SpareAmmoCount\": ,"
         << "nothing here" << "\"zok_Suppressor\": \"Supp" << "" << "" << "" << "\"zok_Wrap\": \"W\"" << "}";
    SmolCrate c;
    readSmolCrate(lines(file), 'Y', c);
    // The stray "}" after the block is not a kit, and the brace in "  junk {" still counts.
    QCOMPARE(c.kits.size(), 1);
    QCOMPARE(c.captions, QStringList{"0"});
    const TSmolWeaponKit &k = c.kits[0];
    QCOMPARE(k.zok_TheChosenOne, QString("M4"));
    QCOMPARE(k.zok_Magazine, QString("Mag"));
    QCOMPARE(k.zok_SpareMagCount, QString("3"));
    QCOMPARE(k.zok_Ammunition, QString("Ammo"));
    QCOMPARE(k.zok_SpareAmmoCount, QString(""));
    QCOMPARE(k.zok_OpticType, QString(""));      // no start marker
    QCOMPARE(k.zok_Suppressor, QString(""));     // no end marker
    QCOMPARE(k.zok_Wrap, QString("W"));
    QVERIFY(!k.Remove);

    // Line 0 is never a kit, even with eleven lines below it.
    SmolCrate none;
    // Thirteen lines: "{" followed by twelve "x" lines.
    readSmolCrate(lines(QStringList{"{"} + QStringList(12, "x")), 'Y', none);
    QCOMPARE(none.kits.size(), 0);
}

void SmolFileTest::lootSetEntryRules_data()
{
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<QStringList>("set1");
    // Each entry line gives the text between its first pair of quotes, so a second name on a line
    // is lost and a line without quotes gives "".
    QTest::newRow("entries up to the first ]")
        << QStringList{"{", "\"zok_LootSetY1\": [", "\"a\",", "\"b\"", "],", "\"c\"", "}"} << QStringList{"a", "b"};
    QTest::newRow("[] on the key line")
        << QStringList{"{", "\"zok_LootSetY1\": []", "\"a\",", "],"} << QStringList{};
    QTest::newRow("two names on a line")
        << QStringList{"{", "\"zok_LootSetY1\": [", "\"a\", \"b\",", "]"} << QStringList{"a"};
    QTest::newRow("line without quotes")
        << QStringList{"{", "\"zok_LootSetY1\": [", "plain", "]"} << QStringList{""};
    QTest::newRow("key of another colour ignored")
        << QStringList{"{", "\"zok_LootSetG1\": [", "\"a\"", "]"} << QStringList{};
    QTest::newRow("set 1 marker in the first line ignored")
        << QStringList{"{\"zok_LootSetY1\": [", "\"a\"", "]"} << QStringList{};
    QTest::newRow("no ] up to the end")
        << QStringList{"{", "\"zok_LootSetY1\": [", "\"a\",", "\"b\""} << QStringList{"a", "b"};
    // A list with no "]" stops at the next loot-set opening line, and otherwise runs to the end of
    // the file.
    QTest::newRow("open list ends at the next set's opening line")
        << QStringList{"{", "\"zok_LootSetY1\": [", "\"a\",", "\"zok_LootSetY3\": [", "\"b\"", "]"}
        << QStringList{"a"};
    // Crafted so that each open list would collect every line after it.
    QTest::newRow("4,000 open lists")
        << QStringList{"{"} + QStringList(4000, four + "\"zok_LootSetY1\": [") << QStringList{};
    QStringList alternating{"{"};
    for (int i = 0; i < 2000; ++i)
        alternating << four + "\"zok_LootSetY1\": [" << eight + "\"x\"";
    // Repeated set-1 keys append, so 2,000 lists of one entry give 2,000 entries in set 1.
    QTest::newRow("2,000 open lists of one entry") << alternating << QStringList(2000, "x");
}

void SmolFileTest::lootSetEntryRules()
{
    QFETCH(QStringList, file);
    QFETCH(QStringList, set1);
    SmolCrate c;
    readSmolCrate(lines(file), 'Y', c);
    QCOMPARE(c.lootSets[0].entries, set1);
}

void SmolFileTest::switchesNumbersAndTexts_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("before");
    QTest::addColumn<bool>("weapons");   // zok_SpawnMainWeapons afterwards
    QTest::addColumn<bool>("lootSet");   // zok_SpawnLootSet1 afterwards
    QTest::addColumn<bool>("fails");
    // The weapon switch is parsed as a whole number, so "01" and " 1" turn it on. The loot-set
    // switch reacts only to the exact text "1" or "0". Any other value leaves both as they were.
    QTest::newRow("1") << "1" << false << true << true << false;
    QTest::newRow("0") << "0" << true << false << false << false;
    QTest::newRow("01 is a number, not the text 1") << "01" << false << true << false << false;
    QTest::newRow("2 leaves both") << "2" << true << true << true << false;
    QTest::newRow("leading blank") << " 1" << false << true << false << false;
    QTest::newRow("x ends the load") << "x" << false << false << false << true;
    QTest::newRow("beyond any whole number ends the load")
        << "99999999999999" << false << false << false << true;
    QTest::newRow("far below ends the load") << "-2147483649" << false << false << false << true;
}

void SmolFileTest::switchesNumbersAndTexts()
{
    QFETCH(QString, value);
    QFETCH(bool, before);
    QFETCH(bool, weapons);
    QFETCH(bool, lootSet);
    QFETCH(bool, fails);
    SmolCrate c;
    c.spawnMainWeapons = before;
    c.lootSets[0].spawn = before;
    // Loot set line first, so a failing weapon switch has it read already.
    const LineList file = lines({"{", "\"zok_SpawnLootSet1\": " + value + ",",
                                 "\"zok_SpawnMainWeapons\": " + value + ",", "\"zok_WeaponCount\": 7,"});
    try {
        readSmolCrate(file, 'Y', c);
        QVERIFY(!fails);
        // Without an error the reader goes on to the weapon count.
        QCOMPARE(c.weaponCount, QString("7"));
    } catch (const ConversionError &e) {
        QVERIFY(fails);
        // The message quotes the raw value. A number too large or too small for an int fails the
        // same way as letters.
        QCOMPARE(e.text(), "'" + value + "' is not a valid integer value");
        // "0" is the default weapon count, so the line after the bad switch was never read.
        QCOMPARE(c.weaponCount, QString("0"));  // the rest is not read
    }
    QCOMPARE(c.spawnMainWeapons, weapons);
    QCOMPARE(c.lootSets[0].spawn, lootSet);
}

void SmolFileTest::missingKeyKeepsSetting()
{
    SmolCrate c;
    // Settings whose key line is absent keep their old value. Those present in the file overwrite
    // it, even when the file's value is 0.
    c.weaponCount = "42";
    c.randomizeWeapons = true;
    c.lootSets[1].count = "8";
    c.lootSets[1].spawn = true;
    QStringList file = writeSmolCrate(crate("Yellow", 1), false);
    file.removeAll(four + "\"zok_WeaponCount\": 0,");
    file.removeAll(four + "\"zok_SpawnLootSet2\": 0,");
    readSmolCrate(lines(file), 'Y', c);
    QCOMPARE(c.weaponCount, QString("42"));
    QCOMPARE(c.randomizeWeapons, false);
    QCOMPARE(c.lootSets[1].count, QString("0"));
    QCOMPARE(c.lootSets[1].spawn, true);
}

void SmolFileTest::conversionErrorKeepsWhatWasRead()
{
    QStringList file = writeSmolCrate(crate("Yellow", 2, {2, 0, 0, 0}), false);
    // A bad switch after the first kit and loot set 1.
    file.insert(file.indexOf(four + "\"zok_SpawnLootSet2\": 0,"), "\"zok_RandomizeWeapons\": yes,");
    SmolCrate c;
    // Reading stops at the bad switch, but what was read before it stays in c.
    QVERIFY_THROWS_EXCEPTION(ConversionError, readSmolCrate(lines(file), 'Y', c));
    QCOMPARE(c.kits.size(), 2);
    QCOMPARE(c.captions.size(), 2);
    QCOMPARE(c.lootSets[0].entries, (QStringList{"Item1_0", "Item1_1"}));

    SmolCrate early;
    QStringList bad = file;
    // Index 8 holds the first kit's "{", so index 9 is its first field line.
    bad.insert(9, "\"zok_SpawnMainWeapons\": x,");  // inside the first kit block's lines
    QVERIFY_THROWS_EXCEPTION(ConversionError, readSmolCrate(lines(bad), 'Y', early));
    QCOMPARE(early.kits.size(), 1);  // the kit whose block holds the line was read first
    // Loot set 1 comes later in the file than the bad line, so it was never reached.
    QVERIFY(early.lootSets[0].entries.isEmpty());
}

void SmolFileTest::kitTooCloseToTheEnd()
{
    // Keeps the header, the single kit block and the weapon array close: 9 + 13 = 22 lines.
    QStringList file = writeSmolCrate(crate("Yellow", 1), false).mid(0, 9 + 13);  // up to kit 0's close
    // A new kit brace with only two of its eleven field lines after it.
    file << eight + "{" << twelve + "\"zok_TheChosenOne\": \"Half\"," << twelve + "\"zok_Magazine\": \"M\",";
    SmolCrate c;
    try {
        readSmolCrate(lines(file), 'Y', c);
        QFAIL("no error");
    } catch (const ListIndexError &e) {
        // The reader indexes one line past the end, so the reported index equals the list length:
        // 22 + 3 = 25 here.
        QCOMPARE(e.text(), QString("List index out of bounds (%1)").arg(file.size()));
    }
    QCOMPARE(c.kits.size(), 2);
    QCOMPARE(c.captions, QStringList{"0"});  // the half-read kit has no caption
    // The fields read before the error stay in the added kit.
    QCOMPARE(c.kits[1].zok_TheChosenOne, QString("Half"));
    QCOMPARE(c.kits[1].zok_Magazine, QString("M"));
}

void SmolFileTest::numberBoxValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    // The number box clamps whole numbers to 0..100, and any text that is not a whole number,
    // including empty text and fractions, gives 0.
    QTest::newRow("in range") << "37" << 37;
    QTest::newRow("above") << "250" << 100;
    QTest::newRow("below") << "-4" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("not a number") << "ten" << 0;
    QTest::newRow("fraction") << "2.5" << 0;
    QTest::newRow("huge") << "99999999999999" << 100;
    QTest::newRow("hugely negative") << "-99999999999999" << 0;
}

void SmolFileTest::numberBoxValues()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(numberBoxValue(text), value);
}

void SmolFileTest::examplesRewriteUnchanged_data()
{
    QTest::addColumn<QString>("colour");
    for (const QString &c : SmolCrateColours)
        QTest::newRow(qPrintable(c)) << c;
}

void SmolFileTest::examplesRewriteUnchanged()
{
    QFETCH(QString, colour);
    QString path = QStringLiteral(ZOK_EXAMPLES "/") + paths::smolCrateFile(colour);
    // Turns any backslash in the joined path into a slash before QFile opens it.
    path.replace('\\', '/');
    QFile f(path);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
    const QByteArray bytes = f.readAll();
    // The examples must be pure ASCII, so a Latin-1 rewrite can match them exactly.
    for (char ch : bytes)
        QVERIFY(uchar(ch) < 0x80);
    QVERIFY(bytes.endsWith("}\r\n"));

    LineList file;
    file.load(path);
    SmolCrate c;
    c.colour = colour;
    readSmolCrate(file, colour.at(0), c);
    // The examples must exercise kits and every loot set, not just the empty layout.
    QVERIFY(c.kits.size() >= 2);
    for (const SmolLootSet &set : c.lootSets)
        QVERIFY(!set.entries.isEmpty());
    // The example must already be in the writer's exact layout.
    QCOMPARE(LineList(writeSmolCrate(c, false)).toBytes(), bytes);
    QCOMPARE(QJsonDocument::fromJson(bytes).isObject(), true);
}

namespace {

// Returns the kB figure on the matching /proc/self/status line, skipping the field name and its
// colon and taking the first blank-separated token. It returns -1 when the file cannot be opened
// or the field is absent.
long procStatusKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace

// A file of nothing but kit braces makes a kit of every line; the check of
// such a read holds no rendering of all those kits, so the whole read costs
// what the kits themselves cost: the factor the README states.
// GCC says so by a macro, clang by a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define ZOK_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZOK_UNDER_ASAN 1
#endif
#endif

void SmolFileTest::braceFileReadAndCheckedInBoundedMemory()
{
#if defined(ZOK_UNDER_ASAN)
    // Sanitizer builds skip the test.
    QSKIP("the sanitizer's own bookkeeping makes memory figures meaningless");
#endif
    // Writing "5" to clear_refs resets the peak resident size (VmHWM), so the figure read after
    // load covers only this load.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly))
        QSKIP("no /proc/self/clear_refs to measure peak memory with");
    WorkDir dir;
    const qsizetype size = 1024 * 1024;
    QByteArray bytes = "x\n";
    // Starting at 2 bytes and adding 2 each time, the loop stops at exactly 1,048,560 bytes.
    while (bytes.size() < size - 16)
        bytes += "{\n";
    // Sixteen blank lines give the last brace its eleven field lines, so the read does not run off
    // the end. The file totals 1,048,576 bytes.
    bytes += QByteArray(16, '\n');
    dir.write(paths::smolCrateFile("Yellow"), bytes);
    SmolDocument doc;
    clear.write("5");
    clear.flush();
    const long base = procStatusKb("VmRSS");
    // 0 selects the crate to load.
    doc.load(0);
    const long peak = procStatusKb("VmHWM");
    // Brace lines are not JSON, so the loaded document must be marked protected, with the JSON
    // failure as the reason.
    QVERIFY(doc.isProtected());
    QVERIFY2(doc.fidelity().reason.contains("is not valid JSON"), qPrintable(doc.fidelity().reason));
    // (1,048,576 - 16 - 2) / 2 = 524,279 kits, one per brace line.
    QCOMPARE(doc.crate().kits.size(), (bytes.size() - 16 - 2) / 2);
    // VmRSS and VmHWM are in kB, so the difference times 1024 gives bytes, set against the file's
    // size.
    const double factor = double(peak - base) * 1024 / bytes.size();
    qInfo("peak memory of the read and check: %.0f times the file", factor);
    QVERIFY2(factor < 300, qPrintable(QString::number(factor)));
}

// Each kit brace of such a file becomes thirteen lines of a write: Save
// lays out no more than the editor reads back before it refuses, naming
// the file and the size, and writes nothing.
void SmolFileTest::braceFileWriteRefusedInBoundedMemory()
{
    WorkDir dir;
    QByteArray bytes = "x\n";
    while (bytes.size() < 1024 * 1024 - 16)
        bytes += "{\n";
    bytes += QByteArray(16, '\n');
    dir.write(paths::smolCrateFile("Yellow"), bytes);
    SmolDocument doc;
    doc.load(0);
    // The writer itself must refuse before laying out 13 lines for each of the roughly half a
    // million kits.
    QVERIFY_THROWS_EXCEPTION(WriteTooLargeError, writeSmolCrate(doc.crate(), false));

    // Freed memory given back first, so the peak shows what the write takes.
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // If clear_refs cannot be reset, the peak is not meaningful and the factor check below is
    // skipped.
    const bool measured = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1 && clear.flush();
    const long base = procStatusKb("VmRSS");
    try {
        ScriptedAsker asker;
        // Saving must fail through CreateError rather than produce the oversized file.
        doc.save(asker, false);
        QFAIL("a write of thirteen lines for every brace was not refused");
    } catch (const CreateError &e) {
        // The message names the full path of the file it refused to create.
        QVERIFY2(e.text().startsWith(QStringLiteral("Cannot create file \"%1\". The file would take at least ")
                                         .arg(fullPath(paths::smolCrateFile("Yellow")))),
                 qPrintable(e.text()));
        QVERIFY2(e.text().endsWith(" MB), more than the 4 MB the editor reads back; nothing was written"),
                 qPrintable(e.text()));
    }
    const long peak = procStatusKb("VmHWM");
    // The file on disk still holds the original bytes.
    QCOMPARE(dir.read(paths::smolCrateFile("Yellow")), bytes);
#if !defined(ZOK_UNDER_ASAN)
    if (measured) {
        const double factor = double(peak - base) * 1024 / bytes.size();
        qInfo("peak memory of the refused write: %.0f times the file", factor);
        QVERIFY2(factor < 40, qPrintable(QString::number(factor)));
    }
#endif
}

// Builds a main that runs the test class without a GUI application. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(SmolFileTest)
#include "tst_smol_file.moc"
