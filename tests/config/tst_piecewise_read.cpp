// The piecewise reader against LineList::load on files that span several
// pieces: same lines, same encoding, whatever the bytes.
#include "config/errors.h"
#include "config/piecewise_read.h"
#include "workdir.h"

#include <QtTest>

using namespace zok;

namespace {

// Lines of varied ASCII text with the given break, about `bytes` long.
QByteArray body(qsizetype bytes, const QByteArray &lineBreak)
{
    // Appends whole lines until the size reaches bytes, so the result can overshoot by up to one
    // line.
    QByteArray out;
    for (int i = 0; out.size() < bytes; ++i)
        out += "    <type name=\"Item_" + QByteArray::number(i) + "\">" + lineBreak;
    return out;
}

QByteArray utf16(const QString &text, bool littleEndian)
{
    // Writes each UTF-16 code unit as two bytes in the chosen order; a character above U+FFFF
    // comes from QString as two surrogate units, four bytes in all.
    QByteArray out;
    for (const QChar c : text) {
        const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
        out += littleEndian ? QByteArray{&lo, 1} + QByteArray{&hi, 1}
                            : QByteArray{&hi, 1} + QByteArray{&lo, 1};
    }
    return out;
}

} // namespace

class PiecewiseReadTest : public QObject {
    Q_OBJECT
private slots:
    void sameAsWholeRead_data();
    void sameAsWholeRead();
    void missingFileRaisesTheOpenError();
};

void PiecewiseReadTest::sameAsWholeRead_data()
{
    // 3 << 20 is 3145728 bytes; the UTF-16 rows build half that in text and reach about the same
    // size at two bytes per character.
    const qsizetype big = 3 << 20;  // three pieces and more
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one byte") << QByteArray("a");
    QTest::newRow("CR LF") << body(big, "\r\n");
    QTest::newRow("LF without final break") << body(big, "\n") + "last";
    QTest::newRow("lone CR") << body(big, "\r");
    QTest::newRow("empty lines") << body(big, "\r\n\r\n\n");
    QTest::newRow("line longer than a piece") << QByteArray(big, 'x') + "\r\nend";
    QTest::newRow("UTF-8 text") << body(big, QByteArray("\xC3\xA9\xE2\x82\xAC\r\n"));
    QTest::newRow("Windows-1252 byte late") << body(big, "\r\n") + "caf\xE9\r\n";
    QTest::newRow("Windows-1252 byte first") << "caf\xE9\r\n" + body(big, "\r\n");
    QTest::newRow("UTF-8 mark") << "\xEF\xBB\xBF" + body(big, "\r\n");
    QTest::newRow("UTF-8 mark, invalid byte late")
        << "\xEF\xBB\xBF" + body(big, "\r\n") + "bad\xFF\xC3\r\nend";
    QTest::newRow("UTF-8 mark, sequence cut at a break")
        << "\xEF\xBB\xBF" + body(big, "\xE2\x82\n");
    const QString wide = QString::fromUtf8(body(big / 2, "\r\n")) + QStringLiteral("\u20AC\U0001F600\n");
    QTest::newRow("UTF-16 LE") << "\xFF\xFE" + utf16(wide, true);
    QTest::newRow("UTF-16 BE") << "\xFE\xFF" + utf16(wide, false);
    // A trailing odd byte here and a lone surrogate in the next row must be handled the same by
    // both readers.
    QTest::newRow("UTF-16 LE, odd end") << "\xFF\xFE" + utf16(wide, true) + "x";
    QTest::newRow("UTF-16 LE, lone surrogate")
        << "\xFF\xFE" + utf16(wide + QChar(0xD800) + QStringLiteral("\nz"), true);
}

void PiecewiseReadTest::sameAsWholeRead()
{
    QFETCH(QByteArray, bytes);
    WorkDir dir;
    dir.write("file.txt", bytes);
    LineList whole;
    whole.load(dir.file("file.txt"));
    LineList pieces;
    int betweens = 0;
    // The callback runs between pieces, so its count shows how many piece boundaries the read had.
    loadInPieces(pieces, dir.file("file.txt"), [&betweens] { ++betweens; });
    QCOMPARE(pieces.encoding(), whole.encoding());
    QCOMPARE(pieces.count(), whole.count());
    QVERIFY(pieces.lines() == whole.lines());
    // Large files come in several pieces; the rows named with a comma hold a
    // fault that sends the file through the one-piece reader instead.
    if (bytes.size() > (2 << 20) && !QByteArray(QTest::currentDataTag()).contains(','))
        QVERIFY(betweens >= 2);
}

void PiecewiseReadTest::missingFileRaisesTheOpenError()
{
    WorkDir dir;
    QString wholeError, piecesError;
    try {
        LineList().load("missing.txt");
    } catch (const Error &e) {
        wholeError = e.text();
    }
    try {
        LineList list;
        loadInPieces(list, "missing.txt", [] {});
    } catch (const Error &e) {
        piecesError = e.text();
    }
    // The whole read must fail, so an empty pieces error cannot pass by matching an empty whole
    // error.
    QVERIFY(!wholeError.isEmpty());
    QCOMPARE(piecesError, wholeError);
}

QTEST_MAIN(PiecewiseReadTest)
#include "tst_piecewise_read.moc"
