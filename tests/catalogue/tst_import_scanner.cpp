/*
 * Tests the scanner that turns the lines of economy files into catalogue entries. classifyImport
 * picks a kind from keywords in the lines, and scanImport walks the lines for that kind, calling a
 * line callback with each index and handing each entry to a sink. ImportScanner does the same work
 * on lines delivered in pieces; when take returns false, a second scanner built with the kind
 * found so far reads every line again. Cases cover hand-written lines, scans that must end in
 * ListIndexError, and real fixture files checked against Qt's XML and JSON readers. Piecewise
 * scans of several piece sizes must match the whole-file scan.
 */
#include "catalogue/import_scanner.h"
#include "config/errors.h"
#include "config/textlines.h"
#include "fixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>
#include <QtTest>

using namespace zok;

// Registers ImportKind as a metatype so test data columns and QFETCH can carry it.
Q_DECLARE_METATYPE(zok::ImportKind)

namespace {

// Classifies the lines, then scans them with a line callback that does nothing, collecting entries
// in the order they are given.
QStringList scan(const QStringList &lines)
{
    QStringList entries;
    scanImport(lines, classifyImport(lines), [](qsizetype) {},
               [&entries](const QString &e) { entries << e; });
    return entries;
}

QStringList heading(const QString &name)
{
    // The three entries that open a heading: the separator line, the name, and a title in which
    // the eight dashes follow the name with no space between.
    return {SeparatorLine, name, QStringLiteral("----- Attachments For ") + name + "--------"};
}

QStringList fixtureLines(const QString &name)
{
    // Reads through LineList rather than splitting here, so the scanner receives the fixture as a
    // list of lines with the breaks removed.
    LineList lines;
    lines.load(QStringLiteral(ZOK_FIXTURES "/economy/") + name);
    return lines.lines();
}

QByteArray fixtureBytes(const QString &name)
{
    // Raw bytes for the XML and JSON readers; a missing fixture stops the run through qFatal.
    QFile f(QStringLiteral(ZOK_FIXTURES "/economy/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

} // namespace

class ImportScannerTest : public QObject {
    Q_OBJECT
private slots:
    void classification_data();
    void classification();
    void entries_data();
    void entries();
    void lineCallbackPrecedesEachLinesEntries();
    void nextLineReadPastTheEnd_data();
    void nextLineReadPastTheEnd();
    void realTypesFile();
    void realSpawnableTypesFile();
    void realWeaponAttachmentsFile();
    void piecesScanAsTheWhole_data();
    void piecesScanAsTheWhole();
};

// An empty list is None, but any line at all, even one empty line, makes Types unless a keyword
// appears. The first line holding "attachments" or "QernikWeapons" decides the kind: attachments
// first gives SpawnableTypes, and QernikWeapons first gives WeaponAttachments. When both words
// share one line, QernikWeapons wins. Matching is case-sensitive, so "Attachments" and
// "qernikweapons" leave the kind at Types.
void ImportScannerTest::classification_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<ImportKind>("kind");
    QTest::newRow("empty file") << QStringList() << ImportKind::None;
    QTest::newRow("neither word") << QStringList{"<types>", "<type name=\"A\">", "</types>"}
                                  << ImportKind::Types;
    QTest::newRow("one empty line") << QStringList{""} << ImportKind::Types;
    QTest::newRow("attachments decides first")
        << QStringList{"<types>", "<!-- no attachments here -->", "\"package\": \"QernikWeapons\""}
        << ImportKind::SpawnableTypes;
    QTest::newRow("QernikWeapons decides first")
        << QStringList{"{", "\"package\": \"QernikWeapons\",", "\"attachments\": ["}
        << ImportKind::WeaponAttachments;
    QTest::newRow("QernikWeapons wins within a line")
        << QStringList{"x", "attachments of QernikWeapons"} << ImportKind::WeaponAttachments;
    QTest::newRow("exact case") << QStringList{"Attachments", "qernikweapons"}
                                << ImportKind::Types;
}

void ImportScannerTest::classification()
{
    QFETCH(QStringList, lines);
    QFETCH(ImportKind, kind);
    QCOMPARE(classifyImport(lines), kind);
}

void ImportScannerTest::entries_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("expected");

    // For Types, each type line yields the text between its name quote and the closing quote and
    // bracket, and every other line yields nothing.
    QTest::newRow("types: worked example")
        << QStringList{"<types>", "    <type name=\"Apple\">", "        <nominal>10</nominal>",
                       "    </type>", "    <type name=\"Pear\">", "    </type>", "</types>"}
        << QStringList{"Apple", "Pear"};
    // A type line without the closing quote and bracket still yields an entry, an empty one, so
    // later names keep their places.
    QTest::newRow("types: no closing quote and bracket gives an empty entry")
        << QStringList{"<type name=\"Apple\">", "<type name=\"Broken", "<type name=\"Pear\">"}
        << QStringList{"Apple", "", "Pear"};
    // The word in the comment makes the kind SpawnableTypes. Apple's type has no attachments
    // child, so it gets no heading, and only the separator from its closing type is listed.
    QTest::newRow("types: a word in a comment makes it spawnable-types")
        << QStringList{"<!-- attachments -->", "<type name=\"Apple\">", "</type>"}
        << QStringList{SeparatorLine};

    // A type whose next line is an attachments element with chance as its first attribute gets a
    // heading. Every item line then yields its name, whether it sits under attachments or cargo,
    // and the closing type adds a separator.
    QTest::newRow("spawnable-types: worked example")
        << QStringList{"<spawnabletypes>",
                       "\t<type name=\"Rifle1\">",
                       "\t\t<attachments chance=\"1.00\">",
                       "\t\t\t<item name=\"Part1\" chance=\"1.00\" />",
                       "\t\t</attachments>",
                       "\t\t<cargo chance=\"0.50\">",
                       "\t\t\t<item name=\"Mag1\" chance=\"0.30\" />",
                       "\t\t</cargo>",
                       "\t</type>",
                       "</spawnabletypes>"}
        << heading("Rifle1") + QStringList{"Part1", "Mag1", SeparatorLine};
    // When the line after the type is not attachments there is no heading, yet its items are still
    // listed and the closing type still adds a separator.
    QTest::newRow("spawnable-types: first inner line not attachments")
        << QStringList{"<type name=\"Rifle1\">", "<cargo chance=\"1\">",
                       "<item name=\"Mag1\" chance=\"1\" />", "</cargo>",
                       "<attachments chance=\"1\">", "<item name=\"Part1\" chance=\"1\" />",
                       "</attachments>", "</type>"}
        << QStringList{"Mag1", "Part1", SeparatorLine};

    // A name line opens a heading. The quoted items of the attachments, bullets and magazines
    // lists follow in file order, and the "}," that closes the object adds a separator.
    QTest::newRow("weapons: worked example")
        << QStringList{"{", "    \"package\": \"QernikWeapons\",", "    \"weapons\": [",
                       "        {",
                       "            \"name\": \"Rifle1\",",
                       "            \"attachments\": [",
                       "                \"Part1\",",
                       "                \"Part2\"",
                       "            ],",
                       "            \"bullets\": [",
                       "                \"Ammo1\"",
                       "            ],",
                       "            \"magazines\": [",
                       "                \"Mag1\"",
                       "            ]",
                       "        },",
                       "    ]", "}"}
        << heading("Rifle1") + QStringList{"Part1", "Part2", "Ammo1", "Mag1", SeparatorLine};
    // A weapon without an attachments list gets its heading and separator only; its bullets are
    // not listed.
    QTest::newRow("weapons: bullets first, no attachment list")
        << QStringList{"QernikWeapons", "\"name\": \"Pistol\",", "\"bullets\": [", "\"Ammo1\"",
                       "]", "},"}
        << heading("Pistol") + QStringList{SeparatorLine};
    // Only the first quoted text on a list line counts, so "Other" is dropped. A weapon closed by
    // a bare brace gets no separator.
    QTest::newRow("weapons: last weapon runs to the end of the file")
        << QStringList{"QernikWeapons", "\"name\": \"Last\",", "\"attachments\": [",
                       "\"Part1\" \"Other\"", "],", "\"magazines\": [", "\"Mag1\"", "]", "}",
                       "]", "}"}
        << heading("Last") + QStringList{"Part1", "Mag1"};
    // An attachments list that is never closed keeps collecting until the next list opens. The
    // name line inside it therefore yields "name", its first quoted text, and also opens B's
    // heading.
    QTest::newRow("weapons: an open list ends at the next list's opening line")
        << QStringList{"QernikWeapons", "\"name\": \"A\",", "\"attachments\": [", "\"P1\"",
                       "\"name\": \"B\",", "\"attachments\": [", "\"P2\"", "]", "}"}
        << heading("A") + QStringList{"P1", "name"} + heading("B") + QStringList{"P2"};
    // Crafted so that each open list would collect every line after it.
    QTest::newRow("weapons: 8,000 open lists")
        << QStringList{"\"QernikWeapons\": {"} + QStringList(8000, "\"attachments\": [")
        << QStringList{};
    // Each "x" must be listed exactly once although 4,000 lists open before the end, so each list
    // opening ends the list before it; the 8,000 empty lists above likewise yield nothing.
    QStringList alternating{"\"QernikWeapons\": {"};
    for (int i = 0; i < 4000; ++i)
        alternating << "\"attachments\": [" << "\"x\"";
    QTest::newRow("weapons: 4,000 open lists of one entry") << alternating << QStringList(4000, "x");
}

void ImportScannerTest::entries()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, expected);
    QCOMPARE(scan(lines), expected);
}

void ImportScannerTest::lineCallbackPrecedesEachLinesEntries()
{
    const QStringList lines{"<types>", "<type name=\"Apple\">", "</type>", "<type name=\"Pear\">"};
    QStringList log;
    scanImport(lines, ImportKind::Types, [&log](qsizetype i) { log << QString::number(i); },
               [&log](const QString &e) { log << e; });
    QCOMPARE(log, (QStringList{"0", "1", "Apple", "2", "3", "Pear"}));
}

// A type or weapon name on the last line makes the scanner read a following line that does not
// exist. The entries from the lines before it must already have reached the sink.
void ImportScannerTest::nextLineReadPastTheEnd_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("before");
    QTest::newRow("type line last")
        << QStringList{"<type name=\"A\">", "<attachments chance=\"1\">",
                       "<item name=\"P\" chance=\"1\" />", "</attachments>", "</type>",
                       "<type name=\"Last\">"}
        << heading("A") + QStringList{"P", SeparatorLine};
    QTest::newRow("weapon line last")
        << QStringList{"QernikWeapons", "\"name\": \"W1\",", "\"bullets\": [", "\"B1\"", "]",
                       "},", "\"name\": \"W2\","}
        << heading("W1") + QStringList{SeparatorLine};
}

// The error text names the list's size as the index; for example, six lines give "List index out
// of bounds (6)". Entries delivered before the throw are kept and compared.
void ImportScannerTest::nextLineReadPastTheEnd()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, before);
    QStringList entries;
    try {
        scanImport(lines, classifyImport(lines), [](qsizetype) {},
                   [&entries](const QString &e) { entries << e; });
        QFAIL("no error raised");
    } catch (const ListIndexError &e) {
        QCOMPARE(e.text(), QStringLiteral("List index out of bounds (%1)").arg(lines.size()));
    }
    QCOMPARE(entries, before);
}

// The real files are checked against what a real XML or JSON reader finds in
// them, not against a stored output.
void ImportScannerTest::realTypesFile()
{
    REQUIRE_FIXTURE("economy/types.xml");
    QXmlStreamReader xml(fixtureBytes("types.xml"));
    QStringList names;
    while (!xml.atEnd()) {
        xml.readNext();
        // Every type start element, at any depth, adds its name attribute, and more than 1000
        // names are required, so the comparison covers a large file.
        if (xml.isStartElement() && xml.name() == QLatin1String("type"))
            names << xml.attributes().value("name").toString();
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(names.size() > 1000);

    const QStringList lines = fixtureLines("types.xml");
    QCOMPARE(classifyImport(lines), ImportKind::Types);
    QCOMPARE(scan(lines), names);
}

// The file puts one element per line; an item is listed by the text between
// its name and a chance attribute written right after it. Blocks commented
// out are lines like any other, so their elements count too.
static void expectSpawnable(const QByteArray &xmlText, QStringList &expected, int &headings)
{
    QXmlStreamReader xml(xmlText);
    QString typeWithoutChild;
    while (!xml.atEnd()) {
        xml.readNext();
        // The comment's text is wrapped in a c element so it parses as one document, and its
        // elements add to expected at the comment's position.
        if (xml.isComment()) {
            expectSpawnable("<c>" + xml.text().toUtf8() + "</c>", expected, headings);
        } else if (xml.isStartElement()) {
            const auto attributes = xml.attributes();
            // A type name waits here until the next start element, which alone decides the
            // heading: only an attachments element whose first attribute is chance produces one.
            // Any other element clears the wait without a heading.
            if (!typeWithoutChild.isEmpty()) {
                if (xml.name() == QLatin1String("attachments") && !attributes.isEmpty()
                    && attributes.first().name() == QLatin1String("chance")) {
                    expected << heading(typeWithoutChild);
                    ++headings;
                }
                typeWithoutChild.clear();
            }
            if (xml.name() == QLatin1String("type")) {
                typeWithoutChild = attributes.value("name").toString();
            } else if (xml.name() == QLatin1String("item")) {
                // An item yields its name only when name is its first attribute and chance its
                // second; otherwise it yields an empty entry, keeping the positions aligned.
                const bool chanceFollows = attributes.size() > 1
                    && attributes[0].name() == QLatin1String("name")
                    && attributes[1].name() == QLatin1String("chance");
                expected << (chanceFollows ? attributes[0].value().toString() : QString());
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("type")) {
            typeWithoutChild.clear();
            expected << SeparatorLine;
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
}

void ImportScannerTest::realSpawnableTypesFile()
{
    REQUIRE_FIXTURE("economy/cfgspawnabletypes.xml");
    QStringList expected;
    int headings = 0;
    expectSpawnable(fixtureBytes("cfgspawnabletypes.xml"), expected, headings);
    // More than 50 headings shows that the fixture holds many types with attachments.
    QVERIFY(headings > 50);

    const QStringList lines = fixtureLines("cfgspawnabletypes.xml");
    QCOMPARE(classifyImport(lines), ImportKind::SpawnableTypes);
    QCOMPARE(scan(lines), expected);
}

void ImportScannerTest::realWeaponAttachmentsFile()
{
    REQUIRE_FIXTURE("economy/weapons_attachments.json");
    // The file writes each weapon's keys as name, attachments, bullets,
    // magazines; the attachment list runs on to the object's end, and the
    // last object has no comma after its brace.
    const QJsonDocument doc = QJsonDocument::fromJson(fixtureBytes("weapons_attachments.json"));
    // The weapons come from the weapons array of the top-level object; a document that fails to
    // parse yields an empty array, and the size check above 10 then fails.
    const QJsonArray weapons = doc.object().value("weapons").toArray();
    QVERIFY(weapons.size() > 10);
    QStringList expected;
    for (qsizetype k = 0; k < weapons.size(); ++k) {
        const QJsonObject w = weapons[k].toObject();
        expected << heading(w.value("name").toString());
        // Lists are added only for weapons that have attachments, always in the order attachments,
        // bullets, magazines; a list that is absent converts to an empty array and adds nothing.
        if (w.contains("attachments"))
            for (const char *list : {"attachments", "bullets", "magazines"})
                for (const QJsonValue &v : w.value(list).toArray())
                    expected << v.toString();
        // Every weapon except the last adds a separator, since only the last object closes without
        // a comma.
        if (k + 1 < weapons.size())
            expected << SeparatorLine;
    }

    const QStringList lines = fixtureLines("weapons_attachments.json");
    QCOMPARE(classifyImport(lines), ImportKind::WeaponAttachments);
    QCOMPARE(scan(lines), expected);
}

namespace {

// The outcome of one scan: the kind found, the entries in order, and the ListIndexError text, left
// empty when none was thrown. This lets a piecewise scan and a whole-file scan be compared field
// by field.
struct Scan {
    ImportKind kind = ImportKind::None;
    QStringList entries;
    QString error;
};

// The lines handed over `piece` at a time, read again when the scanner asks.
Scan scanInPieces(const QStringList &lines, qsizetype piece)
{
    // The first scanner classifies as it reads and is given a reset callback that clears the
    // collected entries. A reading feeds pieces until take returns false; if that never happens,
    // finish ends the scan. On false, the entries are cleared and a second scanner, built with the
    // kind now known, reads every line from the start. At most two readings take place.
    Scan out;
    const EntrySink add = [&out](const QString &e) { out.entries << e; };
    ImportScanner first(add, [&out] { out.entries.clear(); });
    ImportScanner *scanner = &first;
    std::unique_ptr<ImportScanner> second;
    try {
        for (int reading = 0; reading < 2; ++reading) {
            bool stopped = false;
            // mid returns a shorter last piece; for example, 7 lines in pieces of 3 arrive as 3, 3
            // and 1.
            for (qsizetype from = 0; from < lines.size() && !stopped; from += piece)
                stopped = !scanner->take(lines.mid(from, piece));
            out.kind = scanner->kind();
            if (!stopped) {
                scanner->finish();
                break;
            }
            out.entries.clear();
            // The second scanner gets the known kind, a default-constructed line callback and the
            // same sink.
            second = std::make_unique<ImportScanner>(out.kind, LineCallback(), add);
            scanner = second.get();
        }
    } catch (const ListIndexError &e) {
        // A ListIndexError from take or finish ends the scan, and its text is kept for comparison
        // with the whole-file error.
        out.error = e.text();
    }
    return out;
}

} // namespace

void ImportScannerTest::piecesScanAsTheWhole_data()
{
    // Every entries row is reused. The expected column is ignored here, because the test compares
    // piecewise scans against the whole-file scan.
    entries_data();
    // Both rows end in ListIndexError, so the piecewise scans must raise the same error text.
    QTest::newRow("type line last")
        << QStringList{"<type name=\"A\">", "<attachments chance=\"1\">", "</type>",
                       "<type name=\"Last\">"}
        << QStringList();
    QTest::newRow("weapon line last")
        << QStringList{"QernikWeapons", "\"name\": \"W1\",", "\"bullets\": [", "},",
                       "\"name\": \"W2\","}
        << QStringList();
    // 40,001 lines, so the comment word arrives after every piece size except 1 << 20 has already
    // delivered earlier pieces.
    QStringList late{"<types>"};
    for (int i = 0; i < 20000; ++i)
        late << QStringLiteral("<type name=\"T%1\">").arg(i) << "</type>";
    QTest::newRow("types: a word after many lines makes it spawnable-types")
        << late + QStringList{"<!-- attachments -->", "</types>"} << QStringList();
    QTest::newRow("types: many lines") << late + QStringList{"</types>"} << QStringList();
    // 10,003 lines, more than the 4097 and 9000 pieces, so the open list spans piece boundaries.
    QStringList longList{"QernikWeapons", "\"name\": \"Long\",", "\"attachments\": ["};
    for (int i = 0; i < 10000; ++i)
        longList << QStringLiteral("\"P%1\",").arg(i);
    QTest::newRow("weapons: a list longer than a piece")
        << longList + QStringList{"],", "},", "\"name\": \"Next\",", "\"bullets\": [", "]", "}"}
        << QStringList();
    QTest::newRow("weapons: an open list to the end")
        << longList + QStringList{"\"name\": \"Last\","} << QStringList();
    // Real fixtures are added only when present, so the data set still runs without them.
    for (const char *name : {"types.xml", "cfgspawnabletypes.xml", "weapons_attachments.json"})
        if (QFileInfo::exists(QStringLiteral(ZOK_FIXTURES "/economy/") + name))
            QTest::newRow(name) << fixtureLines(name) << QStringList();
}

// Fed a piece at a time, the scanner finds the kind, the entries and the
// error that classifyImport and scanImport find in the whole file.
void ImportScannerTest::piecesScanAsTheWhole()
{
    QFETCH(QStringList, lines);
    // The whole-file scan is the reference; any error it throws is caught and kept as text.
    Scan whole;
    whole.kind = classifyImport(lines);
    try {
        scanImport(lines, whole.kind, [](qsizetype) {},
                   [&whole](const QString &e) { whole.entries << e; });
    } catch (const ListIndexError &e) {
        whole.error = e.text();
    }
    // Piece sizes range from single lines up to 1 << 20, which is 1,048,576 and more than any
    // hand-built row holds, so that size delivers the whole list as one piece.
    for (const qsizetype piece : {1, 2, 3, 4097, 9000, 1 << 20}) {
        const Scan pieces = scanInPieces(lines, piece);
        QCOMPARE(pieces.kind, whole.kind);
        QCOMPARE(pieces.error, whole.error);
        QCOMPARE(pieces.entries, whole.entries);
    }
}

// Runs with a core application only, since this test creates no widgets.
QTEST_GUILESS_MAIN(ImportScannerTest)
#include "tst_import_scanner.moc"
