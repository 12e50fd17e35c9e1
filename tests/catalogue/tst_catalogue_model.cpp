// The catalogue model under QAbstractItemModelTester while the window imports,
// filters and loads, and the filter against its plain definition.
#include "catalogue_window.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QtTest>

using namespace zok;

namespace {

// What the filter means: the entry, lower-cased, holds the typed text
// lower-cased, without the control characters and blanks around it.
QStringList plainFilter(const QStringList &entries, const QString &typed)
{
    qsizetype begin = 0, end = typed.size();
    while (begin < end && typed[begin].unicode() <= 32)
        ++begin;
    while (end > begin && typed[end - 1].unicode() <= 32)
        --end;
    const QString key = typed.mid(begin, end - begin).toLower();
    QStringList out;
    for (const QString &e : entries)
        if (key.isEmpty() || e.toLower().contains(key))
            out << e;
    return out;
}

void type(QLineEdit *edit, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(edit, c.toLatin1());
}

} // namespace

class CatalogueModelTest : public QObject {
    Q_OBJECT
private slots:
    void staysConsistentWhileImportingAndFiltering();
    void filterMatchesLowerCaseContains_data();
    void filterMatchesLowerCaseContains();
};

void CatalogueModelTest::staysConsistentWhileImportingAndFiltering()
{
    CatalogueWindow w;
    QAbstractItemModelTester tester(&w.model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Large enough to be read in several pieces, with the window served
    // between them.
    QStringList lines{"<types>"};
    for (int i = 0; i < 60000; ++i)
        lines << QStringLiteral("    <type name=\"%1_%2\">")
                     .arg(i % 3 ? QStringLiteral("Mag_AKM") : QStringLiteral("Ammo_9x19"))
                     .arg(i)
              << QStringLiteral("        <nominal>10</nominal>") << QStringLiteral("    </type>");
    lines << "</types>";
    w.dir.writeLines("types.xml", lines);

    QLineEdit *search = w.cat().SearchBox2;
    search->setFocus();
    int filteredInside = 0;
    // Typed at the import's first event dispatch, so later batches arrive
    // under a filter.
    QMetaObject::invokeMethod(
        w.window.get(),
        [&] {
            type(search, QStringLiteral("akm"));
            filteredInside = w.model().rowCount();
        },
        Qt::QueuedConnection);
    w.importFile(w.dir.file("types.xml"));
    QCOMPARE(w.model().entries().size(), 60000);
    QVERIFY(filteredInside < 60000);
    QCOMPARE(w.shown(), plainFilter(w.model().entries(), "akm"));

    // Narrowing, deleting back over kept keys, widening past them.
    for (const QString &step : {"_1", "\b", "\b", "\b", "_9", "\b", "\b", "\b"}) {
        if (step == "\b")
            QTest::keyClick(search, Qt::Key_Backspace);
        else
            type(search, step);
        QCOMPARE(w.shown(), plainFilter(w.model().entries(), search->text()));
    }
    search->clear();
    QCOMPARE(w.model().rowCount(), 60000);

    w.loadFile(w.dir.file("types.xml"));
    QCOMPARE(w.model().entries(), lines);
    type(search, QStringLiteral("NOMINAL"));
    QCOMPARE(w.shown(), plainFilter(lines, "nominal"));
}

void CatalogueModelTest::filterMatchesLowerCaseContains_data()
{
    QTest::addColumn<QString>("typed");
    for (const QString &typed :
         {QStringLiteral("k"), QStringLiteral(" AKM "), QStringLiteral("i"),
          QString(QChar(0x130)), QStringLiteral("\u0130stanbul").toLower(),
          QString(QChar(0x212A)), QStringLiteral("stra\u00DFe"), QStringLiteral("SS"),
          QStringLiteral("a b"), QStringLiteral("a\u0000b"), QString(QChar(0))})
        QTest::newRow(qPrintable(typed.toUtf8().toHex())) << typed;
}

void CatalogueModelTest::filterMatchesLowerCaseContains()
{
    QFETCH(QString, typed);
    // ASCII, characters whose lower case is ASCII or longer, a NUL.
    const QStringList entries{
        "AKM",        "Mag_AKM_30Rnd", QStringLiteral("\u0130stanbul"),
        QStringLiteral("Kelvin\u212A"), QStringLiteral("Stra\u00DFe"), "STRASSE",
        QStringLiteral("a\u0000b"),     "A B",       "", "kit"};
    CatalogueModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setEntries(entries);
    model.setFilter(typed);
    QStringList shown;
    for (int r = 0; r < model.rowCount(); ++r)
        shown << model.shownEntry(r);
    QCOMPARE(shown, plainFilter(entries, typed));
    // Appended entries go through the same filter.
    model.appendMany(entries);
    shown.clear();
    for (int r = 0; r < model.rowCount(); ++r)
        shown << model.shownEntry(r);
    QCOMPARE(shown, plainFilter(entries + entries, typed));
}

QTEST_MAIN(CatalogueModelTest)
#include "tst_catalogue_model.moc"
