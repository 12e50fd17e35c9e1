#include "app/startup.h"

#include "app/config_check.h"
#include "app/desktop.h"
#include "app/tform2.h"
#include "config/errors.h"
#include "config/meaning_diff.h"
#include "config/paths.h"
#include "config/textlines.h"
#include "economy/mission_reader.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTextStream>

namespace zok {

namespace {

const QString kLastFolderKey = QStringLiteral("lastConfigFolder");

struct Parser {
    QCommandLineParser parser;
    QCommandLineOption help;
    QCommandLineOption version;
    QCommandLineOption check{QStringLiteral("check"),
                             QStringLiteral("Check every config file under ZOK_Keycards in DIR "
                                            "without a window, writing nothing; exit code 0 when "
                                            "all pass, 1 when any is protected or unreadable, 2 "
                                            "without a config root.")};
    QCommandLineOption diff{QStringLiteral("diff"),
                            QStringLiteral("Print what differs in meaning between two versions "
                                           "OLD and NEW of one config file, without a window; "
                                           "exit code 0 when they mean the same, 1 when they "
                                           "differ, 2 when one cannot be read.")};
    QCommandLineOption economy{QStringLiteral("economy"),
                               QStringLiteral("Take the item catalogue from the server's mission "
                                              "folder MISSION_DIR (the folder holding "
                                              "cfgeconomycore.xml); remembered for this config."),
                               QStringLiteral("MISSION_DIR")};
    QCommandLineOption format{QStringLiteral("format"),
                              QStringLiteral("With --check: text (one line per finding, the "
                                             "default) or json (one JSON document)."),
                              QStringLiteral("FORMAT"), QStringLiteral("text")};
    QCommandLineOption choose{QStringLiteral("choose"),
                              QStringLiteral("Ask for the folder that holds ZOK_Keycards first; "
                                             "the dialog opens on the folder chosen last time.")};

    Parser() : help(parser.addHelpOption()), version(parser.addVersionOption())
    {
        parser.setApplicationDescription(
            QStringLiteral("Editor for the loot-kit files of the keycard crates, kept under "
                           "ZOK_Keycards."));
        parser.addOption(choose);
        parser.addOption(check);
        parser.addOption(diff);
        parser.addOption(economy);
        parser.addOption(format);
        parser.addPositionalArgument(
            QStringLiteral("DIR"),
            QStringLiteral("The folder that holds ZOK_Keycards (default: the working directory)."),
            QStringLiteral("[DIR]"));
    }
};

// A folder named ZOK_Keycards picked by mistake stands for the folder above it.
QString folderHoldingConfigRoot(const QString &chosen)
{
    const QFileInfo info(chosen);
    if (info.fileName() == paths::ConfigRoot && !QFileInfo(QDir(chosen).filePath(paths::ConfigRoot)).isDir())
        return info.absolutePath();
    return QDir::cleanPath(info.absoluteFilePath());
}

QString askForFolder(Desktop &desktop, const QString &given)
{
    QSettings settings;
    QString start = given;
    if (start.isEmpty())
        start = settings.value(kLastFolderKey).toString();
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = QDir::currentPath();
    const QString chosen = desktop.chooseDirectory(
        QStringLiteral("Choose the folder that holds ZOK_Keycards"),
        QDir::toNativeSeparators(QFileInfo(start).absoluteFilePath()));
    if (chosen.isEmpty())
        return QString();
    const QString folder = folderHoldingConfigRoot(chosen);
    settings.setValue(kLastFolderKey, folder);
    return folder;
}

// --check, with the economy's names when a mission folder is given. A
// mission folder that gives no name at all is no economy to check against.
int checkConfig(const Arguments &args, QTextStream &out)
{
    CheckOptions options;
    options.json = args.json;
    if (!args.economy.isEmpty()) {
        const MissionCatalogue mission = readMission(QFileInfo(args.economy).absoluteFilePath());
        if (!mission.error.isEmpty() || mission.names.isEmpty()) {
            const QString text = QStringLiteral("No economy in \"%1\": %2")
                                     .arg(QDir::toNativeSeparators(QFileInfo(args.economy).absoluteFilePath()),
                                          mission.error.isEmpty() ? mission.summary : mission.error);
            if (args.json)
                out << QJsonDocument(QJsonObject{{QStringLiteral("error"), text},
                                                 {QStringLiteral("exitCode"), 2}})
                           .toJson(QJsonDocument::Indented);
            else
                out << text << '\n';
            return 2;
        }
        options.known = KnownNames::fromCatalogue(mission.names);
        options.namesChecked = true;
        options.economy = mission.summary;
        if (!args.json) {
            out << "Economy: " << mission.summary << '\n';
            for (const QString &skipped : mission.skipped)
                out << "Economy file skipped: " << skipped << '\n';
            for (const QString &fault : mission.faults)
                out << "Economy file read in part: " << fault << '\n';
        }
    }
    return runConfigCheck(args.dir.isEmpty() ? QDir::currentPath() : args.dir, out, options);
}

} // namespace

void setApplicationIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("zok-kit-editor"));
    QCoreApplication::setApplicationName(QStringLiteral("zok-kit-editor"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZOK_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(ZOK_DESKTOP_ID));
}

Arguments parseArguments(const QStringList &arguments)
{
    Parser p;
    Arguments a;
    if (!p.parser.parse(arguments)) {
        a.action = Arguments::Refuse;
        a.text = p.parser.errorText();
        return a;
    }
    if (p.parser.isSet(p.help) || p.parser.isSet(QStringLiteral("help-all"))) {
        a.action = Arguments::ShowHelp;
        if (QCoreApplication::instance())
            a.text = p.parser.helpText();
        return a;
    }
    if (p.parser.isSet(p.version)) {
        a.action = Arguments::ShowVersion;
        a.text = QCoreApplication::applicationName() + QLatin1Char(' ')
            + QCoreApplication::applicationVersion();
        return a;
    }
    const QStringList positional = p.parser.positionalArguments();
    if (p.parser.isSet(p.diff)) {
        if (positional.size() != 2 || p.parser.isSet(p.check) || p.parser.isSet(p.choose)
            || p.parser.isSet(p.economy)) {
            a.action = Arguments::Refuse;
            a.text = QStringLiteral("--diff takes two files, OLD and NEW, and nothing else.");
            return a;
        }
        a.action = Arguments::Diff;
        a.files = positional;
        return a;
    }
    if (positional.size() > 1) {
        a.action = Arguments::Refuse;
        a.text = QStringLiteral("Only one DIR can be given.");
        return a;
    }
    a.dir = positional.value(0);
    a.choose = p.parser.isSet(p.choose);
    a.economy = p.parser.value(p.economy);
    const QString format = p.parser.value(p.format);
    if (format != QLatin1String("text") && format != QLatin1String("json")) {
        a.action = Arguments::Refuse;
        a.text = QStringLiteral("Unknown format \"%1\": text or json.").arg(format);
        return a;
    }
    a.json = format == QLatin1String("json");
    if (p.parser.isSet(p.check))
        a.action = Arguments::Check;
    return a;
}

int runDiff(const QString &older, const QString &newer, QTextStream &out, QTextStream &err)
{
    FileVersion versions[2] = {{older, {}}, {newer, {}}};
    for (FileVersion &v : versions) {
        try {
            // Taken as given: never as a config path with backslashes.
            v.bytes = readFileBytes(QFileInfo(v.name).absoluteFilePath());
        } catch (const Error &e) {
            err << e.text() << Qt::endl;
            return 2;
        }
    }
    const MeaningDiff diff = diffMeaning(versions[0], versions[1]);
    if (diff.outcome == MeaningDiff::Unreadable) {
        err << diff.error << Qt::endl;
        return 2;
    }
    out << older << " -> " << newer << ": " << diff.summary() << '\n';
    if (diff.outcome == MeaningDiff::Differs)
        for (const QString &line : diff.lines())
            out << line << '\n';
    out.flush();
    return diff.sameMeaning() ? 0 : 1;
}

bool needsWindow(const QStringList &arguments)
{
    const Arguments::Action action = parseArguments(arguments).action;
    return action == Arguments::OpenWindow;
}

Startup startEditor(const QStringList &arguments, Desktop &desktop, QTextStream &out,
                    QTextStream &err)
{
    Startup result;
    const Arguments args = parseArguments(arguments);
    switch (args.action) {
    case Arguments::ShowHelp:
    case Arguments::ShowVersion:
        out << args.text << Qt::endl;
        return result;
    case Arguments::Refuse:
        err << args.text << Qt::endl
            << QStringLiteral("Try --help for the arguments.") << Qt::endl;
        result.exitCode = 1;
        return result;
    case Arguments::Check:
        result.exitCode = checkConfig(args, out);
        return result;
    case Arguments::Diff:
        result.exitCode = runDiff(args.files[0], args.files[1], out, err);
        return result;
    case Arguments::OpenWindow:
        break;
    }

    // Taken from where the editor was started, before it moves.
    const QString economy =
        args.economy.isEmpty() ? QString() : QFileInfo(args.economy).absoluteFilePath();
    QString folder = args.dir;
    if (args.choose) {
        folder = askForFolder(desktop, args.dir);
        if (folder.isEmpty())
            return result;  // cancelled: nothing to do, nothing went wrong
    }
    // Every config path is relative to the working directory, and the
    // attachment listing is written there too.
    if (!folder.isEmpty() && !QDir::setCurrent(folder)) {
        desktop.showStartupError(
            QStringLiteral("Cannot open the folder \"%1\": it does not exist or cannot be entered.")
                .arg(QDir::toNativeSeparators(QFileInfo(folder).absoluteFilePath())));
        result.exitCode = 1;
        return result;
    }
    result.window = createMainWindow(desktop, economy);
    if (!result.window)
        result.exitCode = 1;
    return result;
}

} // namespace zok
