#include "app/desktop.h"
#include "app/startup.h"
#include "app/termination.h"
#include "app/tform2.h"
#include "config/textlines.h"

#include <QApplication>
#include <QTextStream>
#include <memory>

int main(int argc, char *argv[])
{
    zok::setApplicationIdentity();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // --help, --version and --check answer on a machine without a display too.
    std::unique_ptr<QCoreApplication> app;
    if (zok::needsWindow(arguments))
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);

    zok::QtDesktop desktop;
    QTextStream out(stdout);
    QTextStream err(stderr);
    zok::Startup start = zok::startEditor(app->arguments(), desktop, out, err);
    if (!start.window)
        return start.exitCode;
    // From here on config paths resolve against the folder the editor
    // started in, whatever becomes of the current directory.
    zok::pinWorkingDirectory();
    zok::endOnTerminationSignals(*start.window);
    start.window->show();
    return app->exec();
}
