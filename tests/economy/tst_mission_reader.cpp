/*
 * Tests readMission and readEconomyFile, which collect the type names a mission folder's economy
 * defines. The sources are db/types.xml, cfgspawnabletypes.xml and the types or spawnabletypes
 * files that cfgeconomycore.xml registers. Each case writes a small mission into a temporary
 * folder with writeMission, then checks names, catalogue rows, files read, skipped files, faults
 * and the summary text. Regex helpers work out the expected names and registrations without the
 * XML reader, and lineImport runs the line-based spawnable import so both readers' rows can be
 * compared. Later cases pass an earlier catalogue back in to check reuse of unchanged files, and
 * two cases read a real mission fixture.
 */
#include "catalogue/import_scanner.h"
#include "config/textlines.h"
#include "economy/mission_reader.h"
#include "fixtures.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

using namespace zok;

namespace {

using Files = QMap<QString, QByteArray>;  // path in the mission folder -> bytes

// Relative fixture path. Both real-mission cases guard on it with REQUIRE_FIXTURE before reading
// it.
const QString kMission = QStringLiteral("missions/livonia-fallen-refuge");

// Writes one <type> per name, in the order given, each with nominal 1. Names go in as raw UTF-8
// without escaping.
QByteArray types(const QStringList &names)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<types>\n";
    for (const QString &n : names)
        out += "    <type name=\"" + n.toUtf8() + "\">\n        <nominal>1</nominal>\n    </type>\n";
    return out + "</types>\n";
}

// Wraps the given ce elements in an economycore document that already holds a classes block, so
// cases write only the registrations.
QByteArray core(const QByteArray &ces)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<economycore>\n"
           "\t<classes>\n\t\t<rootclass name=\"DefaultWeapon\" />\n\t</classes>\n"
        + ces + "</economycore>\n";
}

// Parent folders are created before each write. A later call on the same root rewrites only the
// listed files, which unchangedSourcesAreNotReadAgain relies on. A failing QVERIFY returns from
// this helper only, so the failure is recorded but the calling test goes on.
void writeMission(const QString &root, const Files &files)
{
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QString path = root + '/' + it.key();
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(it.value());
    }
}

// The names a file's <type> elements give, found without an XML reader:
// comments cut out first, then every type start tag.
QStringList typeNamesByPattern(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    // The non-greedy match with DotMatchesEverythingOption removes each comment, including
    // multi-line ones, so a commented-out <type> is not counted.
    text.remove(QRegularExpression(QStringLiteral("<!--.*?-->"),
                                   QRegularExpression::DotMatchesEverythingOption));
    QStringList names;
    // A name counts only when the name attribute directly follows "<type". It is taken raw, with
    // entities left undecoded.
    static const QRegularExpression type(QStringLiteral("<type\\s+name\\s*=\\s*\"([^\"]*)\""));
    for (auto it = type.globalMatch(text); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

// The files cfgeconomycore.xml registers as types or spawnable types, found
// the same way.
QStringList registeredByPattern(const QString &missionDir)
{
    QFile f(missionDir + "/cfgeconomycore.xml");
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    text.remove(QRegularExpression(QStringLiteral("<!--.*?-->"),
                                   QRegularExpression::DotMatchesEverythingOption));
    QStringList files;
    // The first pattern captures each ce folder and its body. The second finds file registrations
    // of type types or spawnabletypes inside that body. The path is folder + '/' + name exactly as
    // written, so this suits only double-quoted attributes with name before type.
    static const QRegularExpression ce(QStringLiteral("<ce\\s+folder=\"([^\"]*)\">(.*?)</ce>"),
                                       QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression file(
        QStringLiteral("<file\\s+name=\"([^\"]*)\"\\s+type=\"(types|spawnabletypes)\""));
    for (auto c = ce.globalMatch(text); c.hasNext();) {
        const auto m = c.next();
        for (auto fm = file.globalMatch(m.captured(2)); fm.hasNext();)
            files << m.captured(1) + '/' + fm.next().captured(1);
    }
    return files;
}

// Loads the file as lines, capped at CatalogueFileLimit, and runs scanImport in SpawnableTypes
// mode. The qsizetype callback is ignored and each emitted row is collected in order.
QStringList lineImport(const QString &path)
{
    LineList file;
    file.load(path, CatalogueFileLimit);
    QStringList rows;
    scanImport(file.lines(), ImportKind::SpawnableTypes, [](qsizetype) {},
               [&rows](const QString &e) { rows << e; });
    return rows;
}

} // namespace

class MissionReaderTest : public QObject {
    Q_OBJECT
private slots:
    void coreVariants_data();
    void coreVariants();
    void typesFiles_data();
    void typesFiles();
    void spawnableRowsAsTheLineImport();
    void nameOfSeveralFilesListedOnce();
    void missingOrUnreadableFileIsNamed();
    void typesAloneWithoutCore();
    void notAMissionFolder_data();
    void notAMissionFolder();
    void unchangedSourcesAreNotReadAgain();
    void cancelStopsTheRead();
    void realMission();
    void realMissionWithAFileGone();
};

void MissionReaderTest::coreVariants_data()
{
    QTest::addColumn<Files>("files");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("coreFault");  // a part of it; empty: none

    const QByteArray db = types({"Apple"});
    const QByteArray spawn = "<spawnabletypes>\n<type name=\"Spawn1\">\n<hoarder />\n</type>\n</spawnabletypes>\n";
    QTest::newRow("plain") << Files{{"cfgeconomycore.xml", core("<ce folder=\"mods\">\n<file name=\"a.xml\" type=\"types\" />\n</ce>\n")},
                                    {"db/types.xml", db}, {"cfgspawnabletypes.xml", spawn},
                                    {"mods/a.xml", types({"ModA"})}}
                           << QStringList{"Apple", "Spawn1", "ModA"} << QString();
    // Commented-out ce and file elements register nothing, so ModB and Old stay out even though
    // their files exist.
    QTest::newRow("comments")
        << Files{{"cfgeconomycore.xml",
                  core("<!-- <ce folder=\"old\"><file name=\"x.xml\" type=\"types\"/></ce> -->\n"
                       "<ce folder=\"mods\"> <!-- the mod -->\n"
                       "  <!-- <file name=\"b.xml\" type=\"types\" /> -->\n"
                       "  <file name=\"a.xml\" type=\"types\" /><!-- after -->\n</ce>\n")},
                 {"db/types.xml", db}, {"mods/a.xml", types({"ModA"})},
                 {"mods/b.xml", types({"ModB"})}, {"old/x.xml", types({"Old"})}}
        << QStringList{"Apple", "ModA"} << QString();
    // Both the core and db/types.xml start with a byte-order mark, and both must still parse.
    QTest::newRow("byte-order mark")
        << Files{{"cfgeconomycore.xml",
                  "\xEF\xBB\xBF" + core("<ce folder=\"mods\"><file name=\"a.xml\" type=\"types\"/></ce>\n")},
                 {"db/types.xml", "\xEF\xBB\xBF" + db}, {"mods/a.xml", types({"ModA"})}}
        << QStringList{"Apple", "ModA"} << QString();
    QByteArray crlfCore = core("<ce folder=\"mods\">\n<file name=\"a.xml\" type=\"types\" />\n</ce>\n");
    crlfCore.replace("\n", "\r\n");
    QByteArray crlfTypes = types({"ModA", "ModB"});
    crlfTypes.replace("\n", "\r\n");
    QTest::newRow("CR LF") << Files{{"cfgeconomycore.xml", crlfCore}, {"db/types.xml", db},
                                    {"mods/a.xml", crlfTypes}}
                           << QStringList{"Apple", "ModA", "ModB"} << QString();
    // A single-quoted folder, tabs and newlines inside tags, name after type, and blank lines
    // before the declaration in db/types.xml must all still give both names.
    QTest::newRow("odd spacing")
        << Files{{"cfgeconomycore.xml",
                  core("<ce\n   folder = 'mods' >\n\t<file\ttype=\"types\"\n\t\tname=\"a.xml\"/>\n</ce >\n")},
                 {"db/types.xml", "\n\n  " + db}, {"mods/a.xml", types({"ModA"})}}
        << QStringList{"Apple", "ModA"} << QString();
    // "./db" resolves to the db folder, so registering db/types.xml again does not add Apple
    // twice, while extra.xml is still read.
    QTest::newRow("./db and the db types registered again")
        << Files{{"cfgeconomycore.xml",
                  core("<ce folder=\"./db\"><file name=\"types.xml\" type=\"types\"/>"
                       "<file name=\"extra.xml\" type=\"types\"/></ce>\n")},
                 {"db/types.xml", db}, {"db/extra.xml", types({"Extra"})}}
        << QStringList{"Apple", "Extra"} << QString();
    // Backslashes act as path separators, so "mods\tools" plus "sub\t.xml" reaches
    // mods/tools/sub/t.xml.
    QTest::newRow("nested folders and backslashes")
        << Files{{"cfgeconomycore.xml",
                  core("<ce folder=\"mods/weapons/rifles\"><file name=\"r.xml\" type=\"types\"/></ce>\n"
                       "<ce folder=\"mods\\tools\"><file name=\"sub\\t.xml\" type=\"types\"/></ce>\n")},
                 {"db/types.xml", db}, {"mods/weapons/rifles/r.xml", types({"Rifle"})},
                 {"mods/tools/sub/t.xml", types({"Tool"})}}
        << QStringList{"Apple", "Rifle", "Tool"} << QString();
    QTest::newRow("folder name with # and blanks")
        << Files{{"cfgeconomycore.xml",
                  core("<ce folder=\"My Mods #2\"><file name=\"my types #1.xml\" type=\"types\"/></ce>\n")},
                 {"db/types.xml", db}, {"My Mods #2/my types #1.xml", types({"Hash"})}}
        << QStringList{"Apple", "Hash"} << QString();
    // Only "types" and "spawnabletypes" registrations are read, plus "cfgspawnabletypes", which
    // gives S1. events and globals are ignored, and "Types" with a capital letter is skipped, so
    // the match on type is case-sensitive.
    QTest::newRow("other file types ignored, cfgspawnabletypes taken")
        << Files{{"cfgeconomycore.xml",
                  core("<ce folder=\"m\"><file name=\"e.xml\" type=\"events\"/>"
                       "<file name=\"g.xml\" type=\"globals\"/>"
                       "<file name=\"T.xml\" type=\"Types\"/>"
                       "<file name=\"s.xml\" type=\"cfgspawnabletypes\"/></ce>\n")},
                 {"db/types.xml", db}, {"m/e.xml", types({"Event"})}, {"m/g.xml", types({"Global"})},
                 {"m/T.xml", types({"Upper"})},
                 {"m/s.xml", "<spawnabletypes><type name=\"S1\"><cargo/></type></spawnabletypes>"}}
        << QStringList{"Apple", "S1"} << QString();
    // The second file element never closes its tag, so parsing the core stops there. The a.xml
    // registration before the fault is still read, and b.xml is not.
    QTest::newRow("malformed core")
        << Files{{"cfgeconomycore.xml",
                  core("<ce folder=\"m\"><file name=\"a.xml\" type=\"types\"/></ce>\n"
                       "<ce folder=\"m\"><file name=\"b.xml\" type=\"types\" </ce>\n")},
                 {"db/types.xml", db}, {"m/a.xml", types({"ModA"})}, {"m/b.xml", types({"ModB"})}}
        << QStringList{"Apple", "ModA"} << "cfgeconomycore.xml\" is malformed at line 7, column ";
}

void MissionReaderTest::coreVariants()
{
    QFETCH(Files, files);
    QFETCH(QStringList, names);
    QFETCH(QString, coreFault);
    QTemporaryDir dir;
    writeMission(dir.path(), files);
    const MissionCatalogue cat = readMission(dir.path());
    // A malformed core is neither a catalogue error nor a file fault: error and faults stay empty,
    // and the problem appears only in coreFault, which the summary also carries.
    QVERIFY2(cat.error.isEmpty(), qPrintable(cat.error));
    QVERIFY(cat.coreFound);
    QCOMPARE(cat.names, names);
    if (coreFault.isEmpty()) {
        QVERIFY2(cat.coreFault.isEmpty(), qPrintable(cat.coreFault));
    } else {
        QVERIFY2(cat.coreFault.contains(coreFault), qPrintable(cat.coreFault));
        QVERIFY(cat.summary.contains(cat.coreFault));
    }
    QVERIFY2(cat.faults.isEmpty(), qPrintable(cat.faults.join('\n')));
}

// Rows feed readEconomyFile directly with a file kind. names are the type names, rows are the
// catalogue rows the file contributes, and fault is the parse error text.
void MissionReaderTest::typesFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("spawnable");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("fault");

    const QString heading = attachmentHeading("Rifle");
    // Types with an empty or missing name are dropped, the commented pair is skipped, and the rest
    // keep file order.
    QTest::newRow("types in file order, comment skipped")
        << QByteArray("<types>\n<type name=\"B\"><nominal>1</nominal></type>\n"
                      "<!-- <type name=\"Gone\"></type>\n<type name=\"Gone2\"></type> -->\n"
                      "<type name=\"A\"/>\n<type name=\"\"/>\n<type><nominal/></type>\n</types>\n")
        << false << QStringList{"B", "A"} << QStringList{"B", "A"} << QString();
    // Entities in attribute values are decoded, unlike in typeNamesByPattern.
    QTest::newRow("entities decoded")
        << QByteArray("<types><type name=\"Fish&amp;Chips\"/></types>")
        << false << QStringList{"Fish&Chips"} << QStringList{"Fish&Chips"} << QString();
    // On a parse error, names read before the fault are kept and fault gives the line, column and
    // reader message. C, after the fault, is lost.
    QTest::newRow("malformed: names before the fault kept")
        << QByteArray("<types>\n<type name=\"A\"></type>\n<type name=\"B\">\n</typo>\n<type name=\"C\"/>\n</types>\n")
        << false << QStringList{"A", "B"} << QStringList{"A", "B"}
        << "line 4, column 7: Opening and ending tag mismatch.";
    // B's start tag is unfinished at end of input, so only A survives.
    QTest::newRow("cut short")
        << QByteArray("<types>\n<type name=\"A\"/>\n<type name=\"B\"")
        << false << QStringList{"A"} << QStringList{"A"} << "line 3, column 14: Premature end of document.";
    // Rifle has attachments, so its rows run separator, name, heading, items. Box has cargo only,
    // so it adds just its item Nail after a separator, with neither its name nor a heading. A
    // final separator closes the list, and the commented type adds nothing.
    QTest::newRow("spawnable: attachments, cargo, items")
        << QByteArray("<spawnabletypes>\n<type name=\"Rifle\">\n<attachments chance=\"1.00\">\n"
                      "<item name=\"Scope\" chance=\"0.5\"/>\n</attachments>\n<cargo chance=\"1\">\n"
                      "<item name=\"Mag\" chance=\"1\"/>\n</cargo>\n</type>\n"
                      "<type name=\"Box\">\n<cargo><item name=\"Nail\" chance=\"1\"/></cargo>\n</type>\n"
                      "<!-- <type name=\"Old\"><attachments><item name=\"X\"/></attachments></type> -->\n"
                      "</spawnabletypes>\n")
        << true << QStringList{"Rifle", "Box"}
        << QStringList{SeparatorLine, "Rifle", heading, "Scope", "Mag", SeparatorLine, "Nail", SeparatorLine}
        << QString();
}

void MissionReaderTest::typesFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, spawnable);
    QFETCH(QStringList, names);
    QFETCH(QStringList, rows);
    QFETCH(QString, fault);
    QTemporaryDir dir;
    writeMission(dir.path(), {{"f.xml", file}});
    const EconomySource src = readEconomyFile(
        dir.filePath("f.xml"), spawnable ? EconomyFileKind::SpawnableTypes : EconomyFileKind::Types);
    QCOMPARE(src.typeNames, names);
    QCOMPARE(src.rows, rows);
    QCOMPARE(src.fault, fault);
    // skipped stays empty for a file that opens, even one that fails to parse.
    QVERIFY(src.skipped.isEmpty());
}

void MissionReaderTest::spawnableRowsAsTheLineImport()
{
    // A well-laid-out file with no comments: the XML reader and the line
    // import of "AddTypes" make the same rows of it.
    QTemporaryDir dir;
    // Tent has no items, and Car lists a cargo preset before its attachments, so both readers must
    // agree on these shapes too.
    const QByteArray file =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<spawnabletypes>\n"
        "\t<type name=\"Rifle1\">\n\t\t<attachments chance=\"1.00\">\n"
        "\t\t\t<item name=\"Part1\" chance=\"0.30\" />\n\t\t\t<item name=\"Part2\" chance=\"0.30\" />\n"
        "\t\t</attachments>\n\t\t<cargo chance=\"0.5\">\n\t\t\t<item name=\"Mag1\" chance=\"1.00\" />\n"
        "\t\t</cargo>\n\t</type>\n\t<type name=\"Tent\">\n\t\t<hoarder />\n\t</type>\n"
        "\t<type name=\"Car\">\n\t\t<cargo preset=\"mixed\" />\n\t\t<attachments chance=\"1.00\">\n"
        "\t\t\t<item name=\"Wheel\" chance=\"1.00\" />\n\t\t</attachments>\n\t</type>\n"
        "</spawnabletypes>\n";
    writeMission(dir.path(), {{"s.xml", file}});
    const EconomySource src = readEconomyFile(dir.filePath("s.xml"), EconomyFileKind::SpawnableTypes);
    QCOMPARE(src.rows, lineImport(dir.filePath("s.xml")));
}

// Reading order is db, cfgspawnabletypes.xml, then m/a, m/s and m/b. names keeps each name once,
// where it first appears.
void MissionReaderTest::nameOfSeveralFilesListedOnce()
{
    QTemporaryDir dir;
    writeMission(dir.path(),
                 {{"cfgeconomycore.xml",
                   core("<ce folder=\"m\"><file name=\"a.xml\" type=\"types\"/>"
                        "<file name=\"s.xml\" type=\"spawnabletypes\"/>"
                        "<file name=\"b.xml\" type=\"types\"/></ce>\n")},
                  {"db/types.xml", types({"Apple", "Pear"})},
                  {"cfgspawnabletypes.xml",
                   "<spawnabletypes><type name=\"Gun\"><attachments><item name=\"Scope\"/></attachments></type></spawnabletypes>"},
                  {"m/a.xml", types({"Plum", "Apple"})},
                  {"m/s.xml",
                   "<spawnabletypes><type name=\"Gun\"><attachments><item name=\"Other\"/></attachments></type>"
                   "<type name=\"Bow\"><attachments><item name=\"Arrow\"/></attachments></type></spawnabletypes>"},
                  {"m/b.xml", types({"Pear", "Gun", "Fig"})}});
    const MissionCatalogue cat = readMission(dir.path());
    QCOMPARE(cat.names, (QStringList{"Apple", "Pear", "Gun", "Plum", "Bow", "Fig"}));
    // rows leave out a types name already given by an earlier types file, so Apple from m/a and
    // Pear from m/b drop. They also leave out a spawnable type already described, so m/s's Gun and
    // its Other vanish. Gun from m/b.xml still gets a row, because before that it came only from a
    // spawnable file.
    QCOMPARE(cat.rows, (QStringList{"Apple", "Pear", SeparatorLine, "Gun", attachmentHeading("Gun"),
                                    "Scope", SeparatorLine, "Plum", SeparatorLine, "Bow",
                                    attachmentHeading("Bow"), "Arrow", SeparatorLine, "Gun", "Fig"}));
    QCOMPARE(cat.filesRead.size(), 5);
    QCOMPARE(cat.summary, QStringLiteral("6 names from 5 files in \"%1\".").arg(QDir::toNativeSeparators(dir.path())));
}

// The three registrations are a missing file, a folder, and a readable file, with
// cfgspawnabletypes.xml absent too. Each failure is skipped with its native path and a reason, in
// reading order, while the rest is read.
void MissionReaderTest::missingOrUnreadableFileIsNamed()
{
    QTemporaryDir dir;
    writeMission(dir.path(),
                 {{"cfgeconomycore.xml",
                   core("<ce folder=\"m\"><file name=\"gone.xml\" type=\"types\"/>"
                        "<file name=\"dir.xml\" type=\"types\"/><file name=\"a.xml\" type=\"types\"/></ce>\n")},
                  {"db/types.xml", types({"Apple"})}, {"m/a.xml", types({"ModA"})}});
    // A folder at m/dir.xml gives a path that exists but cannot be opened as a file.
    QDir(dir.path()).mkpath("m/dir.xml");
    const MissionCatalogue cat = readMission(dir.path());
    QCOMPARE(cat.names, (QStringList{"Apple", "ModA"}));
    QCOMPARE(cat.filesRead.size(), 2);
    const QString m = QDir::toNativeSeparators(dir.path() + "/m/");
    const QString spawn = QDir::toNativeSeparators(dir.path() + "/cfgspawnabletypes.xml");
    QCOMPARE(cat.skipped.size(), 3);
    QCOMPARE(cat.skipped[0], spawn + ": the file does not exist");
    QCOMPARE(cat.skipped[1], m + "gone.xml: the file does not exist");
    // The text after "Cannot open file" comes from the system, so only the start is compared.
    QVERIFY2(cat.skipped[2].startsWith(m + "dir.xml: Cannot open file"), qPrintable(cat.skipped[2]));
    QVERIFY2(cat.summary.startsWith("2 names from 2 files in \""), qPrintable(cat.summary));
    QVERIFY(cat.summary.contains("Skipped 3 files: " + spawn));
    QVERIFY(cat.summary.contains(m + "gone.xml: the file does not exist"));
}

// With no core, only db/types.xml is read, and cfgspawnabletypes.xml is left unread although it
// exists. The summary opens by saying so.
void MissionReaderTest::typesAloneWithoutCore()
{
    QTemporaryDir dir;
    writeMission(dir.path(), {{"db/types.xml", types({"Apple", "Pear"})},
                              {"cfgspawnabletypes.xml", types({"NotRead"})}});
    const MissionCatalogue cat = readMission(dir.path());
    QVERIFY(cat.error.isEmpty());
    QVERIFY(!cat.coreFound);
    QCOMPARE(cat.names, (QStringList{"Apple", "Pear"}));
    QCOMPARE(cat.summary, QStringLiteral("No cfgeconomycore.xml in \"%1\": read db/types.xml alone. "
                                         "2 names from 1 file in \"%1\".")
                              .arg(QDir::toNativeSeparators(dir.path())));
}

void MissionReaderTest::notAMissionFolder_data()
{
    QTest::addColumn<bool>("exists");
    QTest::newRow("empty folder") << true;
    QTest::newRow("no folder") << false;
}

// An existing folder with neither core nor db/types.xml, and a path that does not exist, both set
// error and give no names. Each has its own message.
void MissionReaderTest::notAMissionFolder()
{
    QFETCH(bool, exists);
    QTemporaryDir dir;
    const QString path = exists ? dir.path() : dir.filePath("none");
    const MissionCatalogue cat = readMission(path);
    QVERIFY(cat.names.isEmpty());
    QCOMPARE(cat.error, exists ? QStringLiteral("\"%1\" holds neither cfgeconomycore.xml nor db/types.xml: "
                                                "it is not a mission folder.")
                                     .arg(QDir::toNativeSeparators(path))
                               : QStringLiteral("The mission folder \"%1\" does not exist.")
                                     .arg(QDir::toNativeSeparators(path)));
}

// readMission's fourth argument is an earlier catalogue. Files unchanged since then are taken from
// it, and opened lists only the files actually read this time.
void MissionReaderTest::unchangedSourcesAreNotReadAgain()
{
    QTemporaryDir dir;
    writeMission(dir.path(),
                 {{"cfgeconomycore.xml", core("<ce folder=\"m\"><file name=\"a.xml\" type=\"types\"/>"
                                              "<file name=\"b.xml\" type=\"types\"/></ce>\n")},
                  {"db/types.xml", types({"Apple"})}, {"m/a.xml", types({"ModA"})},
                  {"m/b.xml", types({"ModB"})}});
    const MissionCatalogue first = readMission(dir.path());
    // The four are core, db/types.xml, a.xml and b.xml. cfgspawnabletypes.xml is absent here.
    QCOMPARE(first.opened.size(), 4);
    QVERIFY(missionUnchanged(first));

    const MissionCatalogue second = readMission(dir.path(), {}, {}, &first);
    QVERIFY(second.opened.isEmpty());
    QCOMPARE(second.rows, first.rows);

    // Touched only: read again, and what it gave stands.
    QFile a(dir.filePath("m/a.xml"));
    QVERIFY(a.open(QIODevice::ReadWrite));
    // Moving the modification time five seconds ahead without changing the content makes
    // missionUnchanged false, so the file time is part of what it compares.
    QVERIFY(a.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    a.close();
    QVERIFY(!missionUnchanged(second));
    const MissionCatalogue third = readMission(dir.path(), {}, {}, &second);
    QCOMPARE(third.opened, QStringList{dir.filePath("m/a.xml")});
    QCOMPARE(third.names, first.names);
    QVERIFY(missionUnchanged(third));

    // Changed: read again, the rest taken as it was.
    writeMission(dir.path(), {{"m/b.xml", types({"ModB", "ModB2"})}});
    // fourth is built from third, so only b.xml is read again. Its new ModB2 follows the reused
    // names.
    const MissionCatalogue fourth = readMission(dir.path(), {}, {}, &third);
    QCOMPARE(fourth.opened, QStringList{dir.filePath("m/b.xml")});
    QCOMPARE(fourth.names, (QStringList{"Apple", "ModA", "ModB", "ModB2"}));
}

// The cancel callback answers true from the start. The read stops after one progress report and
// returns cancelled with no names.
void MissionReaderTest::cancelStopsTheRead()
{
    QTemporaryDir dir;
    writeMission(dir.path(), {{"cfgeconomycore.xml", core("")}, {"db/types.xml", types({"Apple"})}});
    int progressCalls = 0;
    const MissionCatalogue cat = readMission(
        dir.path(), [&](int, int) { ++progressCalls; }, [] { return true; });
    QVERIFY(cat.cancelled);
    QVERIFY(cat.names.isEmpty());
    QCOMPARE(progressCalls, 1);
}

void MissionReaderTest::realMission()
{
    REQUIRE_FIXTURE(kMission);
    const QString mission = fixturePath(kMission);
    QStringList progress;
    const MissionCatalogue cat =
        readMission(mission, [&](int done, int total) { progress << QStringLiteral("%1/%2").arg(done).arg(total); });
    QVERIFY2(cat.error.isEmpty(), qPrintable(cat.error));
    QVERIFY2(cat.skipped.isEmpty() && cat.faults.isEmpty() && cat.coreFault.isEmpty(), qPrintable(cat.summary));

    // Exactly these files, found without the reader under test.
    QStringList files{"db/types.xml", "cfgspawnabletypes.xml"};
    // The expected file list is the two fixed files plus every registration found by pattern.
    // Paths are cleaned to match filesRead.
    files << registeredByPattern(mission);
    QSet<QString> expected;
    QSet<QString> expectedFiles;
    for (const QString &f : files) {
        const QStringList names = typeNamesByPattern(mission + '/' + f);
        expected.unite(QSet<QString>(names.begin(), names.end()));
        expectedFiles.insert(QDir::cleanPath(mission + '/' + f));
    }
    QCOMPARE(QSet<QString>(cat.filesRead.begin(), cat.filesRead.end()), expectedFiles);
    // The last progress report must read total/total, with total equal to the expected file count.
    QCOMPARE(progress.last(), QStringLiteral("%1/%1").arg(expectedFiles.size()));
    const QSet<QString> read(cat.names.begin(), cat.names.end());
    // A set of the same size as the list shows that no name was given twice.
    QCOMPARE(read.size(), cat.names.size());  // each once
    QCOMPARE(read, expected);

    // The file beside them that nothing registers adds nothing; neither
    // does a type the server never sees because it is commented out.
    const QString unregistered = mission + "/fallen_refuge/types.xml";
    // The fixture holds a types file that nothing registers. None of its own names may reach the
    // catalogue.
    QVERIFY(!cat.filesRead.contains(unregistered));
    const QStringList beside = typeNamesByPattern(unregistered);
    QSet<QString> onlyBeside(beside.begin(), beside.end());
    onlyBeside.subtract(expected);
    // This guard keeps the next check from passing vacuously, because the unregistered file must
    // hold names that no registered file gives.
    QVERIFY(!onlyBeside.isEmpty());
    QVERIFY(!read.intersects(onlyBeside));
    QSet<QString> commented;
    // Every "<type name=" line is read here with comments left in. Subtracting the comment-aware
    // set leaves the names that only commented-out types give.
    for (const QString &f : files) {
        LineList lines;
        lines.load(mission + '/' + f, CatalogueFileLimit);
        QSet<QString> all;
        for (const QString &l : lines.lines())
            if (l.contains("<type name=\""))
                all.insert(ExtractBetween(l, "<type name=\"", "\""));
        commented.unite(all);
    }
    commented.subtract(expected);
    QVERIFY(!commented.isEmpty());
    QVERIFY(!read.intersects(commented));

    // A spawnable-types file without comments gives the rows "AddTypes"
    // gives it.
    const QString bmw = QDir::cleanPath(mission + "/fallen_refuge/bmw_spawnabletypes.xml");
    // The comparison runs only when that file is among the sources. Otherwise the loop checks
    // nothing.
    for (const EconomySource &s : cat.sources)
        if (s.path == bmw)
            QCOMPARE(s.rows, lineImport(bmw));
}

// Copies only the core, db/types.xml, cfgspawnabletypes.xml and one registered types file. Every
// other registered file is then missing and must be skipped by name, while the copied files are
// still read.
void MissionReaderTest::realMissionWithAFileGone()
{
    REQUIRE_FIXTURE(kMission);
    QTemporaryDir dir;
    QDir source(fixturePath(kMission));
    for (const QString &rel : {QString("cfgeconomycore.xml"), QString("db/types.xml"),
                               QString("cfgspawnabletypes.xml"), QString("fallen_refuge/bmw_types.xml")}) {
        QDir().mkpath(QFileInfo(dir.filePath(rel)).path());
        QVERIFY(QFile::copy(source.filePath(rel), dir.filePath(rel)));
    }
    const MissionCatalogue cat = readMission(dir.path());
    QCOMPARE(cat.filesRead.size(), 3);
    // One registered file was copied, so skipped holds every other registration and nothing else.
    QCOMPARE(cat.skipped.size(), registeredByPattern(source.path()).size() - 1);
    QVERIFY(cat.skipped.contains(QDir::toNativeSeparators(dir.filePath("fallen_refuge/arma_types.xml"))
                                 + ": the file does not exist"));
    QVERIFY(cat.names.contains("Barrel_Blue"));
    for (const QString &n : typeNamesByPattern(dir.filePath("fallen_refuge/bmw_types.xml")))
        QVERIFY(cat.names.contains(n));
    // The summary count must equal the names actually gathered from the three files read.
    QVERIFY(cat.summary.startsWith(QStringLiteral("%1 names from 3 files in").arg(cat.names.size())));
}

QTEST_GUILESS_MAIN(MissionReaderTest)
#include "tst_mission_reader.moc"
