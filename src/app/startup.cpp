/*
 * Handles the editor's command line. parseArguments turns the arguments into an action: help and
 * version text go to out, and a refusal goes to err with exit code 1. --check runs the headless
 * config check, and its result is the exit code. Otherwise startEditor may ask for the folder,
 * makes that folder the working directory, and creates the main window. The last chosen folder is
 * kept in QSettings, which depends on the names setApplicationIdentity sets.
 */
#include "app/startup.h"

#include "app/config_check.h"
#include "app/desktop.h"
#include "app/tform2.h"
#include "config/paths.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSettings>
#include <QTextStream>

namespace zok {

namespace {

// The key is read and written through QSettings under the organisation and application names that
// setApplicationIdentity sets.
const QString kLastFolderKey = QStringLiteral("lastConfigFolder");

// parser is declared before help and version, so it is constructed first. The constructor's init
// list then calls its add functions.
struct Parser {
    QCommandLineParser parser;
    QCommandLineOption help;
    QCommandLineOption version;
    QCommandLineOption check{QStringLiteral("check"),
                             QStringLiteral("Check every config file under ZOK_Keycards in DIR "
                                            "without a window, writing nothing; exit code 0 when "
                                            "all pass, 1 when any is protected or unreadable, 2 "
                                            "without a config root.")};
    QCommandLineOption economy{QStringLiteral("economy"),
                               QStringLiteral("Take the item catalogue from the server's mission "
                                              "folder MISSION_DIR (the folder holding "
                                              "cfgeconomycore.xml); remembered for this config."),
                               QStringLiteral("MISSION_DIR")};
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
        parser.addOption(economy);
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
    // Choosing a folder named ZOK_Keycards that has no ZOK_Keycards inside gives the folder above
    // it. A folder that holds a nested one is kept as chosen.
    if (info.fileName() == paths::ConfigRoot && !QFileInfo(QDir(chosen).filePath(paths::ConfigRoot)).isDir())
        return info.absolutePath();
    return QDir::cleanPath(info.absoluteFilePath());
}

QString askForFolder(Desktop &desktop, const QString &given)
{
    QSettings settings;
    // The dialog opens on the given DIR first, then on the folder saved last time. It falls back
    // to the working directory when neither is an existing folder.
    QString start = given;
    if (start.isEmpty())
        start = settings.value(kLastFolderKey).toString();
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = QDir::currentPath();
    const QString chosen = desktop.chooseDirectory(
        QStringLiteral("Choose the folder that holds ZOK_Keycards"),
        QDir::toNativeSeparators(QFileInfo(start).absoluteFilePath()));
    // A cancelled dialog returns empty and leaves the saved folder as it was.
    if (chosen.isEmpty())
        return QString();
    const QString folder = folderHoldingConfigRoot(chosen);
    settings.setValue(kLastFolderKey, folder);
    return folder;
}

} // namespace

// This must run before any QSettings is made and before the version text is built from the
// application name and version.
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
    // The checks run in order: a parse error, help (including help-all), version, then too many
    // DIR arguments. An earlier match returns before the later checks.
    if (!p.parser.parse(arguments)) {
        a.action = Arguments::Refuse;
        a.text = p.parser.errorText();
        return a;
    }
    if (p.parser.isSet(p.help) || p.parser.isSet(QStringLiteral("help-all"))) {
        a.action = Arguments::ShowHelp;
        // Without an application instance, the help text is left empty.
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
    if (positional.size() > 1) {
        a.action = Arguments::Refuse;
        a.text = QStringLiteral("Only one DIR can be given.");
        return a;
    }
    a.dir = positional.value(0);
    a.choose = p.parser.isSet(p.choose);
    a.economy = p.parser.value(p.economy);
    // --check wins over opening the window. Otherwise the action stays as Arguments sets it by
    // default.
    if (p.parser.isSet(p.check))
        a.action = Arguments::Check;
    return a;
}

bool needsWindow(const QStringList &arguments)
{
    // The arguments are parsed again. The result is true only when the action is OpenWindow.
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
        // Without a DIR, the check runs in the working directory.
        result.exitCode = runConfigCheck(args.dir.isEmpty() ? QDir::currentPath() : args.dir, out);
        return result;
    case Arguments::OpenWindow:
        break;
    }

    // Taken from where the editor was started, before it moves.
    const QString economy =
        args.economy.isEmpty() ? QString() : QFileInfo(args.economy).absoluteFilePath();
    // With no DIR and no --choose, the folder stays empty and the working directory is kept.
    QString folder = args.dir;
    if (args.choose) {
        folder = askForFolder(desktop, args.dir);
        if (folder.isEmpty())
            return result;  // cancelled: nothing to do, nothing went wrong
    }
    // Every config path is relative to the working directory, and the
    // attachment listing is written there too.
    if (!folder.isEmpty() && !QDir::setCurrent(folder)) {
        // The message gives the folder as an absolute native path, so a relative DIR shows where
        // it was looked for.
        desktop.showStartupError(
            QStringLiteral("Cannot open the folder \"%1\": it does not exist or cannot be entered.")
                .arg(QDir::toNativeSeparators(QFileInfo(folder).absoluteFilePath())));
        result.exitCode = 1;
        return result;
    }
    result.window = createMainWindow(desktop, economy);
    // A window that was not created makes the exit code 1.
    if (!result.window)
        result.exitCode = 1;
    return result;
}

} // namespace zok
