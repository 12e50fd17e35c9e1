// Import and LoadFile through the real window against a minimal read + split
// of the same file (read the bytes, decode, split on line breaks), and the
// longest time the window served no event meanwhile.
#include "bench_common.h"

#include "app/tform2.h"
#include "catalogue/catalogue_model.h"
#include "catalogue/catalogue_panel.h"

#include <QEventLoop>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

namespace {

constexpr int kRuns = 7;

void measure(const QString &label, const QString &path)
{
    Figures minimal, import, load;
    qsizetype lines = 0, entries = 0;
    double importStall = 0, loadStall = 0;
    // Interleaved, so a busy moment of the machine hits both alike.
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        lines = minimalReadSplit(path);
        minimal.add(msSince(t));

        BenchDesktop desktop;
        zok::TForm2 window(desktop);
        window.show();
        QCoreApplication::processEvents();
        desktop.filesToChoose << path;
        t.start();
        window.cataloguePanel().AddTypesClick();
        waitUntilIdle(window.cataloguePanel());
        import.add(msSince(t));
        entries = window.catalogue().entryCount();

        zok::TForm2 other(desktop);
        other.show();
        QCoreApplication::processEvents();
        desktop.filesToChoose << path;
        t.start();
        other.cataloguePanel().LoadFileClick();
        waitUntilIdle(other.cataloguePanel());
        load.add(msSince(t));

        // The same again, this time started from the event loop while a
        // 1 ms timer stands for the user.
        desktop.filesToChoose << path;
        importStall = std::max(importStall, longestStallInBackground(
            [&] { window.cataloguePanel().AddTypesClick(); },
            [&] { return !window.cataloguePanel().busy(); }));
        desktop.filesToChoose << path;
        loadStall = std::max(loadStall, longestStallInBackground(
            [&] { other.cataloguePanel().LoadFileClick(); },
            [&] { return !other.cataloguePanel().busy(); }));
    }
    const double base = minimal.median();
    std::printf("%-22s %8lld lines %7lld entries | minimal read+split %7.1f ms | import %7.1f ms"
                " %4.2fx | LoadFile %7.1f ms %4.2fx | longest stall: import %5.1f ms, LoadFile"
                " %5.1f ms  (median of %d)\n",
                qPrintable(label), (long long)lines, (long long)entries, base, import.median(),
                import.median() / base, load.median(), load.median() / base, importStall,
                loadStall, kRuns);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    useOffscreenPlatform();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    measure(QStringLiteral("real types.xml"), fixture(QStringLiteral("types.xml")));
    for (qsizetype size : {220000, 1000000}) {
        const QString path = dir.filePath(QStringLiteral("types_%1.xml").arg(size));
        writeGeneratedTypesFile(path, size);
        measure(QStringLiteral("generated, %1 lines").arg(size), path);
        QFile::remove(path);
    }
    return 0;
}
