// A whole mission folder of about a million lines read into the catalogue:
// through the window (on its worker, the window serving a 1 ms timer
// meanwhile) and by the reader alone, each against a minimal read + split
// of the same files in the same run (read the bytes, decode, split on line
// breaks); then the next start from the cache.
#include "bench_common.h"

#include "app/tform2.h"
#include "catalogue/catalogue_model.h"
#include "catalogue/catalogue_panel.h"
#include "economy/mission_cache.h"
#include "economy/mission_reader.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

namespace {

// Each figure is the median of five runs; Figures::median sorts the five times and takes index 2,
// the middle one.
constexpr int kRuns = 5;
// Eight mod folders plus the db folder, so writeMission splits the wanted total into nine equal
// types files.
constexpr int kModFiles = 8;

// The real types file's type blocks, renamed per file so that every file
// adds names of its own, repeated until the file has minLines lines.
qsizetype writeTypes(const QString &path, const QString &suffix, qsizetype minLines)
{
    zok::LineList real;
    real.load(fixture(QStringLiteral("types.xml")));
    const QStringList &src = real.lines();
    // First body line: the line after "<types>". With "<types>" at index 1, first is 2.
    const qsizetype first = src.indexOf(QStringLiteral("<types>")) + 1;
    // The copy of the body stops before the last "</types>"; that line and everything after it
    // become the tail.
    const qsizetype last = src.lastIndexOf(QStringLiteral("</types>"));
    QStringList out = src.mid(0, first);
    int round = 0;
    do {
        for (qsizetype i = first; i < last; ++i) {
            QString l = src[i];
            // Every round is renamed, round 0 included, so no name repeats the real file or
            // another generated file. Suffix "db" in round 0 turns "<type name=\"X\">" into "<type
            // name=\"X_db0\">", and "m3_" in round 2 gives "X_m3_2".
            if (l.contains(QStringLiteral("<type name=")))
                l.replace(QStringLiteral("\">"), QStringLiteral("_%1%2\">").arg(suffix).arg(round));
            out << l;
        }
        ++round;
    } while (out.size() < minLines);
    out << src.mid(last);
    // The mods/pack N folders do not exist yet, so the file's folder is created before the write.
    QDir().mkpath(QFileInfo(path).path());
    writeLines(path, out);
    return out.size();
}

QStringList writeMission(const QString &dir, qsizetype totalLines)
{
    QStringList files;
    QString ces;
    // 1,000,000 / 9 gives 111,111 lines for each types file, or a little more after rounding up to
    // whole rounds.
    const qsizetype per = totalLines / (kModFiles + 1);
    writeTypes(dir + QStringLiteral("/db/types.xml"), QStringLiteral("db"), per);
    files << dir + QStringLiteral("/db/types.xml");
    // The spawnable types file is a plain copy of the fixture. Its lines are not part of the
    // per-file share.
    QFile::copy(fixture(QStringLiteral("cfgspawnabletypes.xml")), dir + QStringLiteral("/cfgspawnabletypes.xml"));
    files << dir + QStringLiteral("/cfgspawnabletypes.xml");
    for (int i = 0; i < kModFiles; ++i) {
        const QString folder = QStringLiteral("mods/pack %1").arg(i);
        writeTypes(dir + '/' + folder + QStringLiteral("/types.xml"), QStringLiteral("m%1_").arg(i), per);
        files << dir + '/' + folder + QStringLiteral("/types.xml");
        // Each mod folder gets one <ce> entry naming its types.xml. The folder names contain a
        // space ("pack 0"), so the reader has to handle such paths.
        ces += QStringLiteral("  <ce folder=\"%1\">\n    <file name=\"types.xml\" type=\"types\" />\n"
                              "    <file name=\"events.xml\" type=\"events\" />\n  </ce>\n")
                   .arg(folder);
    }
    QFile core(dir + QStringLiteral("/cfgeconomycore.xml"));
    core.open(QIODevice::WriteOnly);
    core.write(("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<economycore>\n"
                + ces + "</economycore>\n").toUtf8());
    // The returned list holds the db types file, the spawnable file, eight mod types files and the
    // core file: eleven files. The minimal read covers exactly these files.
    files << core.fileName();
    return files;
}

} // namespace

int main(int argc, char *argv[])
{
    useOffscreenPlatform();
    QTemporaryDir home;
    // The benchmark's settings and cache, never the user's.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    // Both variables are set before QApplication exists, so the settings and the cache written by
    // the window land in the temporary home.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath(QStringLiteral("cache"))));
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // Relative paths the window uses resolve inside the temporary folder.
    QDir::setCurrent(dir.path());
    const QString mission = dir.filePath(QStringLiteral("mission"));
    const QStringList files = writeMission(mission, 1000000);

    Figures minimal, reader, window, cached;
    double stall = 0, cachedStall = 0;
    // These counts are overwritten every run; the printed counts come from the last run.
    qsizetype lines = 0, names = 0, rows = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        // Reset each run because the loop adds each file's line count to it.
        lines = 0;
        for (const QString &f : files)
            lines += minimalReadSplit(f);
        minimal.add(msSince(t));

        t.start();
        // The reader is called directly, with no window and no event loop, as the second
        // comparison.
        const zok::MissionCatalogue cat = zok::readMission(mission);
        reader.add(msSince(t));
        names = cat.names.size();
        rows = cat.rows.size();

        // The first window lives in its own block. It is destroyed before `next` is built, so
        // `next` starts the way a new launch would, after the cache was written.
        BenchDesktop desktop;
        {
            zok::TForm2 form(desktop);
            form.show();
            QCoreApplication::processEvents();
            // longestStallInBackground sets took to -1, then sets it once, at the first tick after
            // the panel reports not busy.
            double took = 0;
            stall = std::max(stall, longestStallInBackground(
                                        [&] { form.cataloguePanel().readEconomy(mission, true); },
                                        [&] { return !form.cataloguePanel().busy(); }, &took));
            window.add(took);
            // The window's entry count is compared with the reader's row count, so a lost or extra
            // row is printed, not hidden in the timing.
            if (form.catalogue().entryCount() != rows)
                std::fprintf(stderr, "the window holds %lld rows\n", (long long)form.catalogue().entryCount());
        }
        // The next start: shown from the cache, no source read.
        zok::TForm2 next(desktop);
        next.show();
        QCoreApplication::processEvents();
        double took = 0;
        cachedStall = std::max(cachedStall, longestStallInBackground(
                                                [&] { next.cataloguePanel().openRememberedEconomy(); },
                                                [&] { return !next.cataloguePanel().busy(); }, &took));
        cached.add(took);
        if (next.catalogue().entryCount() != rows)
            std::fprintf(stderr, "the cached start shows %lld rows\n",
                         (long long)next.catalogue().entryCount());
        // An empty opened list means the cached start read no source file.
        if (!next.cataloguePanel().mission().opened.isEmpty())
            std::fprintf(stderr, "the cached start read sources\n");
    }
    // Each ratio below is a median divided by this median of the minimal read + split.
    const double base = minimal.median();
    std::printf("mission folder, %d files, %lld lines, %lld names, %lld rows\n"
                "  minimal read+split of the same files %7.1f ms\n"
                "  reader alone                          %7.1f ms %4.2fx\n"
                "  through the window (worker, until shown) %5.1f ms %4.2fx | longest gap of a 1 ms timer %5.1f ms\n"
                "  next start from the cache (worker, until shown) %4.1f ms %4.2fx | longest gap %5.1f ms  (median of %d)\n",
                int(files.size()), (long long)lines, (long long)names, (long long)rows, base,
                reader.median(), reader.median() / base, window.median(), window.median() / base,
                stall, cached.median(), cached.median() / base, cachedStall, kRuns);
    return 0;
}
