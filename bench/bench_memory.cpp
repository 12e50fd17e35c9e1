// Peak memory of the editor importing a catalogue through the real window:
// 100,000 entries (a file of 200,002 lines) and a generated 1,000,000-line
// types file, each in a fresh process, against the same process with the
// window shown and the catalogue empty.
#include "bench_common.h"

#include "app/tform2.h"
#include "catalogue/catalogue_model.h"
#include "catalogue/catalogue_panel.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Runs in the child started by measure with "--import PATH". It shows the real window, records
// resident memory with the catalogue empty, then imports through the panel's add-types action. It
// prints one line of four numbers in this order: entry count, RSS before the import, peak RSS
// (VmHWM) and RSS after, all in kB.
int importOnce(int argc, char *argv[], const QString &path)
{
    QApplication app(argc, argv);
    BenchDesktop desktop;
    zok::TForm2 window(desktop);
    window.show();
    QCoreApplication::processEvents();
    // Taken after the window is shown and pending events are processed, so the base counts the
    // shown window and not only the constructed one.
    const long baseRss = procStatusKb("VmRSS");

    desktop.filesToChoose << path;
    window.cataloguePanel().AddTypesClick();
    waitUntilIdle(window.cataloguePanel());
    QCoreApplication::processEvents();
    std::printf("%lld %ld %ld %ld\n", (long long)window.catalogue().entryCount(), baseRss,
                procStatusKb("VmHWM"), procStatusKb("VmRSS"));
    return 0;
}

void measure(const QString &label, const QString &self, const QString &path)
{
    QProcess child;
    child.start(self, {QStringLiteral("--import"), path});
    child.waitForFinished(-1);
    const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
    // Output that is not exactly four fields, such as from a child that crashed or printed extra
    // text, skips the row without a message.
    if (f.size() != 4)
        return;
    // Figures from the child are in kB; dividing by 1024 gives MB. Ratios are against the empty
    // editor: with a base of 80 MB and a peak of 200 MB, the peak column shows 2.50x.
    const double base = f[1].toLong() / 1024.0, peak = f[2].toLong() / 1024.0,
                 after = f[3].toLong() / 1024.0;
    std::printf("%-26s %7lld entries | empty editor %6.1f MB | peak %6.1f MB %4.2fx | after %6.1f MB"
                " %4.2fx\n",
                qPrintable(label), f[0].toLongLong(), base, peak, peak / base, after, after / base);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    useOffscreenPlatform();
    // Checked before the QCoreApplication below exists, because importOnce builds its own
    // QApplication and a process holds one application object.
    if (argc > 2 && qstrcmp(argv[1], "--import") == 0)
        return importOnce(argc, argv, QString::fromLocal8Bit(argv[2]));

    QCoreApplication app(argc, argv);
    // The temporary directory becomes the current directory, so the generated inputs are written
    // there.
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    const QString self = QCoreApplication::applicationFilePath();

    // Two lines per type: 100,000 entries from a file of 200,002 lines.
    const QStringList names = realTypeNames();
    QStringList lines{QStringLiteral("<types>")};
    // Two lines per type plus the opening and closing tags: 2 × 100,000 + 2 = 200,002 lines. The
    // index suffix makes each type name unique even when realTypeNames repeats.
    for (int i = 0; i < 100000; ++i)
        lines << QStringLiteral("    <type name=\"%1_%2\">").arg(names[i % names.size()]).arg(i)
              << QStringLiteral("    </type>");
    lines << QStringLiteral("</types>");
    const QString small = dir.filePath(QStringLiteral("types_100k.xml"));
    writeLinesFile(small, lines);
    const QString large = dir.filePath(QStringLiteral("types_1m.xml"));
    writeGeneratedTypesFile(large, 1000000);

    measure(QStringLiteral("100,000 entries"), self, small);
    measure(QStringLiteral("1,000,000-line types file"), self, large);
    return 0;
}
