/*
 * These tests check the catalogue import. CatalogueWindow drives imports and loads through its
 * desktop fake, and the expected entries come from running scanImport directly on the same file.
 * The tests cover appending to earlier entries and the attachment listing written for spawnable
 * and attachment inputs. They check that the listing's encoding follows the last loaded file and
 * how errors on the last line, empty files, missing files and failed listing saves are handled.
 * They also check that cancelled dialogs do nothing and that imports and loads are refused while
 * an import runs. cleanup clears the save hook after every test.
 */
#include "catalogue/import_scanner.h"
#include "catalogue_window.h"
#include "config/paths.h"
#include "config/textlines.h"
#include "fixtures.h"

#include <QtTest>

using namespace zok;

namespace {

// ZOK_FIXTURES is a build-time path prefix joined to the literal that follows it.
const QString kFixtures = QStringLiteral(ZOK_FIXTURES "/economy/");

// Reads the file into a LineList, classifies it and scans it with a no-op progress callback,
// collecting each entry in order. This is the reference the window's entries are compared against.
QStringList scanned(const QString &path)
{
    LineList file;
    file.load(path);
    QStringList entries;
    scanImport(file.lines(), classifyImport(file.lines()), [](qsizetype) {},
               [&entries](const QString &e) { entries << e; });
    return entries;
}

// A minimal spawnable type with one attachment. Its five entries are a separator, Rifle1, the
// attachments heading, Part1 and a closing separator.
const QStringList kSpawnable{"<type name=\"Rifle1\">", "<attachments chance=\"1\">",
                             "<item name=\"Part1\" chance=\"1\" />", "</attachments>",
                             "</type>"};

} // namespace

class CatalogueImportTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls cleanup after every test function, so a hook left by a failed test cannot
    // affect the next one.
    void cleanup() { testing::setInterruptSave(nullptr); }
    void importsRealFiles_data();
    void importsRealFiles();
    void importAppendsAfterWhatIsThere();
    void listingEncoding_data();
    void listingEncoding();
    void lastLineErrorKeepsEntriesAndHidesBar_data();
    void lastLineErrorKeepsEntriesAndHidesBar();
    void emptyFileAddsNothing();
    void missingFileHidesBar();
    void failedListingSaveKeepsOldFile();
    void cancelledDialogDoesNothing_data();
    void cancelledDialogDoesNothing();
    void noSecondImportOrLoadWhileImporting();
};

void CatalogueImportTest::importsRealFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("writesListing");
    QTest::newRow("types") << "types.xml" << false;
    QTest::newRow("spawnable-types") << "cfgspawnabletypes.xml" << true;
    QTest::newRow("weapons attachments") << "weapons_attachments.json" << true;
}

void CatalogueImportTest::importsRealFiles()
{
    QFETCH(QString, file);
    QFETCH(bool, writesListing);
    REQUIRE_FIXTURE("economy/" + file);
    CatalogueWindow w;
    w.importFile(kFixtures + file);

    const QStringList expected = scanned(kFixtures + file);
    QVERIFY(!expected.isEmpty());
    QCOMPARE(w.model().entries(), expected);
    QCOMPARE(w.shown(), expected);
    QVERIFY(w.desktop.errors.isEmpty());
    QVERIFY(w.cat().ProgressBar1->isHidden());
    // Only the spawnable and attachment files create a listing, and it holds exactly the entries,
    // with CRLF endings.
    QCOMPARE(w.dir.exists(paths::AttachmentListing), writesListing);
    if (writesListing)
        QCOMPARE(w.dir.read(paths::AttachmentListing), crlf(expected));
}

void CatalogueImportTest::importAppendsAfterWhatIsThere()
{
    CatalogueWindow w;
    w.dir.writeLines("types.xml", {"<type name=\"Apple\">", "<type name=\"Pear\">"});
    w.dir.writeLines("spawn.xml", kSpawnable);
    w.importFile(w.dir.file("types.xml"));
    // Importing the same file twice appends a second copy instead of replacing the first.
    w.importFile(w.dir.file("types.xml"));
    QCOMPARE(w.model().entries(), (QStringList{"Apple", "Pear", "Apple", "Pear"}));
    QVERIFY(!w.dir.exists(paths::AttachmentListing));

    w.importFile(w.dir.file("spawn.xml"));
    const QStringList all{"Apple", "Pear", "Apple", "Pear", SeparatorLine, "Rifle1",
                          "----- Attachments For Rifle1--------", "Part1", SeparatorLine};
    QCOMPARE(w.model().entries(), all);
    // The listing written after the spawnable import holds every entry, including those from the
    // earlier types imports.
    QCOMPARE(w.dir.read(paths::AttachmentListing), crlf(all));
}

// loaded is a file loaded before the import, mark is the byte-order mark expected at the start of
// the listing, and codec is its encoding. With nothing loaded, or a file without a mark, the
// listing is UTF-8 without a mark.
void CatalogueImportTest::listingEncoding_data()
{
    QTest::addColumn<QByteArray>("loaded");  // empty: nothing loaded before
    QTest::addColumn<QByteArray>("mark");
    QTest::addColumn<QString>("codec");
    const QByteArray text = QStringLiteral("Zürich\r\n").toUtf8();
    QTest::newRow("never loaded: ANSI, no mark") << QByteArray() << QByteArray() << "UTF-8";
    QTest::newRow("ANSI file") << text << QByteArray() << "UTF-8";
    QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF") + text
                                     << QByteArray("\xEF\xBB\xBF") << "UTF-8";
    QStringEncoder le(QStringConverter::Utf16LE), be(QStringConverter::Utf16BE);
    QTest::newRow("UTF-16LE") << QByteArray("\xFF\xFE") + QByteArray(le.encode(QStringLiteral("Zürich\r\n")))
                              << QByteArray("\xFF\xFE") << "UTF-16LE";
    QTest::newRow("UTF-16BE") << QByteArray("\xFE\xFF") + QByteArray(be.encode(QStringLiteral("Zürich\r\n")))
                              << QByteArray("\xFE\xFF") << "UTF-16BE";
}

void CatalogueImportTest::listingEncoding()
{
    QFETCH(QByteArray, loaded);
    QFETCH(QByteArray, mark);
    QFETCH(QString, codec);
    CatalogueWindow w;
    QStringList expected;
    // Loading puts the file's single line, Zürich, in the catalogue before the import appends its
    // entries.
    if (!loaded.isEmpty()) {
        w.dir.write("loaded.txt", loaded);
        w.loadFile(w.dir.file("loaded.txt"));
        expected << QStringLiteral("Zürich");
    }
    w.dir.writeLines("spawn.xml", kSpawnable);
    w.importFile(w.dir.file("spawn.xml"));
    expected << scanned(w.dir.file("spawn.xml"));
    QCOMPARE(w.model().entries(), expected);

    auto encoding = QStringConverter::encodingForName(codec.toLatin1());
    QVERIFY(encoding);
    QStringEncoder encoder(*encoding);
    // The listing is the mark followed by every entry, each ending in CRLF, encoded in the
    // expected codec.
    const QByteArray bytes = mark + QByteArray(encoder.encode(expected.join("\r\n") + "\r\n"));
    QCOMPARE(w.dir.read(paths::AttachmentListing), bytes);
}

void CatalogueImportTest::lastLineErrorKeepsEntriesAndHidesBar_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("kept");
    // The unfinished type on the last line comes after kSpawnable's five entries, which are kept.
    QTest::newRow("type line last") << kSpawnable + QStringList{"<type name=\"Last\">"} << 5;
    QTest::newRow("weapon line last")
        << QStringList{"QernikWeapons", "\"name\": \"W1\",", "\"bullets\": [", "]", "},",
                       "\"name\": \"W2\","}
        << 4;
}

void CatalogueImportTest::lastLineErrorKeepsEntriesAndHidesBar()
{
    QFETCH(QStringList, lines);
    QFETCH(int, kept);
    CatalogueWindow w;
    w.window->catalogue().setEntries({"Earlier"});
    w.dir.writeLines("in.txt", lines);
    w.importFile(w.dir.file("in.txt"));

    // ')' lies below the full stop, so the error box adds none.
    QCOMPARE(w.desktop.errors,
             QStringList{QStringLiteral("List index out of bounds (%1)").arg(lines.size())});
    // The entry present before the import stays first, and the entries read before the error are
    // kept. No listing is written, and the bar and buttons are back to idle.
    QCOMPARE(w.model().entries().size(), 1 + kept);
    QCOMPARE(w.model().entries().first(), QStringLiteral("Earlier"));
    QVERIFY(!w.dir.exists(paths::AttachmentListing));
    QVERIFY(w.cat().ProgressBar1->isHidden());
    QVERIFY(w.cat().AddTypes->isEnabled());
    QVERIFY(!w.window->cataloguePanel().importRunning());
}

// An empty file gives no error, no new entries and no listing.
void CatalogueImportTest::emptyFileAddsNothing()
{
    CatalogueWindow w;
    w.model().setEntries({"Earlier"});
    w.dir.write("empty.txt", QByteArray());
    w.importFile(w.dir.file("empty.txt"));

    QVERIFY(w.desktop.errors.isEmpty());
    QCOMPARE(w.model().entries(), QStringList{"Earlier"});
    QVERIFY(!w.dir.exists(paths::AttachmentListing));
    QVERIFY(w.cat().ProgressBar1->isHidden());
    QVERIFY(w.cat().AddTypes->isEnabled());
}

void CatalogueImportTest::missingFileHidesBar()
{
    CatalogueWindow w;
    w.importFile(w.dir.file("nowhere.xml"));
    QCOMPARE(w.desktop.errors.size(), 1);
    QVERIFY(w.desktop.errors[0].startsWith(
        QStringLiteral("Cannot open file \"%1\". ").arg(fullPath("nowhere.xml"))));
    QVERIFY(w.model().entries().isEmpty());
    QVERIFY(w.cat().ProgressBar1->isHidden());
    // After a failed open, the bar is hidden and the load button is enabled again.
    QVERIFY(w.cat().LoadFile->isEnabled());
}

void CatalogueImportTest::failedListingSaveKeepsOldFile()
{
    CatalogueWindow w;
    const QByteArray old = crlf({"old listing"});
    w.dir.write(paths::AttachmentListing, old);
    w.dir.writeLines("spawn.xml", kSpawnable);
    // The hook makes only the listing save fail.
    testing::setInterruptSave([](const QString &path) { return path.endsWith(paths::AttachmentListing); });
    w.importFile(w.dir.file("spawn.xml"));

    QCOMPARE(w.desktop.errors.size(), 1);
    QVERIFY(w.desktop.errors[0].startsWith(
        QStringLiteral("Cannot create file \"%1\".").arg(fullPath(paths::AttachmentListing))));
    // The old listing bytes survive the failed save, while the scanned entries are still added to
    // the catalogue.
    QCOMPARE(w.dir.read(paths::AttachmentListing), old);
    QCOMPARE(w.model().entries(), scanned(w.dir.file("spawn.xml")));
    QVERIFY(w.cat().ProgressBar1->isHidden());
}

void CatalogueImportTest::cancelledDialogDoesNothing_data()
{
    QTest::addColumn<bool>("viaLoadFile");
    QTest::newRow("AddTypes") << false;
    QTest::newRow("LoadFile") << true;
}

void CatalogueImportTest::cancelledDialogDoesNothing()
{
    QFETCH(bool, viaLoadFile);
    CatalogueWindow w;
    w.dir.writeLines("types.xml", {"<type name=\"Apple\">"});
    // An empty path stands for a cancelled dialog. The lambda sends it through either loading or
    // importing.
    auto choose = [&](const QString &path) {
        viaLoadFile ? w.loadFile(path) : w.importFile(path);
    };

    choose(QString());  // before any choice
    QVERIFY(w.model().entries().isEmpty());
    choose(w.dir.file("types.xml"));
    const QStringList after = w.model().entries();
    QCOMPARE(after.size(), 1);
    // A cancel after a successful choice does not read the earlier file again.
    choose(QString());  // no second read of the previous file
    QCOMPARE(w.model().entries(), after);

    // Each of the three calls opens the file dialog once.
    QCOMPARE(w.desktop.fileDialogsShown, 3);
    QVERIFY(w.desktop.errors.isEmpty());
    QVERIFY(w.cat().ProgressBar1->isHidden());
}

void CatalogueImportTest::noSecondImportOrLoadWhileImporting()
{
    REQUIRE_FIXTURE("economy/types.xml");
    CatalogueWindow w;
    w.dir.writeLines("other.txt", {"<type name=\"Other\">"});
    const QString other = w.dir.file("other.txt");
    bool ranInside = false, barShown = false, buttonsOff = false;
    // Runs at the import's first event dispatch.
    QMetaObject::invokeMethod(
        w.window.get(),
        [&] {
            ranInside = w.window->cataloguePanel().importRunning();
            barShown = w.cat().ProgressBar1->isVisible();
            buttonsOff = !w.cat().AddTypes->isEnabled() && !w.cat().LoadFile->isEnabled();
            // Two paths are queued so that any dialog opened during the import would find a file
            // to add.
            w.desktop.filesToChoose << other << other;
            w.clickButton(w.cat().AddTypes);
            w.clickButton(w.cat().LoadFile);
            w.window->cataloguePanel().AddTypesClick();
            w.window->cataloguePanel().LoadFileClick();
            w.window->cataloguePanel().OpenTypesClose(other);
            w.window->cataloguePanel().LoadFileDialogClose(other);
        },
        Qt::QueuedConnection);
    w.importFile(kFixtures + "types.xml");

    QVERIFY(ranInside);
    QVERIFY(barShown);
    QVERIFY(buttonsOff);
    QCOMPARE(w.desktop.fileDialogsShown, 1);
    // Only the fixture's entries are present, so none of the six attempts made during the import
    // added Other.
    QCOMPARE(w.model().entries(), scanned(kFixtures + "types.xml"));
    QVERIFY(w.cat().AddTypes->isEnabled());
    QVERIFY(w.cat().LoadFile->isEnabled());
    QVERIFY(w.cat().ProgressBar1->isHidden());
}

QTEST_MAIN(CatalogueImportTest)
#include "tst_catalogue_import.moc"
