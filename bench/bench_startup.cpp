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
#include <ctime>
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
    // The process's CPU time from its start, libraries loaded included.
    struct timespec cpu;
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    std::printf("%.3f %.3f\n", msSince(t), cpu.tv_sec * 1e3 + cpu.tv_nsec / 1e6);
    std::fflush(stdout);
    return 0;
}

// From the process start to the shown window's first paint, as the user
// waits for it: loading the libraries counts too.
double startInChild(const QString &self, const QString &which, double *cpuMs)
{
    QProcess child;
    QElapsedTimer t;
    t.start();
    child.start(self, {which});
    child.waitForReadyRead(-1);
    const double ms = msSince(t);
    child.waitForFinished(-1);
    const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
    *cpuMs = f.size() == 2 ? f[1].toDouble() : 0;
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
    Figures minimal, editor, minimalCpu, editorCpu;
    for (int run = 0; run < kRuns; ++run) {
        double cpu = 0;
        minimal.add(startInChild(self, QStringLiteral("--minimal"), &cpu));
        minimalCpu.add(cpu);
        editor.add(startInChild(self, QStringLiteral("--editor"), &cpu));
        editorCpu.add(cpu);
    }
    std::printf("start-up to the window shown and painted | minimal Qt window %6.1f ms wall, %6.1f ms"
                " CPU | editor %6.1f ms %4.2fx wall, %6.1f ms %4.2fx CPU  (median of %d, each a fresh"
                " process)\n",
                minimal.median(), minimalCpu.median(), editor.median(),
                editor.median() / minimal.median(), editorCpu.median(),
                editorCpu.median() / minimalCpu.median(), kRuns);
    return 0;
}
