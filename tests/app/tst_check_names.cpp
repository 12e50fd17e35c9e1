/*
 * Tests the editor's --check mode with an --economy mission folder, which must list every kit item
 * name the mission's type files do not define, count the findings and set the exit code. The
 * expectations are built apart from the editor: configNames scrapes item names from a config
 * root's JSON kit files, and definedNames scrapes type names from a mission folder. writeMission
 * writes a small mission defining a chosen list of names. check runs startEditor in-process
 * against a FakeDesktop and keeps only stdout and the exit code, and reportedNames reads the
 * flagged names back out of that text. Each test compares these sets, and some also check the line
 * shape, the JSON output and the error exits.
 */
#include "app/startup.h"
#include "app/tform2.h"
#include "fake_desktop.h"
#include "fixtures.h"
#include "workdir.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTextStream>
#include <QtTest>

using namespace zok;

namespace {

// Result of one in-process run. exitCode starts at -1, so a run that never stores a code cannot
// pass as a clean 0.
struct Run {
    int exitCode = -1;
    QString out;
};

// The arguments are shaped like argv, with the program name and --check put in front. Error text
// goes to a local string that is then dropped, so callers see only stdout and the exit code.
Run check(const QStringList &arguments)
{
    FakeDesktop desktop;
    Run r;
    QString err;
    QTextStream out(&r.out);
    QTextStream errStream(&err);
    const Startup start = startEditor(QStringList{QStringLiteral("zok-kit-editor"), QStringLiteral("--check")}
                                          + arguments,
                                      desktop, out, errStream);
    // QTextStream buffers its writes, so r.out can be short or empty until the stream is flushed.
    out.flush();
    r.exitCode = start.exitCode;
    return r;
}

// The lazy .*? together with DotMatchesEverythingOption removes each comment on its own, even one
// spanning lines. A greedy match would also swallow the markup between the first "<!--" and the
// last "-->". xml is taken by value, so remove() edits the copy.
QString stripComments(QString xml)
{
    static const QRegularExpression comment(QStringLiteral("<!--.*?-->"),
                                            QRegularExpression::DotMatchesEverythingOption);
    return xml.remove(comment);
}

// A file that cannot be opened reads as an empty string, so an absent type file adds no names
// instead of failing.
QString readText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// The type names a mission folder defines, by patterns of the test's own:
// db/types.xml, cfgspawnabletypes.xml and each file cfgeconomycore.xml
// registers as types or spawnable types, comments left out.
QSet<QString> definedNames(const QString &mission)
{
    // These two files are always read. Files registered in cfgeconomycore.xml are appended to the
    // list below.
    QStringList files{mission + "/db/types.xml", mission + "/cfgspawnabletypes.xml"};
    const QString core = stripComments(readText(mission + "/cfgeconomycore.xml"));
    // Captures a ce element's folder attribute and its body. For writeMission's core this gives
    // "mod" and the file element inside it.
    static const QRegularExpression ce(QStringLiteral("<ce\\s+folder=\"([^\"]*)\"\\s*>(.*?)</ce>"),
                                       QRegularExpression::DotMatchesEverythingOption);
    // Only file elements typed types, spawnabletypes or cfgspawnabletypes count, and name must
    // come before type. For writeMission's core this adds mission/mod/mod_types.xml.
    static const QRegularExpression file(
        QStringLiteral("<file\\s+name=\"([^\"]*)\"\\s+type=\"(types|spawnabletypes|cfgspawnabletypes)\""));
    for (const auto &folder : ce.globalMatch(core))
        for (const auto &f : file.globalMatch(folder.captured(2)))
            files << mission + "/" + folder.captured(1) + "/" + f.captured(1);
    QSet<QString> names;
    // Names from all files go into one set, so a type defined in two files counts once.
    static const QRegularExpression type(QStringLiteral("<type\\s+name=\"([^\"]*)\""));
    for (const QString &path : files)
        for (const auto &m : type.globalMatch(stripComments(readText(path))))
            names.insert(m.captured(1));
    return names;
}

// Every item name the config root's kit files hold: the values of slot keys
// and the entries of the loot sets (the activation file holds none).
QSet<QString> configNames(const QString &root)
{
    QSet<QString> names;
    // Matches a line such as "zok_Helm": "BallisticHelmet_Green" and captures the key after zok_
    // plus the value. Only string values with exactly one space after the colon match.
    static const QRegularExpression slot(
        QStringLiteral("\"zok_(\\w+)\": \"([^\"]+)\""));
    // Keys whose values are not item names are left out. Because the pattern is anchored, zok_Tier
    // "red" is skipped while zok_Type "Hatchet" is kept.
    static const QRegularExpression words(QStringLiteral("^(Tier|Category|WeaponCategory|Description\\w*)$"));
    // A line holding only a quoted string, with an optional comma, is taken as a loot-set entry;
    // for example a line reading "Canteen", yields Canteen.
    static const QRegularExpression entry(QStringLiteral("^\\s*\"([^\"]+)\",?\\s*$"));
    QDirIterator it(root, {QStringLiteral("*.JSON")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Files whose names begin with '@' are skipped.
        if (it.fileName().startsWith('@'))
            continue;
        // Both patterns are tried on every line on their own, so a key and value split over two
        // lines are not found.
        for (const QString &line : readText(path).split('\n')) {
            const auto m = slot.match(line);
            if (m.hasMatch() && !words.match(m.captured(1)).hasMatch())
                names.insert(m.captured(2));
            const auto e = entry.match(line);
            if (e.hasMatch())
                names.insert(e.captured(1));
        }
    }
    return names;
}

// Takes the token before " not in the economy" on each finding line. A name reported in several
// places ends up once in the set.
QSet<QString> reportedNames(const QString &out)
{
    QSet<QString> names;
    static const QRegularExpression finding(QStringLiteral(": (\\S+) not in the economy"));
    for (const auto &m : finding.globalMatch(out))
        names.insert(m.captured(1));
    return names;
}

// A mission folder of the test's own: a core file registering one folder,
// with the given names split over db/types.xml and a registered types file.
void writeMission(const WorkDir &dir, const QStringList &names)
{
    // Builds a minimal types document with one type element per name.
    const auto types = [](const QStringList &part) {
        QByteArray xml = "<?xml version=\"1.0\"?>\n<types>\n";
        for (const QString &n : part)
            xml += "    <type name=\"" + n.toUtf8() + "\">\n        <nominal>1</nominal>\n    </type>\n";
        return xml + "</types>\n";
    };
    dir.write("mission/cfgeconomycore.xml",
              "<economycore>\n    <ce folder=\"mod\">\n        <file name=\"mod_types.xml\" "
              "type=\"types\" />\n    </ce>\n</economycore>\n");
    // Integer division splits the names so both the fixed db/types.xml and the registered file are
    // read. With 5 names, 2 go to db/types.xml and 3 to mod/mod_types.xml; with 1 name,
    // db/types.xml is left empty.
    const qsizetype half = names.size() / 2;
    dir.write("mission/db/types.xml", types(names.mid(0, half)));
    dir.write("mission/mod/mod_types.xml", types(names.mid(half)));
    // The spawnable file exists but defines nothing, so every name has to come from the two types
    // files.
    dir.write("mission/cfgspawnabletypes.xml", "<spawnabletypes>\n</spawnabletypes>\n");
}

// QSet order is unspecified. A sorted list gives a stable comparison and readable failure output.
QStringList sorted(const QSet<QString> &set)
{
    QStringList list(set.begin(), set.end());
    list.sort();
    return list;
}

} // namespace

class CheckNamesTest : public QObject {
    Q_OBJECT
private slots:
    // Test mode moves the standard locations to test paths, so runs do not touch the user's own
    // settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void unknownNamesPrintedAndCounted_data();
    void unknownNamesPrintedAndCounted();
    void jsonParses_data();
    void jsonParses();
    void noEconomyThere();
    void sampleEconomy();
    void realMission();
};

// Each row lists names to leave out of the mission. The run must flag exactly those names and exit
// 1, or exit 0 when none are left out.
void CheckNamesTest::unknownNamesPrintedAndCounted_data()
{
    QTest::addColumn<QStringList>("leftOut");  // example names the economy lacks
    QTest::addColumn<int>("exitCode");
    QTest::newRow("all defined") << QStringList{} << 0;
    QTest::newRow("a clothing name") << QStringList{"BallisticHelmet_Green"} << 1;
    QTest::newRow("a weapon and a loot-set entry") << QStringList{"AKM", "Rag"} << 1;
}

void CheckNamesTest::unknownNamesPrintedAndCounted()
{
    QFETCH(QStringList, leftOut);
    QFETCH(int, exitCode);
    WorkDir dir;
    dir.copyExampleConfigRoot();
    // The names come from the copied root, so before the left-out names are removed the mission
    // defines exactly what the config uses.
    QSet<QString> names = configNames(dir.file("ZOK_Keycards"));
    // remove() returns false for a name the examples never use. That fails the row instead of
    // letting it test nothing.
    for (const QString &n : leftOut)
        QVERIFY(names.remove(n));
    // AKMS is defined so that leaving out AKM has a close name to suggest, checked further down.
    names.insert(QStringLiteral("AKMS"));
    writeMission(dir, sorted(names));

    const Run r = check({dir.path(), "--economy", dir.file("mission")});
    QCOMPARE(r.exitCode, exitCode);
    // The flagged names must equal the left-out names exactly: nothing extra and nothing missed.
    QCOMPARE(reportedNames(r.out), QSet<QString>(leftOut.begin(), leftOut.end()));
    // One line per place holding the name, in the shape tools parse.
    static const QRegularExpression line(QStringLiteral(
        "^ZOK_Keycards/\\S+\\.JSON: (kit \\d+ \"\\w*\": zok_\\w+|zok_LootSet[YGBPR][1-4]\\[\\d+\\]): "
        "\\S+ not in the economy( \\(did you mean [^)]+\\?\\))?$"));
    // Counts finding lines, not distinct names. A name used in two places gives two lines, and
    // each line must match the pattern above.
    int lines = 0;
    for (const QString &l : r.out.split('\n'))
        if (l.contains(" not in the economy")) {
            QVERIFY2(line.match(l).hasMatch(), qPrintable(l));
            ++lines;
        }
    // The summary count must equal the number of finding lines just counted.
    QVERIFY2(r.out.contains(QStringLiteral(", %1 unknown\n").arg(lines)), qPrintable(r.out));
    if (leftOut.contains("AKM"))
        QVERIFY2(r.out.contains("AKM not in the economy (did you mean AKMS?)"), qPrintable(r.out));
    // The files are checked as before.
    QVERIFY(r.out.contains("ZOK_Keycards/Loot/Clothing/KeyCard_Clothing_Config.JSON: ok\n"));
}

void CheckNamesTest::jsonParses_data()
{
    QTest::addColumn<bool>("withEconomy");
    QTest::addColumn<bool>("withRoot");
    QTest::newRow("with an economy") << true << true;
    QTest::newRow("without an economy") << false << true;
    QTest::newRow("no config root") << true << false;
}

void CheckNamesTest::jsonParses()
{
    QFETCH(bool, withEconomy);
    QFETCH(bool, withRoot);
    WorkDir dir;
    if (withRoot)
        dir.copyExampleConfigRoot();
    // The names come from the bundled examples, not from dir, so the row without a config root
    // still has a mission to write.
    QStringList names = sorted(configNames(QStringLiteral(ZOK_EXAMPLES "/ZOK_Keycards")));
    // Replacing BallisticHelmet_Green with BallisticHelmet_Grey leaves Green undefined and gives
    // it a close name for the suggestion checked below.
    names.removeAll("BallisticHelmet_Green");
    names << "BallisticHelmet_Grey";
    writeMission(dir, names);
    QStringList args{dir.path(), "--format", "json"};
    if (withEconomy)
        args << "--economy" << dir.file("mission");
    const Run r = check(args);
    // The expected code is 2 without a root, 1 with an economy (Green is unknown) and 0 when only
    // the files are checked.
    QCOMPARE(r.exitCode, !withRoot ? 2 : withEconomy ? 1 : 0);

    QJsonParseError error;
    // If the output is not JSON, error records it and object() is empty. The check below then
    // prints the parse error together with the raw output.
    const QJsonObject doc = QJsonDocument::fromJson(r.out.toUtf8(), &error).object();
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString() + "\n" + r.out));
    QCOMPARE(doc.value("exitCode").toInt(), r.exitCode);
    if (!withRoot) {
        QVERIFY(doc.value("error").toString().startsWith("No config root"));
    } else if (withEconomy) {
        const QJsonArray found = doc.value("unknownNames").toArray();
        QVERIFY(!found.isEmpty());
        // The summary count must agree with the length of the findings array.
        QCOMPARE(doc.value("summary").toObject().value("unknownNames").toInt(), found.size());
        const QJsonObject first = found.first().toObject();
        QCOMPARE(first.value("file").toString(), "ZOK_Keycards/Loot/Clothing/KeyCard_Clothing_Config.JSON");
        QCOMPARE(first.value("slot").toString(), "zok_Helm");
        QCOMPARE(first.value("name").toString(), "BallisticHelmet_Green");
        QCOMPARE(first.value("kit").toInt(), 0);
        QCOMPARE(first.value("suggestions").toArray().first().toString(), "BallisticHelmet_Grey");
    } else {
        QVERIFY(!doc.contains("unknownNames"));
        // Without an economy only per-file results are reported, one for each of the example
        // root's 9 files.
        QCOMPARE(doc.value("files").toArray().size(), 9);
    }

    // And with the tool an administrator's CI would use.
    const QString python = QStandardPaths::findExecutable("python3");
    // findExecutable returns an empty string when python3 is not on the path. The second parse is
    // then skipped and the test still passes.
    if (python.isEmpty())
        return;
    QProcess tool;
    // json.tool exits non-zero on input it cannot parse, which gives an independent second parser.
    tool.start(python, {"-m", "json.tool"});
    tool.write(r.out.toUtf8());
    // Closing the write channel sends end of input; without it the tool would wait for more and
    // time out.
    tool.closeWriteChannel();
    QVERIFY(tool.waitForFinished(30000));
    QCOMPARE(tool.exitCode(), 0);
}

// A folder with no economy in it gives exit code 2, with the message on stdout. An unknown
// --format value gives exit code 1.
void CheckNamesTest::noEconomyThere()
{
    WorkDir dir;
    dir.copyExampleConfigRoot();
    QDir(dir.path()).mkdir("empty");
    const Run r = check({dir.path(), "--economy", dir.file("empty")});
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.out.startsWith("No economy in"), qPrintable(r.out));
    const Run format = check({dir.path(), "--format", "yaml"});
    QCOMPARE(format.exitCode, 1);
}

// The set of names that should be flagged is the config names minus the names the sample mission
// defines. The sample must lack at least one name, so the check cannot pass trivially.
void CheckNamesTest::sampleEconomy()
{
    const QString mission = QStringLiteral(ZOK_EXAMPLES "/mission");
    if (!QFileInfo::exists(mission + "/cfgeconomycore.xml"))
        QSKIP("the sample economy examples/mission is not in this clone yet");
    // subtract() changes the temporary set in place and returns it.
    const QSet<QString> expected = configNames(QStringLiteral(ZOK_EXAMPLES "/ZOK_Keycards"))
                                       .subtract(definedNames(mission));
    QVERIFY2(!expected.isEmpty(), "the sample economy should lack a name the examples use");
    WorkDir dir;
    dir.copyExampleConfigRoot();
    const Run r = check({dir.path(), "--economy", mission});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(sorted(reportedNames(r.out)), sorted(expected));
}

// The same comparison on a real mission. The exit code is 0 only when that mission defines every
// config name, and 1 otherwise.
void CheckNamesTest::realMission()
{
    REQUIRE_FIXTURE("missions/livonia-fallen-refuge/cfgeconomycore.xml");
    const QString mission = fixturePath("missions/livonia-fallen-refuge");
    const QSet<QString> expected = configNames(QStringLiteral(ZOK_EXAMPLES "/ZOK_Keycards"))
                                       .subtract(definedNames(mission));
    WorkDir dir;
    dir.copyExampleConfigRoot();
    const Run r = check({dir.path(), "--economy", mission});
    QCOMPARE(sorted(reportedNames(r.out)), sorted(expected));
    QCOMPARE(r.exitCode, expected.isEmpty() ? 0 : 1);
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication.
QTEST_GUILESS_MAIN(CheckNamesTest)
#include "tst_check_names.moc"
