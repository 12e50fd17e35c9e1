/*
 * Checks that the quick byte scanner for economy type files gives exactly what the XML reader
 * gives, or declines and leaves the file to the reader. A result here is the type names, the row
 * count per type, the rows and the fault. Every check goes through disagreement, which runs
 * cutTypesByXmlReader, cutTypesByScanner and cutTypes on the same bytes and compares their results
 * field by field with sameCut. A table of hand-written files fixes which markup the scanner must
 * take and which it must decline. A seeded run of random byte changes looks for any file where a
 * scanner result differs from the reader's, and every file of the mission fixture must be scanned.
 */
#include "economy/listing_lines.h"
#include "economy/type_cut.h"
#include "fixtures.h"

#include <QDirIterator>
#include <QRandomGenerator>
#include <QtTest>

using namespace zok;

namespace {

// Fixture folder whose XML files must all be taken by the scanner; REQUIRE_FIXTURE checks for it
// before it is walked.
const QString kMission = QStringLiteral("missions/livonia-fallen-refuge");
// Declaration line put ahead of most table files by types(); rows that test a missing or different
// declaration build their bytes without it.
const QByteArray kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n";

// Wraps type elements in a types root after kDecl, so a row writes only what differs. For example,
// types("<type name=\"A\"/>") gives the declaration, then <types> and a newline, the element as
// written, and </types> with a newline.
QByteArray types(const QByteArray &inner)
{
    return kDecl + "<types>\n" + inner + "</types>\n";
}

// One line with every field that sameCut compares, so a failure shows both cuts side by side. Row
// counts are joined with commas and the names and rows with bars, as in "names A|B | counts 3,1 |
// rows ... | fault ".
QString describe(const TypeCut &cut)
{
    return QStringLiteral("names %1 | counts %2 | rows %3 | fault %4")
        .arg(cut.typeNames.join('|'))
        .arg([&] {
            QStringList n;
            for (int c : cut.rowCounts)
                n << QString::number(c);
            return n.join(',');
        }())
        .arg(cut.rows.join('|'), cut.fault);
}

// Equality over all four fields, so a scanner result counts as agreeing only when even its fault
// text matches the reader's.
bool sameCut(const TypeCut &a, const TypeCut &b)
{
    return a.typeNames == b.typeNames && a.rowCounts == b.rowCounts && a.rows == b.rows
        && a.fault == b.fault;
}

// The scanner either leaves the file to the reader or cuts exactly what
// the reader cuts from it, from a file the reader reads to its end.
QString disagreement(const QByteArray &bytes, EconomyFileKind kind)
{
    // The reader is the reference: its result is taken for any bytes, including its faults.
    const TypeCut byReader = cutTypesByXmlReader(bytes, kind);
    const std::optional<TypeCut> byScanner = cutTypesByScanner(bytes, kind);
    // An empty optional means the scanner declined, which is allowed for any file; only a result
    // it does give must match.
    if (byScanner && !sameCut(*byScanner, byReader))
        return QStringLiteral("scanner: %1\nreader:  %2").arg(describe(*byScanner), describe(byReader));
    // cutTypes is the call the rest of the program uses. It must match the reader whichever path
    // it takes, so choosing the wrong path also shows here.
    if (!sameCut(cutTypes(bytes, kind), byReader))
        return QStringLiteral("the cut differs from the reader's");
    // An empty string means agreement; callers test isEmpty and print the text otherwise.
    return QString();
}

} // namespace

// Qt Test slots: a data-driven table of files, a seeded run of changed bytes, and a walk over the
// mission fixture.
class TypeCutTest : public QObject {
    Q_OBJECT
private slots:
    void scannerCutsAsTheReader_data();
    void scannerCutsAsTheReader();
    void changedBytesNeverSplitThem();
    void realMissionFilesAreScanned();
};

void TypeCutTest::scannerCutsAsTheReader_data()
{
    QTest::addColumn<QByteArray>("file");
    // Selects EconomyFileKind::SpawnableTypes instead of Types for both cuts of the row.
    QTest::addColumn<bool>("spawnable");
    QTest::addColumn<bool>("scanned");       // false: left to the reader
    QTest::addColumn<QStringList>("names");  // what both give

    // One type with a child element and a self-closed element whose attributes use both quote
    // styles; several rows reuse it.
    const QByteArray body = "<type name=\"A\">\n<nominal>1</nominal>\n<flags x=\"1\" y='2'/>\n</type>\n";
    QTest::newRow("plain") << types(body) << false << true << QStringList{"A"};
    // The byte-order mark goes first, and every LF becomes CR LF after the file is built. The
    // scanner must therefore pass both the mark and the CR LF line endings.
    QByteArray crlf = "\xEF\xBB\xBF" + types(body + "<type name=\"B\"/>\n");
    crlf.replace("\n", "\r\n");
    QTest::newRow("byte-order mark, CR LF") << crlf << false << true << QStringList{"A", "B"};
    QTest::newRow("no declaration") << QByteArray("<types><type name=\"A\"/></types>") << false << true
                                    << QStringList{"A"};
    QTest::newRow("declaration in single quotes, no encoding")
        << QByteArray("<?xml version='1.0'?><types><type name=\"A\"/></types>") << false << true
        << QStringList{"A"};
    // Whitespace before the declaration is still scanned, while the row near the end with no
    // declaration expects a leading newline to be declined.
    QTest::newRow("blank lines before the declaration")
        << QByteArray("\r\n\n  " + types(body)) << false << true << QStringList{"A"};
    // Types inside comments, one of them spread over several lines and another holding <, & and
    // ]]>, must not be cut; only A counts.
    QTest::newRow("comments, one holding types")
        << types("<!-- <type name=\"Gone\"></type> -->\n" + body
                 + "<!--\n<type name=\"Gone2\">\n</type>\n- a dash -->\n<!-- <b> & ]]> -->\n")
        << false << true << QStringList{"A"};
    QTest::newRow("comment before and after the root")
        << QByteArray(kDecl + "<!-- head -->\n<types><type name=\"A\"/></types>\n<!-- tail -->\n")
        << false << true << QStringList{"A"};
    // The CDATA text holds a type element and a "]] >" that does not end the section. Neither one
    // closes the type early or adds a name.
    QTest::newRow("CDATA holding a type")
        << types("<type name=\"A\"><![CDATA[<type name=\"X\"/> & ]] >]]></type>\n") << false << true
        << QStringList{"A"};
    QTest::newRow("processing instructions")
        << QByteArray(kDecl + "<?editor keep?>\n<types><?pi <type name=\"X\"/>?><type name=\"A\"/></types>")
        << false << true << QStringList{"A"};
    // The five predefined entities are resolved inside names, and the scanner still takes the
    // file.
    QTest::newRow("predefined entities in a name")
        << types("<type name=\"Fish&amp;Chips &lt;1&gt; &quot;q&quot; &apos;s\"/>\n") << false << true
        << QStringList{"Fish&Chips <1> \"q\" 's"};
    // Character references in text and in other attributes keep the file on the scanner, but one
    // inside a name, as in the next row, sends it to the reader, which gives ABC.
    QTest::newRow("character references outside names")
        << types("<type name=\"A\"><nominal>&#65;&#x42;&#x1F600;</nominal><f v=\"&#9;\"/></type>\n")
        << false << true << QStringList{"A"};
    QTest::newRow("character reference in a name")
        << types("<type name=\"A&#66;&#x43;\"/>\n") << false << false << QStringList{"ABC"};
    // The reader turns the tab and the CR LF inside the value into spaces, giving "A B C"; the
    // scanner declines this file.
    QTest::newRow("tab and line break in a name")
        << types("<type name=\"A\tB\r\nC\"/>\n") << false << false << QStringList{"A B C"};
    QTest::newRow("spacing in tags")
        << types("<type\n   name = \"A\"\t>\n</type >\n<type name=\"B\"\n/>\n") << false << true
        << QStringList{"A", "B"};
    // A >, and the other kind of quote, inside a quoted value, and a bare > in text, must not end
    // a tag.
    QTest::newRow("> and quotes in values and text")
        << types("<type name=\"a>b'c\"><x v='\"'>1 > 0</x></type>\n") << false << true
        << QStringList{"a>b'c"};
    QTest::newRow("UTF-8 names")
        << types("<type name=\"K\xC3\xA4" "fer\"/><type name=\"\xE6\x97\xA5\xE6\x9C\xAC\"/>"
                 "<type name=\"\xF0\x9F\x98\x80\"/>\n")
        << false << true
        << QStringList{QString::fromUtf8("K\xC3\xA4" "fer"), QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC"),
                       QString::fromUtf8("\xF0\x9F\x98\x80")};
    // Only a named type directly under the root is cut. The empty name, the type without a name,
    // the nested Inner and the other element add nothing, so the result is A alone.
    QTest::newRow("empty, nameless and nested types")
        << types("<type name=\"\"/><type><nominal/></type><type name=\"A\"><type name=\"Inner\"/></type>"
                 "<other name=\"O\"/>\n")
        << false << true << QStringList{"A"};
    // Items appear in attachments and in cargo, in either order. The names are still only the
    // three types, and the commented-out Old type is skipped.
    QTest::newRow("spawnable: attachments first, cargo, items")
        << QByteArray(kDecl + "<spawnabletypes>\n<type name=\"Rifle\">\n<attachments chance=\"1\">\n"
                              "<item name=\"Scope\" chance=\"0.5\"/>\n<item name=\"A&amp;B\"/>\n"
                              "</attachments>\n<cargo><item name=\"Mag\"/></cargo>\n</type>\n"
                              "<type name=\"Box\"><cargo><item name=\"Nail\"/></cargo>"
                              "<attachments><item name=\"Lid\"/></attachments></type>\n"
                              "<type name=\"Bare\"/>\n"
                              "<!-- <type name=\"Old\"><attachments><item name=\"X\"/></attachments></type> -->\n"
                              "</spawnabletypes>\n")
        << true << true << QStringList{"Rifle", "Box", "Bare"};

    // Left to the reader: it knows the rule, or names the fault.
    QTest::newRow("undeclared entity") << types("<type name=\"A\"/><type name=\"&nbsp;\"/>\n") << false
                                       << false << QStringList{"A"};
    QTest::newRow("entity of a DTD")
        << QByteArray("<!DOCTYPE types [<!ENTITY e \"E\">]>\n<types><type name=\"&e;\"/></types>\n")
        << false << false << QStringList{"E"};
    QTest::newRow("Latin-1 declared")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><types><type name=\"Caf\xE9\"/></types>")
        << false << false << QStringList{QString::fromUtf8("Caf\xC3\xA9")};
    // The length is given explicitly because the UTF-16 bytes hold zeros; neither cut finds a
    // name.
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFE<\0t\0/\0>\0", 10) << false << false << QStringList{};
    QTest::newRow("namespace prefix")
        << types("<x:type xmlns:x=\"urn:x\" name=\"X\"/><type name=\"A\"/>\n") << false << false
        << QStringList{"X", "A"};
    // Names read before a fault are kept. Here the fault is inside the only type, so none remain,
    // while the mismatched-tag row below keeps A and B.
    QTest::newRow("attributes run together") << types("<type name=\"A\"x=\"1\"/>\n") << false << false
                                             << QStringList{};
    QTest::newRow("attribute written twice") << types("<type name=\"A\" name=\"B\"/>\n") << false << false
                                             << QStringList{};
    QTest::newRow("mismatched tag")
        << types("<type name=\"A\"></type>\n<type name=\"B\">\n</typo>\n<type name=\"C\"/>\n") << false
        << false << QStringList{"A", "B"};
    // The file ends inside a start tag: A, read before that point, is kept and B is dropped.
    QTest::newRow("cut short") << QByteArray("<types>\n<type name=\"A\"/>\n<type name=\"B\"") << false
                               << false << QStringList{"A"};
    QTest::newRow("comment not closed") << types("<type name=\"A\"/><!-- <type name=\"B\"/>") << false
                                        << false << QStringList{"A"};
    QTest::newRow("-- inside a comment") << types("<type name=\"A\"/><!-- a -- b --><type name=\"B\"/>")
                                         << false << false << QStringList{"A"};
    QTest::newRow("second root") << QByteArray("<types><type name=\"A\"/></types><types/>") << false
                                 << false << QStringList{"A"};
    QTest::newRow("text after the root") << QByteArray("<types><type name=\"A\"/></types>x") << false
                                         << false << QStringList{"A"};
    QTest::newRow("CDATA outside the root")
        << QByteArray("<![CDATA[x]]><types><type name=\"A\"/></types>") << false << false << QStringList{};
    QTest::newRow("]]> in text") << types("<type name=\"A\">]]></type><type name=\"B\"/>\n") << false
                                 << false << QStringList{"A"};
    QTest::newRow("control character") << types("<type name=\"A\"/><type name=\"B\x01\"/>\n") << false
                                       << false << QStringList{"A"};
    // Invalid UTF-8 gives no names even though A comes before the broken byte, unlike the
    // control-character row above, which keeps A.
    QTest::newRow("invalid UTF-8") << types("<type name=\"A\"/><type name=\"B\xC3\"/>\n") << false
                                   << false << QStringList{};
    QTest::newRow("< in a value") << types("<type name=\"A<\"/>\n") << false << false << QStringList{};
    QTest::newRow("blank before the root without declaration")
        << QByteArray("\n<types><type name=\"A\"/></types>") << false << false << QStringList{"A"};
    // An empty file is declined by the scanner and gives no names.
    QTest::newRow("empty file") << QByteArray() << false << false << QStringList{};
}

// Runs one table row: both cuts must agree, the scanner must take or decline the file as the row
// says, and the names come from cutTypes.
void TypeCutTest::scannerCutsAsTheReader()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, spawnable);
    QFETCH(bool, scanned);
    QFETCH(QStringList, names);
    const EconomyFileKind kind = spawnable ? EconomyFileKind::SpawnableTypes : EconomyFileKind::Types;
    const QString differs = disagreement(file, kind);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
    // Agreement alone would also pass if the scanner declined every file, so whether it took this
    // one is checked separately.
    QCOMPARE(cutTypesByScanner(file, kind).has_value(), scanned);
    const TypeCut cut = cutTypes(file, kind);
    QCOMPARE(cut.typeNames, names);
    // A file the scanner takes must be well formed, so its cut carries no fault.
    if (scanned)
        QVERIFY2(cut.fault.isEmpty(), qPrintable(cut.fault));
}

void TypeCutTest::changedBytesNeverSplitThem()
{
    // A small file of every kind of markup, changed a few bytes at a time in
    // many ways: wherever the scanner takes the result, it cuts what the
    // reader cuts.
    const QByteArray sample =
        kDecl
        + "<?pi x?>\n<!-- c -->\n<spawnabletypes>\n\t<type name=\"Ri&amp;fle\">\n"
          "\t\t<attachments chance=\"1.00\">\n\t\t\t<item name=\"Sc\xC3\xB6pe\" chance='0.5' />\n"
          "\t\t</attachments>\n\t\t<!-- <type name=\"No\"/> -->\n\t\t<cargo><![CDATA[<type name=\"C\"/>]]>"
          "<item name=\"Mag\"/></cargo>\n\t</type>\n\t<type name=\"Box\"><n>&#65;</n></type>\n"
          "</spawnabletypes>\n";
    // Fragments chosen to open, close or break markup. They include delimiters, whitespace,
    // comment and CDATA openers and closers, entity starts, a lone UTF-8 lead byte and a
    // continuation byte, a control byte, a colon and the element names.
    const QByteArray pieces[] = {"<", ">", "/", "&", ";", "\"", "'", "=", "-", "!", "?", "[", "]",
                                 " ", "\n", "\t", "\r", "<!--", "-->", "]]>", "<![CDATA[", "&amp;",
                                 "&#", "x", "\xC3", "\xA9", "\x01", ":", "name", "type", "item"};
    // A fixed seed makes every run change the same bytes, so a failure can be repeated.
    QRandomGenerator random(20261213);
    int scanned = 0;
    for (int round = 0; round < 4000; ++round) {
        QByteArray bytes = sample;
        const int changes = 1 + random.bounded(3);
        for (int c = 0; c < changes; ++c) {
            // at can equal the size, so an insertion can also land at the very end.
            const int at = random.bounded(int(bytes.size()) + 1);
            switch (random.bounded(3)) {
            case 0:
                // Removes one to four bytes from at.
                bytes.remove(at, 1 + random.bounded(4));
                break;
            case 1:
                bytes.insert(at, pieces[random.bounded(int(std::size(pieces)))]);
                break;
            default:
                // Copies up to eleven bytes from a random spot in the file itself, which can
                // duplicate half a tag, a comment opener or half of a UTF-8 character.
                bytes.insert(at, bytes.mid(random.bounded(int(bytes.size())), random.bounded(12)));
            }
        }
        // The sample is a spawnable file, and the Types kind must agree on it as well.
        for (const EconomyFileKind kind : {EconomyFileKind::Types, EconomyFileKind::SpawnableTypes}) {
            const QString differs = disagreement(bytes, kind);
            if (!differs.isEmpty())
                QFAIL(qPrintable(QStringLiteral("%1\nfile: %2")
                                     .arg(differs, QString::fromLatin1(bytes.toPercentEncoding(" <>/=\"'!?-[]\n")))));
        }
        // Counts only the Types kind. The check below needs more than 400 of the 4000 rounds
        // scanned, so a scanner that declines nearly everything fails.
        scanned += cutTypesByScanner(bytes, EconomyFileKind::Types).has_value();
    }
    // Changes that keep the file well formed stay on the quick path.
    QVERIFY2(scanned > 400, qPrintable(QString::number(scanned)));
}

// Each XML file of the mission fixture must agree with the reader and be taken by the scanner.
void TypeCutTest::realMissionFilesAreScanned()
{
    REQUIRE_FIXTURE(kMission);
    QDirIterator it(fixturePath(kMission), {"*.xml"}, QDir::Files, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        // cfgeconomycore.xml is left out of both checks.
        if (path.endsWith("cfgeconomycore.xml"))
            continue;
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The kind comes from the path alone, so any file with spawnable anywhere in its path, a
        // folder name included, is read as spawnable types.
        const EconomyFileKind kind = path.contains("spawnable") ? EconomyFileKind::SpawnableTypes
                                                                : EconomyFileKind::Types;
        const QString differs = disagreement(bytes, kind);
        QVERIFY2(differs.isEmpty(), qPrintable(path + ": " + differs));
        QVERIFY2(cutTypesByScanner(bytes, kind).has_value(), qPrintable(path + " left to the reader"));
        ++files;
    }
    // At least 21 files must be seen, so a wrong fixture path or filter that matches little cannot
    // pass by checking nothing.
    QVERIFY(files > 20);
}

// GUI-less main, since the cuts need no widgets.
QTEST_GUILESS_MAIN(TypeCutTest)
#include "tst_type_cut.moc"
