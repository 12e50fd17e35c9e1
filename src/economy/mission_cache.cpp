/*
 * Keeps, per config root, the mission folder chosen for it as an array of root/mission pairs in
 * QSettings, and the catalogue read from that folder in a binary cache file named after the root's
 * key. Roots are matched by configRootKey. Each lookup or change reads the whole array, edits it
 * in memory and writes it back whole. saveMissionCache and loadMissionCache must write and read
 * the same fields in the same order. Loading checks the header, the folder and the end of the
 * stream, then rebuilds the merged lists with mergeMission, because those lists are not stored.
 */
#include "economy/mission_cache.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

namespace zok {

namespace {

// Name of the settings array; each entry holds the two keys below.
const QString kMissions = QStringLiteral("missionFolders");
const QString kRootKey = QStringLiteral("configRoot");
const QString kMissionKey = QStringLiteral("missionFolder");
// Written at the start of every cache file together with kFormat; a file that does not begin with
// both is refused rather than misread.
constexpr quint32 kMagic = 0x5A4F4B45;  // "ZOKE"
// 2: the sources' hashes changed kind.
constexpr quint32 kFormat = 2;

struct Remembered {
    QString root;
    QString mission;
};

// Returns the entries in stored order; a missing array gives a count of 0 and an empty list.
QList<Remembered> readAll(QSettings &settings)
{
    QList<Remembered> all;
    const int n = settings.beginReadArray(kMissions);
    for (int i = 0; i < n; ++i) {
        settings.setArrayIndex(i);
        all.append({settings.value(kRootKey).toString(), settings.value(kMissionKey).toString()});
    }
    settings.endArray();
    return all;
}

void writeAll(QSettings &settings, const QList<Remembered> &all)
{
    // The old array is removed first, so an array that shrank leaves no stale entries past its new
    // size.
    settings.remove(kMissions);
    settings.beginWriteArray(kMissions, int(all.size()));
    for (int i = 0; i < all.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(kRootKey, all[i].root);
        settings.setValue(kMissionKey, all[i].mission);
    }
    settings.endArray();
}

// The field order is shared by save and load; changing it means raising kFormat.
QDataStream &operator<<(QDataStream &out, const FileFingerprint &f)
{
    return out << f.exists << f.size << f.mtimeMs << f.hash;
}

QDataStream &operator>>(QDataStream &in, FileFingerprint &f)
{
    return in >> f.exists >> f.size >> f.mtimeMs >> f.hash;
}

} // namespace

// A relative root resolves against the working directory, and cleanPath collapses "." and ".."
// parts and a trailing slash: "cfg/../cfg/" and "cfg" give the same key.
QString configRootKey(const QString &configRoot)
{
    return QDir::cleanPath(QFileInfo(configRoot).absoluteFilePath());
}

QString rememberedMission(const QString &configRoot)
{
    QSettings settings;
    const QString key = configRootKey(configRoot);
    // The first entry with this key wins; rememberMission keeps at most one entry per key.
    for (const Remembered &r : readAll(settings))
        if (r.root == key)
            return r.mission;
    return QString();
}

void rememberMission(const QString &configRoot, const QString &missionDir)
{
    QSettings settings;
    const QString key = configRootKey(configRoot);
    QList<Remembered> all = readAll(settings);
    const QString mission = QDir::cleanPath(QFileInfo(missionDir).absoluteFilePath());
    // The same folder read again: nothing to write (a write syncs to disk).
    for (const Remembered &r : std::as_const(all))
        if (r.root == key && r.mission == mission)
            return;
    // Drops any entry for this root and appends the new one last.
    all.removeIf([&key](const Remembered &r) { return r.root == key; });
    all.append({key, mission});
    writeAll(settings, all);
}

void forgetMission(const QString &configRoot)
{
    QSettings settings;
    const QString key = configRootKey(configRoot);
    QList<Remembered> all = readAll(settings);
    // Settings are written only when an entry was removed; the cache file is removed in either
    // case.
    if (all.removeIf([&key](const Remembered &r) { return r.root == key; }) > 0)
        writeAll(settings, all);
    QFile::remove(missionCacheFile(configRoot));
}

QString missionCacheFile(const QString &configRoot)
{
    // The SHA-1 of the key, as hex, gives one file name per distinct key, with no path separators
    // in it.
    const QByteArray id =
        QCryptographicHash::hash(configRootKey(configRoot).toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
        + QStringLiteral("/economy/") + QString::fromLatin1(id) + QStringLiteral(".catalogue");
}

bool saveMissionCache(const MissionCatalogue &cat, const QString &file, QString *error)
{
    QDir().mkpath(QFileInfo(file).path());
    // QSaveFile replaces the file only on commit, so a failed write leaves the previous cache in
    // place.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        if (error)
            *error = out.errorString();
        return false;
    }
    QDataStream s(&out);
    // A fixed stream version keeps the encoding of strings, times and lists the same between save
    // and load.
    s.setVersion(QDataStream::Qt_6_4);
    s << kMagic << kFormat << cat.missionDir << cat.coreFound << cat.core << cat.coreFault
      << cat.readAt << qint32(cat.sources.size());
    for (const EconomySource &src : cat.sources)
        s << src.path << qint32(src.kind) << src.fingerprint << src.typeNames << src.rowCounts
          << src.rows << src.skipped << src.fault;
    if (s.status() != QDataStream::Ok || !out.commit()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    return true;
}

std::optional<MissionCatalogue> loadMissionCache(const QString &file, const QString &missionDir)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    QDataStream s(&in);
    s.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0, format = 0;
    s >> magic >> format;
    // Another magic or format gives nothing, so the caller reads the mission afresh.
    if (magic != kMagic || format != kFormat)
        return std::nullopt;
    MissionCatalogue cat;
    qint32 count = 0;
    s >> cat.missionDir >> cat.coreFound >> cat.core >> cat.coreFault >> cat.readAt >> count;
    // A negative count means damage; a different folder means the cache was written for another
    // mission.
    if (s.status() != QDataStream::Ok || count < 0
        || cat.missionDir != QDir::cleanPath(QFileInfo(missionDir).absoluteFilePath()))
        return std::nullopt;
    // The loop stops at the first stream error, which is then caught by the check after it.
    for (qint32 i = 0; i < count && s.status() == QDataStream::Ok; ++i) {
        EconomySource src;
        qint32 kind = 0;
        s >> src.path >> kind >> src.fingerprint >> src.typeNames >> src.rowCounts >> src.rows
            >> src.skipped >> src.fault;
        // Any stored kind other than SpawnableTypes reads back as Types.
        src.kind = kind == qint32(EconomyFileKind::SpawnableTypes) ? EconomyFileKind::SpawnableTypes
                                                                   : EconomyFileKind::Types;
        // mergeMission takes rowCounts by the index of typeNames, so lengths that differ mean the
        // file is damaged.
        if (src.rowCounts.size() != src.typeNames.size())
            return std::nullopt;
        cat.sources.append(std::move(src));
    }
    // Bytes left after the last source also count as damage.
    if (s.status() != QDataStream::Ok || !s.atEnd())
        return std::nullopt;
    // Names, rows, file lists and summary are not stored; they are rebuilt here from the sources.
    mergeMission(cat);
    return cat;
}

} // namespace zok
