/*
 * Tests the kit file writer and reader directly, with no window, for the clothing, weapon and
 * general formats. The helpers build kits from a format's field table, read lines back through
 * readKits while collecting the captions it reports, and compare kits field by field. forKind runs
 * one generic lambda per format, passing that format and its lines per kit. Most tests write lines
 * with writeKits, sometimes alter them, then check the text or read it back.
 */
#include "config/errors.h"
#include "kits/clothing/clothing_kit.h"
#include "kits/general/general_kit.h"
#include "kits/weapons/weapon_kit.h"

#include <QtTest>

using namespace zok;

namespace {

// Gives every text field of a kit a distinct value, so a field read from the
// wrong line shows.
template <class Kit>
Kit sampleKit(const KitFormat<Kit> &format, const QString &tier, int n)
{
    // Each field's value is its key without the four-character prefix plus n, so zok_Helm with n =
    // 1 gives "Helm1".
    Kit kit;
    for (const auto &f : format.fields)
        kit.*(f.field) = f.key.mid(4) + QString::number(n);
    // The tier is set after the loop because the loop also fills zok_Tier, which would otherwise
    // read "Tier" plus n.
    kit.zok_Tier = tier;
    return kit;
}

// readKits appends to kits and reports each caption through the callback; captions must not be
// null.
template <class Kit>
QList<Kit> readAll(const QStringList &lines, const KitFormat<Kit> &format, QStringList *captions)
{
    QList<Kit> kits;
    readKits(LineList(lines), format, kits, [captions](const QString &c) { *captions << c; });
    return kits;
}

// Remove counts as well as the format's fields, so a mark that is read back or dropped wrongly
// fails the comparison.
template <class Kit>
bool sameKits(const QList<Kit> &a, const QList<Kit> &b, const KitFormat<Kit> &format)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].Remove != b[i].Remove)
            return false;
        for (const auto &f : format.fields)
            if (a[i].*(f.field) != b[i].*(f.field))
                return false;
    }
    return true;
}

// kitOf is declared but never defined: it is used only inside decltype, to get the kit type from a
// format in the generic lambdas.
template <class Kit>
Kit kitOf(const KitFormat<Kit> &);

// Runs one check against the kind named in the data row.
template <class F>
void forKind(const QString &kind, F &&check)
{
    // The second argument is lines per kit: the fields plus the opening and closing brace lines,
    // so 13 + 2 for clothing, 11 + 2 for weapon and 3 + 2 for general.
    if (kind == "clothing")
        check(clothingKitFormat(), 15);
    else if (kind == "weapon")
        check(weaponKitFormat(), 13);
    else
        check(generalKitFormat(), 5);
}

// Sets up the kind column for the tests that run once per format.
void addKindRows()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("clothing") << "clothing";
    QTest::newRow("weapon") << "weapon";
    QTest::newRow("general") << "general";
}

} // namespace

class KitFilesTest : public QObject {
    Q_OBJECT
private slots:
    void emptyFileIsFourLines_data() { addKindRows(); }
    void emptyFileIsFourLines();
    void clothingTemplate();
    void weaponTemplate();
    void generalTemplate();
    void lastWrittenKitClosesWithoutComma_data();
    void lastWrittenKitClosesWithoutComma();
    void bytesAreTheWrittenLinesEncoded_data();
    void bytesAreTheWrittenLinesEncoded();
    void writtenFileReadsBack_data() { addKindRows(); }
    void writtenFileReadsBack();
    void captionsAreTierAndIndex_data() { addKindRows(); }
    void captionsAreTierAndIndex();
    void markerNeedsItsBlankAndCase_data() { addKindRows(); }
    void markerNeedsItsBlankAndCase();
    void markerTooCloseToTheEndKeepsEarlierKits_data() { addKindRows(); }
    void markerTooCloseToTheEndKeepsEarlierKits();
    void slotsComeFromFixedOffsets();
    void generalTierAndCategoryEndAtQuoteComma();
    void valueWithQuoteIsCutOnReading();
};


void KitFilesTest::emptyFileIsFourLines()
{
    QFETCH(QString, kind);
    forKind(kind, [](const auto &format, int) {
        using Kit = decltype(kitOf(format));
        // With no kits the file is only its header, array opener, array closer and closing brace.
        const QStringList expected{"{", "\"" + format.arrayKey + "\": [", "   ]", "}"};
        QCOMPARE(writeKits(QList<Kit>(), format, false), expected);
        Kit marked = sampleKit(format, "red", 0);
        marked.Remove = true;
        // With leaveOut set, kits marked Remove are skipped, so an all-marked list writes the same
        // four lines as an empty one.
        QCOMPARE(writeKits(QList<Kit>{marked, marked}, format, true), expected);
        QStringList captions;
        QVERIFY(readAll(expected, format, &captions).isEmpty());
        QVERIFY(captions.isEmpty());
    });
}

void KitFilesTest::clothingTemplate()
{
    TClothingKit kit = sampleKit(clothingKitFormat(), "green", 1);
    // An empty last value checks that the final field line ends in an empty pair of quotes and has
    // no comma.
    kit.zok_NVG.clear();
    const QStringList expected{
        "{",
        "\"m_ZOKConfig_Clothing\": [",
        "        {",
        "            \"zok_Tier\": \"green\",",
        "            \"zok_Helm\": \"Helm1\",",
        "            \"zok_Shirt\": \"Shirt1\",",
        "            \"zok_Vest\": \"Vest1\",",
        "            \"zok_Pants\": \"Pants1\",",
        "            \"zok_Shoes\": \"Shoes1\",",
        "            \"zok_Backpack\": \"Backpack1\",",
        "            \"zok_Gloves\": \"Gloves1\",",
        "            \"zok_Belt\": \"Belt1\",",
        "            \"zok_Facewear\": \"Facewear1\",",
        "            \"zok_Eyewear\": \"Eyewear1\",",
        "            \"zok_Armband\": \"Armband1\",",
        "            \"zok_NVG\": \"\"",
        "        }",
        "   ]",
        "}",
    };
    QCOMPARE(writeKits(QList<TClothingKit>{kit}, clothingKitFormat(), false), expected);
}

void KitFilesTest::weaponTemplate()
{
    // A default weapon kit has empty slots; only tier and category are set.
    TWeaponKit kit;
    kit.zok_Tier = "green";
    kit.zok_WeaponCategory = "main";
    const QStringList expected{
        "{",
        "\"m_ZOKConfig_Weapons\": [",
        "        {",
        "            \"zok_Tier\": \"green\",",
        "            \"zok_WeaponCategory\": \"main\",",
        "            \"zok_TheChosenOne\": \"\",",
        "            \"zok_Magazine\": \"\",",
        "            \"zok_Ammunition\": \"\",",
        "            \"zok_OpticType\": \"\",",
        "            \"zok_Suppressor\": \"\",",
        "            \"zok_UnderBarrel\": \"\",",
        "            \"zok_ButtStock\": \"\",",
        "            \"zok_HandGuard\": \"\",",
        "            \"zok_Wrap\": \"\"",
        "        }",
        "   ]",
        "}",
    };
    QCOMPARE(writeKits(QList<TWeaponKit>{kit}, weaponKitFormat(), false), expected);
}

void KitFilesTest::generalTemplate()
{
    // The initialiser order is tier, category, type, then the Remove mark.
    TGeneralKit a{"yellow", "food", "", false};
    TGeneralKit b{"red", "medical", "", false};
    const QStringList expected{
        "{",
        "\"m_ZOKConfig_Loot\": [",
        "        {",
        "            \"zok_Tier\": \"yellow\",",
        "            \"zok_Category\": \"food\",",
        "            \"zok_Type\": \"\"",
        "        },",
        "        {",
        "            \"zok_Tier\": \"red\",",
        "            \"zok_Category\": \"medical\",",
        "            \"zok_Type\": \"\"",
        "        }",
        "   ]",
        "}",
    };
    QCOMPARE(writeKits(QList<TGeneralKit>{a, b}, generalKitFormat(), false), expected);
}

void KitFilesTest::lastWrittenKitClosesWithoutComma_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QList<bool>>("marks");
    QTest::addColumn<bool>("leaveOut");
    QTest::addColumn<QList<int>>("written");
    for (const char *kind : {"clothing", "weapon", "general"}) {
        QTest::addRow("%s, last marked", kind)
            << kind << QList<bool>{false, false, true} << true << QList<int>{0, 1};
        QTest::addRow("%s, two trailing marked", kind)
            << kind << QList<bool>{false, true, true} << true << QList<int>{0};
        QTest::addRow("%s, middle marked", kind)
            << kind << QList<bool>{false, true, false} << true << QList<int>{0, 2};
        QTest::addRow("%s, marks kept when not leaving out", kind)
            << kind << QList<bool>{false, true, true} << false << QList<int>{0, 1, 2};
    }
}

void KitFilesTest::lastWrittenKitClosesWithoutComma()
{
    QFETCH(QString, kind);
    QFETCH(QList<bool>, marks);
    QFETCH(bool, leaveOut);
    QFETCH(QList<int>, written);
    forKind(kind, [&](const auto &format, int perKit) {
        using Kit = decltype(kitOf(format));
        QList<Kit> kits;
        for (int i = 0; i < marks.size(); ++i) {
            kits << sampleKit(format, "blue", i);
            kits.last().Remove = marks[i];
        }
        // Kits are numbered by position, so a block's first slot value shows which kit was
        // written.
        const QStringList lines = writeKits(kits, format, leaveOut);
        // Each written kit adds perKit lines to the four fixed ones, and marked kits add none when
        // left out.
        QCOMPARE(lines.size(), 4 + perKit * written.size());
        QCOMPARE(lines[lines.size() - 2], QStringLiteral("   ]"));
        for (int w = 0; w < written.size(); ++w) {
            const int closing = 2 + perKit * (w + 1) - 1;
            const bool lastOne = w == written.size() - 1;
            QCOMPARE(lines[closing], lastOne ? QStringLiteral("        }") : QStringLiteral("        },"));
            // Each block holds the kit it should.
            QVERIFY(lines[4 + perKit * w].endsWith(format.fields[1].key.mid(4)
                                                   + QString::number(written[w]) + "\","));
        }
    });
}

void KitFilesTest::bytesAreTheWrittenLinesEncoded_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("kits");
    QTest::addColumn<bool>("whole");
    for (const char *kind : {"clothing", "weapon", "general"}) {
        QTest::addRow("%s, no kits", kind) << kind << QString() << 0 << true;
        QTest::addRow("%s, plain", kind) << kind << QStringLiteral("TTsKO_Pants") << 3 << true;
        QTest::addRow("%s, accented", kind) << kind << QStringLiteral("Jacke_Gr\u00fcn") << 3 << true;
        QTest::addRow("%s, outside the BMP", kind) << kind << QStringLiteral("Hat_\U0001F600") << 2 << true;
        QTest::addRow("%s, lone surrogate", kind) << kind << QString(QChar(0xD800)) << 2 << false;
        QTest::addRow("%s, quote", kind) << kind << QStringLiteral("Item\"A") << 2 << false;
        QTest::addRow("%s, bracket", kind) << kind << QStringLiteral("Mag[30]") << 2 << false;
        QTest::addRow("%s, tab", kind) << kind << QStringLiteral("Hat\tB") << 2 << false;
    }
}

// Written straight from the kits, the file holds what its lines would, and
// the same pass tells whether every value written comes back whole.
void KitFilesTest::bytesAreTheWrittenLinesEncoded()
{
    QFETCH(QString, kind);
    QFETCH(QString, value);
    QFETCH(int, kits);
    QFETCH(bool, whole);
    forKind(kind, [&](const auto &format, int) {
        using Kit = decltype(kitOf(format));
        QList<Kit> list;
        for (int i = 0; i < kits; ++i) {
            list << sampleKit(format, "red", i);
            // Only the last field takes the tested value, and only the last kit is marked, so
            // leaveOut changes which kits are written.
            list.last().*(format.fields.last().field) = value;
            list.last().Remove = i == kits - 1;
        }
        for (const bool leaveOut : {false, true}) {
            // Starting readsBack at the opposite of the expected answer shows that kitBytes really
            // sets it.
            bool readsBack = !whole;
            QCOMPARE(kitBytes(list, format, leaveOut, &readsBack),
                     LineList(writeKits(list, format, leaveOut)).toBytes());
            QCOMPARE(readsBack, whole);
        }
    });
}

void KitFilesTest::writtenFileReadsBack()
{
    QFETCH(QString, kind);
    forKind(kind, [](const auto &format, int) {
        using Kit = decltype(kitOf(format));
        // The second kit has an empty tier and the third is a default kit, which checks that empty
        // values survive a write and a read.
        QList<Kit> kits{sampleKit(format, "yellow", 0), sampleKit(format, "", 1), Kit{}};
        QStringList captions;
        const QList<Kit> back = readAll(writeKits(kits, format, false), format, &captions);
        QVERIFY(sameKits(back, kits, format));
        // A caption is the tier followed by the kit's index, so an empty tier leaves only the
        // index.
        QCOMPARE(captions, (QStringList{"yellow0", "1", "2"}));
    });
}

void KitFilesTest::captionsAreTierAndIndex()
{
    QFETCH(QString, kind);
    forKind(kind, [](const auto &format, int) {
        using Kit = decltype(kitOf(format));
        QList<Kit> kits{sampleKit(format, "yellow", 0), sampleKit(format, "green", 1),
                        sampleKit(format, "red", 2), sampleKit(format, "Mauve", 3)};
        QStringList captions;
        readAll(writeKits(kits, format, false), format, &captions);
        QCOMPARE(captions, (QStringList{"yellow0", "green1", "red2", "Mauve3"}));
    });
}

void KitFilesTest::markerNeedsItsBlankAndCase()
{
    QFETCH(QString, kind);
    forKind(kind, [](const auto &format, int) {
        using Kit = decltype(kitOf(format));
        QList<Kit> kits{sampleKit(format, "green", 0), sampleKit(format, "red", 1),
                        sampleKit(format, "blue", 2)};
        QStringList lines = writeKits(kits, format, false);
        const int perKit = int(format.fields.size()) + 2;
        lines[3] = "            \"zok_Tier\":\"green\",";            // no blank
        lines[3 + perKit] = "            \"ZOK_Tier\": \"red\",";   // other case
        // Indentation plays no part.
        lines[3 + 2 * perKit] = lines[3 + 2 * perKit].trimmed();
        QStringList captions;
        const QList<Kit> back = readAll(lines, format, &captions);
        // Only the third block's marker is recognised; its kit is the first one read, so its
        // caption ends in 0, not 2.
        QCOMPARE(captions, QStringList{"blue0"});
        QVERIFY(sameKits(back, QList<Kit>{kits[2]}, format));
    });
}

void KitFilesTest::markerTooCloseToTheEndKeepsEarlierKits()
{
    QFETCH(QString, kind);
    forKind(kind, [](const auto &format, int) {
        using Kit = decltype(kitOf(format));
        // The last field's offset is how many lines below the tier marker the reader looks for
        // that field.
        const int below = int(format.fields.last().offset);
        QStringList lines = writeKits(QList<Kit>{sampleKit(format, "green", 0)}, format, false);
        // This appends a bare tier marker with too few lines after it to hold a whole kit.
        lines << "\"zok_Tier\": \"red\",";
        // With offset - 1 blank lines after the marker, the last field's line would be at index
        // lines.size(), one past the end.
        for (int i = 0; i < below - 1; ++i)
            lines << QString();
        QList<Kit> kits;
        QStringList captions;
        try {
            readKits(LineList(lines), format, kits, [&](const QString &c) { captions << c; });
            QFAIL("a cut-off kit must raise the index error");
        } catch (const ListIndexError &e) {
            // The number in the message equals the line count, which is the index the reader asked
            // for.
            QCOMPARE(e.text(), QStringLiteral("List index out of bounds (%1)").arg(lines.size()));
        }
        QCOMPARE(captions, QStringList{"green0"});
        // The kit begun at the second marker is appended before the error, so it stays in the
        // list, but its caption is never reported.
        QCOMPARE(kits.size(), 2);  // the half-read kit stays, without a caption
        QCOMPARE(kits[1].zok_Tier, QStringLiteral("red"));
    });
}

void KitFilesTest::slotsComeFromFixedOffsets()
{
    QStringList lines = writeKits(QList<TClothingKit>{sampleKit(clothingKitFormat(), "red", 0)},
                                  clothingKitFormat(), false);
    lines.swapItemsAt(4, 5);  // helm and shirt in the other order
    QStringList captions;
    const QList<TClothingKit> back = readAll(lines, clothingKitFormat(), &captions);
    QCOMPARE(back.size(), 1);
    QCOMPARE(back[0].zok_Tier, QStringLiteral("red"));
    // Each slot is read only from its own offset below the tier line, so a swapped line leaves the
    // field empty instead of being found one line away.
    QCOMPARE(back[0].zok_Helm, QString());
    QCOMPARE(back[0].zok_Shirt, QString());
    QCOMPARE(back[0].zok_Vest, QStringLiteral("Vest0"));
}

void KitFilesTest::generalTierAndCategoryEndAtQuoteComma()
{
    const QStringList lines{"\"zok_Tier\": \"green\"", "\"zok_Category\": \"food\",",
                            "\"zok_Type\": \"Apple\""};
    QStringList captions;
    const QList<TGeneralKit> back = readAll(lines, generalKitFormat(), &captions);
    QCOMPARE(back.size(), 1);
    // Here the tier is read only up to a quote followed by a comma; "green" has no comma after it,
    // so the tier reads empty. The category ends the same way, while the type is read as the last
    // field of its block.
    QCOMPARE(back[0].zok_Tier, QString());  // no comma after the value
    QCOMPARE(back[0].zok_Category, QStringLiteral("food"));
    QCOMPARE(back[0].zok_Type, QStringLiteral("Apple"));
    // The caption of a kit with an empty tier is just its index.
    QCOMPARE(captions, QStringList{"0"});

    // At the file level the category prompt is an ordinary value and is written and read back
    // unchanged.
    TGeneralKit prompt{"red", "****Select_Category****", "", false};
    const QList<TGeneralKit> again =
        readAll(writeKits(QList<TGeneralKit>{prompt}, generalKitFormat(), false), generalKitFormat(),
                &captions);
    QCOMPARE(again[0].zok_Category, QStringLiteral("****Select_Category****"));
}

void KitFilesTest::valueWithQuoteIsCutOnReading()
{
    TWeaponKit kit;
    kit.zok_Tier = "red";
    kit.zok_TheChosenOne = "AK\"M";
    const QStringList lines = writeKits(QList<TWeaponKit>{kit}, weaponKitFormat(), false);
    QCOMPARE(lines[5], QStringLiteral("            \"zok_TheChosenOne\": \"AK\"M\","));
    QStringList captions;
    // Reading stops at the first quote after the opening one, so only the text before the inner
    // quote comes back.
    QCOMPARE(readAll(lines, weaponKitFormat(), &captions)[0].zok_TheChosenOne, QStringLiteral("AK"));
}

// The tests need no GUI, so they run without a QApplication window system.
QTEST_GUILESS_MAIN(KitFilesTest)
#include "tst_kitfiles.moc"
