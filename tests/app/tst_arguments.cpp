/*
 * Tests how startEditor reads the command line: DIR, --choose, --check, --version, --help, and
 * refused arguments. Each case builds a WorkDir, often with the example config root, and may move
 * into a folder under it. It then calls run, which adds the program name and captures what the
 * editor prints. FakeDesktop queues folder answers and records dialog start folders and startup
 * errors. QSettings points at a temporary folder and is emptied before each test, so the
 * remembered folder starts absent. The checks cover the window, the exit code, the current
 * directory, the number of general kits and the lastConfigFolder setting.
 */
#include "app/startup.h"
#include "app/tform2.h"
#include "config/paths.h"
#include "fake_desktop.h"
#include "workdir.h"

#include <QDir>
#include <QListWidget>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

using namespace zok;

namespace {

// The result of one start, together with the text the editor wrote to standard output and standard
// error.
struct Run {
    Startup start;
    QString out;
    QString err;
};

Run run(FakeDesktop &desktop, const QStringList &arguments)
{
    Run r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    // The program name goes first, so arguments hold only what a user would type after it.
    r.start = startEditor(QStringList{QStringLiteral("zok-kit-editor")} + arguments, desktop, out, err);
    return r;
}

int generalKits(const Run &r)
{
    // Needs a window. The example config root gives 8 rows, which the tests expect.
    return r.start.window->findChild<QListWidget *>("GeneralKitList")->count();
}

// A folder below the work dir to stand in, so that DIR has somewhere to lead.
QString standIn(const WorkDir &dir, const QString &relative)
{
    // The folder is created and made current, and its absolute path is returned for comparing
    // dialog start folders.
    const QString path = dir.file(relative);
    QDir().mkpath(path);
    QDir::setCurrent(path);
    return path;
}

} // namespace

class ArgumentsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void dirOpensTheConfigRootThere_data();
    void dirOpensTheConfigRootThere();
    void badFolderEndsWithApplicationError_data();
    void badFolderEndsWithApplicationError();
    void chooseStartsOnTheChosenFolder_data();
    void chooseStartsOnTheChosenFolder();
    void chooseCancelledEndsQuietly();
    void chooseOpensOnTheFolderChosenLastTime();
    void versionAndHelpNeedNoWindow();
    void desktopEntryMatchesTheProgram();
    void checkRunsWithoutAWindow_data();
    void checkRunsWithoutAWindow();
    void unknownArgumentsAreRefused_data();
    void unknownArgumentsAreRefused();

private:
    // Settings live here, never in the user's own settings, and go when the test object is
    // destroyed.
    QTemporaryDir m_settings;
};

void ArgumentsTest::initTestCase()
{
    QVERIFY(m_settings.isValid());
    // This must come before any QSettings object is made, or that object would read the real
    // location.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    setApplicationIdentity();
}

void ArgumentsTest::init()
{
    // Each test starts with nothing remembered, so a folder stored by --choose in one test does
    // not steer the next.
    QSettings().clear();
}

void ArgumentsTest::dirOpensTheConfigRootThere_data()
{
    QTest::addColumn<QString>("standIn");  // where the user starts the program
    QTest::addColumn<QString>("dir");      // "@" stands for the work dir's absolute path
    QTest::newRow("none: the working directory") << "." << "";
    // From server/profile, "../.." leads back to the work dir, so every row expects the same root.
    QTest::newRow("relative to where the user stands") << "server/profile" << "../..";
    QTest::newRow("absolute") << "elsewhere" << "@";
}

void ArgumentsTest::dirOpensTheConfigRootThere()
{
    QFETCH(QString, standIn);
    QFETCH(QString, dir);
    WorkDir work;
    work.copyExampleConfigRoot();
    ::standIn(work, standIn);
    QStringList arguments;
    // An empty row gives no DIR at all, so the working directory is used.
    if (!dir.isEmpty())
        arguments << (dir == "@" ? work.path() : dir);
    FakeDesktop desktop;
    const Run r = run(desktop, arguments);
    QVERIFY2(r.start.window, qPrintable(desktop.startupErrors.join('\n')));
    QCOMPARE(r.start.exitCode, 0);
    // Opening a root makes it the current directory, whichever way it was reached.
    QCOMPARE(QDir::current().canonicalPath(), QDir(work.path()).canonicalPath());
    QCOMPARE(generalKits(r), 8);
    QVERIFY(desktop.directoryDialogStarts.isEmpty());
}

void ArgumentsTest::badFolderEndsWithApplicationError_data()
{
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QStringList>("told");  // what the one error box must say; <w>: the work dir
    QTest::newRow("no such folder")
        << "missing" << QStringList{"Cannot open the folder \"<w>/missing\""};
    QTest::newRow("folder without the config root")
        << "empty"
        << QStringList{"Cannot open file \"<w>/empty/ZOK_Keycards/Loot/Other/@Config_Description_and_Activation.JSON\"",
                       "There is no ZOK_Keycards folder in \"<w>/empty\"", "zok-kit-editor DIR",
                       "zok-kit-editor --choose"};
}

void ArgumentsTest::badFolderEndsWithApplicationError()
{
    QFETCH(QString, dir);
    QFETCH(QStringList, told);
    WorkDir work;
    // "empty" exists without a config root; "missing" is never created; no example root is copied.
    QDir(work.path()).mkdir("empty");
    FakeDesktop desktop;
    const Run r = run(desktop, {dir});
    QVERIFY(!r.start.window);
    QCOMPARE(r.start.exitCode, 1);
    QCOMPARE(desktop.startupErrors.size(), 1);
    for (QString part : told) {
        // Work dir paths are known only at run time, so each expected part is filled in here.
        part.replace("<w>", work.path());
        QVERIFY2(desktop.startupErrors[0].contains(part), qPrintable(desktop.startupErrors[0]));
    }
}

void ArgumentsTest::chooseStartsOnTheChosenFolder_data()
{
    QTest::addColumn<QString>("chosen");  // relative to the work dir
    QTest::newRow("the folder holding ZOK_Keycards") << "";
    QTest::newRow("ZOK_Keycards itself stands for the folder above") << "ZOK_Keycards";
}

void ArgumentsTest::chooseStartsOnTheChosenFolder()
{
    QFETCH(QString, chosen);
    WorkDir work;
    work.copyExampleConfigRoot();
    const QString cwd = standIn(work, "home");
    FakeDesktop desktop;
    // The fake folder dialog answers with this path.
    desktop.directoriesToChoose << QDir(work.path()).filePath(chosen);
    const Run r = run(desktop, {"--choose"});
    QVERIFY2(r.start.window, qPrintable(desktop.startupErrors.join('\n')));
    // With nothing remembered, the dialog starts in the folder the user stands in.
    QCOMPARE(desktop.directoryDialogStarts, QStringList{cwd});  // nothing remembered yet
    QCOMPARE(QDir::current().canonicalPath(), QDir(work.path()).canonicalPath());
    QCOMPARE(generalKits(r), 8);
    QCOMPARE(QSettings().value("lastConfigFolder").toString(), QDir::cleanPath(work.path()));
}

void ArgumentsTest::chooseCancelledEndsQuietly()
{
    WorkDir work;
    work.copyExampleConfigRoot();
    FakeDesktop desktop;
    // Nothing is queued in directoriesToChoose, and the test treats that as a cancelled dialog.
    const Run r = run(desktop, {"--choose"});
    QCOMPARE(desktop.directoryDialogStarts.size(), 1);
    QVERIFY(!r.start.window);
    QCOMPARE(r.start.exitCode, 0);
    QVERIFY(desktop.startupErrors.isEmpty());
    QVERIFY(r.out.isEmpty() && r.err.isEmpty());
    QVERIFY(!QSettings().contains("lastConfigFolder"));
}

void ArgumentsTest::chooseOpensOnTheFolderChosenLastTime()
{
    WorkDir work;
    work.copyExampleConfigRoot();
    standIn(work, "home");
    FakeDesktop first;
    first.directoriesToChoose << work.path();
    // This start stores the work dir as lastConfigFolder.
    QVERIFY(run(first, {"--choose"}).start.window);

    standIn(work, "home");
    FakeDesktop second;  // a later start, cancelled
    QVERIFY(!run(second, {"--choose"}).start.window);
    // Although the user stands in home, the dialog opens at the remembered folder.
    QCOMPARE(second.directoryDialogStarts, QStringList{work.path()});

    // A remembered folder that is gone is not offered again.
    const QString gone = standIn(work, "gone");
    QSettings().setValue("lastConfigFolder", gone);
    // The current directory moves out of gone before gone is deleted. The dialog then falls back
    // to the work dir, which is current.
    QDir::setCurrent(work.path());
    QDir(gone).removeRecursively();
    FakeDesktop third;
    run(third, {"--choose"});
    QCOMPARE(third.directoryDialogStarts, QStringList{work.path()});
}

void ArgumentsTest::versionAndHelpNeedNoWindow()
{
    // These options end without a window, but --choose with a folder still needs one.
    for (const QString &option : {"--version", "--help", "--help-all", "-v", "-h", "--check"})
        QVERIFY(!needsWindow({"zok-kit-editor", option}));
    QVERIFY(needsWindow({"zok-kit-editor", "--choose", "some/dir"}));

    WorkDir work;  // no config root: neither may look for one
    FakeDesktop desktop;
    const Run version = run(desktop, {"--version"});
    QVERIFY(!version.start.window);
    QCOMPARE(version.start.exitCode, 0);
    // ZOK_VERSION is a string macro joined to the literal at compile time.
    QCOMPARE(version.out, QStringLiteral("zok-kit-editor " ZOK_VERSION "\n"));

    const Run help = run(desktop, {"--help"});
    QCOMPARE(help.start.exitCode, 0);
    for (const char *part : {"[DIR]", "--choose", "--check", "--version", "ZOK_Keycards"})
        QVERIFY2(help.out.contains(part), qPrintable(help.out));
    QVERIFY(desktop.startupErrors.isEmpty());
    QVERIFY(desktop.directoryDialogStarts.isEmpty());
}

// The desktop matches a window to its launcher by the desktop file name.
void ArgumentsTest::desktopEntryMatchesTheProgram()
{
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("zok-kit-editor"));
    QFile entry(QStringLiteral(ZOK_DIST "/") + QGuiApplication::desktopFileName() + ".desktop");
    QVERIFY2(entry.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(entry.fileName()));
    const QStringList lines = QString::fromUtf8(entry.readAll()).split('\n');
    QVERIFY(lines.contains("Exec=zok-kit-editor --choose"));
    QVERIFY(lines.contains("Icon=" + QGuiApplication::desktopFileName()));
    QVERIFY(QFileInfo::exists(QStringLiteral(ZOK_DIST "/icons/hicolor/48x48/apps/")
                              + QGuiApplication::desktopFileName() + ".png"));
}

void ArgumentsTest::checkRunsWithoutAWindow_data()
{
    QTest::addColumn<QString>("dir");  // relative to the work dir; "" gives no DIR
    QTest::addColumn<int>("exitCode");
    QTest::newRow("the working directory") << "" << 0;
    QTest::newRow("DIR") << "server" << 0;
    // After the move below, server/ZOK_Keycards holds no ZOK_Keycards folder, so --check ends with
    // exit code 2.
    QTest::newRow("DIR without a config root") << "server/ZOK_Keycards" << 2;
}

void ArgumentsTest::checkRunsWithoutAWindow()
{
    QFETCH(QString, dir);
    QFETCH(int, exitCode);
    WorkDir work;
    work.copyExampleConfigRoot();
    QDir(work.path()).mkdir("server");
    // Moving the root into server makes both ways of naming it differ from the work dir.
    QDir(work.path()).rename("ZOK_Keycards", "server/ZOK_Keycards");
    QStringList arguments{"--check"};
    if (dir.isEmpty())
        QDir::setCurrent(work.file("server"));
    else
        arguments << dir;
    // These bytes show that --check leaves the activation file exactly as it was.
    const QByteArray before = work.read("server/" + paths::ActivationFile);
    FakeDesktop desktop;
    const Run r = run(desktop, arguments);
    QVERIFY(!r.start.window);
    QCOMPARE(r.start.exitCode, exitCode);
    QVERIFY(!r.out.isEmpty());
    QVERIFY(desktop.startupErrors.isEmpty());
    QCOMPARE(work.read("server/" + paths::ActivationFile), before);
}

void ArgumentsTest::unknownArgumentsAreRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("said");
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << "frobnicate";
    QTest::newRow("two folders") << QStringList{"a", "b"} << "Only one DIR";
}

void ArgumentsTest::unknownArgumentsAreRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, said);
    WorkDir work;
    work.copyExampleConfigRoot();
    FakeDesktop desktop;
    const Run r = run(desktop, arguments);
    QVERIFY(!r.start.window);
    QCOMPARE(r.start.exitCode, 1);
    // The error names the problem and points the user to --help, and no error box is shown.
    QVERIFY2(r.err.contains(said) && r.err.contains("--help"), qPrintable(r.err));
    QVERIFY(desktop.startupErrors.isEmpty());
}

QTEST_MAIN(ArgumentsTest)
#include "tst_arguments.moc"
