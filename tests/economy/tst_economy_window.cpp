/*
 * Drives the catalogue panel through mission reads, whether chosen with the Economy button, given
 * on the command line, or restored at start; waitForCatalogue marks the end of each read. Each
 * case then checks the catalogue's entries against readMission on the same folder, along with the
 * remembered mission folder, the cache file, and the messages and errors the fake desktop
 * collected. initTestCase points settings and cache at a temporary home, and init empties both, so
 * no case sees a mission remembered or cached by another. Start builds a whole main window on a
 * WorkDir, and startedFromCache records each catalogue reset while a start finishes.
 */
#include "app/desktop.h"
#include "app/startup.h"
#include "catalogue_window.h"
#include "economy/mission_cache.h"
#include "economy/mission_reader.h"
#include "config/paths.h"
#include "fixtures.h"

#include <QAbstractItemModelTester>
#include <QDirIterator>
#include <QLabel>
#include <QStandardPaths>
#include <QToolButton>
#include <QtTest>

using namespace zok;

namespace {

// A fixture folder, used only in the cases guarded by REQUIRE_FIXTURE; the other cases read the
// bundled sample.
const QString kMission = QStringLiteral("missions/livonia-fallen-refuge");

// Copies every file below from to the same relative path below to, creating folders as needed; any
// failed copy, including one onto an existing target, ends the test run.
void copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + '/' + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(file, target))
            qFatal("cannot copy %s", qPrintable(file));
    }
}

// Sets the file's modification time that many seconds from now; opening with ReadWrite creates the
// file if it is missing.
void touch(const QString &path, int seconds)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)
        || !f.setFileTime(QDateTime::currentDateTime().addSecs(seconds), QFileDevice::FileModificationTime))
        qFatal("cannot touch %s", qPrintable(path));
}

// A window on an empty config root in its own working directory.
struct Start {
    // Holds a reference, so the case's WorkDir must outlive the Start.
    WorkDir &dir;
    FakeDesktop desktop;
    std::unique_ptr<TForm2> window;
    // With no mission given, the window takes whatever an earlier start on the same folder
    // remembered.
    Start(WorkDir &d, const QString &mission = QString()) : dir(d)
    {
        window = createMainWindow(desktop, mission);
        // A start-up failure ends the run and reports the desktop's collected errors, since no
        // check can run without a window.
        if (!window)
            qFatal("start-up failed: %s", qPrintable(desktop.startupErrors.join('\n')));
    }
    CataloguePanel &panel() const { return window->cataloguePanel(); }
    const CatalogueControls &cat() const { return panel().controls(); }
};

// The catalogue's entries at each change until the start's reads are done,
// all of it done off the window's thread.
QList<QStringList> startedFromCache(Start &s)
{
    QList<QStringList> shown;
    // Connected before the wait, so the first reset is caught too. Each reset appends one entry
    // list: {rows} means a single reset, and {rows, rows} a second one after a re-read.
    QObject::connect(&s.window->catalogue(), &QAbstractItemModel::modelReset, &s.window->catalogue(),
                     [&] { shown << s.window->catalogue().entries(); });
    // A read that never ends only warns here; the caller's comparison of the returned list then
    // fails.
    if (!waitForCatalogue(*s.window))
        qWarning("the start's reads did not end");
    return shown;
}

} // namespace

class EconomyWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void buttonReadsTheMissionInTheBackground();
    void secondRequestCancelsTheFirst();
    void aReadWaitsForAnImport();
    void notAMissionFolderIsNamed();
    void missingRegisteredFileIsNamed();
    void forgetDropsFolderAndCache();
    void commandLineTakesTheMission();
    void realMissionIsRememberedAndCached();

private:
    // Temporary home for settings and cache, removed together with the test object.
    QTemporaryDir m_home;
    QString m_sample;
};

void EconomyWindowTest::initTestCase()
{
    // Settings and cache in a folder of the test's own, never the user's.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath("config")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_home.filePath("cache")));
    QVERIFY(QStandardPaths::writableLocation(QStandardPaths::CacheLocation).startsWith(m_home.path()));
    setApplicationIdentity();
    // The bundled sample mission; the counts in buttonReadsTheMissionInTheBackground rely on its
    // five files.
    m_sample = QStringLiteral(ZOK_EXAMPLES "/mission");
}

void EconomyWindowTest::init()
{
    // Clears the remembered mission and the cache before every case.
    QSettings().clear();
    QDir(m_home.filePath("cache")).removeRecursively();
}

void EconomyWindowTest::buttonReadsTheMissionInTheBackground()
{
    CatalogueWindow w;
    QAbstractItemModelTester tester(&w.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // An earlier entry, which the read must replace rather than add to.
    w.model().setEntries({"Earlier"});
    // The fake folder dialog answers the button with the sample.
    w.desktop.directoriesToChoose << m_sample;
    w.clickButton(w.cat().Economy);
    // The click returns at once; the read goes on behind the window.
    QVERIFY(w.window->cataloguePanel().economyRunning());
    QVERIFY(w.cat().ProgressBar1->isVisible());
    QVERIFY(waitForCatalogue(*w.window));
    QVERIFY(w.cat().ProgressBar1->isHidden());

    const MissionCatalogue expected = readMission(m_sample);
    QCOMPARE(w.model().entries(), expected.rows);
    QVERIFY(w.desktop.messages.isEmpty());
    QVERIFY(w.desktop.errors.isEmpty());
    // The folder is remembered in cleaned form for this config root.
    QCOMPARE(rememberedMission(w.window->cataloguePanel().configRoot()), QDir::cleanPath(m_sample));
    // The label counts the distinct names readMission finds and the sample's five files.
    QCOMPARE(w.cat().EconomyLabel->text(),
             QStringLiteral("mission: %1 names, 5 files").arg(expected.names.size()));
    const QString tip = w.cat().Label524->toolTip();
    QVERIFY2(tip.contains(QDir::toNativeSeparators(QDir::cleanPath(m_sample))), qPrintable(tip));
    QVERIFY2(tip.contains(QStringLiteral("%1 names from 5 files").arg(expected.names.size())), qPrintable(tip));
    QVERIFY(w.cat().EconomyForget->isVisible());
    // The dialog opens on the folder in use the next time.
    w.clickButton(w.cat().Economy);
    // The next dialog starts in the folder in use, shown with native separators.
    QCOMPARE(w.desktop.directoryDialogStarts.last(), QDir::toNativeSeparators(QDir::cleanPath(m_sample)));
}

void EconomyWindowTest::secondRequestCancelsTheFirst()
{
    REQUIRE_FIXTURE(kMission);
    CatalogueWindow w;
    QAbstractItemModelTester tester(&w.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // A read of the larger fixture is still under way when the click starts the sample's read;
    // only the sample's rows and folder remain.
    w.window->cataloguePanel().readEconomy(fixturePath(kMission));
    w.desktop.directoriesToChoose << m_sample;
    w.clickButton(w.cat().Economy);
    QVERIFY(waitForCatalogue(*w.window));
    QCOMPARE(w.model().entries(), readMission(m_sample).rows);
    QCOMPARE(w.window->cataloguePanel().mission().missionDir, QDir::cleanPath(m_sample));
    QCOMPARE(rememberedMission(w.window->cataloguePanel().configRoot()), QDir::cleanPath(m_sample));
}

void EconomyWindowTest::aReadWaitsForAnImport()
{
    CatalogueWindow w;
    // A one-type spawn file whose attachment import writes the attachment listing.
    w.dir.writeLines("spawn.xml", {"<type name=\"Rifle1\">", "<attachments chance=\"1\">",
                                   "<item name=\"Part1\" chance=\"1\" />", "</attachments>", "</type>"});
    w.desktop.filesToChoose << w.dir.file("spawn.xml");
    w.clickButton(w.cat().AddTypes);
    // Requested while the import may still be running; the single wait covers both.
    w.window->cataloguePanel().readEconomy(m_sample);
    QVERIFY(waitForCatalogue(*w.window));
    // The import ended first and wrote its listing; the economy followed.
    QVERIFY(w.dir.exists(paths::AttachmentListing));
    QCOMPARE(w.model().entries(), readMission(m_sample).rows);
}

void EconomyWindowTest::notAMissionFolderIsNamed()
{
    CatalogueWindow w;
    w.model().setEntries({"Kept"});
    // The WorkDir holds neither cfgeconomycore.xml nor db/types.xml.
    w.desktop.directoriesToChoose << w.dir.path();
    w.clickButton(w.cat().Economy);
    QVERIFY(waitForCatalogue(*w.window));
    QCOMPARE(w.desktop.errors,
             QStringList{QStringLiteral("\"%1\" holds neither cfgeconomycore.xml nor db/types.xml: it is "
                                        "not a mission folder.")
                             .arg(QDir::toNativeSeparators(w.dir.path()))});
    // After the error, the earlier entries stay, nothing is remembered, and the panel is usable
    // again.
    QCOMPARE(w.model().entries(), QStringList{"Kept"});
    QVERIFY(rememberedMission(w.window->cataloguePanel().configRoot()).isEmpty());
    QVERIFY(w.cat().ProgressBar1->isHidden());
    QVERIFY(w.cat().AddTypes->isEnabled());
}

void EconomyWindowTest::missingRegisteredFileIsNamed()
{
    WorkDir dir;
    dir.writeEmptyConfigRoot();
    copyTree(m_sample, dir.file("mission"));
    // Removes one registered file of the mod; the start names it and reads the rest.
    QVERIFY(QFile::remove(dir.file("mission/mod_gunpack/gunpack_types.xml")));
    Start s(dir, dir.file("mission"));
    QVERIFY(waitForCatalogue(*s.window));
    const QString gone = QDir::toNativeSeparators(dir.file("mission/mod_gunpack/gunpack_types.xml"));
    QCOMPARE(s.panel().mission().skipped, QStringList{gone + ": the file does not exist"});
    QCOMPARE(s.desktop.messages.size(), 1);
    QVERIFY2(s.desktop.messages[0].contains("Skipped 1 file: " + gone), qPrintable(s.desktop.messages[0]));
    QVERIFY(s.window->catalogue().entries().contains("AKM"));
    // Ammo_9x39, from the removed file, is missing from both the catalogue and the names, while
    // the mod's other file still adds GP_Vector.
    QVERIFY(!s.window->catalogue().entries().contains("Ammo_9x39"));
    QVERIFY(!s.panel().mission().names.contains("Ammo_9x39"));
    QVERIFY(s.panel().mission().names.contains("GP_Vector"));  // its spawnable types still read
}

void EconomyWindowTest::forgetDropsFolderAndCache()
{
    WorkDir dir;
    dir.writeEmptyConfigRoot();
    {
        Start s(dir, m_sample);
        QVERIFY(waitForCatalogue(*s.window));
        QVERIFY(QFile::exists(missionCacheFile(s.panel().configRoot())));
        // Forget clears the remembered folder, deletes the cache file, empties the label and hides
        // itself.
        QTest::mouseClick(s.cat().EconomyForget, Qt::LeftButton);
        QVERIFY(rememberedMission(s.panel().configRoot()).isEmpty());
        QVERIFY(!QFile::exists(missionCacheFile(s.panel().configRoot())));
        QVERIFY(s.cat().EconomyLabel->text().isEmpty());
        QVERIFY(s.cat().EconomyForget->isHidden());
    }
    // With nothing remembered, the new start is idle and its catalogue is empty.
    Start again(dir);
    QVERIFY(!again.panel().busy());
    QVERIFY(again.window->catalogue().entries().isEmpty());
}

void EconomyWindowTest::commandLineTakesTheMission()
{
    WorkDir dir;
    dir.writeEmptyConfigRoot();
    // Started from another folder: the mission folder is taken relative to
    // it, the config root is the one given.
    QTemporaryDir launch;
    // Changes the process's working directory; the relative mission path resolves against it.
    QDir::setCurrent(launch.path());
    const QString relative = QDir(launch.path()).relativeFilePath(m_sample);
    FakeDesktop desktop;
    QString out, err;
    QTextStream o(&out), e(&err);
    // Arguments: the program name, --economy followed by the relative folder, then the config
    // root.
    Startup start = startEditor({"zok-kit-editor", "--economy", relative, dir.path()}, desktop, o, e);
    QVERIFY2(start.window, qPrintable(err + desktop.startupErrors.join('\n')));
    QVERIFY(waitForCatalogue(*start.window));
    QCOMPARE(start.window->catalogue().entries(), readMission(m_sample).rows);
    // Remembered for the config root's ZOK_Keycards folder, as the cleaned absolute path.
    QCOMPARE(rememberedMission(dir.file("ZOK_Keycards")), QDir::cleanPath(m_sample));
    QVERIFY(parseArguments({"zok-kit-editor", "--help"}).text.contains("--economy <MISSION_DIR>"));
}

void EconomyWindowTest::realMissionIsRememberedAndCached()
{
    REQUIRE_FIXTURE(kMission);
    WorkDir dir;
    dir.writeEmptyConfigRoot();
    const QString mission = dir.file("mission");
    copyTree(fixturePath(kMission), mission);
    QStringList rows;
    {
        Start first(dir, mission);
        QAbstractItemModelTester tester(&first.window->catalogue(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Busy straight after construction, because the read runs behind the window.
        QVERIFY(first.panel().busy());
        QVERIFY(waitForCatalogue(*first.window));
        rows = first.window->catalogue().entries();
        QCOMPARE(rows, readMission(mission).rows);
        // A first read opens more than 20 source files; the cached starts below open none.
        QVERIFY(first.panel().mission().opened.size() > 20);
    }
    {
        // Shown at start from the cache, not a source read; the cache is
        // loaded behind the window, which is up before it.
        Start second(dir);
        // Busy while the cache loads, and empty until it has.
        QVERIFY(second.panel().busy());
        QVERIFY(second.window->catalogue().entries().isEmpty());
        QCOMPARE(startedFromCache(second), (QList<QStringList>{rows}));
        QVERIFY(second.panel().mission().opened.isEmpty());
        QCOMPARE(second.panel().mission().missionDir, QDir::cleanPath(mission));
    }
    const QString touched = QDir::cleanPath(mission + "/fallen_refuge/bmw_types.xml");
    // Ten seconds ahead, so the file is newer than what the cache recorded.
    touch(touched, 10);
    {
        // The cached catalogue first; the touched file read behind it.
        Start third(dir);
        // Two resets: the cached rows, then the same rows again after re-reading only the touched
        // file.
        QCOMPARE(startedFromCache(third), (QList<QStringList>{rows, rows}));
        QCOMPARE(third.panel().mission().opened, QStringList{touched});
    }
    {
        // After the third start, nothing is opened again.
        Start fourth(dir);
        QCOMPARE(startedFromCache(fourth), (QList<QStringList>{rows}));
        QVERIFY(fourth.panel().mission().opened.isEmpty());
    }
    // A registered file gone: named, the rest imported.
    QVERIFY(QFile::remove(touched));
    Start fifth(dir);
    QVERIFY(waitForCatalogue(*fifth.window));
    QCOMPARE(fifth.panel().mission().skipped,
             QStringList{QDir::toNativeSeparators(touched) + ": the file does not exist"});
    // The same number of files is read as a direct readMission of the folder without the removed
    // file.
    QCOMPARE(fifth.panel().mission().filesRead.size(), readMission(mission).filesRead.size());
    QVERIFY(fifth.panel().mission().opened.isEmpty());
}

QTEST_MAIN(EconomyWindowTest)
#include "tst_economy_window.moc"
