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
    enum Action { OpenWindow, ShowHelp, ShowVersion, Check, Refuse };
    Action action = OpenWindow;
    QString dir;          // the folder holding ZOK_Keycards; empty: the working directory
    bool choose = false;  // ask for that folder first
    QString economy;      // a mission folder to take the catalogue from, as given
    QString text;         // the help text, or why the arguments were refused
};

Arguments parseArguments(const QStringList &arguments);

// False for --help, --version and --check, which must work without a display.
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
