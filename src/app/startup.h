#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QTextStream;

namespace zok {

class Desktop;
class TForm2;

// The name, version and desktop entry the desktop, QSettings and --version
// know the program by.
void setApplicationIdentity();

struct Arguments {
    enum Action { OpenWindow, ShowHelp, ShowVersion, Check, Diff, Refuse };
    Action action = OpenWindow;
    QString dir;          // the folder holding ZOK_Keycards; empty: the working directory
    bool choose = false;  // ask for that folder first
    QString economy;      // a mission folder to take the catalogue from, as given
    bool json = false;    // --check prints one JSON document
    QString text;         // the help text, or why the arguments were refused
    QStringList files;    // --diff: the older and the newer version
};

Arguments parseArguments(const QStringList &arguments);

// Prints what differs in meaning between two versions of one config file:
// a summary line, then each difference. Returns 0 when they mean the same,
// 1 when they differ, 2 when either cannot be read or they are not versions
// of one file (said on err).
int runDiff(const QString &older, const QString &newer, QTextStream &out, QTextStream &err);

// False for --help, --version, --check and --diff, which must work without
// a display.
bool needsWindow(const QStringList &arguments);

struct Startup {
    std::unique_ptr<TForm2> window;  // null: the program ends with exitCode
    int exitCode = 0;
};

// Everything between the command line and the shown window: moves into the
// config folder (asking for it with --choose), then builds the window.
Startup startEditor(const QStringList &arguments, Desktop &desktop, QTextStream &out,
                    QTextStream &err);

} // namespace zok
