#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// A game server's economy read from its mission folder: the item names it
// knows and the catalogue rows "AddTypes" would make of the same files.
// Pure QtCore, safe to run on a worker thread (no widget, no shared state).
namespace zok {

inline const QString EconomyCoreFile = QStringLiteral("cfgeconomycore.xml");
inline const QString MissionTypesFile = QStringLiteral("db/types.xml");
inline const QString MissionSpawnableFile = QStringLiteral("cfgspawnabletypes.xml");

enum class EconomyFileKind { Types, SpawnableTypes };

// What identifies a version of a file without reading it (size, time), and
// what tells two versions apart once read (hash).
struct FileFingerprint {
    bool exists = false;
    qint64 size = -1;
    qint64 mtimeMs = 0;  // modification time, ms since the epoch
    QByteArray hash;     // of the bytes; empty when never read

    static FileFingerprint of(const QString &path);  // stats only
    bool sameStat(const FileFingerprint &other) const
    {
        return exists == other.exists && size == other.size && mtimeMs == other.mtimeMs;
    }
};

// One source file of the economy and what it gave.
struct EconomySource {
    QString path;  // absolute, clean, '/' separated
    EconomyFileKind kind = EconomyFileKind::Types;
    FileFingerprint fingerprint;
    // Per <type> element, in file order: its name and how many of rows are
    // its own (types: the name; spawnable types: its attachment listing).
    QStringList typeNames;
    QList<int> rowCounts;
    QStringList rows;
    // Empty when read to its end; else why not: the file was not read at
    // all (skipped) or only up to a fault (names before it kept).
    QString skipped;
    QString fault;
};

struct MissionCatalogue {
    QString missionDir;    // absolute, clean
    QString error;         // set: nothing could be read (not a mission folder)
    bool coreFound = false;  // false: db/types.xml alone
    FileFingerprint core;    // of cfgeconomycore.xml
    QString coreFault;       // cfgeconomycore.xml malformed: file, line, column
    QList<EconomySource> sources;  // in the order the server reads them

    // Merged: each name once, where it first appears.
    QStringList names;
    QStringList rows;
    QStringList filesRead;  // sources read to their end or to a fault
    QStringList skipped;    // "path: reason"
    QStringList faults;     // "path: line L, column C: message"
    QString summary;
    QDateTime readAt;      // when the sources were last read (UTC)

    // How this result was come by: the files whose bytes were read now.
    QStringList opened;
    bool cancelled = false;
};

// filesDone of filesTotal sources handled; runs on the reading thread.
using MissionProgress = std::function<void(int filesDone, int filesTotal)>;
// Asked between files and while a file is parsed; true stops the read.
using CancelCheck = std::function<bool()>;

// Reads the mission folder: cfgeconomycore.xml, then db/types.xml,
// cfgspawnabletypes.xml and every file registered there as types or
// spawnable types, in that order. A missing or unreadable file is named
// and the rest read. With previous, a source whose size and time (or,
// once read, whose hash) are unchanged is taken from it without parsing.
MissionCatalogue readMission(const QString &missionDir, const MissionProgress &progress = {},
                             const CancelCheck &cancelled = {},
                             const MissionCatalogue *previous = nullptr);

// True when no source of a catalogue changed size or time, nor appeared
// or went: the catalogue then stands as it is. Stats only, reads nothing.
bool missionUnchanged(const MissionCatalogue &catalogue);

// The cut of one file alone, for tests and the merge: every <type> element
// that is a child of the root, comments and all XML rules observed.
EconomySource readEconomyFile(const QString &path, EconomyFileKind kind,
                              const CancelCheck &cancelled = {});

// The catalogue from its sources' parts: names, rows, lists and summary.
void mergeMission(MissionCatalogue &catalogue);

} // namespace zok
