/*
 * Tests the line list that loads a text file into lines and turns them back into bytes, along with
 * the helpers beside it. Those helpers cover extracting text between markers, substring checks,
 * error texts, file writing that keeps the old bytes on failure, paths resolved against the
 * working directory, and the full-stop rule. Loading splits on any mix of CR and LF and remembers
 * the encoding from a leading mark. toBytes ends every line with CRLF in that remembered encoding,
 * and writeFileBytes puts the bytes on disk. Each test that touches files first builds a WorkDir,
 * against which relative paths are resolved.
 */
#include "config/disk_write.h"
#include "config/errors.h"
#include "config/textlines.h"
#include "workdir.h"

#include <QDir>
#include <QtTest>

using namespace zok;

// Registers TextEncoding with Qt's meta-type system so it can be a column type in the data tables
// and be fetched with QFETCH.
Q_DECLARE_METATYPE(zok::TextEncoding)

class TextLinesTest : public QObject {
    Q_OBJECT
private slots:
    void loadSplitsLineBreaks_data();
    void loadSplitsLineBreaks();
    void loadRecognisesMarks_data();
    void loadRecognisesMarks();
    void saveWritesCrLfInRememberedEncoding_data();
    void saveWritesCrLfInRememberedEncoding();
    void bytesThatAreNotUtf8SurviveARoundTrip();
    void linesEncodeAsTheWholeText_data();
    void linesEncodeAsTheWholeText();
    void extractBetween_data();
    void extractBetween();
    void containsNeedsBothTexts();
    void errorTexts();
    void failedSaveLeavesOldBytes_data();
    void failedSaveLeavesOldBytes();
    void pathsFollowTheWorkingDirectory();
    void fullStopRule_data();
    void fullStopRule();
};

void TextLinesTest::loadSplitsLineBreaks_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty file") << QByteArray() << QStringList();
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("LF only") << QByteArray("a\nb\n") << QStringList{"a", "b"};
    QTest::newRow("CR only") << QByteArray("a\rb\r") << QStringList{"a", "b"};
    // LF followed by CR is two breaks, not one; only CR followed by LF pairs up, which is also why
    // CR CR LF gives an empty middle line.
    QTest::newRow("LF CR ends a line, then an empty one")
        << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    // A last line without a break is still a line, and a trailing break adds no empty line.
    QTest::newRow("no break after last line") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    // A lone CRLF is one empty line, while an empty file has no lines at all.
    QTest::newRow("lone break") << QByteArray("\r\n") << QStringList{""};
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << QStringList{"a", "", "b"};
    // Leading and trailing blanks survive; only the break characters are removed.
    QTest::newRow("blanks kept") << QByteArray("  a \t\r\n\r\n") << QStringList{"  a \t", ""};
}

void TextLinesTest::loadSplitsLineBreaks()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    WorkDir dir;
    dir.write("f.txt", bytes);
    LineList list;
    // The stale line checks that load replaces the list's contents rather than appending to them.
    list.add("stale");
    list.load("f.txt");
    QCOMPARE(list.lines(), lines);
    QCOMPARE(list.count(), lines.size());
}

void TextLinesTest::loadRecognisesMarks_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<zok::TextEncoding>("encoding");
    // The text holds a non-ASCII letter, so each encoding gives different bytes and a wrong guess
    // would change the first line.
    const QString text = QStringLiteral("\"zok_Tier\": \"gr\u00FCn\",\r\nx\r\n");
    // Without a mark, the encoding reports Ansi, yet the line checks below still expect the UTF-8
    // letter to read correctly.
    QTest::newRow("no mark") << text.toUtf8() << TextEncoding::Ansi;
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << TextEncoding::Utf8;
    QStringEncoder le(QStringConverter::Utf16LE);
    QStringEncoder be(QStringConverter::Utf16BE);
    QTest::newRow("UTF-16 LE mark") << QByteArray("\xFF\xFE") + QByteArray(le.encode(text))
                                    << TextEncoding::Utf16LE;
    QTest::newRow("UTF-16 BE mark") << QByteArray("\xFE\xFF") + QByteArray(be.encode(text))
                                    << TextEncoding::Utf16BE;
    // One byte that begins a mark is too short to be one, so the file reads as Ansi, and the size
    // check below skips the line checks for it.
    QTest::newRow("shorter than a mark") << QByteArray("\xEF") << TextEncoding::Ansi;
}

void TextLinesTest::loadRecognisesMarks()
{
    QFETCH(QByteArray, bytes);
    QFETCH(zok::TextEncoding, encoding);
    WorkDir dir;
    dir.write("f.txt", bytes);
    LineList list;
    list.load("f.txt");
    QCOMPARE(list.encoding(), encoding);
    if (bytes.size() > 1) {
        // The mark is not part of the first line, so a marker there is found.
        QCOMPARE(list.lines(), (QStringList{QStringLiteral("\"zok_Tier\": \"gr\u00FCn\","), "x"}));
        QCOMPARE(ExtractBetween(list.line(0), "\"zok_Tier\": \"", "\""), QStringLiteral("gr\u00FCn"));
        // Saved back in the encoding it was read with, mark included.
        zok::writeFileBytes("g.txt", list.toBytes());
        QCOMPARE(dir.read("g.txt"), bytes);
    }
}

void TextLinesTest::saveWritesCrLfInRememberedEncoding_data()
{
    QTest::addColumn<zok::TextEncoding>("encoding");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("bytes");
    // Never loaded, TextEncoding::None writes plain bytes with no mark, each line ended by CR LF.
    QTest::newRow("three lines, never loaded")
        << TextEncoding::None << QStringList{"a", "b", "c"}
        << QByteArray("\x61\x0D\x0A\x62\x0D\x0A\x63\x0D\x0A");
    QTest::newRow("empty list") << TextEncoding::None << QStringList() << QByteArray();
    // An empty list still gets the UTF-8 mark, so a file loaded with one and then emptied keeps
    // it.
    QTest::newRow("empty list keeps its mark") << TextEncoding::Utf8 << QStringList()
                                               << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("UTF-8 with mark") << TextEncoding::Utf8 << QStringList{"a"}
                                     << QByteArray("\xEF\xBB\xBF" "a\r\n");
    // The UTF-16 rows pass an explicit length of 8 because their literals hold zero bytes that
    // would otherwise end the string.
    QTest::newRow("UTF-16 LE") << TextEncoding::Utf16LE << QStringList{"a"}
                               << QByteArray("\xFF\xFE" "a\0\r\0\n\0", 8);
    QTest::newRow("UTF-16 BE") << TextEncoding::Utf16BE << QStringList{"a"}
                               << QByteArray("\xFE\xFF" "\0a\0\r\0\n", 8);
    // Ansi without a mark writes non-ASCII text as UTF-8, not as a single-byte code page.
    QTest::newRow("non-ASCII without mark is UTF-8")
        << TextEncoding::Ansi << QStringList{QStringLiteral("\u20AC")}
        << QByteArray("\xE2\x82\xAC\r\n");
}

void TextLinesTest::saveWritesCrLfInRememberedEncoding()
{
    QFETCH(zok::TextEncoding, encoding);
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, bytes);
    WorkDir dir;
    LineList list(lines);
    list.setEncoding(encoding);
    zok::writeFileBytes("out.txt", list.toBytes());
    QCOMPARE(dir.read("out.txt"), bytes);
}

void TextLinesTest::bytesThatAreNotUtf8SurviveARoundTrip()
{
    WorkDir dir;
    // Windows-1252: e-acute, euro sign, and an unassigned byte.
    dir.write("f.txt", QByteArray("A\xE9t\x80\x81\r\n"));
    LineList list;
    list.load("f.txt");
    // The test expects each byte to map to one character, the unassigned byte to the code point of
    // the same value, so reloading the written file gives equal lines.
    QCOMPARE(list.line(0), QStringLiteral("A\u00E9t\u20AC\u0081"));
    zok::writeFileBytes("f.txt", list.toBytes());
    LineList again;
    again.load("f.txt");
    QCOMPARE(again.lines(), list.lines());

    // A sequence cut off by the end of the file is not dropped.
    dir.write("cut.txt", QByteArray("Caf\xE9"));
    // In a file without a mark, a final lead byte is read as a single character rather than
    // dropped.
    list.load("cut.txt");
    QCOMPARE(list.lines(), QStringList{QStringLiteral("Caf\u00E9")});
    dir.write("cut.txt", QByteArray("\xEF\xBB\xBF" "Caf\xC3"));
    // With a UTF-8 mark, a cut-off sequence still yields one character, so the line has four.
    list.load("cut.txt");
    QCOMPARE(list.line(0).size(), 4);
}

void TextLinesTest::linesEncodeAsTheWholeText_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("encoding");
    // A lone high surrogate, a lone low one and a valid pair check that line-by-line and
    // whole-text encoding agree even on ill-formed UTF-16.
    const QString lone = QString(QChar(0xD83D));
    const QString low = QString(QChar(0xDE00));
    const QString pair = QString::fromUtf16(u"\U0001F600");
    // Every case is repeated for four encodings, each passed as an int column and cast back to
    // TextEncoding in the test.
    for (const auto &[name, e] : {std::pair{"none", TextEncoding::None}, std::pair{"ansi", TextEncoding::Ansi},
                                  std::pair{"utf-8", TextEncoding::Utf8}, std::pair{"utf-16le", TextEncoding::Utf16LE}}) {
        const QByteArray n(name);
        QTest::newRow(n + ", ascii") << QStringList{"{", "  \"a\": \"b\"", "}"} << int(e);
        QTest::newRow(n + ", no lines") << QStringList{} << int(e);
        QTest::newRow(n + ", empty lines") << QStringList{"", ""} << int(e);
        QTest::newRow(n + ", accents") << QStringList{"caf\u00e9", "\u00c4pfel", "x"} << int(e);
        QTest::newRow(n + ", pair") << QStringList{"a" + pair, pair} << int(e);
        // In the whole text a CR follows the lone high surrogate, so encoding the line on its own
        // must treat it exactly as the whole text does.
        QTest::newRow(n + ", lone high at the end") << QStringList{"a" + lone, "b"} << int(e);
        QTest::newRow(n + ", lone low") << QStringList{low + "a", "b" + low} << int(e);
        // A U+FEFF inside the text must encode just as encodeText encodes it, whatever mark the
        // encoding adds.
        QTest::newRow(n + ", mark as text") << QStringList{QString(QChar(0xFEFF)) + "a"} << int(e);
    }
}

// Lines are encoded as their whole text would be, line breaks included.
void TextLinesTest::linesEncodeAsTheWholeText()
{
    QFETCH(QStringList, lines);
    QFETCH(int, encoding);
    LineList list(lines);
    list.setEncoding(TextEncoding(encoding));
    QString text;
    for (const QString &l : lines)
        text += l + QStringLiteral("\r\n");
    // encodeText of the joined text is the reference, so toBytes must match it byte for byte.
    QCOMPARE(list.toBytes(), encodeText(text, TextEncoding(encoding)));
}

void TextLinesTest::extractBetween_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("result");
    const QString tier = QStringLiteral("\"zok_Tier\": \"");
    // The value is cut between the first start marker and the first end marker after it.
    QTest::newRow("value") << "            \"zok_Tier\": \"green\"," << tier << "\"," << "green";
    QTest::newRow("empty value") << "\"zok_Tier\": \"\"" << tier << "\"" << "";
    QTest::newRow("start missing") << "\"zok_Helm\": \"x\"," << tier << "\"," << "";
    QTest::newRow("end missing") << "\"zok_Tier\": \"green" << tier << "\"," << "";
    QTest::newRow("same marker both ends") << "        \"name\"," << "\"" << "\"" << "name";
    // The first [ starts the value and the first ] after it ends it, so the second [ stays inside
    // the result.
    QTest::newRow("only the first start counts") << "a[x b[y]" << "[" << "]" << "x b[y";
    // The first ] is found, but no [ follows it, which gives an empty result.
    QTest::newRow("first start without end") << "[x ]" << "]" << "[" << "";
    // An empty marker on either side gives an empty result rather than matching everywhere.
    QTest::newRow("empty start marker") << "abc" << "" << "c" << "";
    QTest::newRow("empty end marker") << "abc" << "a" << "" << "";
    // A start marker at the very end leaves no room for an end marker.
    QTest::newRow("start at the very end") << "abc" << "c" << "c" << "";
    QTest::newRow("end must follow the start") << "b]a[" << "[" << "]" << "";
    // Adjacent markers give an empty value, the same result as a missing marker.
    QTest::newRow("end right after start") << "a[]" << "[" << "]" << "";
    QTest::newRow("case-sensitive") << "\"ZOK_TIER\": \"x\"" << tier << "\"" << "";
}

void TextLinesTest::extractBetween()
{
    QFETCH(QString, text);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, result);
    QCOMPARE(ExtractBetween(text, start, end), result);
}

void TextLinesTest::containsNeedsBothTexts()
{
    // contains is a case-sensitive substring test that is false when either text is empty, and the
    // space after the colon must match exactly.
    QVERIFY(contains("  \"zok_Tier\": \"x\"", "\"zok_Tier\": "));
    QVERIFY(!contains("\"zok_Tier\":\"x\"", "\"zok_Tier\": "));
    QVERIFY(!contains("abc", ""));
    QVERIFY(!contains("", "a"));
    QVERIFY(!contains("ABC", "b"));
}

void TextLinesTest::errorTexts()
{
    WorkDir dir;
    LineList three({"a", "b", "c"});
    try {
        // Index 3 is one past the last of three lines, and the message carries the index in
        // brackets.
        three.line(3);
        QFAIL("line 3 of three");
    } catch (const ListIndexError &e) {
        QCOMPARE(e.text(), QStringLiteral("List index out of bounds (3)"));
    }
    QVERIFY_THROWS_EXCEPTION(ListIndexError, three.line(-1));

    LineList list;
    try {
        // The test expects the backslash path to be resolved against the working directory, shown
        // in native form in the message.
        list.load("ZOK_Keycards\\missing.JSON");
        QFAIL("load of a missing file");
    } catch (const OpenError &e) {
        const QString path = QDir::toNativeSeparators(dir.file("ZOK_Keycards/missing.JSON"));
        QVERIFY2(e.text().startsWith("Cannot open file \"" + path + "\". "), qPrintable(e.text()));
        // The message must go on after the quoted path, not stop at the prefix.
        QVERIFY(e.text().size() > QString("Cannot open file \"" + path + "\". ").size());
    }
    try {
        zok::writeFileBytes("nofolder\\out.txt", three.toBytes());
        QFAIL("save into a missing folder");
    } catch (const CreateError &e) {
        const QString path = QDir::toNativeSeparators(dir.file("nofolder/out.txt"));
        QVERIFY2(e.text().startsWith("Cannot create file \"" + path + "\". "), qPrintable(e.text()));
    }
    // ConversionError's text quotes the value that failed to convert.
    QCOMPARE(ConversionError("x").text(), QStringLiteral("'x' is not a valid integer value"));
}

void TextLinesTest::failedSaveLeavesOldBytes_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("interrupted part way") << "interrupt";
    QTest::newRow("a directory stands where the file should be") << "directory";
}

void TextLinesTest::failedSaveLeavesOldBytes()
{
    QFETCH(QString, how);
    WorkDir dir;
    // This is the old content that the failed save must leave in place.
    const QByteArray old("{\r\n\"old\": 1\r\n}\r\n");
    QString target = "cfg\\file.JSON";
    if (how == "directory") {
        // A directory at the target path makes the write fail, and the file inside it is what must
        // survive.
        QDir().mkpath(dir.file("cfg/file.JSON"));
        dir.write("cfg/file.JSON/inside.txt", old);
    } else {
        dir.write(target, old);
        // The interrupt hook returning true makes writeFileBytes stop part way, which the next
        // line expects to surface as CreateError.
        testing::setInterruptSave([](const QString &) { return true; });
    }
    LineList fresh({"new"});
    QVERIFY_THROWS_EXCEPTION(CreateError, zok::writeFileBytes(target, fresh.toBytes()));
    // The hook is cleared right after the throw so that later saves in this process run normally.
    testing::setInterruptSave(nullptr);
    QCOMPARE(dir.read(how == "directory" ? "cfg/file.JSON/inside.txt" : target), old);
    // No temporary file is left behind beside the target.
    QCOMPARE(QDir(dir.file("cfg")).entryList(QDir::Files).size(), how == "directory" ? 0 : 1);
}

void TextLinesTest::pathsFollowTheWorkingDirectory()
{
    WorkDir first;
    first.write("f.txt", "one\r\n");
    LineList list;
    list.load("f.txt");
    QCOMPARE(list.line(0), QStringLiteral("one"));
    WorkDir second;  // moves the working directory
    second.write("f.txt", "two\r\n");
    list.load("f.txt");
    QCOMPARE(list.line(0), QStringLiteral("two"));
    // fullPath resolves against the working directory at call time, so it now names a file in
    // second, with the backslash turned into a separator.
    QCOMPARE(fullPath("a\\b.txt"), QDir::toNativeSeparators(second.file("a/b.txt")));
#ifndef Q_OS_WIN
    // A full path picked in a dialog is not rewritten: a backslash is a
    // legal character in a file name here.
    second.write("odd\\name.txt", "three\r\n");
    // second.file gives an absolute path, and such a path is used exactly as given.
    list.load(second.file("odd\\name.txt"));
    QCOMPARE(list.line(0), QStringLiteral("three"));
#endif
}

void TextLinesTest::fullStopRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // withFullStop appends a full stop only when the last character has a higher code point than
    // '.': letters and '/' get one, while ')', '!' and '.' itself are left alone.
    QTest::newRow("letter") << "No such file or directory" << "No such file or directory.";
    QTest::newRow("closing bracket is below") << "List index out of bounds (4)"
                                              << "List index out of bounds (4)";
    QTest::newRow("full stop") << "Done." << "Done.";
    QTest::newRow("below the full stop") << "Hi!" << "Hi!";
    QTest::newRow("slash is above") << "a/" << "a/.";
    // An empty text gets no full stop.
    QTest::newRow("empty") << "" << "";
}

void TextLinesTest::fullStopRule()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(withFullStop(text), shown);
}

// QTEST_GUILESS_MAIN runs the tests without a GUI application object, since none of them needs
// one.
QTEST_GUILESS_MAIN(TextLinesTest)
#include "tst_textlines.moc"
