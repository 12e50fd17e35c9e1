/*
 * Tests that damaged or unusual input at any of four places the editor reads a file gives a clear
 * answer. The places are start-up, a smol crate colour pick, AddTypes and LoadFile. For each place
 * and kind of input the test writes the bad file where a valid one holding "Apple" would be. It
 * then checks that the file is either read, giving the expected value in place of "Apple", or
 * refused with one exact message. A snapshot taken before and after shows that no file under the
 * work dir changed. A second test uses a disk space seam to make a save fail and checks that the
 * edit stays in the window and is saved once space returns.
 */
#include "app/tform2.h"
#include "catalogue/catalogue_model.h"
#include "catalogue_window.h"
#include "config/errors.h"
#include "config/paths.h"
#include "config/textlines.h"
#include "fake_desktop.h"
#include "kits/kitfile.h"
#include "kits/smol/smol_file.h"
#include "kits/weapons/weapon_kit.h"
#include "workdir.h"

#include <QComboBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QtTest>

#include <sys/stat.h>

using namespace zok;

namespace {

// Every bad input stands where one file is expected; the value "Apple" of
// that file's valid form is what the damaged forms damage.
const QString kValue = QStringLiteral("Apple");

// The four reading paths under test; each maps to a target file and a valid form below.
enum class Place { Startup, SmolColour, Import, LoadFile };

// The valid file for the place, built around kValue so the damaged forms can replace that one
// word.
QByteArray validBytes(Place place)
{
    QStringList lines;
    switch (place) {
    case Place::Startup: {
        TWeaponKit kit;
        kit.zok_Tier = QStringLiteral("red");
        kit.zok_TheChosenOne = kValue;
        lines = writeKits(QList<TWeaponKit>{kit}, weaponKitFormat(), false);
        break;
    }
    case Place::SmolColour: {
        SmolCrate crate;
        crate.colour = QStringLiteral("Yellow");
        crate.lootSets[0].entries = {kValue};
        lines = writeSmolCrate(crate, false);
        break;
    }
    case Place::Import:
        lines = {"<types>", "    <type name=\"" + kValue + "\">", "    </type>", "</types>"};
        break;
    case Place::LoadFile:
        lines = {kValue};
        break;
    }
    return crlf(lines);
}

QString relativeTarget(Place place)
{
    switch (place) {
    case Place::Startup: return paths::WeaponKitFile;
    case Place::SmolColour: return paths::smolCrateFile("Yellow");
    // Import and LoadFile read the same target, because the file is chosen through a dialog.
    default: return QStringLiteral("input\\economy.xml");
    }
}

// Every regular file under the working directory, with its bytes.
QMap<QString, QByteArray> snapshot(const WorkDir &dir)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFileInfo info(path);
        // Directories, FIFOs and symlinks are skipped, so the FIFO never blocks a read and the
        // looping link is never followed.
        if (!info.isFile() || info.isSymLink())
            continue;
        QFile f(path);
        if (f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            files.insert(path, f.readAll());
    }
    return files;
}

QStringList catalogueEntries(const TForm2 &window)
{
    const QAbstractItemModel *model = window.findChild<QListView *>("ItemList")->model();
    QStringList out;
    for (int r = 0; r < model->rowCount(); ++r)
        out << model->index(r, 0).data().toString();
    return out;
}

} // namespace

// Needed so Place can be a test data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(Place)

class BadInputTest : public QObject {
    Q_OBJECT
private slots:
    void badInputGivesAClearAnswer_data();
    void badInputGivesAClearAnswer();
    void failedSaveKeepsTheEditInTheWindow();
};

void BadInputTest::badInputGivesAClearAnswer_data()
{
    QTest::addColumn<Place>("place");
    QTest::addColumn<QString>("input");
    // Empty: the value the file yields; else the cause of the refusal.
    QTest::addColumn<QString>("refusal");

    const QList<QPair<Place, QString>> places = {
        {Place::Startup, "start-up"},
        {Place::SmolColour, "colour pick"},
        {Place::Import, "AddTypes"},
        {Place::LoadFile, "LoadFile"},
    };
    for (const auto &[place, placeName] : places) {
        // Shifting right by 20 gives whole megabytes; a limit of 16777216 bytes gives "16".
        // Catalogue files have their own limit.
        const QString big = QString::number(
            (place == Place::Import || place == Place::LoadFile ? CatalogueFileLimit : ConfigFileLimit) >> 20);
        // An empty refusal means the file must be read, not refused.
        const QList<QPair<QString, QString>> inputs = {
            {"random binary", ""},
            {"NUL bytes", ""},
            {"invalid UTF-8", ""},
            {"UTF-16, odd length", ""},
            {"empty", ""},
            {"one line of 1 MB", ""},
            {"100 MB", "The file is larger than " + big + " MB, more than the editor reads"},
            {"folder", qt_error_string(EISDIR)},
            {"FIFO", "It is not a regular file"},
            {"symlink loop", qt_error_string(ELOOP)},
        };
        for (const auto &[input, refusal] : inputs)
            QTest::addRow("%s: %s", qPrintable(placeName), qPrintable(input))
                << place << input << refusal;
    }
}

void BadInputTest::badInputGivesAClearAnswer()
{
    QFETCH(Place, place);
    QFETCH(QString, input);
    QFETCH(QString, refusal);

    WorkDir dir;
    dir.writeEmptyConfigRoot();
    const QString target = relativeTarget(place);
    const QString path = dir.file(target);
    QDir().mkpath(QFileInfo(path).path());
    // The valid file goes first, so the link, FIFO or folder below can take its name.
    QFile::remove(path);
    const QByteArray valid = validBytes(place);

    // What the damaged file yields where "Apple" stood; null: nothing.
    QString value;
    if (input == "random binary") {
        QByteArray bytes(64 * 1024, Qt::Uninitialized);
        // A fixed seed gives the same bytes on every run, so a failure can be repeated.
        QRandomGenerator random(14);
        for (char &c : bytes)
            c = char(random.bounded(256));
        dir.write(target, bytes);
    } else if (input == "NUL bytes") {
        // The length is given explicitly, since a plain C string would end at the NUL byte.
        dir.write(target, QByteArray(valid).replace("Apple", QByteArray("Ap\0ple", 6)));
        value = QString::fromUtf8("Ap\0ple", 6);
    } else if (input == "invalid UTF-8") {
        // Not UTF-8, so read as Windows-1252.
        dir.write(target, QByteArray(valid).replace("Apple", "Appl\xE9\x80"));
        value = QStringLiteral("Appl\u00E9\u20AC");
    } else if (input == "UTF-16, odd length") {
        const QString text = QString::fromUtf8(valid);
        // A little-endian byte order mark, then the text as raw UTF-16 units, then one stray byte
        // that makes the length odd.
        QByteArray bytes("\xFF\xFE");
        bytes += QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        dir.write(target, bytes + "A");
        value = kValue;
    } else if (input == "empty") {
        dir.write(target, QByteArray());
    } else if (input == "one line of 1 MB") {
        // One line of "Apple" followed by 1048576 x's; all the characters are ASCII, so toLatin1
        // keeps them.
        value = kValue + QString(1024 * 1024, 'x');
        dir.write(target, QByteArray(valid).replace("Apple", value.toLatin1()));
    } else if (input == "100 MB") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Only the size is set, so the reader sees 100 MB without that much being written.
        QVERIFY(f.resize(100 * 1024 * 1024));  // sparse: quick to make
    } else if (input == "folder") {
        QVERIFY(QDir().mkpath(path));
    } else if (input == "FIFO") {
        // Opening a FIFO for reading blocks until a writer comes, so it has to be refused as not a
        // regular file.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    } else if (input == "symlink loop") {
        // Two links that point at each other; opening either fails with ELOOP.
        QVERIFY(QFile::link(path + ".other", path));
        QVERIFY(QFile::link(path, path + ".other"));
    }
    // Taken after the damage is in place, so only what the editor does can change it.
    const auto before = snapshot(dir);
    const QString refusalText = QStringLiteral("Cannot open file \"%1\". %2").arg(fullPath(target), refusal);

    FakeDesktop desktop;
    std::unique_ptr<TForm2> window;
    if (place == Place::Startup) {
        window = createMainWindow(desktop);
        // A refused start-up file gives no window and exactly one startup error, and changes no
        // file.
        if (!refusal.isEmpty()) {
            QVERIFY(!window);
            QCOMPARE(desktop.startupErrors, QStringList{refusalText});
            QCOMPARE(snapshot(dir), before);
            return;
        }
        QVERIFY2(window, qPrintable(desktop.startupErrors.join('\n')));
        auto *kits = window->findChild<QListWidget *>("WeaponKitList");
        // A null value marks inputs that yield no kit at all, such as empty or random bytes.
        if (value.isNull()) {
            QCOMPARE(kits->count(), 0);
        } else {
            QCOMPARE(kits->count(), 1);
            QCOMPARE(kits->item(0)->text(), QStringLiteral("red0"));
            window->frame().TabControl1->setCurrentIndex(1);
            kits->setCurrentRow(0);
            auto *slot = window->findChild<QLineEdit *>("zok_TheChosenOne");
            // An edit box shows at most its maximum length; the kit keeps all.
            QCOMPARE(slot->text(), value.left(slot->maxLength()));
        }
    } else {
        window = createMainWindow(desktop);
        QVERIFY(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        if (place == Place::SmolColour) {
            // Picking a colour reads that colour's crate file; index 0 is expected to pick the
            // Yellow file written above.
            window->findChild<QComboBox *>("SmolWeaponCrateColor")->setCurrentIndex(0);
            const QStringList set1 = [&] {
                auto *list = window->findChild<QListWidget *>("zok_SpawnLootSet1Items");
                QStringList out;
                for (int i = 0; i < list->count(); ++i)
                    out << list->item(i)->text();
                return out;
            }();
            if (!refusal.isEmpty()) {
                QCOMPARE(desktop.errors, QStringList{withFullStop(refusalText)});
            } else if (input == "random binary") {
                // Kits from each line holding a brace, or the list-index
                // error for one too close to the end: either is an answer.
                for (const QString &e : desktop.errors)
                    QVERIFY2(e.startsWith("List index out of bounds"), qPrintable(e));
            } else {
                // A file that was read shows its value as the only entry in loot set 1, or no
                // entries when it yields nothing.
                QCOMPARE(desktop.errors, QStringList{});
                QCOMPARE(set1, value.isNull() ? QStringList{} : QStringList{value});
            }
        } else {
            const QString chosen = dir.file(target);
            // The fake file dialog answers the button's file dialog with the damaged file.
            desktop.filesToChoose << chosen;
            QTest::mouseClick(window->findChild<QPushButton *>(
                                  place == Place::Import ? "AddTypes" : "LoadFile"),
                              Qt::LeftButton);
            // Catalogue loading is waited for, so the error and the entries below are final.
            QVERIFY(waitForCatalogue(*window));
            const QString text = QStringLiteral("Cannot open file \"%1\". %2").arg(chosen, refusal);
            QCOMPARE(desktop.errors, refusal.isEmpty() ? QStringList{} : QStringList{withFullStop(text)});
            const QStringList entries = catalogueEntries(*window);
            if (!refusal.isEmpty() || input == "empty")
                QCOMPARE(entries, QStringList{});
            else if (input == "random binary")
                // No type line in it; LoadFile takes any line.
                QCOMPARE(entries.isEmpty(), place == Place::Import);
            else if (input == "UTF-16, odd length" && place == Place::LoadFile)
                // The half character at the end stays, as a line of its own.
                QCOMPARE(entries, (QStringList{value, QString(QChar::ReplacementCharacter)}));
            else
                QCOMPARE(entries, QStringList{value});
        }
    }
    // None of the paths may write a file, whether they read the input or refused it.
    QCOMPARE(snapshot(dir), before);
}

void BadInputTest::failedSaveKeepsTheEditInTheWindow()
{
    WorkDir dir;
    dir.writeEmptyConfigRoot();
    TWeaponKit kit;
    kit.zok_Tier = QStringLiteral("red");
    dir.writeLines(paths::WeaponKitFile, writeKits(QList<TWeaponKit>{kit}, weaponKitFormat(), false));
    // These bytes must still be on disk after the failed save.
    const QByteArray old = dir.read(paths::WeaponKitFile);

    FakeDesktop desktop;
    auto window = createMainWindow(desktop);
    QVERIFY(window);
    window->frame().TabControl1->setCurrentIndex(1);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto *kits = window->findChild<QListWidget *>("WeaponKitList");
    kits->setCurrentRow(0);
    // Rifle becomes the selected catalogue item, and a click on the slot then fills the slot with
    // it.
    window->catalogue().setEntries({"Rifle"});
    auto *items = window->findChild<QListView *>("ItemList");
    items->selectionModel()->setCurrentIndex(items->model()->index(0, 0),
                                             QItemSelectionModel::ClearAndSelect);
    auto *slot = window->findChild<QLineEdit *>("zok_TheChosenOne");
    QTest::mouseClick(slot, Qt::LeftButton);
    QCOMPARE(slot->text(), QStringLiteral("Rifle"));

    // The disk takes the backup and a few bytes of the save, then is full.
    const QString target = fullPath(paths::WeaponKitFile);
    // The seam limits only the weapon kit file to 16 bytes; every other path gets -1.
    testing::setDiskSpace([target](const QString &path) { return path == target ? qint64(16) : qint64(-1); });
    // The seam is cleared even if a check below ends the test early.
    const auto noSeam = qScopeGuard([] { testing::setDiskSpace(nullptr); });
    QTest::mouseClick(window->findChild<QPushButton *>("Button16"), Qt::LeftButton);
    QCOMPARE(desktop.errors, QStringList{withFullStop(QStringLiteral("Cannot create file \"%1\". %2")
                                             .arg(fullPath(paths::WeaponKitFile), diskFullText()))});
    // The failed save leaves the old file in place, and the slot still shows Rifle.
    QCOMPARE(dir.read(paths::WeaponKitFile), old);
    QCOMPARE(slot->text(), QStringLiteral("Rifle"));

    // Space again: the same Save writes the edit that was kept.
    testing::setDiskSpace(nullptr);
    QTest::mouseClick(window->findChild<QPushButton *>("Button16"), Qt::LeftButton);
    // Still one error, so the second save raised none.
    QCOMPARE(desktop.errors.size(), 1);
    QVERIFY(dir.read(paths::WeaponKitFile).contains("\"zok_TheChosenOne\": \"Rifle\""));
}

QTEST_MAIN(BadInputTest)
#include "tst_bad_input.moc"
