#include "app/config_check.h"
#include "app/desktop.h"
#include "app/tform2.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>
#include <cstring>

int main(int argc, char *argv[])
{
    // The check runs without a window, so it works on a server without a
    // display: zok-kit-editor --check [DIR]
    if (argc >= 2 && std::strcmp(argv[1], "--check") == 0) {
        QCoreApplication app(argc, argv);
        QTextStream out(stdout);
        const QString dir = argc >= 3 ? QString::fromLocal8Bit(argv[2]) : QDir::currentPath();
        return zok::runConfigCheck(dir, out);
    }
    QApplication app(argc, argv);
    zok::QtDesktop desktop;
    auto window = zok::createMainWindow(desktop);
    if (!window)
        return 1;
    window->show();
    return app.exec();
}
