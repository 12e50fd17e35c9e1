// --diff OLD NEW on versions of the bundled example files: what it prints
// and its exit code, in the program itself and through the executable.
#include "app/startup.h"
#include "app/tform2.h"
#include "fake_desktop.h"
#include "workdir.h"

#include <QProcess>
#include <QTextStream>
#include <QtTest>

using namespace zok;

namespace {

using Edits = QList<QPair<QString, QString>>;

// Reads a bundled example under Loot/. qFatal stops the whole run if it is missing, because every
// row is built from these files.
QByteArray example(const QString &file)
{
    QFile f(QStringLiteral(ZOK_EXAMPLES "/ZOK_Keycards/Loot/") + file);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("no example %s", qPrintable(file));
    // Line feeds only, so the edits below can span lines.
    return f.readAll().replace("\r\n", "\n");
}

// Applies each from-to pair in order. replace() changes every occurrence. A from text that is
// absent stops the run with qFatal, so a changed example cannot turn an edit into a silent no-op.
QByteArray edited(const QString &file, const Edits &edits)
{
    QByteArray bytes = example(file);
    for (const auto &[from, to] : edits) {
        if (!bytes.contains(from.toUtf8()))
            qFatal("%s holds no %s", qPrintable(file), qPrintable(from));
        bytes.replace(from.toUtf8(), to.toUtf8());
    }
    return bytes;
}

// A path relative to the Loot folder; most rows diff versions of this file.
const QString General = QStringLiteral("General/KeyCard_General_Config.JSON");

} // namespace

class DiffCommandTest : public QObject {
    Q_OBJECT
private slots:
    void printsTheDifference_data();
    void printsTheDifference();
    void needsTwoFiles_data();
    void needsTwoFiles();
    void runsWithoutADisplay();
};

void DiffCommandTest::printsTheDifference_data()
{
    QTest::addColumn<QString>("olderFile");
    QTest::addColumn<QByteArray>("older");
    QTest::addColumn<QByteArray>("newer");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");  // what err begins with

    // Rows hold file bytes, not paths. printsTheDifference writes them to old.JSON and new.JSON in
    // a fresh work directory.
    const QByteArray general = example(General);
    QTest::newRow("same") << "old.JSON" << general << general << 0
                          << "old.JSON -> new.JSON: same\n" << "";
    // Every line feed becomes CRLF. The content is the same and only line endings differ, so the
    // expected result is "differs only in formatting" with exit code 0.
    QByteArray crlf = general;
    crlf.replace("\n", "\r\n");
    QTest::newRow("formatting only") << "old.JSON" << general << crlf << 0
                                     << "old.JSON -> new.JSON: differs only in formatting\n" << "";
    // Three edits: one kit's Hatchet becomes Axe, the whole Battery9V kit object is cut, and the
    // comma after the Morphine kit is dropped so the JSON stays valid without the kit that
    // followed. The removed kit's fields are printed in key order, and the exit code is 1.
    QTest::newRow("a kit changed, another removed")
        << "old.JSON" << general
        << edited(General, {{"\"Hatchet\"", "\"Axe\""},
                            {"        {\n            \"zok_Tier\": \"red\",\n            \"zok_Category\": \"misc\",\n"
                             "            \"zok_Type\": \"Battery9V\"\n        }",
                             ""},
                            {"\"Morphine\"\n        },", "\"Morphine\"\n        }"}})
        << 1
        << "old.JSON -> new.JSON: 1 kit removed, 1 kit changed\n"
           "kit green3 changed\n"
           "  zok_Type: \"Hatchet\" -> \"Axe\"\n"
           "kit red7 removed\n"
           "  zok_Category: \"misc\"\n"
           "  zok_Tier: \"red\"\n"
           "  zok_Type: \"Battery9V\"\n"
        << "";
    // LootSet2Count goes from 3 to 2 and the Canteen entry is cut. The output reports the setting
    // change and the entry's index 1 in zok_LootSetR2.
    QTest::newRow("smol loot set and setting")
        << "old.JSON" << example("Other/Smol_Red_Config.JSON")
        << edited("Other/Smol_Red_Config.JSON",
                  {{"\"zok_LootSet2Count\": 3", "\"zok_LootSet2Count\": 2"}, {"        \"Canteen\",\n", ""}})
        << 1
        << "old.JSON -> new.JSON: 1 loot-set entry removed, 1 setting changed\n"
           "zok_LootSet2Count: 3 -> 2\n"
           "zok_LootSetR2 entry 1 removed: \"Canteen\"\n"
        << "";
    // Dropping a closing quote makes new.JSON unparseable. The result is exit code 2, nothing on
    // stdout, and the error text on err.
    QTest::newRow("newer is no JSON")
        << "old.JSON" << general << edited(General, {{"\"Hatchet\"", "\"Hatchet"}}) << 2 << ""
        << "new.JSON is not valid JSON: ";
    // The older argument names a file the test never writes, so opening it fails. The older bytes
    // still go to old.JSON but are not read.
    QTest::newRow("older is missing") << "missing.JSON" << general << general << 2 << ""
                                      << "Cannot open file \"";
    // Clothing and General files hold different top-level config keys, so they cannot be compared,
    // giving exit code 2.
    QTest::newRow("two kinds of file")
        << "old.JSON" << example("Clothing/KeyCard_Clothing_Config.JSON") << general << 2 << ""
        << "old.JSON and new.JSON are not versions of one file: one holds m_ZOKConfig_Clothing, "
           "the other m_ZOKConfig_Loot";
}

void DiffCommandTest::printsTheDifference()
{
    QFETCH(QString, olderFile);
    QFETCH(QByteArray, older);
    QFETCH(QByteArray, newer);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    WorkDir work;
    work.write("old.JSON", older);
    work.write("new.JSON", newer);
    FakeDesktop desktop;
    QString printed, said;
    QTextStream o(&printed), e(&said);
    const Startup start = startEditor({"zok-kit-editor", "--diff", olderFile, "new.JSON"}, desktop, o, e);
    // --diff is answered without creating a window.
    QVERIFY(!start.window);
    QCOMPARE(printed, out);
    // An empty err column means nothing at all may appear on err. Otherwise only the start is
    // compared, since the rest, such as the parse detail, varies.
    QVERIFY2(err.isEmpty() ? said.isEmpty() : said.startsWith(err), qPrintable(said));
    QCOMPARE(start.exitCode, exitCode);
    // Nothing written.
    QCOMPARE(work.read("old.JSON"), older);
    QCOMPARE(work.read("new.JSON"), newer);
}

void DiffCommandTest::needsTwoFiles_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("one file") << QStringList{"--diff", "a.JSON"};
    QTest::newRow("three files") << QStringList{"--diff", "a.JSON", "b.JSON", "c.JSON"};
    QTest::newRow("with --check") << QStringList{"--diff", "--check", "a.JSON", "b.JSON"};
}

// One file, three files, or --diff combined with --check are each refused with exit code 1 and a
// message on err, and no window.
void DiffCommandTest::needsTwoFiles()
{
    QFETCH(QStringList, arguments);
    FakeDesktop desktop;
    QString printed, said;
    QTextStream o(&printed), e(&said);
    const Startup start = startEditor(QStringList{"zok-kit-editor"} + arguments, desktop, o, e);
    QVERIFY(!start.window);
    QCOMPARE(start.exitCode, 1);
    QVERIFY2(said.contains("--diff takes two files"), qPrintable(said));
    // Whatever the row, a well-formed two-file --diff command line must not need a window.
    QVERIFY(!needsWindow(QStringList{"zok-kit-editor", "--diff", "a", "b"}));
}

// What a git hook runs: the program itself, on a machine without a display.
void DiffCommandTest::runsWithoutADisplay()
{
    WorkDir work;
    work.write("old.JSON", example(General));
    work.write("new.JSON", edited(General, {{"\"SodaCan_Cola\"", "\"SodaCan_Pipsi\""}}));
    QProcess editor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With these variables removed, the child has no display or platform setting, as on a build
    // server. It must still finish normally.
    env.remove("QT_QPA_PLATFORM");
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    editor.setProcessEnvironment(env);
    editor.setWorkingDirectory(work.path());
    // ZOK_EDITOR is the built editor executable. The relative file names resolve against the
    // working directory set above.
    editor.start(ZOK_EDITOR, {"--diff", "old.JSON", "new.JSON"});
    QVERIFY(editor.waitForFinished(30000));
    QCOMPARE(editor.exitStatus(), QProcess::NormalExit);
    QCOMPARE(QString::fromUtf8(editor.readAllStandardOutput()),
             QStringLiteral("old.JSON -> new.JSON: 1 kit changed\n"
                            "kit yellow1 changed\n"
                            "  zok_Type: \"SodaCan_Cola\" -> \"SodaCan_Pipsi\"\n"));
    // A changed kit gives exit code 1, the same code the in-process rows expect for a difference.
    QCOMPARE(editor.exitCode(), 1);
    // The same file on both sides gives exit code 0.
    editor.start(ZOK_EDITOR, {"--diff", "old.JSON", "old.JSON"});
    QVERIFY(editor.waitForFinished(30000));
    QCOMPARE(editor.exitCode(), 0);
}

QTEST_MAIN(DiffCommandTest)
#include "tst_diff_command.moc"
