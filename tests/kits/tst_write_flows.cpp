// Every write the window makes goes through the document's write gate: the
// questions before Remove, Save All that never drops an edit, backups that
// keep the versions that were, honest state after a failed write, and a
// protected tab that takes no edits until converted. Driven through the real
// window on the example config; files checked byte for byte.
#include "app/tform2.h"
#include "catalogue/catalogue_panel.h"
#include "config/activation.h"
#include "config/backup.h"
#include "config/document.h"
#include "config/errors.h"
#include "config/paths.h"
#include "config/textlines.h"
#include "catalogue_window.h"
#include "example_window.h"
#include "kits/clothing/clothing_tab.h"
#include "kits/general/general_tab.h"
#include "kits/smol/smol_tab.h"
#include "kits/weapons/weapon_tab.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace zok;

namespace {

const char *const Files[] = {"ZOK_Keycards\\Loot\\Clothing\\KeyCard_Clothing_Config.JSON",
                             "ZOK_Keycards\\Loot\\Weapons\\KeyCard_Weapons_Config.JSON",
                             "ZOK_Keycards\\Loot\\General\\KeyCard_General_Config.JSON",
                             "ZOK_Keycards\\Loot\\Other\\Smol_Yellow_Config.JSON"};
const char *const Lists[] = {"ClothingKitList", "WeaponKitList", "GeneralKitList", "SmolWeaponKitList"};
const char *const AddButtons[] = {"AddClothingKit", "Button15", "Button12", "Button1"};
const char *const SaveButtons[] = {"Button14", "Button16", "Button13", "Button2"};
const char *const RemoveButtons[] = {"RemoveClothingKit", "Button17", "Button18", "Button3"};
// A slot that Enter fills with the chosen catalogue entry.
const char *const Slots[] = {"zok_Helm", "zok_Magazine", "zok_Type", "zok_SmolOpticType"};

struct Window : ExampleWindow {
    using ExampleWindow::ExampleWindow;

    QListWidget *list() const { return find<QListWidget>(Lists[tab()]); }
    QString file() const { return Files[tab()]; }
    Document &doc() const
    {
        switch (tab()) {
        case 0: return form->clothingTab().document();
        case 1: return form->weaponTab().document();
        case 2: return form->generalTab().document();
        default: return form->smolTab().document();
        }
    }
    void click(const QString &name) const { QTest::mouseClick(find<QWidget>(name), Qt::LeftButton); }
    void selectKit(int row) const
    {
        QListWidget *l = list();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
    }
    // Fills a slot of kit 0 with a catalogue entry: one edit.
    void edit(int entry = 1) const
    {
        selectKit(0);
        QListView *items = find<QListView>("ItemList");
        items->selectionModel()->setCurrentIndex(items->model()->index(entry, 0),
                                                 QItemSelectionModel::ClearAndSelect);
        QWidget *slot = find<QWidget>(Slots[tab()]);
        slot->setFocus();
        QTest::keyClick(slot, Qt::Key_Return);
    }
    QStringList questionTitles() const
    {
        QStringList titles;
        for (const Question &q : desktop.questions)
            titles << q.title;
        return titles;
    }
};

// Makes every write of the named file fail part way, as a full disk would.
struct FailingWrites {
    explicit FailingWrites(const QString &file)
    {
        const QString name = file.mid(file.lastIndexOf('\\') + 1);
        testing::setInterruptSave([name](const QString &path) {
            return path.endsWith(name) && !path.contains(paths::BackupRoot);
        });
    }
    ~FailingWrites() { testing::setInterruptSave(nullptr); }
};

void addTabs()
{
    QTest::addColumn<int>("tab");
    QTest::newRow("clothing") << 0;
    QTest::newRow("weapons") << 1;
    QTest::newRow("general") << 2;
    QTest::newRow("smol") << 3;
}

// Every file under the working directory but the backups, with its bytes.
QMap<QString, QByteArray> snapshot()
{
    QMap<QString, QByteArray> files;
    QDirIterator it(QDir::currentPath(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = QDir::current().relativeFilePath(it.next());
        if (path.startsWith(paths::BackupRoot))
            continue;
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        files[path] = f.readAll();
    }
    return files;
}

} // namespace

class WriteFlowsTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { testing::setWriteGateHook(nullptr); }
    void removeAfterChangeOnDiskAsks_data() { addTabs(); }
    void removeAfterChangeOnDiskAsks();
    void saveAllWithReloadKeepsWindowAndEdits();
    void backupsKeepThePreEditVersion();
    void failedAddLeavesTheFileList_data() { addTabs(); }
    void failedAddLeavesTheFileList();
    void colourBoxAfterFailedSwitchSave();
    void protectedTabTakesNoEditsUntilConverted();
    void activationClickGoesOnAfterConvert();
    void everyWriteGoesThroughTheGate_data();
    void everyWriteGoesThroughTheGate();
};

// Edit, another program changes the file, Remove: the question comes first,
// and Cancel leaves the other program's version in place.
void WriteFlowsTest::removeAfterChangeOnDiskAsks()
{
    QFETCH(int, tab);
    Window w(tab);
    w.edit();
    QVERIFY(w.doc().isModified());
    const QByteArray other = w.dir.read(w.file()) + " \r\n";
    w.dir.write(w.file(), other);
    w.selectKit(1);
    w.click(RemoveButtons[tab]);
    QCOMPARE(w.questionTitles(), QStringList{"Changed on disk"});
    QCOMPARE(w.dir.read(w.file()), other);
    QVERIFY(w.doc().isModified());
    QVERIFY(backupsOf(w.file()).isEmpty());
}

// Save All on close with a file another program changed: Reload would drop
// the edits, so the window stays open with them and says why.
void WriteFlowsTest::saveAllWithReloadKeepsWindowAndEdits()
{
    Window w(0);
    w.edit();
    const QStringList held = writeKits(w.form->clothingTab().kits(), clothingKitFormat(), false);
    const QByteArray other = w.dir.read(w.file()) + " \r\n";
    w.dir.write(w.file(), other);
    w.desktop.answers << "Save All" << "Reload";
    QVERIFY(!w.form->close());
    QVERIFY(w.form->isVisible());
    QCOMPARE(w.dir.read(w.file()), other);
    QVERIFY(w.doc().isModified());
    QCOMPARE(writeKits(w.form->clothingTab().kits(), clothingKitFormat(), false), held);
    QVERIFY2(w.desktop.messages.last().contains("was not saved: Reload would drop its edits"),
             qPrintable(w.desktop.messages.join('\n')));
    // Overwrite keeps them: then the window closes.
    w.desktop.answers << "Save All" << "Overwrite";
    QVERIFY(w.form->close());
    QCOMPARE(w.dir.read(w.file()), LineList(held).toBytes());
}

// The version before the real edit stays among the backups through 20
// saves without an edit, 20 failed saves and 20 starts.
void WriteFlowsTest::backupsKeepThePreEditVersion()
{
    Window w(0);
    w.dir.writeLines(paths::ActivationFile, activationFileLines(true));
    const QByteArray original = w.dir.read(w.file());
    w.edit();
    w.click(SaveButtons[0]);
    const QStringList first = backupsOf(w.file());
    QCOMPARE(first.size(), 1);
    QCOMPARE(w.dir.read(first[0]), original);

    for (int i = 0; i < 20; ++i)
        QTest::keyClick(w.form.get(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(backupsOf(w.file()), first);

    w.edit(0);
    {
        FailingWrites failing(w.file());
        for (int i = 0; i < 20; ++i)
            w.click(SaveButtons[0]);
    }
    QCOMPARE(w.desktop.errors.size(), 20);
    QCOMPARE(backupsOf(w.file()), first);

    w.desktop.answers << "Discard";
    QVERIFY(w.form->close());
    w.form.reset();
    for (int i = 0; i < 20; ++i) {
        FakeDesktop desktop;
        std::unique_ptr<TForm2> again = createMainWindow(desktop);
        QVERIFY(again);
        QVERIFY(again->smolTab().controls().zok_UseConfig->isChecked());
    }
    QCOMPARE(backupsOf(Files[0]), first);
    QVERIFY(backupsOf(paths::ActivationFile).isEmpty());
}

// A failed Add shows no kit the file lacks, and nothing is marked.
void WriteFlowsTest::failedAddLeavesTheFileList()
{
    QFETCH(int, tab);
    Window w(tab);
    const QByteArray before = w.dir.read(w.file());
    const int count = w.list()->count();
    {
        FailingWrites failing(w.file());
        w.click(AddButtons[tab]);
    }
    QCOMPARE(w.desktop.errors.size(), 1);
    QCOMPARE(w.list()->count(), count);
    QVERIFY(!w.doc().isModified());
    QCOMPARE(w.dir.read(w.file()), before);
    QVERIFY(backupsOf(w.file()).isEmpty());
    // Closing has nothing to ask.
    QVERIFY(w.form->close());
    QVERIFY(w.desktop.questions.isEmpty());
}

// Save answered in the colour question fails: the box goes back to the
// colour whose kits the tab holds, edits and all.
void WriteFlowsTest::colourBoxAfterFailedSwitchSave()
{
    Window w(3);
    const QByteArray yellow = w.dir.read(Files[3]);
    const QByteArray green = w.dir.read(paths::smolCrateFile("Green"));
    const bool randomize = w.form->smolTab().document().crate().randomizeWeapons;
    w.click("zok_RandomizeWeapons");
    QVERIFY(w.doc().isModified());
    w.desktop.answers << "Save";
    {
        FailingWrites failing(Files[3]);
        w.find<QComboBox>("SmolWeaponCrateColor")->setCurrentIndex(1);
    }
    QCOMPARE(w.desktop.errors.size(), 1);
    QCOMPARE(w.find<QComboBox>("SmolWeaponCrateColor")->currentIndex(), 0);
    QCOMPARE(w.form->smolTab().document().colourIndex(), 0);
    QVERIFY(w.doc().isModified());
    // The next Save writes the yellow file, which the edits belong to.
    w.click(SaveButtons[3]);
    QVERIFY(w.dir.read(Files[3]) != yellow);
    QCOMPARE(w.dir.read(paths::smolCrateFile("Green")), green);
    QVERIFY(!w.doc().isModified());
    QCOMPARE(w.form->smolTab().document().crate().randomizeWeapons, !randomize);
}

// A protected tab shows its kits and refuses edits; its notice's Convert
// makes it editable.
void WriteFlowsTest::protectedTabTakesNoEditsUntilConverted()
{
    WorkDir probe;  // only for the example's bytes
    probe.copyExampleConfigRoot();
    QByteArray bytes = probe.read(Files[0]);
    bytes.insert(3, "\"zok_Note\": \"kept by hand\",\r\n");
    Window w(0);
    w.dir.write(Files[0], bytes);
    w.form->clothingTab().LoadClothingKits();
    QVERIFY(w.doc().isProtected());
    QPushButton *convert = w.find<QPushButton>("ClothingConvert");
    QVERIFY(convert->isVisible());
    QVERIFY(w.find<QLabel>("ClothingNotice")->isVisible());
    const QString helm = w.form->clothingTab().kits()[0].zok_Helm;
    w.edit();
    QVERIFY(!w.doc().isModified());
    QCOMPARE(w.find<QLineEdit>("zok_Helm")->text(), helm);
    QCOMPARE(w.dir.read(Files[0]), bytes);

    w.click("ClothingConvert");
    QVERIFY(!w.doc().isProtected());
    QVERIFY(!convert->isVisible());
    QCOMPARE(w.dir.read(backupsOf(Files[0]).value(0)), bytes);
    QVERIFY2(w.desktop.messages.join('\n').contains("zok_Note was dropped"), qPrintable(w.desktop.messages.join('\n')));
    w.edit();
    QVERIFY(w.doc().isModified());
    QCOMPARE(w.find<QLineEdit>("zok_Helm")->text(), QStringLiteral("NewItem_B"));
}

// A click on the activation box of a protected file, answered Convert:
// converted, and then the switch is written as clicked.
void WriteFlowsTest::activationClickGoesOnAfterConvert()
{
    WorkDir probe;
    probe.copyExampleConfigRoot();
    Window w(3);
    w.dir.write(paths::ActivationFile, "{\"zok_UseConfig\": 0}\r\n");
    w.form->smolTab().activation().load();
    QVERIFY(w.form->smolTab().activation().isProtected());
    w.desktop.answers << "Convert";
    w.click("zok_UseConfig");
    QCOMPARE(w.questionTitles(), QStringList{"Protected file"});
    QCOMPARE(w.dir.read(paths::ActivationFile), LineList(activationFileLines(true)).toBytes());
    QVERIFY(w.find<QCheckBox>("zok_UseConfig")->isChecked());
    QCOMPARE(w.dir.read(backupsOf(paths::ActivationFile).value(0)), QByteArray("{\"zok_UseConfig\": 0}\r\n"));
}

void WriteFlowsTest::everyWriteGoesThroughTheGate_data()
{
    QTest::addColumn<QString>("action");
    for (const char *a : {"clothing add", "weapon save", "general remove", "smol add", "smol remove",
                          "activation", "colour question", "close", "AddTypes", "general restore",
                          "smol restore"})
        QTest::newRow(a) << QString::fromLatin1(a);
}

// A gate hook records every file the gate writes; each file that changed
// on disk (backups aside) must be among them.
void WriteFlowsTest::everyWriteGoesThroughTheGate()
{
    QFETCH(QString, action);
    const int tab = action.startsWith("weapon") ? 1 : action.startsWith("general") ? 2
        : action.startsWith("clothing") || action == "close" || action == "AddTypes" ? 0 : 3;
    Window w(tab);
    QStringList gated;
    testing::setWriteGateHook([&gated](const QString &path, const QByteArray &) {
        gated << QDir::current().relativeFilePath(fullPath(path));
    });
    if (action == "AddTypes") {
        w.dir.writeLines("cfgspawnabletypes.xml",
                         {"<type name=\"Rifle1\">", "<attachments chance=\"1\">",
                          "<item name=\"Part1\" chance=\"1\" />", "</attachments>", "</type>"});
        w.desktop.filesToChoose << w.dir.file("cfgspawnabletypes.xml");
    }
    const bool restore = action.endsWith("restore");
    if (restore) {
        // A version to restore: the one an Add replaced.
        w.click(AddButtons[tab]);
        QCOMPARE(backupsOf(w.file()).size(), 1);
        gated.clear();
    }
    const QByteArray kept = restore ? w.dir.read(backupsOf(w.file()).last()) : QByteArray();
    const QMap<QString, QByteArray> before = snapshot();
    if (action == "clothing add" || action == "smol add") {
        w.click(AddButtons[tab]);
    } else if (action == "weapon save") {
        w.edit();
        w.click(SaveButtons[tab]);
    } else if (action == "general remove" || action == "smol remove") {
        w.click(AddButtons[tab]);
        w.selectKit(0);
        w.click(RemoveButtons[tab]);
    } else if (action == "activation") {
        w.click("zok_UseConfig");
    } else if (action == "colour question") {
        w.click("zok_RandomizeWeapons");
        w.desktop.answers << "Save";
        w.find<QComboBox>("SmolWeaponCrateColor")->setCurrentIndex(2);
    } else if (action == "close") {
        w.edit();
        w.desktop.answers << "Save All";
        QVERIFY(w.form->close());
    } else if (action == "AddTypes") {
        w.click("AddTypes");
        QVERIFY(waitForCatalogue(*w.form));
    } else if (restore) {
        w.click(tab == 2 ? "GeneralHistory" : "SmolHistory");
        auto *dialog = w.form->findChild<QWidget *>("HistoryDialog");
        QVERIFY(dialog);
        auto *rows = dialog->findChild<QTreeWidget *>("HistoryList");
        rows->setCurrentItem(rows->topLevelItem(0));
        QTest::mouseClick(dialog->findChild<QPushButton *>("HistoryRestore"), Qt::LeftButton);
        QCOMPARE(w.dir.read(w.file()), kept);
    }
    QVERIFY2(w.desktop.errors.isEmpty(), qPrintable(w.desktop.errors.join('\n')));
    const QMap<QString, QByteArray> after = snapshot();
    QStringList changed;
    for (auto it = after.begin(); it != after.end(); ++it)
        if (before.value(it.key()) != it.value() || !before.contains(it.key()))
            changed << it.key();
    QVERIFY2(!changed.isEmpty(), "the action wrote nothing");
    for (const QString &file : changed)
        QVERIFY2(gated.contains(file), qPrintable(file + " was written around the gate; gated: " + gated.join(", ")));
}

QTEST_MAIN(WriteFlowsTest)
#include "tst_write_flows.moc"
