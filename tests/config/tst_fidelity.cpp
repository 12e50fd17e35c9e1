// Hand-edited config files: each is either kept whole by a plain write, or
// protected until converted; a conversion keeps what the file means for
// every key the editor knows. Documents are driven without a window.
#include "config/activation.h"
#include "config/backup.h"
#include "config/errors.h"
#include "config/paths.h"
#include "kits/clothing/clothing_tab.h"
#include "kits/general/general_tab.h"
#include "kits/smol/smol_document.h"
#include "kits/weapons/weapon_tab.h"
#include "scripted_asker.h"
#include "workdir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>
#include <memory>
#include <thread>

using namespace zok;

namespace {

QStringList clothingLines()
{
    // Builds a clothing file of two kits, tier green then red, in which every item key holds its
    // own name and the kit index. So index 4 is the zok_Helm line ("zok_Helm": "zok_Helm_0") and
    // index 5 is zok_Shirt, which is what the rows that insert or swap at 4 and 5 rely on.
    QStringList l{"{", "\"m_ZOKConfig_Clothing\": ["};
    for (int k = 0; k < 2; ++k) {
        l << "        {";
        l << QStringLiteral("            \"zok_Tier\": \"%1\",").arg(k ? "red" : "green");
        for (const char *key : {"zok_Helm", "zok_Shirt", "zok_Vest", "zok_Pants", "zok_Shoes",
                                "zok_Backpack", "zok_Gloves", "zok_Belt", "zok_Facewear",
                                "zok_Eyewear", "zok_Armband"})
            l << QStringLiteral("            \"%1\": \"%1_%2\",").arg(key).arg(k);
        // zok_NVG is the last key of a kit, so it takes no trailing comma and the JSON stays
        // valid.
        l << QStringLiteral("            \"zok_NVG\": \"NVG_%1\"").arg(k);
        // Only kit 0's closing brace takes a comma, since kit 1 is the last element of the array.
        l << (k ? "        }" : "        },");
    }
    // The "as written" row expects this exact layout, three-space bracket indent included, to load
    // unprotected.
    return l << "   ]" << "}";
}

QStringList generalLines()
{
    // Two loot kits in the same layout; index 5 is the "Apple" type line and index 8 is kit 1's
    // tier line, which the rows below edit by position.
    return {"{", "\"m_ZOKConfig_Loot\": [",
            "        {", "            \"zok_Tier\": \"green\",", "            \"zok_Category\": \"food\",",
            "            \"zok_Type\": \"Apple\"", "        },",
            "        {", "            \"zok_Tier\": \"red\",", "            \"zok_Category\": \"drink\",",
            "            \"zok_Type\": \"Cola\"", "        }", "   ]", "}"};
}

QStringList weaponLines(const QString &magazine)
{
    // The magazine is spliced in raw, so any escapes the caller writes land in the file as they
    // stand: "Mag_\\\"Custom\\\"_30Rnd" becomes the JSON value Mag_"Custom"_30Rnd.
    return {"{", "\"m_ZOKConfig_Weapons\": [", "        {",
            "            \"zok_Tier\": \"green\",", "            \"zok_WeaponCategory\": \"main\",",
            "            \"zok_TheChosenOne\": \"M4A1\",",
            "            \"zok_Magazine\": \"" + magazine + "\",",
            "            \"zok_Ammunition\": \"Ammo_556x45\",", "            \"zok_OpticType\": \"\",",
            "            \"zok_Suppressor\": \"\",", "            \"zok_UnderBarrel\": \"\",",
            "            \"zok_ButtStock\": \"\",", "            \"zok_HandGuard\": \"\",",
            "            \"zok_Wrap\": \"\"", "        }", "   ]", "}"};
}

SmolCrate greenCrate()
{
    // Counts are set as strings here; the editor's writer decides how they appear in the file.
    SmolCrate c;
    c.colour = "Green";
    c.spawnMainWeapons = true;
    c.weaponCount = "2";
    TSmolWeaponKit kit;
    kit.zok_TheChosenOne = "AKM";
    kit.zok_Magazine = "Mag_AKM_30Rnd";
    kit.zok_SpareMagCount = "2";
    kit.zok_SpareAmmoCount = "1";
    c.kits << kit;
    // Only loot set 0 is switched on, with two entries, which gives the zok_LootSetG1 array that
    // the one-line row collapses.
    c.lootSets[0].spawn = true;
    c.lootSets[0].count = "1";
    c.lootSets[0].entries = QStringList{"Rag", "Bandage"};
    return c;
}

// Starts from the editor's own writer, so the "smol as written" row is by construction a file the
// editor itself produces.
QStringList smolLines() { return writeSmolCrate(greenCrate(), false); }

QByteArray joined(const QStringList &lines, const char *lineEnd = "\r\n")
{
    // Every line, the last included, gets the terminator, and CRLF is the default.
    QByteArray out;
    for (const QString &l : lines)
        out += l.toUtf8() + lineEnd;
    return out;
}

QStringList replaced(QStringList lines, const QString &from, const QString &to)
{
    // The list is taken by value, and every occurrence in every line is replaced.
    for (QString &l : lines)
        l.replace(from, to);
    return lines;
}

// Passed through the test tables as int and cast back before use.
enum Kind { Clothing, Weapon, General, Smol, Activation };

// The closures hold the raw pointer that doc owns. Moving a Doc moves only the unique_ptr, so they
// stay valid as long as doc lives.
struct Doc {
    std::unique_ptr<Document> doc;
    std::function<void()> load;
    std::function<void()> save;
    QString path;
};

Doc makeDoc(Kind kind)
{
    Doc d;
    switch (kind) {
    case Clothing: {
        auto *k = new ClothingDocument(paths::ClothingKitFile, clothingKitFormat());
        // A fresh ScriptedAsker is made for each save, so nothing it records carries over from one
        // save to the next.
        d = {std::unique_ptr<Document>(k), [k] { k->load(); }, [k] { ScriptedAsker a; k->save(a, true); }, k->path()};
        break;
    }
    case Weapon: {
        auto *k = new WeaponDocument(paths::WeaponKitFile, weaponKitFormat());
        d = {std::unique_ptr<Document>(k), [k] { k->load(); }, [k] { ScriptedAsker a; k->save(a, true); }, k->path()};
        break;
    }
    case General: {
        auto *k = new GeneralDocument(paths::GeneralKitFile, generalKitFormat());
        d = {std::unique_ptr<Document>(k), [k] { k->load(); }, [k] { ScriptedAsker a; k->save(a, true); }, k->path()};
        break;
    }
    case Smol: {
        auto *s = new SmolDocument;
        // The path is taken from the green crate file rather than from the document, matching the
        // colour greenCrate() uses.
        d = {std::unique_ptr<Document>(s), [s] { s->load(1); }, [s] { ScriptedAsker a; s->save(a, false); },
             paths::smolCrateFile("Green")};
        break;
    }
    case Activation: {
        auto *a = new ActivationDocument;
        // Saving writes back the on/off state just loaded, so a plain save changes nothing the
        // file means.
        d = {std::unique_ptr<Document>(a), [a] { a->load(); }, [a] { ScriptedAsker asker; a->write(a->isOn(), asker); },
             a->path()};
        break;
    }
    }
    return d;
}

QJsonObject json(const QByteArray &bytes)
{
    QByteArray b = bytes;
    // Drops a leading UTF-8 byte-order mark before parsing. A failed parse gives a null document,
    // whose object() is empty.
    if (b.startsWith("\xEF\xBB\xBF"))
        b = b.mid(3);
    return QJsonDocument::fromJson(b).object();
}

// The keys a conversion must carry: the kits and the settings, not the
// descriptions the editor writes itself nor keys it does not know.
QJsonValue known(const QJsonValue &v)
{
    // Arrays are mapped element by element, so description and comment keys are removed at any
    // depth.
    if (v.isArray()) {
        QJsonArray a;
        for (const QJsonValue &e : v.toArray())
            a << known(e);
        return a;
    }
    if (!v.isObject())
        return v;
    QJsonObject o = v.toObject();
    // keys() returns a copy, so removing entries inside the loop does not disturb the iteration.
    for (const QString &key : o.keys()) {
        if (key.startsWith("zok_Description") || key.startsWith("zok_ConfigDescription")
            || key == "zok_Comment")
            o.remove(key);
        else
            o[key] = known(o[key]);
    }
    return o;
}

} // namespace

// Qt Test runs each private slot as one test, and a slot whose name ends in _data supplies the
// rows for the slot of the same name.
class FidelityTest : public QObject {
    Q_OBJECT
private slots:
    void handEditedFiles_data();
    void handEditedFiles();
    void reasonNamesTheFirstDifference_data();
    void reasonNamesTheFirstDifference();
    void conversionRefusesWhatTheLayoutCannotHold();
    void conversionNamesWhatIsNotCarriedOver();
    void backupsKeepTheNewestVersions();
    void fileMidRewriteIsWaitedFor();
    void fileStillChangingIsNamed();
    void oneAnswerAtATimePerFile();
};

void FidelityTest::handEditedFiles_data()
{
    // Each row gives the document kind, the exact bytes on disk, and whether loading must leave
    // the document protected.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("isProtected");

    const QStringList clothing = clothingLines();
    QTest::newRow("clothing as written") << int(Clothing) << joined(clothing) << false;
    QTest::newRow("clothing LF only") << int(Clothing) << joined(clothing, "\n") << false;
    QTest::newRow("clothing CR only") << int(Clothing) << joined(clothing, "\r") << false;
    // A byte-order mark alone does not protect the file, and a save is expected to keep the
    // meaning.
    QTest::newRow("clothing with BOM") << int(Clothing) << "\xEF\xBB\xBF" + joined(clothing) << false;
    QTest::newRow("clothing indented with tabs")
        << int(Clothing) << joined(replaced(clothing, "            ", "\t\t")) << false;
    QTest::newRow("clothing compact") << int(Clothing) << joined(replaced(clothing, "\": \"", "\":\"")) << true;
    QStringList extra = clothing;
    // Adds a key the editor does not write, just above zok_Helm in kit 0.
    extra.insert(4, "            \"zok_Comment\": \"note\",");
    QTest::newRow("clothing extra key") << int(Clothing) << joined(extra) << true;
    QStringList swapped = clothing;
    // Puts zok_Shirt above zok_Helm in kit 0; the values stay the same, only the order changes.
    swapped.swapItemsAt(4, 5);
    QTest::newRow("clothing two keys swapped") << int(Clothing) << joined(swapped) << true;
    QStringList blank = clothing;
    blank.insert(5, "");
    QTest::newRow("clothing blank line inside a kit") << int(Clothing) << joined(blank) << true;

    QTest::newRow("weapon as written") << int(Weapon) << joined(weaponLines("Mag_STANAG_30Rnd")) << false;
    // The JSON is valid, but it holds a quote inside a value; handEditedFiles takes the "cannot
    // hold" path for this row.
    QTest::newRow("weapon escaped quote")
        << int(Weapon) << joined(weaponLines("Mag_\\\"Custom\\\"_30Rnd")) << true;

    const QStringList general = generalLines();
    QTest::newRow("general as written") << int(General) << joined(general) << false;
    QTest::newRow("general compact") << int(General)
                                     << joined({"{", "\"m_ZOKConfig_Loot\": [",
                                                "{\"zok_Tier\":\"green\",\"zok_Category\":\"food\",\"zok_Type\":\"Apple\"},",
                                                "{\"zok_Tier\":\"red\",\"zok_Category\":\"drink\",\"zok_Type\":\"Cola\"}",
                                                "]", "}"})
                                     << true;

    const QStringList smol = smolLines();
    QTest::newRow("smol as written") << int(Smol) << joined(smol) << false;
    // Not JSON, but the editor's own repair reads it as 0.
    QTest::newRow("smol empty spare count") << int(Smol)
                                            << joined(replaced(smol, "\"zok_SpareMagCount\": 2,", "\"zok_SpareMagCount\": ,"))
                                            << false;
    QStringList oneLine = smol;
    // Replaces the line that opens the zok_LootSetG1 array with the whole array on one line, then
    // removes the three lines after it.
    const qsizetype key = oneLine.indexOf("    \"zok_LootSetG1\": [");
    oneLine[key] = "    \"zok_LootSetG1\": [\"Rag\", \"Bandage\"],";
    oneLine.remove(key + 1, 3);
    QTest::newRow("smol one-line loot set") << int(Smol) << joined(oneLine) << true;
    // For smol crates this alone protects the file, whereas the activation row below with the same
    // edit is kept.
    QTest::newRow("smol no blank after colons") << int(Smol) << joined(replaced(smol, "\": ", "\":")) << true;
    QTest::newRow("smol quoted count")
        << int(Smol) << joined(replaced(smol, "\"zok_WeaponCount\": 2,", "\"zok_WeaponCount\": \"5\",")) << true;
    // Both count rows end with one note naming zok_WeaponCount instead of a meaning comparison.
    QTest::newRow("smol count out of range")
        << int(Smol) << joined(replaced(smol, "\"zok_WeaponCount\": 2,", "\"zok_WeaponCount\": 250,")) << true;

    QTest::newRow("activation as written") << int(Activation) << joined(activationFileLines(true)) << false;
    QTest::newRow("activation compact off")
        << int(Activation) << joined(replaced(activationFileLines(false), "\": ", "\":")) << false;
}

// Kept files: a plain write keeps their meaning. Protected files: the
// conversion gives a file that passes, with the known keys' meaning kept.
void FidelityTest::handEditedFiles()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, isProtected);
    WorkDir dir;
    // The empty config root is written before the document is built and before its file is placed.
    dir.writeEmptyConfigRoot();
    Doc d = makeDoc(Kind(kind));
    dir.write(d.path, bytes);
    try {
        // Some rows make load throw; the test ignores that, because it checks the state load
        // leaves behind.
        d.load();
    } catch (const Error &) {
    }
    QCOMPARE(d.doc->isProtected(), isProtected);
    // A document is protected exactly when it has a reason to show.
    QCOMPARE(d.doc->fidelity().reason.isEmpty(), !isProtected);
    if (!isProtected) {
        d.save();
        // A kept file must round-trip. The saved bytes, parsed, must equal what parseConfigJson
        // reads from the original, which for the empty spare count means the repaired 0.
        QCOMPARE(json(dir.read(d.path)), parseConfigJson(QString::fromUtf8(bytes), nullptr).object());
        return;
    }
    QStringList notes;
    try {
        ScriptedAsker asker;
        QCOMPARE(d.doc->write(WriteContent::conversionOfFile(), asker), WriteResult::Converted);
        notes = asker.notCarried;
    } catch (const Error &e) {
        // Only a value the layout cannot hold stops a conversion.
        QVERIFY2(e.text().contains("cannot hold"), qPrintable(e.text()));
        // A refused conversion leaves the file byte for byte as it was and writes no backup.
        QCOMPARE(dir.read(d.path), bytes);
        QVERIFY(backupsOf(d.path).isEmpty());
        return;
    }
    QVERIFY2(!d.doc->isProtected(), qPrintable(d.doc->fidelity().reason));
    const QStringList backups = backupsOf(d.path);
    // A conversion writes exactly one backup, and it holds the original bytes unchanged.
    QCOMPARE(backups.size(), 1);
    QCOMPARE(dir.read(backups.first()), bytes);
    const QByteArray converted = dir.read(d.path);
    QString error;
    const QJsonObject before = parseConfigJson(QString::fromUtf8(bytes), &error).object();
    // In these two rows the count itself is rewritten, so the known values cannot match. Only the
    // single note about the rewrite is checked.
    if (QTest::currentDataTag() == QLatin1String("smol count out of range")
        || QTest::currentDataTag() == QLatin1String("smol quoted count")) {
        QCOMPARE(notes.size(), 1);
        QVERIFY2(notes[0].startsWith("zok_WeaponCount was written as "), qPrintable(notes[0]));
        return;
    }
    // Descriptions and unknown keys aside, the converted file must mean what the original did.
    QCOMPARE(known(json(converted)), known(before));
    // A note must be raised exactly when the converted JSON differs from the original at all. For
    // example, the dropped zok_Comment must be named, and a file that is unchanged in meaning must
    // raise no note.
    QCOMPARE(notes.isEmpty(), json(converted) == before);
}

void FidelityTest::reasonNamesTheFirstDifference_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("compact general file")
        << int(General)
        << joined({"{", "\"m_ZOKConfig_Loot\": [",
                   "{\"zok_Tier\":\"green\",\"zok_Category\":\"food\",\"zok_Type\":\"Apple\"},",
                   "{\"zok_Tier\":\"red\",\"zok_Category\":\"drink\",\"zok_Type\":\"Cola\"},",
                   "{\"zok_Tier\":\"blue\",\"zok_Category\":\"misc\",\"zok_Type\":\"Rope\"}", "]", "}"})
        << "KeyCard_General_Config.JSON holds 3 kits; 0 could be read (line 3)";
    QStringList swapped = clothingLines();
    // Same edit as in handEditedFiles; the reason names the first key whose written value would
    // differ, zok_Helm in kit 0.
    swapped.swapItemsAt(4, 5);
    QTest::newRow("two keys swapped")
        << int(Clothing) << joined(swapped)
        << "kit 0: zok_Helm would be written as \"\" but the file holds \"zok_Helm_0\"";
    QStringList extra = clothingLines();
    extra.insert(4, "            \"zok_Comment\": \"note\",");
    QTest::newRow("extra key")
        << int(Clothing) << joined(extra)
        << "kit 0: zok_Comment would be dropped (the file holds \"note\")";
    QStringList lootSwitch = smolLines();
    // On the zok_SpawnLootSet1 line, ": 0" or ": 1" becomes ": 2", a value outside the switch's
    // two states.
    for (QString &line : lootSwitch)
        if (line.contains("\"zok_SpawnLootSet1\""))
            line.replace(QRegularExpression(": [01]"), ": 2");
    QTest::newRow("switch the line reader misreads")
        << int(Smol) << joined(lootSwitch)
        << "zok_SpawnLootSet1 would be written as 0 but the file holds 2; Convert writes 1";
    // Removing the closing quote of "Cola" breaks the JSON; only the prefix of the reason is
    // compared, so the parser's own message may follow.
    QTest::newRow("not JSON")
        << int(General) << joined(replaced(generalLines(), "\"Cola\"", "\"Cola"))
        << "KeyCard_General_Config.JSON is not valid JSON: ";

    // What Qt's parser reads but a strict one refuses: the editor would
    // write it back as it stands, and the server could not read it.
    const QString general = "KeyCard_General_Config.JSON is not valid JSON: ";
    QTest::newRow("strict: hex escape")
        << int(General) << joined(replaced(generalLines(), "\"Apple\"", "\"\\x41pple\""))
        << general + "an invalid escape \\x inside a string (line 6, column 27)";
    QTest::newRow("strict: escaped apostrophe")
        << int(General) << joined(replaced(generalLines(), "\"Apple\"", "\"Apple\\'s\""))
        << general + "an invalid escape \\' inside a string (line 6, column 32)";
    QTest::newRow("strict: raw TAB in a string")
        << int(General) << joined(replaced(generalLines(), "\"Apple\"", "\"Ap\tple\""))
        << general + "a control character (U+0009) inside a string (line 6, column 28)";
    QTest::newRow("strict: raw control character in a string")
        << int(General) << joined(replaced(generalLines(), "\"Apple\"", "\"Ap\x01ple\""))
        << general + "a control character (U+0001) inside a string (line 6, column 28)";
    QTest::newRow("strict: raw NUL in a string")
        << int(General)
        << joined(replaced(generalLines(), "\"Apple\"", QStringLiteral("\"Ap") + QChar(0) + "ple\""))
        << general + "a control character (U+0000) inside a string (line 6, column 28)";
    QTest::newRow("strict: number with a point and no fraction")
        << int(Activation) << joined(replaced(activationFileLines(true), ": 1", ": 1."))
        << "@Config_Description_and_Activation.JSON is not valid JSON: a number without digits "
           "after its point (line 5, column 24)";

    // Qt keeps the last copy of a key; a server's parser may keep the first.
    QTest::newRow("twice: zok_UseConfig")
        << int(Activation)
        << joined(replaced(activationFileLines(true), "\"zok_UseConfig\": 1",
                           "\"zok_UseConfig\": 0, \"zok_UseConfig\": 1"))
        << "@Config_Description_and_Activation.JSON is ambiguous: the key \"zok_UseConfig\" is "
           "written twice (line 5, column 40); parsers differ in which copy they read";
    QStringList typeTwice = generalLines();
    typeTwice.insert(8, "            \"zok_Type\": \"Pear\",");
    QTest::newRow("twice: a key in a kit")
        << int(General) << joined(typeTwice)
        << "KeyCard_General_Config.JSON is ambiguous: the key \"zok_Type\" is written twice in "
           "kit 1 (line 12, column 23)";
    QStringList arrayTwice = generalLines();
    arrayTwice.insert(1, "\"m_ZOKConfig_Loot\": [],");
    QTest::newRow("twice: the kit array")
        << int(General) << joined(arrayTwice)
        << "KeyCard_General_Config.JSON is ambiguous: the key \"m_ZOKConfig_Loot\" is written "
           "twice (line 3, column 19)";

    // Decoded by its mark, the byte became U+FFFD: a save would change it.
    QTest::newRow("invalid byte after a UTF-8 mark")
        << int(General) << "\xEF\xBB\xBF" + joined(generalLines()).replace("Apple", "Ap\xFFple")
        << "KeyCard_General_Config.JSON holds bytes its byte-order mark does not allow (line 6); "
           "a save would replace them with U+FFFD";
}

void FidelityTest::reasonNamesTheFirstDifference()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    WorkDir dir;
    Doc d = makeDoc(Kind(kind));
    dir.write(d.path, bytes);
    // Unlike handEditedFiles, load is not wrapped here, so none of these rows may make it throw.
    d.load();
    // Only the start of the reason is checked.
    QVERIFY2(d.doc->fidelity().reason.startsWith(reason), qPrintable(d.doc->fidelity().reason));
}

void FidelityTest::conversionRefusesWhatTheLayoutCannotHold()
{
    WorkDir dir;
    Doc d = makeDoc(Weapon);
    const QByteArray bytes = joined(weaponLines("Mag_\\\"Custom\\\"_30Rnd"));
    dir.write(d.path, bytes);
    d.load();
    QVERIFY(d.doc->isProtected());
    try {
        ScriptedAsker asker;
        d.doc->write(WriteContent::conversionOfFile(), asker);
        QFAIL("converted a value the layout cannot hold");
    } catch (const Error &e) {
        // The message names the decoded value, with bare quotes, not the escaped form the file
        // holds.
        QVERIFY2(e.text().contains("kit 0: zok_Magazine holds \"Mag_\"Custom\"_30Rnd\""), qPrintable(e.text()));
    }
    // The refused conversion leaves the file untouched.
    QCOMPARE(dir.read(d.path), bytes);
}

void FidelityTest::conversionNamesWhatIsNotCarriedOver()
{
    WorkDir dir;
    Doc d = makeDoc(Clothing);
    QStringList extra = clothingLines();
    extra.insert(4, "            \"zok_Comment\": \"note\",");
    dir.write(d.path, joined(extra));
    d.load();
    ScriptedAsker asker;
    d.doc->write(WriteContent::conversionOfFile(), asker);
    const QStringList notes = asker.notCarried;
    // Exactly one note is raised, and it uses "was dropped", not the "would be dropped" of the
    // protection reason.
    QCOMPARE(notes, QStringList{"kit 0: zok_Comment was dropped (the file holds \"note\")"});
    // Once the extra key is removed, the converted file equals the generator's lines byte for
    // byte, CRLF endings included.
    QCOMPARE(dir.read(d.path), joined(clothingLines()));
}

void FidelityTest::backupsKeepTheNewestVersions()
{
    WorkDir dir;
    const QString file = paths::GeneralKitFile;
    // Writes BackupsKept + 1 backups, holding "0" up to the number BackupsKept, and prunes after
    // each one.
    for (int i = 0; i < BackupsKept + 1; ++i) {
        writeBackup(file, QByteArray::number(i));
        pruneBackups(file);
    }
    const QStringList kept = backupsOf(file);
    QCOMPARE(kept.size(), BackupsKept);
    // The oldest backup, "0", is the one pruned; backupsOf lists the rest oldest first, so the
    // first holds "1" and the last holds BackupsKept.
    QCOMPARE(dir.read(kept.first()), QByteArray("1"));
    QCOMPARE(dir.read(kept.last()), QByteArray::number(BackupsKept));
    QVERIFY(kept.first().startsWith("ZOK_Keycards_backups/Loot/General/KeyCard_General_Config."));
    QVERIFY(kept.first().endsWith(".JSON"));
}

namespace {

QStringList generalKits(int count)
{
    QStringList l{"{", "\"m_ZOKConfig_Loot\": ["};
    // Kit k has tier "tk" and type "Itemk", and the comma after each closing brace is left off
    // only for the last kit.
    for (int k = 0; k < count; ++k)
        l << "        {" << QStringLiteral("            \"zok_Tier\": \"t%1\",").arg(k)
          << "            \"zok_Category\": \"food\","
          << QStringLiteral("            \"zok_Type\": \"Item%1\"").arg(k)
          << (k + 1 < count ? "        }," : "        }");
    return l << "   ]" << "}";
}

// What an upload leaves for a moment: the file cut off below a tier line.
QByteArray firstHalf(const QByteArray &bytes)
{
    // The cut falls at the last kit's tier key. For 40 kits, "\"zok_Tier\": \"t39\"," is 18
    // characters and CRLF adds 2, so the 20 bytes kept from the key end exactly after that line.
    const qsizetype tier = bytes.lastIndexOf("\"zok_Tier\"");
    return bytes.left(tier + 20);
}

} // namespace

// Another program rewrites the file in place: truncated, half written, the
// rest a moment later. Reading it again waits for the whole.
void FidelityTest::fileMidRewriteIsWaitedFor()
{
    WorkDir dir;
    GeneralDocument doc(paths::GeneralKitFile, generalKitFormat());
    dir.write(paths::GeneralKitFile, joined(generalKits(3)));
    doc.load();
    const QByteArray next = joined(generalKits(40));
    dir.write(paths::GeneralKitFile, firstHalf(next));
    // The full file arrives 300 ms later, so readAgain succeeds only if it keeps rereading at
    // least that long.
    std::thread rest([&dir, &next] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        dir.write(paths::GeneralKitFile, next);
    });
    try {
        doc.readAgain();
    } catch (const Error &e) {
        // The thread must be joined before QFAIL returns; a std::thread destroyed while still
        // joinable calls std::terminate, and the lambda refers to locals of this function.
        rest.join();
        QFAIL(qPrintable(e.text()));
    }
    rest.join();
    // All 40 kits are read, and the result is unprotected, so the cut-off version was never taken
    // as the file.
    QCOMPARE(doc.kits().size(), 40);
    QVERIFY2(!doc.isProtected(), qPrintable(doc.fidelity().reason));
}

// One that stays half written names the file and what to do, not the
// index the reader ran past.
void FidelityTest::fileStillChangingIsNamed()
{
    WorkDir dir;
    GeneralDocument doc(paths::GeneralKitFile, generalKitFormat());
    dir.write(paths::GeneralKitFile, joined(generalKits(3)));
    doc.load();
    // Nothing completes the file this time, so readAgain must give up and throw.
    dir.write(paths::GeneralKitFile, firstHalf(joined(generalKits(40))));
    try {
        doc.readAgain();
        QFAIL("a half-written file was read");
    } catch (const Error &e) {
        QCOMPARE(e.text(), QStringLiteral("KeyCard_General_Config.JSON is changing on disk, read again"));
    }
}

// While a change is being answered (a box open, its own event loop
// running), more changes to the file raise no second answer on top; they
// are taken up once the first is done.
void FidelityTest::oneAnswerAtATimePerFile()
{
    WorkDir dir;
    GeneralDocument doc(paths::GeneralKitFile, generalKitFormat());
    dir.write(paths::GeneralKitFile, joined(generalKits(3)));
    doc.load();
    // depth counts handlers currently running and deepest records the most that ever ran nested; a
    // value above 1 would mean a second answer opened on top of the first.
    int depth = 0;
    int deepest = 0;
    int answers = 0;
    connect(&doc, &Document::changedOnDiskNoticed, this, [&] {
        ++depth;
        ++answers;
        deepest = std::max(deepest, depth);
        if (answers == 1) {
            // Rewrites the file four times while the first answer is still running; qWait spins
            // the event loop, giving change notices the chance to re-enter.
            for (int k = 4; k < 8; ++k) {
                dir.write(paths::GeneralKitFile, joined(generalKits(k)));
                QTest::qWait(60);
            }
        }
        --depth;
    });
    // This first change to the file sets off the first answer.
    dir.write(paths::GeneralKitFile, joined(generalKits(4)));
    // At least two answers prove the changes made during the first answer were taken up after it
    // ended.
    QTRY_VERIFY(answers >= 2);
    // Leaves time for any late notices before the nesting depth is checked.
    QTest::qWait(200);
    QCOMPARE(deepest, 1);
}

// Builds the application object that the event loop and the waits rely on, then runs every test
// slot.
QTEST_MAIN(FidelityTest)
#include "tst_fidelity.moc"
