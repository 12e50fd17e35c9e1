// Start-up to the window shown and painted: the editor against a minimal Qt
// window of the same size, each in a fresh process, interleaved.
#include "bench_common.h"

#include "app/tform2.h"
#include "config/activation.h"
#include "config/paths.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

constexpr int kRuns = 11;

void writeConfigRoot()
{
    QDir().mkpath(QStringLiteral("ZOK_Keycards/Loot/Clothing"));
    QDir().mkpath(QStringLiteral("ZOK_Keycards/Loot/Weapons"));
    QDir().mkpath(QStringLiteral("ZOK_Keycards/Loot/General"));
    QDir().mkpath(QStringLiteral("ZOK_Keycards/Loot/Other"));
    writeLinesFile(zok::paths::ActivationFile, zok::activationFileLines(false));
    writeLinesFile(zok::paths::ClothingKitFile, {"{", "\"m_ZOKConfig_Clothing\": [", "   ]", "}"});
    writeLinesFile(zok::paths::WeaponKitFile, {"{", "\"m_ZOKConfig_Weapons\": [", "   ]", "}"});
    writeLinesFile(zok::paths::GeneralKitFile, {"{", "\"m_ZOKConfig_Loot\": [", "   ]", "}"});
}

// One start in this process: the window shown and painted once, then a line
// on standard output.
int startOnce(int argc, char *argv[], bool editor)
{
    QElapsedTimer t;
    t.start();
    QApplication app(argc, argv);
    BenchDesktop desktop;
    std::unique_ptr<QWidget> window;
    if (editor) {
        window = zok::createMainWindow(desktop);
    } else {
        window = std::make_unique<QWidget>();
        window->setFixedSize(1073, 862);
    }
    if (!window)
        return 1;
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return 1;
    window->repaint();
    std::printf("%.3f\n", msSince(t));
    std::fflush(stdout);
    return 0;
}

// From the process start to the shown window's first paint, as the user
// waits for it: loading the libraries counts too.
double startInChild(const QString &self, const QString &which)
{
    QProcess child;
    QElapsedTimer t;
    t.start();
    child.start(self, {which});
    child.waitForReadyRead(-1);
    const double ms = msSince(t);
    child.waitForFinished(-1);
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    useOffscreenPlatform();
    if (argc > 1 && (qstrcmp(argv[1], "--editor") == 0 || qstrcmp(argv[1], "--minimal") == 0))
        return startOnce(argc, argv, qstrcmp(argv[1], "--editor") == 0);

    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    writeConfigRoot();
    const QString self = QCoreApplication::applicationFilePath();
    Figures minimal, editor;
    for (int run = 0; run < kRuns; ++run) {
        minimal.add(startInChild(self, QStringLiteral("--minimal")));
        editor.add(startInChild(self, QStringLiteral("--editor")));
    }
    std::printf("start-up to the window shown and painted | minimal Qt window %6.1f ms | editor"
                " %6.1f ms %4.2fx  (median of %d, each a fresh process)\n",
                minimal.median(), editor.median(), editor.median() / minimal.median(), kRuns);
    return 0;
}
