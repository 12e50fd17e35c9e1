// Each reader on inputs of 10, 100 and 1,000 KB built to hit its worst case:
// time per KB, the fastest of several rounds, as a ratio to the 10 KB figure
// of the same run; and the peak memory the read adds, as a multiple of the
// input. Each measurement runs in a process of its own, so one read's peak
// does not hide another's.
//
//   build/bench/bench_readers            all readers
//   build/bench/bench_readers --one READER KB
#include "bench_common.h"

#include "catalogue/catalogue_model.h"
#include "config/errors.h"
#include "config/fidelity.h"
#include "catalogue/import_scanner.h"
#include "config/activation.h"
#include "kits/clothing/clothing_kit.h"
#include "kits/general/general_kit.h"
#include "kits/smol/smol_file.h"
#include "kits/weapons/weapon_kit.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <malloc.h>

namespace {

// Lines repeated, in order, up to the size.
QByteArray repeated(const QList<QByteArray> &lines, qsizetype bytes, const QByteArray &head = {})
{
    // The whole list is appended on each round, so the result can exceed bytes by up to one round;
    // measureOne trims it. For example, repeated({"a"}, 10) gives four copies of "a\r\n", 12
    // bytes, which are cut to 10.
    QByteArray out = head;
    while (out.size() < bytes)
        for (const QByteArray &l : lines)
            out += l + "\r\n";
    return out;
}

// name and worstCase label the printed table, input builds the file bytes for a size in bytes, and
// read is the work that is timed.
struct Reader {
    const char *name;
    const char *worstCase;
    QByteArray (*input)(qsizetype bytes);
    void (*read)(const QString &path);
};

// What a document holds after a read, and the check it makes of it.
void checkRead(const zok::LineList &lines, const zok::WrittenPieces &written, const QString &kitArray)
{
    // The result of the comparison is discarded; the call is there so that its cost counts in the
    // read time.
    zok::compareMeaning(QStringLiteral("input"), lines.lines().join(QLatin1Char('\n')), written,
                        kitArray);
}

template <class Kit>
void readKitFile(const QString &path, const zok::KitFormat<Kit> &format)
{
    zok::LineList lines;
    lines.load(path);
    QList<Kit> kits;
    QStringList captions;
    try {
        // A read that raises the index error ends here without the check, so its time covers only
        // the read.
        zok::readKits(lines, format, kits, [&captions](const QString &c) { captions << c; });
    } catch (const zok::ListIndexError &) {
        return;
    }
    checkRead(lines, zok::kitPieces(kits, format, true), format.arrayKey);
}

void readSmolFile(const QString &path)
{
    zok::LineList l;
    l.load(path);
    zok::SmolCrate c;
    // The colour "Yellow", the letter 'Y' and the array key "weaponTypesYellow" are passed
    // together for one crate.
    c.colour = QStringLiteral("Yellow");
    try {
        zok::readSmolCrate(l, 'Y', c);
    } catch (const zok::Error &) {
        return;
    }
    checkRead(l, zok::smolCratePieces(c, false), QStringLiteral("weaponTypesYellow"));
}

// Blank lines after the lines repeated, so every kit reads whole and the
// check runs.
QByteArray withBlankEnd(const QByteArray &head, const QByteArray &line, qsizetype bytes)
{
    QByteArray out = head;
    const QByteArray end(16, '\n');
    // A line is added only while it and the 16-newline end still fit. With bytes 40 and a 17-byte
    // tier line: 0+17+16 = 33 fits, then 17+17+16 = 50 does not, so the output is 33 bytes.
    while (out.size() + line.size() + end.size() <= bytes)
        out += line;
    return out + end;
}

void importFile(const QString &path)
{
    zok::LineList file;
    // Loaded with the catalogue file limit, the same limit the LoadFile reader passes.
    file.load(path, zok::CatalogueFileLimit);
    QStringList entries;
    try {
        // The progress callback does nothing; only the entries are collected.
        zok::scanImport(file.lines(), zok::classifyImport(file.lines()), [](qsizetype) {},
                        [&entries](const QString &e) { entries << e; });
    } catch (const zok::ListIndexError &) {
    }
}

const Reader kReaders[] = {
    {"line list", "short lines",
     [](qsizetype n) { return repeated({"a"}, n); },
     [](const QString &p) { zok::LineList l; l.load(p); }},
    {"clothing kits", "a tier line on every line, then blanks",
     [](qsizetype n) { return withBlankEnd("", "\"zok_Tier\": \"x\",\n", n); },
     [](const QString &p) { readKitFile(p, zok::clothingKitFormat()); }},
    {"weapon kits", "a tier line on every line, then blanks",
     [](qsizetype n) { return withBlankEnd("", "\"zok_Tier\": \"x\",\n", n); },
     [](const QString &p) { readKitFile(p, zok::weaponKitFormat()); }},
    {"general kits", "a tier line on every line, then blanks",
     [](qsizetype n) { return withBlankEnd("", "\"zok_Tier\": \"x\",\n", n); },
     [](const QString &p) { readKitFile(p, zok::generalKitFormat()); }},
    {"smol crate", "open loot sets, one after another",
     [](qsizetype n) { return repeated({"    \"zok_LootSetY1\": ["}, n, "{\r\n"); }, readSmolFile},
    {"smol crate", "a kit brace on every line, then blanks",
     [](qsizetype n) { return withBlankEnd("x\n", "{\n", n); }, readSmolFile},
    {"smol crate", "a JSON kit on every line, read and checked",
     [](qsizetype n) {
         // n − 4 leaves room for the 4-byte tail "{}]}", so the array and object close within the
         // requested size.
         return withBlankEnd("{\"weaponTypesYellow\": [\n", "{},\n", n - 4) + "{}]}";
     },
     readSmolFile},
    {"activation", "short lines",
     [](qsizetype n) { return repeated({"a"}, n); },
     [](const QString &p) {
         zok::LineList l;
         l.load(p);
         zok::readActivationSwitch(l);
     }},
    {"import types", "a type on every line",
     [](qsizetype n) { return repeated({"<type name=\"x\">"}, n); }, importFile},
    {"import spawnable", "headed types of one item",
     [](qsizetype n) {
         return repeated({"<type name=\"x\">", "<attachments chance=\"", "<item name=\"y\" chance=\"", "</type>"},
                         n, "attachments\r\n");
     },
     importFile},
    {"import weapons", "open attachment lists, one after another",
     [](qsizetype n) { return repeated({"\"attachments\": [", "\"x\""}, n, "\"QernikWeapons\": {\r\n"); },
     importFile},
    {"LoadFile", "short lines",
     [](qsizetype n) { return repeated({"a"}, n); },
     [](const QString &p) {
         zok::LineList l;
         l.load(p, zok::CatalogueFileLimit);
         zok::CatalogueModel model;
         model.setEntries(l.lines());
     }},
};

// Lets VmHWM start again from the present RSS.
void resetPeak()
{
    // On Linux, writing "5" to clear_refs resets the process's peak RSS (VmHWM) to its current
    // RSS.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

int measureOne(int index, int kb)
{
    const Reader &r = kReaders[index];
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input"));
    {
        QFile f(path);
        // left() trims the built input to exactly kb × 1024 bytes, because repeated can overshoot.
        const QByteArray bytes = r.input(qsizetype(kb) * 1024).left(qsizetype(kb) * 1024);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return 2;
    }
    // Returns freed heap to the system before the base is taken, so memory released after building
    // the input is not counted.
    malloc_trim(0);
    resetPeak();
    const long base = procStatusKb("VmRSS");
    QElapsedTimer t;
    t.start();
    r.read(path);
    Figures ms;
    ms.add(msSince(t));
    // The peak is read after the first read only, so the extra rounds below do not affect the
    // memory figure.
    const long peak = procStatusKb("VmHWM");
    // More rounds for small inputs, so the figure is not the clock's grain.
    QElapsedTimer total;
    total.start();
    // At least 5 rounds; beyond that, rounds continue until 300 ms have passed or 2,000 rounds are
    // done. The minimum is reported.
    while (ms.ms.size() < 5 || (total.elapsed() < 300 && ms.ms.size() < 2000)) {
        t.start();
        r.read(path);
        ms.add(msSince(t));
    }
    // Prints three fields: minimum ms, peak added in kB, and base RSS in kB. The parent reads the
    // first two.
    std::printf("%.6f %ld %ld\n", ms.min(), peak - base, base);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Child mode: exactly "--one INDEX KB" runs one measurement in this process.
    if (args.size() == 4 && args[1] == QLatin1String("--one"))
        return measureOne(args[2].toInt(), args[3].toInt());

    const int sizes[] = {10, 100, 1000};
    std::printf("%-17s %-40s %6s %10s %9s %10s %12s %8s\n", "reader", "worst case", "KB", "ms",
                "ms/KB", "per-KB x", "peak add MB", "x input");
    for (int i = 0; i < int(std::size(kReaders)); ++i) {
        double baseline = 0;
        for (int kb : sizes) {
            QProcess child;
            child.start(app.applicationFilePath(),
                        {QStringLiteral("--one"), QString::number(i), QString::number(kb)});
            // Any child that takes more than ten minutes or exits nonzero stops the whole table
            // with exit code 1.
            if (!child.waitForFinished(600000) || child.exitCode() != 0) {
                std::printf("%s: the measurement failed\n", kReaders[i].name);
                return 1;
            }
            const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
            const double ms = f.value(0).toDouble();
            const double peakKb = f.value(1).toDouble();
            const double perKb = ms / kb;
            // Each reader's 10 KB time per KB is the baseline for its larger sizes. For example,
            // 0.002 ms/KB at 10 KB and 0.004 ms/KB at 1,000 KB prints 2.00.
            if (kb == sizes[0])
                baseline = perKb;
            std::printf("%-17s %-40s %6d %10.3f %9.5f %10.2f %12.1f %8.1f\n", kReaders[i].name,
                        kReaders[i].worstCase, kb, ms, perKb, perKb / baseline, peakKb / 1024.0,
                        peakKb / kb);
            std::fflush(stdout);
        }
    }
    return 0;
}
