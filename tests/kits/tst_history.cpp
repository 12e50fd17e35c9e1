// A tab's file history and the review of its edits, through the real
// window: the versions kept by real saves, what changed in each, and what a
// Save would change on disk.
#include "config/backup.h"
#include "config/paths.h"
#include "example_window.h"
#include "kits/general/general_tab.h"
#include "kits/history_dialog.h"
#include "kits/review.h"
#include "widgets/diff_view.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace zok;

namespace {

constexpr int GeneralTabIndex = 2;

struct Window : ExampleWindow {
    Window() : ExampleWindow(GeneralTabIndex) {}

    QListWidget *list() const { return find<QListWidget>("GeneralKitList"); }
    void selectKit(int row) const
    {
        QListWidget *l = list();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
    }
    void setCombo(const char *name, const QString &text) const
    {
        auto *combo = find<QComboBox>(name);
        const int index = combo->findText(text);
        if (index < 0)
            qFatal("no %s in %s", qPrintable(text), name);
        combo->setCurrentIndex(index);
    }
    void click(const QString &name) const { QTest::mouseClick(find<QWidget>(name), Qt::LeftButton); }
    QByteArray file() const { return dir.read(paths::GeneralKitFile); }
    HistoryDialog *history() const { return form->findChild<HistoryDialog *>("HistoryDialog"); }
    QStringList questionTitles() const
    {
        QStringList titles;
        for (const Question &q : desktop.questions)
            titles << q.title;
        return titles;
    }

    // Three saves, each keeping the version before it: one kit, then two,
    // then a kit's tier (another kit in its place).
    void saveThreeTimes() const
    {
        selectKit(3);
        setCombo("zok_Category", "misc");
        click("Button13");
        selectKit(0);
        setCombo("zok_Category", "drink");
        selectKit(1);
        setCombo("zok_Category", "food");
        click("Button13");
        selectKit(5);
        setCombo("zok_TierGeneral", "red");
        click("Button13");
    }
};

// Opens the general tab's history and restores the version in the row given.
void restoreVersion(const TestWindow &w, int row)
{
    w.click("GeneralHistory");
    auto *dialog = w.form->findChild<HistoryDialog *>("HistoryDialog");
    QVERIFY(dialog);
    auto *rows = dialog->findChild<QTreeWidget *>("HistoryList");
    rows->setCurrentItem(rows->topLevelItem(row));
    auto *button = dialog->findChild<QPushButton *>("HistoryRestore");
    QVERIFY(button->isVisible() && button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

// With ZOK_SCREENSHOTS set to a folder, the dialogs the tests open are
// saved there as pictures, to look at. An absolute path: each test runs in
// a working directory of its own.
void keepPicture(QWidget *widget, const char *name)
{
    const QString folder = qEnvironmentVariable("ZOK_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QVERIFY2(QDir::isAbsolutePath(folder), "ZOK_SCREENSHOTS must be an absolute path");
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget));
    QVERIFY(widget->grab().save(QDir(folder).filePath(QString::fromLatin1(name))));
}

QStringList rowTexts(QTreeWidgetItem *item)
{
    QStringList texts;
    for (int c = 0; c < item->columnCount(); ++c)
        texts << item->text(c);
    return texts;
}

} // namespace

class HistoryTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void historyListsTheVersionsOfThreeSaves();
    void historyOpensFromItsShortcut();
    void restoreWritesTheOldestBack_data();
    void restoreWritesTheOldestBack();
    void restoredHandEditedVersionStaysProtected();
    void reviewShowsExactlyTheFieldsEdited();
    void reviewBeforeEveryWriteWhenAsked();
    void changedOnDiskShowsBothChanges();

private:
    QTemporaryDir m_settings;
};

void HistoryTest::initTestCase()
{
    QVERIFY(m_settings.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
}

void HistoryTest::init()
{
    QSettings().clear();
}

void HistoryTest::historyListsTheVersionsOfThreeSaves()
{
    Window w;
    const QByteArray original = w.file();
    w.saveThreeTimes();
    const QStringList kept = backupsOf(paths::GeneralKitFile);
    QCOMPARE(kept.size(), 3);
    QCOMPARE(w.dir.read(kept.first()), original);

    w.click("GeneralHistory");
    HistoryDialog *dialog = w.history();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->isModal());
    auto *rows = dialog->findChild<QTreeWidget *>("HistoryList");
    QCOMPARE(rows->topLevelItemCount(), 3);
    // Newest first; each with what changed in the version after it.
    const QStringList summaries = {"1 kit added, 1 kit removed", "2 kits changed", "1 kit changed"};
    for (int r = 0; r < 3; ++r) {
        const QString path = kept[2 - r];
        const QStringList texts = rowTexts(rows->topLevelItem(r));
        QCOMPARE(texts[0], backupTime(path));
        QVERIFY2(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$").match(texts[0]).hasMatch(),
                 qPrintable(texts[0]));
        QCOMPARE(texts[1], QStringLiteral("%1 bytes").arg(w.dir.read(path).size()));
        QCOMPARE(texts[2], QStringLiteral("8"));
        QCOMPARE(texts[3], summaries[r]);
    }

    // The oldest against the file as it is now: every change of the three.
    rows->setCurrentItem(rows->topLevelItem(2));
    const QStringList expected = {
        "1 kit added, 1 kit removed, 3 kits changed",
        "kit yellow0 changed", "  zok_Category: \"food\" -> \"drink\"",
        "kit yellow1 changed", "  zok_Category: \"drink\" -> \"food\"",
        "kit green3 changed", "  zok_Category: \"tools\" -> \"misc\"",
        "kit purple5 removed", "  zok_Category: \"valuable\"", "  zok_Tier: \"purple\"",
        "  zok_Type: \"GoldNugget\"",
        "kit red5 added", "  zok_Category: \"valuable\"", "  zok_Tier: \"red\"",
        "  zok_Type: \"GoldNugget\""};
    QCOMPARE(dialog->findChild<DiffView *>("HistoryDiff")->lines(), expected);
    keepPicture(dialog, "history.png");

    // Another save while it is open lists the version it replaced.
    w.selectKit(2);
    w.setCombo("zok_Category", "misc");
    w.click("Button13");
    QCOMPARE(rows->topLevelItemCount(), 4);
    QCOMPARE(rows->topLevelItem(0)->text(3), QStringLiteral("1 kit changed"));
    QVERIFY(w.desktop.errors.isEmpty());
}

void HistoryTest::historyOpensFromItsShortcut()
{
    Window w;
    w.list()->setFocus();
    QTest::keyClick(w.form.get(), Qt::Key_H, Qt::ControlModifier);
    // A button's shortcut clicks it as the eye sees: a moment later.
    QTRY_VERIFY(w.history());
    HistoryDialog *dialog = w.history();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("History of KeyCard_General_Config.JSON"));
    QCOMPARE(dialog->findChild<QTreeWidget *>("HistoryList")->topLevelItemCount(), 0);
    // Asked again: the one already open, not a second.
    w.click("GeneralHistory");
    QCOMPARE(w.form->findChildren<HistoryDialog *>().size(), 1);
}

void HistoryTest::restoreWritesTheOldestBack_data()
{
    QTest::addColumn<bool>("edited");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("restored");
    QTest::newRow("no edits: no question") << false << QString() << true;
    QTest::newRow("edits, discarded") << true << "Discard Edits and Restore" << true;
    QTest::newRow("edits, cancelled") << true << "Cancel" << false;
}

// The oldest of three versions written back byte for byte through the
// gate: the file as it was is kept first, and edits held are only dropped
// when the user says so.
void HistoryTest::restoreWritesTheOldestBack()
{
    QFETCH(bool, edited);
    QFETCH(QString, answer);
    QFETCH(bool, restored);
    Window w;
    const QByteArray original = w.file();
    QStringList captions;
    for (int r = 0; r < w.list()->count(); ++r)
        captions << w.list()->item(r)->text();
    w.saveThreeTimes();
    const QByteArray current = w.file();
    Document &doc = w.form->generalTab().document();
    if (edited) {
        w.selectKit(0);
        w.setCombo("zok_Category", "misc");
    }
    QCOMPARE(doc.isModified(), edited);
    if (!answer.isEmpty())
        w.desktop.answers << answer;
    restoreVersion(w, 2);

    QCOMPARE(w.questionTitles(), edited ? QStringList{"Restore"} : QStringList());
    if (edited) {
        const Question q = w.desktop.questions.first();
        QCOMPARE(q.buttons, (QStringList{"&Discard Edits and Restore", "Cancel"}));
        QCOMPARE(q.escapeButton, 1);
        QCOMPARE(q.defaultButton, 1);
    }
    QVERIFY2(w.desktop.errors.isEmpty(), qPrintable(w.desktop.errors.join('\n')));
    const QStringList kept = backupsOf(paths::GeneralKitFile);
    if (!restored) {
        QCOMPARE(w.file(), current);
        QCOMPARE(kept.size(), 3);
        QVERIFY(doc.isModified());
        return;
    }
    QCOMPARE(w.file(), original);
    QCOMPARE(kept.size(), 4);
    QCOMPARE(w.dir.read(kept.last()), current);
    // The tab reads what it wrote: the kits as they were, none selected.
    QVERIFY(!doc.isModified());
    QVERIFY(!doc.isProtected());
    QStringList shown;
    for (int r = 0; r < w.list()->count(); ++r)
        shown << w.list()->item(r)->text();
    QCOMPARE(shown, captions);
    QVERIFY(w.list()->selectedItems().isEmpty());
    // The history lists the version the restore replaced, and the one
    // restored is the same as the file now.
    auto *rows = w.history()->findChild<QTreeWidget *>("HistoryList");
    QCOMPARE(rows->topLevelItemCount(), 4);
    const QStringList summaries = {"1 kit added, 1 kit removed, 3 kits changed", "1 kit added, 1 kit removed",
                                   "2 kits changed", "1 kit changed"};
    for (int r = 0; r < 4; ++r)
        QCOMPARE(rows->topLevelItem(r)->text(3), summaries[r]);
    QCOMPARE(w.history()->findChild<DiffView *>("HistoryDiff")->lines(), QStringList{"same"});
}

// A hand-edited version is the user's own file: restored byte for byte, and
// then protected as any such file is; restoring over it asks no Convert.
void HistoryTest::restoredHandEditedVersionStaysProtected()
{
    const QByteArray handEdited = crlf(
        {"{", "\"m_ZOKConfig_Loot\": [",
         "{\"zok_Tier\":\"green\",\"zok_Category\":\"food\",\"zok_Type\":\"Apple\"},",
         "{\"zok_Tier\":\"red\",\"zok_Category\":\"drink\",\"zok_Type\":\"Cola\"}", "]", "}"});
    TestWindow w(TestWindow::EmptyRoot);
    w.dir.write(paths::GeneralKitFile, handEdited);
    w.start(GeneralTabIndex);
    auto *list = w.find<QListWidget>("GeneralKitList");
    const auto file = [&w] { return w.dir.read(paths::GeneralKitFile); };
    Document &doc = w.form->generalTab().document();
    QVERIFY(doc.isProtected());
    w.click("GeneralConvert");
    QVERIFY(!doc.isProtected());
    const QByteArray converted = file();
    QVERIFY(converted != handEdited);
    QCOMPARE(backupsOf(paths::GeneralKitFile).size(), 1);
    const int asked = int(w.desktop.questions.size());

    restoreVersion(w, 0);
    QCOMPARE(file(), handEdited);
    QVERIFY(doc.isProtected());
    QVERIFY(w.find<QLabel>("GeneralNotice")->isVisible());
    QCOMPARE(list->count(), 0);
    QCOMPARE(w.dir.read(backupsOf(paths::GeneralKitFile).last()), converted);

    // The newest kept version is the converted one: back over the
    // protected file without a Convert question.
    restoreVersion(w, 0);
    QCOMPARE(file(), converted);
    QVERIFY(!doc.isProtected());
    QVERIFY(!w.find<QLabel>("GeneralNotice")->isVisible());
    QCOMPARE(list->count(), 2);
    QCOMPARE(w.desktop.questions.size(), asked);
    QVERIFY2(w.desktop.errors.isEmpty(), qPrintable(w.desktop.errors.join('\n')));
}

void HistoryTest::reviewShowsExactlyTheFieldsEdited()
{
    Window w;
    const QByteArray before = w.file();
    w.selectKit(0);
    w.setCombo("zok_Category", "drink");
    w.selectKit(2);
    w.setCombo("zok_Category", "tools");
    w.setCombo("zok_TierGeneral", "green");  // as it was: no edit

    QTest::keyClick(w.form.get(), Qt::Key_D, Qt::ControlModifier);
    QTRY_COMPARE(w.desktop.differencesShown.size(), 1);
    const Differences shown = w.desktop.differencesShown.first();
    QCOMPARE(shown.buttons, QStringList{"Close"});
    QCOMPARE(shown.panes.size(), 1);
    QCOMPARE(shown.panes[0].lines,
             (QStringList{"2 kits changed", "kit yellow0 changed", "  zok_Category: \"food\" -> \"drink\"",
                          "kit green2 changed", "  zok_Category: \"medical\" -> \"tools\""}));
    QCOMPARE(w.file(), before);  // a review writes nothing
    DifferencesBox box(shown, w.form.get());
    keepPicture(&box, "review.png");
    QVERIFY(w.form->generalTab().document().isModified());

    // The button shows the same.
    w.click("GeneralReview");
    QCOMPARE(w.desktop.differencesShown.size(), 2);
    QCOMPARE(w.desktop.differencesShown[1].panes[0].lines, shown.panes[0].lines);
}

// The option, remembered: Save, Add and Remove each show what they would
// change and write only on Write.
void HistoryTest::reviewBeforeEveryWriteWhenAsked()
{
    Window w;
    QVERIFY(!reviewBeforeWrite());
    setReviewBeforeWrite(true);
    QVERIFY(QSettings().value("reviewBeforeWrite").toBool());
    const QByteArray before = w.file();

    w.selectKit(3);
    w.setCombo("zok_Category", "misc");
    w.click("Button13");  // no answer queued: Cancel
    QCOMPARE(w.desktop.differencesShown.size(), 1);
    const Differences asked = w.desktop.differencesShown.first();
    QCOMPARE(asked.buttons, (QStringList{"&Write", "Cancel"}));
    QCOMPARE(asked.panes[0].lines,
             (QStringList{"1 kit changed", "kit green3 changed", "  zok_Category: \"tools\" -> \"misc\""}));
    QCOMPARE(w.file(), before);
    QVERIFY(w.form->generalTab().document().isModified());

    w.desktop.differencesAnswers << "Write";
    w.click("Button13");
    QCOMPARE(w.desktop.differencesShown.size(), 2);
    QVERIFY(w.file() != before);
    QVERIFY(!w.form->generalTab().document().isModified());
    const QByteArray saved = w.file();

    // Remove, cancelled: the kit stays.
    w.selectKit(7);
    w.click("Button18");
    QCOMPARE(w.desktop.differencesShown.size(), 3);
    QCOMPARE(w.desktop.differencesShown[2].panes[0].lines.value(1), QStringLiteral("kit red7 removed"));
    QCOMPARE(w.file(), saved);
    QCOMPARE(w.list()->count(), 8);

    // Add, written.
    w.desktop.differencesAnswers << "Write";
    w.click("Button12");
    QCOMPARE(w.desktop.differencesShown.size(), 4);
    QCOMPARE(w.desktop.differencesShown[3].panes[0].lines.first(), QStringLiteral("1 kit added"));
    QCOMPARE(w.list()->count(), 9);

    // Off again: a Save writes without a word.
    setReviewBeforeWrite(false);
    w.selectKit(0);
    w.setCombo("zok_Category", "misc");
    w.click("Button13");
    QCOMPARE(w.desktop.differencesShown.size(), 4);
    QVERIFY(!w.form->generalTab().document().isModified());
    QVERIFY(w.desktop.errors.isEmpty());
}

// Another program changed the file under the tab's edits: Show Differences
// shows both changes from the version read, and the question comes back.
void HistoryTest::changedOnDiskShowsBothChanges()
{
    Window w;
    const QByteArray before = w.file();
    w.selectKit(0);
    w.setCombo("zok_Category", "drink");
    QByteArray other = before;
    other.replace(other.indexOf("\"medical\""), 9, "\"tools\"");
    w.dir.write(paths::GeneralKitFile, other);

    w.desktop.answers << "Show Differences" << "Cancel";
    w.click("Button13");
    QCOMPARE(w.questionTitles(), (QStringList{"Changed on disk", "Changed on disk"}));
    const Question first = w.desktop.questions[0];
    QCOMPARE(first.buttons, (QStringList{"&Overwrite", "&Reload", "Cancel", "Show &Differences"}));
    QCOMPARE(w.desktop.questions[1].text, first.text);
    QCOMPARE(w.desktop.questions[1].buttons, first.buttons);
    QCOMPARE(w.desktop.differencesShown.size(), 1);
    const Differences shown = w.desktop.differencesShown.first();
    QCOMPARE(shown.panes.size(), 2);
    QVERIFY2(shown.panes[0].heading.startsWith("What the other program changed"), qPrintable(shown.panes[0].heading));
    QCOMPARE(shown.panes[0].lines,
             (QStringList{"1 kit changed", "kit green2 changed", "  zok_Category: \"medical\" -> \"tools\""}));
    QVERIFY2(shown.panes[1].heading.startsWith("What this tab's edits change"), qPrintable(shown.panes[1].heading));
    QCOMPARE(shown.panes[1].lines,
             (QStringList{"1 kit changed", "kit yellow0 changed", "  zok_Category: \"food\" -> \"drink\""}));
    QCOMPARE(w.file(), other);
    QVERIFY(w.form->generalTab().document().isModified());
    DifferencesBox box(shown, w.form.get());
    keepPicture(&box, "conflict.png");

    // Known now, the answer given after it counts: Overwrite writes the edits.
    w.desktop.answers << "Show Differences" << "Overwrite";
    w.click("Button13");
    QCOMPARE(w.desktop.differencesShown.size(), 2);
    QCOMPARE(w.desktop.differencesShown[1].panes[0].lines, shown.panes[0].lines);
    QByteArray ours = before;
    ours.replace(ours.indexOf("\"food\""), 6, "\"drink\"");
    QCOMPARE(w.file(), ours);
    QVERIFY(!w.form->generalTab().document().isModified());
    QCOMPARE(w.dir.read(backupsOf(paths::GeneralKitFile).last()), other);
    QVERIFY2(w.desktop.errors.isEmpty(), qPrintable(w.desktop.errors.join('\n')));
}

QTEST_MAIN(HistoryTest)
#include "tst_history.moc"
