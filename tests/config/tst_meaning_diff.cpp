// What differs between two versions of each kind of config file, by JSON
// meaning: versions are made from the bundled examples by text edits, so
// every row is a file the server could hold.
#include "config/meaning_diff.h"

#include <QFile>
#include <QJsonDocument>
#include <QtTest>

using namespace zok;

namespace {

using Edits = QList<QPair<QString, QString>>;

// Paths below the bundled Loot examples folder, one per kind of config file the diff reads.
const QString General = QStringLiteral("General/KeyCard_General_Config.JSON");
const QString Clothing = QStringLiteral("Clothing/KeyCard_Clothing_Config.JSON");
const QString Weapons = QStringLiteral("Weapons/KeyCard_Weapons_Config.JSON");
const QString SmolRed = QStringLiteral("Other/Smol_Red_Config.JSON");
const QString Activation = QStringLiteral("Other/@Config_Description_and_Activation.JSON");

QByteArray example(const QString &file)
{
    // ZOK_EXAMPLES is a compile-time path; a missing example stops the whole run with qFatal
    // rather than failing single rows.
    QFile f(QStringLiteral(ZOK_EXAMPLES "/ZOK_Keycards/Loot/") + file);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("no example %s", qPrintable(file));
    // Line feeds only, so the edits below can span lines.
    return f.readAll().replace("\r\n", "\n");
}

// "@drop N": the Nth kit block of the example left out, as a text edit
// would; any other edit replaces text. Each edit must match, or the row
// would test nothing.
QByteArray edited(const QString &file, const Edits &edits)
{
    // Edits apply in order to the running text, so a later edit sees what earlier ones changed.
    QString text = QString::fromUtf8(example(file));
    for (const auto &[from, to] : edits) {
        if (from.startsWith(QLatin1String("@drop "))) {
            QStringList lines = text.split(QLatin1Char('\n'));
            // "@drop " is six characters long, so mid(6) is the kit number.
            int kit = from.mid(6).toInt();
            qsizetype start = -1;
            // A kit starts at a line that is exactly eight spaces and "{"; kit-- == 0 compares
            // before decrementing, so "@drop 0" takes the first such line and "@drop 3" the
            // fourth.
            for (qsizetype i = 0; i < lines.size() && start < 0; ++i)
                if (lines[i] == QLatin1String("        {") && kit-- == 0)
                    start = i;
            qsizetype end = start;
            // The kit ends at the first later line starting with eight spaces and "}", with or
            // without a comma.
            while (end < lines.size() && !lines[end].startsWith(QLatin1String("        }")))
                ++end;
            if (start < 0 || end >= lines.size())
                qFatal("%s holds no kit %s", qPrintable(file), qPrintable(from));
            // A closing line without a comma marks the last kit in its array.
            const bool last = lines[end] == QLatin1String("        }");
            lines.erase(lines.begin() + start, lines.begin() + end + 1);
            // When the last kit goes, the one before it still ends with "}," and loses its comma
            // to keep the JSON valid: dropping kit 3 of 4 turns lines[start - 1] from "        },"
            // into "        }".
            if (last)
                lines[start - 1] = QStringLiteral("        }");
            text = lines.join(QLatin1Char('\n'));
            continue;
        }
        // An edit text that is not found stops the run instead of letting the row compare two
        // unchanged files.
        if (!text.contains(from))
            qFatal("%s holds no %s", qPrintable(file), qPrintable(from));
        // Every occurrence is replaced, so a text found twice changes both places.
        text.replace(from, to);
    }
    return text.toUtf8();
}

// The same meaning in another layout: keys reordered and reindented,
// CR LF line breaks, a byte-order mark.
QByteArray reformatted(const QByteArray &bytes)
{
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    // QJsonDocument writes object keys sorted and with its own indentation, which gives the
    // reordered, reindented layout.
    QByteArray out = doc.toJson(QJsonDocument::Indented);
    out.replace("\n", "\r\n");
    return "\xEF\xBB\xBF" + out;
}

// An empty edit list: the example as shipped.
const Edits NoEdit;

} // namespace

class TestMeaningDiff : public QObject {
    Q_OBJECT
private slots:
    void versions_data();
    void versions();
    void unparsableVersionIsNamed_data();
    void unparsableVersionIsNamed();
    void otherKindOfFileIsRefused();
    void kitCounts();
};

void TestMeaningDiff::versions_data()
{
    // Both versions come from the same example through their own edit lists; reformatNewer passes
    // the newer one through reformatted, outcome holds a MeaningDiff value as an int, and summary
    // and lines are the expected text.
    QTest::addColumn<QString>("file");
    QTest::addColumn<Edits>("olderEdits");
    QTest::addColumn<Edits>("newerEdits");
    QTest::addColumn<bool>("reformatNewer");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QStringList>("lines");

    // Stored as ints so the outcome column has one plain type; versions() casts the result the
    // same way to compare.
    const int same = MeaningDiff::Identical;
    const int formatting = MeaningDiff::FormattingOnly;
    const int differs = MeaningDiff::Differs;

    // Two rows per kind: an unedited example against itself is Identical, against its reformatted
    // self only FormattingOnly, with the summary as the only line.
    for (const QString &file : {General, Clothing, Weapons, SmolRed, Activation}) {
        QTest::addRow("%s identical", qPrintable(file))
            << file << NoEdit << NoEdit << false << same << "same" << QStringList{"same"};
        QTest::addRow("%s formatting only", qPrintable(file))
            << file << NoEdit << NoEdit << true << formatting << "differs only in formatting"
            << QStringList{"differs only in formatting"};
    }

    // General kits: a field, a kit at the end, one from the middle (the
    // kits after it move up but are the same kits), a tier (another kit).
    QTest::newRow("general kit changed")
        << General << NoEdit << Edits{{"\"Hatchet\"", "\"Axe\""}} << false << differs
        << "1 kit changed" << QStringList{"kit green3 changed", "  zok_Type: \"Hatchet\" -> \"Axe\""};
    // The new kit goes after the kit that ends with "Battery9V"; the expected lines call it red8
    // and list its fields in alphabetical key order, as every kit listing below does.
    QTest::newRow("general kit added")
        << General << NoEdit
        << Edits{{"\"Battery9V\"\n        }",
                  "\"Battery9V\"\n        },\n        {\"zok_Tier\": \"red\", \"zok_Category\": \"misc\", \"zok_Type\": \"Rag\"}"}}
        << false << differs << "1 kit added"
        << QStringList{"kit red8 added", "  zok_Category: \"misc\"", "  zok_Tier: \"red\"",
                       "  zok_Type: \"Rag\""};
    // The removed block is matched with its trailing comma and line break, so the array stays
    // valid.
    QTest::newRow("general kit removed from the middle")
        << General << NoEdit
        << Edits{{"        {\n            \"zok_Tier\": \"green\",\n            \"zok_Category\": \"medical\",\n"
                  "            \"zok_Type\": \"BandageDressing\"\n        },\n",
                  ""}}
        << false << differs << "1 kit removed"
        << QStringList{"kit green2 removed", "  zok_Category: \"medical\"", "  zok_Tier: \"green\"",
                       "  zok_Type: \"BandageDressing\""};
    // Only one kit's tier changes, purple to red; the expected lines treat kits by tier and
    // number, so purple5 is removed and red5 added with the same fields, removal listed first.
    QTest::newRow("general tier changed: another kit in its place")
        << General << NoEdit
        << Edits{{"\"purple\",\n            \"zok_Category\": \"valuable\"", "\"red\",\n            \"zok_Category\": \"valuable\""}}
        << false << differs << "1 kit added, 1 kit removed"
        << QStringList{"kit purple5 removed", "  zok_Category: \"valuable\"", "  zok_Tier: \"purple\"",
                       "  zok_Type: \"GoldNugget\"", "kit red5 added", "  zok_Category: \"valuable\"",
                       "  zok_Tier: \"red\"", "  zok_Type: \"GoldNugget\""};
    // Hand-edited versions the line reader would not read whole: a kit on
    // one line with its keys swapped means the same; a key the editor does
    // not know is a field of its own.
    QTest::newRow("general hand-edited: compact kit, keys swapped")
        << General
        << Edits{{"        {\n            \"zok_Tier\": \"yellow\",\n            \"zok_Category\": \"food\",\n"
                  "            \"zok_Type\": \"BakedBeansCan\"\n        }",
                  "{\"zok_Type\": \"BakedBeansCan\", \"zok_Category\": \"food\", \"zok_Tier\": \"yellow\"}"}}
        << NoEdit << false << formatting << "differs only in formatting"
        << QStringList{"differs only in formatting"};
    // The older version gains zok_Note in yellow0 and the newer changes yellow1's type, so from
    // older to newer the note counts as removed and two kits change.
    QTest::newRow("general hand-edited: unknown key")
        << General << Edits{{"\"BakedBeansCan\"", "\"BakedBeansCan\", \"zok_Note\": \"spawns twice\""}}
        << Edits{{"\"SodaCan_Cola\"", "\"SodaCan_Pipsi\""}} << false << differs << "2 kits changed"
        << QStringList{"kit yellow0 changed", "  zok_Note removed: \"spawns twice\"",
                       "kit yellow1 changed", "  zok_Type: \"SodaCan_Cola\" -> \"SodaCan_Pipsi\""};

    // Clothing: two fields of one kit; the first kit gone.
    QTest::newRow("clothing kit changed")
        << Clothing << NoEdit
        << Edits{{"\"GorkaHelmet\"", "\"\""}, {"\"HuntingBag\"", "\"MountainBag_Blue\""}}
        << false << differs << "1 kit changed"
        << QStringList{"kit blue2 changed", "  zok_Backpack: \"HuntingBag\" -> \"MountainBag_Blue\"",
                       "  zok_Helm: \"GorkaHelmet\" -> \"\""};
    // "@drop 3" removes the fourth and last clothing kit, so the edit also takes the comma off the
    // kit before it; every field of red3 is listed.
    QTest::newRow("clothing last kit removed")
        << Clothing << NoEdit << Edits{{"@drop 3", ""}} << false << differs << "1 kit removed"
        << QStringList{"kit red3 removed", "  zok_Armband: \"Armband_Red\"",
                       "  zok_Backpack: \"CoyoteBag_Brown\"", "  zok_Belt: \"MilitaryBelt\"",
                       "  zok_Eyewear: \"TacticalGoggles\"", "  zok_Facewear: \"BalaclavaMask_Black\"",
                       "  zok_Gloves: \"TacticalGloves_Black\"", "  zok_Helm: \"Mich2001Helmet\"",
                       "  zok_NVG: \"NVGoggles\"", "  zok_Pants: \"GorkaPants_Flat\"",
                       "  zok_Shirt: \"GorkaEJacket_Flat\"", "  zok_Shoes: \"JungleBoots_Black\"",
                       "  zok_Tier: \"red\"", "  zok_Vest: \"PlateCarrierVest_Black\""};
    // A compact kit with just two keys, appended on the last kit's closing line; only those two
    // fields are listed for blue4.
    QTest::newRow("clothing kit added by hand")
        << Clothing << NoEdit
        << Edits{{"\"NVGoggles\"\n        }", "\"NVGoggles\"\n        }, {\"zok_Tier\": \"blue\", \"zok_Helm\": \"GorkaHelmet\"}"}}
        << false << differs << "1 kit added"
        << QStringList{"kit blue4 added", "  zok_Helm: \"GorkaHelmet\"", "  zok_Tier: \"blue\""};
    // A key only the newer version holds is shown as "added" with its value, and its kit counts as
    // changed.
    QTest::newRow("clothing hand-edited: key added to a kit")
        << Clothing << NoEdit
        << Edits{{"\"zok_Tier\": \"green\",\n            \"zok_Helm\": \"BallisticHelmet_Green\"",
                  "\"zok_Tier\": \"green\", \"zok_Drop\": 1,\n            \"zok_Helm\": \"BallisticHelmet_Green\""}}
        << false << differs << "1 kit changed"
        << QStringList{"kit green0 changed", "  zok_Drop added: 1"};

    // Weapons: a kit appended after the last, in the editor's layout.
    QTest::newRow("weapon kit added")
        << Weapons << NoEdit
        << Edits{{"            \"zok_Wrap\": \"SVD_Wrap\"\n        }\n   ]",
                  "            \"zok_Wrap\": \"SVD_Wrap\"\n        },\n        {\n            \"zok_Tier\": \"red\",\n"
                  "            \"zok_TheChosenOne\": \"SVD\"\n        }\n   ]"}}
        << false << differs << "1 kit added"
        << QStringList{"kit red4 added", "  zok_TheChosenOne: \"SVD\"", "  zok_Tier: \"red\""};
    // "@drop 0" removes the first kit; its empty-string fields are listed too, so an empty string
    // counts as a value.
    QTest::newRow("weapon first kit removed")
        << Weapons << NoEdit << Edits{{"@drop 0", ""}} << false << differs << "1 kit removed"
        << QStringList{"kit yellow0 removed", "  zok_Ammunition: \"Ammo_45ACP\"", "  zok_ButtStock: \"\"",
                       "  zok_HandGuard: \"\"", "  zok_Magazine: \"Mag_FNX45_15Rnd\"", "  zok_OpticType: \"\"",
                       "  zok_Suppressor: \"PistolSuppressor\"", "  zok_TheChosenOne: \"FNX45\"",
                       "  zok_Tier: \"yellow\"", "  zok_UnderBarrel: \"TLRLight\"",
                       "  zok_WeaponCategory: \"side\"", "  zok_Wrap: \"\""};
    QTest::newRow("weapon kit changed")
        << Weapons << NoEdit << Edits{{"\"PSO1Optic\"", "\"KobraOptic\""}} << false << differs
        << "1 kit changed"
        << QStringList{"kit green1 changed", "  zok_OpticType: \"PSO1Optic\" -> \"KobraOptic\""};

    // Smol crate: kits by place, loot sets entry by entry, settings.
    QTest::newRow("smol kit changed")
        << SmolRed << NoEdit << Edits{{"\"Mag_STANAG_60Rnd\"", "\"Mag_STANAG_30Rnd\""}} << false
        << differs << "1 kit changed"
        << QStringList{"kit 0 changed", "  zok_Magazine: \"Mag_STANAG_60Rnd\" -> \"Mag_STANAG_30Rnd\""};
    // Smol kits are named by position only, as "kit 2", not by tier; "@drop 2" removes the third,
    // and number fields print without quotes.
    QTest::newRow("smol kit removed")
        << SmolRed << NoEdit << Edits{{"@drop 2", ""}} << false << differs << "1 kit removed"
        << QStringList{"kit 2 removed", "  zok_Ammunition: \"Ammo_40mm_Explosive\"", "  zok_ButtStock: \"\"",
                       "  zok_HandGuard: \"\"", "  zok_Magazine: \"\"", "  zok_OpticType: \"\"",
                       "  zok_SpareAmmoCount: 2", "  zok_SpareMagCount: 0", "  zok_Suppressor: \"\"",
                       "  zok_TheChosenOne: \"M79\"", "  zok_UnderBarrel: \"\"", "  zok_Wrap: \"\""};
    // The appended kit takes position 4, after the shipped kits 0 to 3.
    QTest::newRow("smol kit added by hand")
        << SmolRed << NoEdit
        << Edits{{"\"zok_Wrap\": \"\"\n        }\n    ],", "\"zok_Wrap\": \"\"\n        }, {\"zok_TheChosenOne\": \"SVD\"}\n    ],"}}
        << false << differs << "1 kit added" << QStringList{"kit 4 added", "  zok_TheChosenOne: \"SVD\""};
    // Loot sets are compared entry by entry: Rag inserted after WaterBottle is expected as entry 3
    // of zok_LootSetR2.
    QTest::newRow("smol loot-set entry added")
        << SmolRed << NoEdit << Edits{{"\"WaterBottle\"", "\"WaterBottle\",\n        \"Rag\""}} << false
        << differs << "1 loot-set entry added" << QStringList{"zok_LootSetR2 entry 3 added: \"Rag\""};
    // Removing Epinephrine reports only that entry; the expected lines show nothing for the
    // entries after it.
    QTest::newRow("smol loot-set entry removed")
        << SmolRed << NoEdit << Edits{{"        \"Epinephrine\",\n", ""}} << false << differs
        << "1 loot-set entry removed" << QStringList{"zok_LootSetR1 entry 1 removed: \"Epinephrine\""};
    // Two setting edits give two lines in alphabetical key order, not in the order of the edits.
    QTest::newRow("smol settings changed")
        << SmolRed << NoEdit
        << Edits{{"\"zok_WeaponCount\": 3", "\"zok_WeaponCount\": 2"},
                 {"\"zok_SpawnLootSet4\": 1", "\"zok_SpawnLootSet4\": 0"}}
        << false << differs << "2 settings changed"
        << QStringList{"zok_SpawnLootSet4: 1 -> 0", "zok_WeaponCount: 3 -> 2"};
    // The newer text leaves a value empty, which strict JSON rejects; the row expects the meaning
    // reader to take it as 0, equal to the older file, so only formatting differs.
    QTest::newRow("smol hand-edited: empty spare count reads as 0")
        << SmolRed << NoEdit
        << Edits{{"\"zok_Magazine\": \"\",\n            \"zok_SpareMagCount\": 0,",
                  "\"zok_Magazine\": \"\",\n            \"zok_SpareMagCount\": ,"}}
        << false << formatting << "differs only in formatting" << QStringList{"differs only in formatting"};

    // The activation file: one setting, no kits.
    QTest::newRow("activation setting changed")
        << Activation << NoEdit << Edits{{"\"zok_UseConfig\": 0", "\"zok_UseConfig\": 1"}} << false
        << differs << "1 setting changed" << QStringList{"zok_UseConfig: 0 -> 1"};
}

void TestMeaningDiff::versions()
{
    QFETCH(QString, file);
    QFETCH(Edits, olderEdits);
    QFETCH(Edits, newerEdits);
    QFETCH(bool, reformatNewer);
    QFETCH(int, outcome);
    QFETCH(QString, summary);
    QFETCH(QStringList, lines);

    // Only the newer side may be reformatted; the older one is always the edited example.
    QByteArray newer = edited(file, newerEdits);
    if (reformatNewer)
        newer = reformatted(newer);
    // "older" and "newer" label the versions; the lines and the summary are compared exactly.
    const MeaningDiff diff = diffMeaning({"older", edited(file, olderEdits)}, {"newer", newer});
    QCOMPARE(diff.lines(), lines);
    QCOMPARE(diff.summary(), summary);
    QCOMPARE(int(diff.outcome), outcome);
    // sameMeaning holds for Identical and FormattingOnly alike.
    QCOMPARE(diff.sameMeaning(), outcome != MeaningDiff::Differs);
}

void TestMeaningDiff::unparsableVersionIsNamed_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("olderBroken");
    QTest::addColumn<QString>("error");
    // Each kind is broken once on each side, and the error must name which side.
    for (const QString &file : {General, Clothing, Weapons, SmolRed, Activation}) {
        QTest::addRow("%s older", qPrintable(file))
            << file << true << "the older version is not valid JSON: ";
        QTest::addRow("%s newer", qPrintable(file))
            << file << false << "the newer version is not valid JSON: ";
    }
}

void TestMeaningDiff::unparsableVersionIsNamed()
{
    QFETCH(QString, file);
    QFETCH(bool, olderBroken);
    QFETCH(QString, error);
    // The file cut off in its last line: the closing brace is missing.
    QByteArray broken = example(file);
    // chop keeps only the bytes before the last '}', so that brace and whatever follows it go:
    // "...}\n" loses "}\n".
    broken.chop(broken.size() - broken.lastIndexOf('}'));
    // The version names go into the summary, which must start with the broken side's name.
    const FileVersion good{"the newer version", example(file)};
    const FileVersion bad{olderBroken ? "the older version" : "the newer version", broken};
    // When the newer side is broken, the good example is passed as older under the older name.
    const MeaningDiff diff = olderBroken ? diffMeaning({"the older version", broken}, good)
                                         : diffMeaning({"the older version", example(file)}, bad);
    QCOMPARE(int(diff.outcome), int(MeaningDiff::Unreadable));
    QVERIFY2(diff.summary().startsWith(error), qPrintable(diff.summary()));
    // The parse failure is located by a line number in the summary.
    QVERIFY2(diff.summary().contains(QLatin1String("(line ")), qPrintable(diff.summary()));
    // An unreadable diff gives no detail: its only line is the summary.
    QCOMPARE(diff.lines(), QStringList{diff.summary()});
    QVERIFY(!diff.sameMeaning());
    // Even against itself: a version that cannot be read is never "same".
    QCOMPARE(int(diffMeaning(bad, bad).outcome), int(MeaningDiff::Unreadable));
}

void TestMeaningDiff::otherKindOfFileIsRefused()
{
    // Two readable files of different kinds; the summary names the key each one holds to say why
    // they are refused.
    const MeaningDiff diff = diffMeaning({"a.JSON", example(Clothing)}, {"b.JSON", example(Weapons)});
    QCOMPARE(int(diff.outcome), int(MeaningDiff::Unreadable));
    QCOMPARE(diff.summary(),
             QStringLiteral("a.JSON and b.JSON are not versions of one file: one holds "
                            "m_ZOKConfig_Clothing, the other m_ZOKConfig_Weapons"));
}

void TestMeaningDiff::kitCounts()
{
    // The first General kit, the yellow food kit BakedBeansCan, is removed, so the count drops
    // from 8 to 7.
    const MeaningDiff diff = diffMeaning(
        {"older", example(General)},
        {"newer", edited(General, {{"        {\n            \"zok_Tier\": \"yellow\",\n            \"zok_Category\": \"food\",\n"
                                    "            \"zok_Type\": \"BakedBeansCan\"\n        },\n",
                                    ""}})});
    QCOMPARE(diff.olderKits, 8);
    QCOMPARE(diff.newerKits, 7);
    QCOMPARE(diff.lines().first(), QStringLiteral("kit yellow0 removed"));
    const VersionMeaning activation = readMeaning({"a", example(Activation)});
    QVERIFY(activation.readable);
    // kitCountOf gives -1 for the activation file, which holds a setting only, and 4 for the Smol
    // example's kits.
    QCOMPARE(kitCountOf(activation.root), -1);
    QCOMPARE(kitCountOf(readMeaning({"s", example(SmolRed)}).root), 4);
}

QTEST_GUILESS_MAIN(TestMeaningDiff)
#include "tst_meaning_diff.moc"
