#include "app/desktop.h"
#include "app/startup.h"
#include "app/termination.h"
#include "app/tform2.h"
#include "config/textlines.h"

#include <QApplication>
#include <QFile>
#include <QTextStream>
#include <memory>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

int main(int argc, char *argv[])
{
    zok::setApplicationIdentity();
    QStringList arguments;
    QStringList entered;
    for (int i = 0; i < argc; ++i) {
        arguments << QFile::decodeName(argv[i]);
#ifdef Q_OS_UNIX
        // A folder named in another encoding than UTF-8 has no text that
        // leads back to it: it is entered by its bytes, and is "." from then on.
        if (i > 0 && argv[i][0] != '-' && QFile::encodeName(arguments.last()) != argv[i]
            && ::chdir(argv[i]) == 0) {
            entered << arguments.last();
            arguments.last() = QStringLiteral(".");
        }
#endif
    }
    // --help, --version and --check answer on a machine without a display too.
    std::unique_ptr<QCoreApplication> app;
    if (zok::needsWindow(arguments))
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);

    zok::QtDesktop desktop;
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList given = app->arguments();
    for (QString &a : given)
        if (entered.contains(a))
            a = QStringLiteral(".");
    zok::Startup start = zok::startEditor(given, desktop, out, err);
    if (!start.window)
        return start.exitCode;
    // From here on config paths resolve against the folder the editor
    // started in, whatever becomes of the current directory.
    zok::pinWorkingDirectory();
    zok::endOnTerminationSignals(*start.window);
    start.window->show();
    return app->exec();
}
