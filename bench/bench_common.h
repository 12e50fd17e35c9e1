#pragma once

#include "app/desktop.h"
#include "config/textlines.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <vector>

// Answers file dialogs from a queue and prints what the window would show.
class BenchDesktop : public zok::Desktop {
public:
    QStringList filesToChoose;
    QString chooseOpenFile(QWidget *) override
    {
        return filesToChoose.isEmpty() ? QString() : filesToChoose.takeFirst();
    }
    QString chooseDirectory(const QString &, const QString &) override { return QString(); }
    void showMessage(QWidget *, const QString &) override {}
    void showError(QWidget *, const QString &text) override
    {
        std::fprintf(stderr, "error: %s\n", qPrintable(text));
    }
    void showStartupError(const QString &text) override { showError(nullptr, text); }
    int ask(QWidget *, const zok::Question &question) override { return question.escapeButton; }
    int showDifferences(QWidget *, const zok::Differences &d) override { return d.escapeButton; }
    void openUrl(const QUrl &) override {}
};

// The benchmarks run the real window without a display.
inline void useOffscreenPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

inline QString fixture(const QString &name)
{
    return QStringLiteral(ZOK_FIXTURES "/economy/") + name;
}

// A generated input file, written as the editor writes a line list.
inline void writeLines(const QString &path, const QStringList &lines)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(zok::LineList(lines).toBytes()) < 0)
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// Type names of the real types file, for realistic generated input.
inline QStringList realTypeNames()
{
    zok::LineList lines;
    lines.load(fixture(QStringLiteral("types.xml")));
    QStringList names;
    static const QRegularExpression type(QStringLiteral("<type name=\"([^\"]*)\">"));
    for (const QString &l : lines.lines()) {
        const auto m = type.match(l);
        if (m.hasMatch())
            names << m.captured(1);
    }
    return names;
}

// A types file made of the real file's type blocks, repeated with numbered
// names until it has at least minLines lines.
inline qsizetype writeGeneratedTypesFile(const QString &path, qsizetype minLines)
{
    zok::LineList real;
    real.load(fixture(QStringLiteral("types.xml")));
    const QStringList &src = real.lines();
    const qsizetype first = src.indexOf(QStringLiteral("<types>")) + 1;
    const qsizetype last = src.lastIndexOf(QStringLiteral("</types>"));
    QStringList out = src.mid(0, first);
    int round = 0;
    do {
        for (qsizetype i = first; i < last; ++i) {
            QString l = src[i];
            if (round > 0 && l.contains(QStringLiteral("<type name=")))
                l.replace(QStringLiteral("\">"), QStringLiteral("_%1\">").arg(round));
            out << l;
        }
        ++round;
    } while (out.size() + (src.size() - last) < minLines);
    out << src.mid(last);
    writeLines(path, out);
    return out.size();
}

struct Figures {
    std::vector<double> ms;
    void add(double v) { ms.push_back(v); }
    double median() const
    {
        std::vector<double> s = ms;
        std::sort(s.begin(), s.end());
        return s.empty() ? 0 : s[s.size() / 2];
    }
    double mean() const
    {
        double sum = 0;
        for (double v : ms)
            sum += v;
        return ms.empty() ? 0 : sum / ms.size();
    }
    double min() const { return ms.empty() ? 0 : *std::min_element(ms.begin(), ms.end()); }
    double max() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

inline double msSince(const QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e6;
}

// kB figures from /proc/self/status ("VmHWM", "VmRSS").
inline long procStatusKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(line.indexOf(':') + 1).trimmed().split(' ').first().toLong();
    return -1;
}

// The longest time the event loop went without serving a 1 ms timer while
// job ran, started from inside the loop as a click would be.
template <class Job>
double longestStall(Job job)
{
    QEventLoop loop;
    QElapsedTimer sinceTick;
    double stall = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        stall = std::max(stall, msSince(sinceTick));
        sinceTick.start();
    });
    QTimer::singleShot(0, &loop, [&] {
        job();
        // One more tick after the job, so its tail counts too.
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
    });
    sinceTick.start();
    tick.start();
    loop.exec();
    tick.stop();
    return stall;
}

// The least any reader must do: read the bytes, decode, split on line
// breaks. The baseline of the import and load figures.
inline qsizetype minimalReadSplit(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromUtf8(f.readAll());
    QStringList lines;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), pos);
        if (end < 0)
            end = text.size();
        const qsizetype len = end > pos && text[end - 1] == QLatin1Char('\r') ? end - 1 - pos
                                                                              : end - pos;
        lines.append(text.mid(pos, len));
        pos = end + 1;
    }
    return lines.size();
}

// Runs the event loop until the catalogue's background work is done.
template <class Panel>
void waitUntilIdle(Panel &panel)
{
    while (panel.busy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

// The longest time the event loop went without serving a 1 ms timer while
// a background job started from inside the loop ran to its end (idle()
// true), and how long that took.
template <class Start, class Idle>
double longestStallInBackground(Start start, Idle idle, double *tookMs = nullptr)
{
    QEventLoop loop;
    QElapsedTimer sinceTick, took;
    double stall = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        stall = std::max(stall, msSince(sinceTick));
        sinceTick.start();
        if (took.isValid() && idle() && tookMs && *tookMs < 0)
            *tookMs = msSince(took);
        if (took.isValid() && idle())
            QTimer::singleShot(2, &loop, &QEventLoop::quit);
    });
    if (tookMs)
        *tookMs = -1;
    QTimer::singleShot(0, &loop, [&] {
        took.start();
        start();
    });
    sinceTick.start();
    tick.start();
    loop.exec();
    tick.stop();
    return stall;
}
