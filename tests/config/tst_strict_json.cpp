// The strict JSON reader against cases of the kinds a JSON parser test
// suite sorts them into (arrays, numbers, objects, strings, structure):
// what RFC 8259 accepts is accepted, what it rejects is rejected with the
// place named, and a key written twice is told apart from broken syntax.
#include "config/fidelity.h"
#include "config/strict_json.h"

#include <QtTest>

using namespace zok;

// Each _data function fills a table whose rows the matching test function runs once each, reading
// the columns by name with QFETCH.
class StrictJsonTest : public QObject {
    Q_OBJECT
private slots:
    void accepted_data();
    void accepted();
    void rejected_data();
    void rejected();
    void keyWrittenTwice_data();
    void keyWrittenTwice();
    void readInPieces();
};

void StrictJsonTest::accepted_data()
{
    // One column holds the JSON text, which must scan without any error.
    QTest::addColumn<QString>("text");
    // arrays
    QTest::newRow("array empty") << "[]";
    QTest::newRow("array of arrays") << "[[], [[]], [1, [2]]]";
    QTest::newRow("array with blanks around") << " \t\r\n[ 1 ,\t2 ]\n";
    QTest::newRow("array mixed") << "[null, true, false, \"a\", 0, {}]";
    // numbers
    QTest::newRow("number zero") << "[0]";
    QTest::newRow("number negative zero") << "[-0]";
    QTest::newRow("number fraction") << "[0.5]";
    QTest::newRow("number exponent") << "[1e5]";
    QTest::newRow("number capital exponent with sign") << "[1E+2, 1e-2]";
    QTest::newRow("number fraction and exponent") << "[-12.25e10]";
    // A 20-digit integer, beyond 64-bit range, is accepted because JSON's grammar sets no limit on
    // a number's size.
    QTest::newRow("number long") << "[12345678901234567890]";
    // objects
    QTest::newRow("object empty") << "{}";
    QTest::newRow("object nested") << "{\"a\": {\"b\": [1]}}";
    // An empty string is a valid key.
    QTest::newRow("object empty key") << "{\"\": 1}";
    // Equal keys in separate objects do not count as a key written twice.
    QTest::newRow("object same key in two objects") << "[{\"a\": 1}, {\"a\": 2}]";
    // Keys compare case-sensitively, so a and A are two keys.
    QTest::newRow("object keys differing in case") << "{\"a\": 1, \"A\": 2}";
    // strings
    QTest::newRow("string every escape") << "[\"\\\" \\\\ \\/ \\b \\f \\n \\r \\t\"]";
    // The text ends with a high and a low surrogate escape in sequence, forming one pair.
    QTest::newRow("string unicode escape") << "[\"\\u0041\\u00e9\\uD83D\\uDE00\"]";
    QTest::newRow("string escaped NUL") << "[\"\\u0000\"]";
    QTest::newRow("string non-ASCII") << QString::fromUtf8("[\"\xC3\xA9\xE2\x82\xAC\"]");
    // DEL lies above the U+0000 to U+001F range that RFC 8259 forbids raw inside strings, so it
    // may appear unescaped.
    QTest::newRow("string DEL raw") << "[\"\x7F\"]";
    // structure
    QTest::newRow("structure lone number") << "42";
    QTest::newRow("structure lone string") << "\"x\"";
    QTest::newRow("structure literals") << "[true,false,null]";
}

void StrictJsonTest::accepted()
{
    QFETCH(QString, text);
    StrictJsonScanner scanner(text);
    // QVERIFY2 prints the scanner's error text if a case fails unexpectedly.
    QVERIFY2(scanner.scanDocument(), qPrintable(scanner.error()));
}

void StrictJsonTest::rejected_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    // Columns count from 1 and name the character where the problem was found. For an unexpected
    // end, the column is one past the last character: "[1" has length 2 and reports 3.
    QTest::addColumn<int>("column");
    // arrays
    QTest::newRow("array trailing comma") << "[1,]" << "']' where a value belongs" << 4;
    QTest::newRow("array leading comma") << "[,1]" << "',' where a value belongs" << 2;
    QTest::newRow("array not closed") << "[1" << "the text ends inside an array" << 3;
    QTest::newRow("array missing comma") << "[1 2]" << "'2' where ',' or ']' belongs" << 4;
    QTest::newRow("array closed by brace") << "[1}" << "'}' where ',' or ']' belongs" << 3;
    // numbers
    QTest::newRow("number point at end") << "[1.]" << "a number without digits after its point" << 4;
    QTest::newRow("number point first") << "[.5]" << "a number without digits before its point" << 2;
    QTest::newRow("number point before exponent") << "[1.e5]" << "a number without digits after its point" << 4;
    QTest::newRow("number leading zero") << "[01]" << "a number with a leading zero" << 3;
    QTest::newRow("number plus sign") << "[+1]" << "'+' where a value belongs" << 2;
    QTest::newRow("number minus alone") << "[-]" << "a number without digits before its point" << 3;
    QTest::newRow("number empty exponent") << "[1e]" << "a number without digits in its exponent" << 4;
    // 0 is a complete number, so the x is read as whatever follows a value in an array.
    QTest::newRow("number hexadecimal") << "[0x1]" << "'x' where ',' or ']' belongs" << 3;
    QTest::newRow("number infinity") << "[Infinity]" << "'I' where a value belongs" << 2;
    QTest::newRow("number NaN") << "[NaN]" << "'N' where a value belongs" << 2;
    // objects
    QTest::newRow("object trailing comma") << "{\"a\":1,}" << "'}' where a string belongs" << 8;
    QTest::newRow("object bare key") << "{a:1}" << "'a' where a string belongs" << 2;
    QTest::newRow("object single-quoted key") << "{'a':1}" << "''' where a string belongs" << 2;
    QTest::newRow("object missing colon") << "{\"a\" 1}" << "'1' where ':' belongs" << 6;
    QTest::newRow("object missing value") << "{\"a\":}" << "'}' where a value belongs" << 6;
    QTest::newRow("object not closed") << "{\"a\":1" << "the text ends inside an object" << 7;
    // strings
    QTest::newRow("string hex escape") << "[\"\\x41\"]" << "an invalid escape \\x inside a string" << 4;
    QTest::newRow("string escaped apostrophe") << "[\"\\'\"]" << "an invalid escape \\' inside a string" << 4;
    // Raw control characters are named by code point; here the tab is at column 4, after the
    // string's a.
    QTest::newRow("string raw TAB") << "[\"a\tb\"]" << "a control character (U+0009) inside a string" << 4;
    QTest::newRow("string raw line break") << "[\"a\nb\"]" << "a control character (U+000A) inside a string" << 4;
    QTest::newRow("string raw NUL") << QStringLiteral("[\"a") + QChar(0) + QStringLiteral("b\"]")
                                    << "a control character (U+0000) inside a string" << 4;
    // Here the control character is the first one in the string, at column 3.
    QTest::newRow("string raw escape character") << "[\"\x1B\"]" << "a control character (U+001B) inside a string" << 3;
    QTest::newRow("string short unicode escape") << "[\"\\u12\"]" << "an escape \\u without four hexadecimal digits" << 7;
    QTest::newRow("string single quotes") << "['a']" << "''' where a value belongs" << 2;
    QTest::newRow("string not closed") << "[\"abc" << "a string is not closed" << 6;
    // structure
    QTest::newRow("structure empty") << "" << "the text ends where a value belongs" << 1;
    QTest::newRow("structure blanks only") << " \n " << "the text ends where a value belongs" << 2;
    QTest::newRow("structure two values") << "{} {}" << "'{' after the end of the JSON text" << 4;
    // Comments are not JSON, so the '/' after the first complete value is reported as trailing
    // text.
    QTest::newRow("structure comment") << "{} // note" << "'/' after the end of the JSON text" << 4;
    QTest::newRow("structure capital literal") << "[True]" << "'T' where a value belongs" << 2;
    QTest::newRow("structure cut literal") << "[nul]" << "an unknown word where a value belongs" << 5;
    // A form feed is not one of the four blanks JSON allows between tokens (space, tab, line feed,
    // carriage return), so the message names its code point.
    QTest::newRow("structure form feed blank") << "[\f1]" << "U+000C where a value belongs" << 2;
    // A U+FEFF character at the start of the text is treated as an unexpected character, not
    // skipped.
    QTest::newRow("structure byte-order mark inside") << QString(QChar(0xFEFF)) + "{}"
                                                      << QStringLiteral("'") + QChar(0xFEFF) + "' where a value belongs" << 1;
    // The error is reported at column 514, just past the 513th bracket, the first one to take
    // nesting over 512.
    QTest::newRow("structure nested too deep") << QString(600, QLatin1Char('[')) + QString(600, QLatin1Char(']'))
                                               << "values nested more than 512 deep" << 514;
}

void StrictJsonTest::rejected()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    QFETCH(int, column);
    StrictJsonScanner scanner(text);
    QVERIFY(!scanner.scanDocument());
    QCOMPARE(scanner.error(), error);
    QCOMPARE(scanner.errorColumn(), column);
    // A syntax error must never be reported as a duplicate key; this flag tells the two failures
    // apart.
    QVERIFY(!scanner.duplicateKey());
    // What Qt's parser lets through, the config check refuses all the same.
    QString why;
    // Each case is wrapped as the value of key a and run through parseConfigJson as well, where a
    // null result means refused and why receives the reason.
    QVERIFY(parseConfigJson(QStringLiteral("{\"a\": %1}").arg(text), &why).isNull());
}

void StrictJsonTest::keyWrittenTwice_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    QTest::newRow("top level") << "{\"zok_UseConfig\": 1, \"zok_UseConfig\": 0}"
                               << "the key \"zok_UseConfig\" is written twice";
    QTest::newRow("kit array") << "{\"kits\": [], \"other\": 1, \"kits\": []}"
                               << "the key \"kits\" is written twice";
    QTest::newRow("in a kit") << "{\"kits\": [{\"zok_Type\": \"a\"}, {\"zok_Type\": \"a\", \"zok_Type\": \"b\"}]}"
                              << "the key \"zok_Type\" is written twice in kit 1";
    QTest::newRow("deeper") << "{\"s\": {\"t\": [{\"u\": 1, \"u\": 1}]}}"
                            << "the key \"u\" is written twice in s > t > 0";
}

void StrictJsonTest::keyWrittenTwice()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    StrictJsonScanner scanner(text);
    // This names the top-level array whose elements are reported as kits in duplicate-key errors.
    scanner.setKitArray(QStringLiteral("kits"));
    QVERIFY(!scanner.scanDocument());
    QCOMPARE(scanner.error(), error);
    // The failure here must be flagged as a duplicate key, unlike every case in rejected.
    QVERIFY(scanner.duplicateKey());
}

// A text handed over a few characters at a time reads as the whole text
// does, with the same place named for a problem.
void StrictJsonTest::readInPieces()
{
    const QString text = QStringLiteral("{\n  \"a\": [1, 2.5e3, \"x\\u0041\"],\n  \"b\": 1.\n}");
    StrictJsonScanner whole(text);
    QVERIFY(!whole.scanDocument());
    for (int size : {1, 2, 3, 7}) {
        qsizetype at = 0;
        // The callback hands over up to size characters per call and returns false once no text is
        // left.
        StrictJsonScanner pieces([&](QString *piece) {
            if (at >= text.size())
                return false;
            *piece = text.mid(at, size);
            at += size;
            return true;
        });
        QVERIFY(!pieces.scanDocument());
        QCOMPARE(pieces.error(), whole.error());
        QCOMPARE(pieces.errorLine(), 3);
        QCOMPARE(pieces.errorColumn(), whole.errorColumn());
    }
}

QTEST_MAIN(StrictJsonTest)
#include "tst_strict_json.moc"
