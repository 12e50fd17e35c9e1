/*
 * Reads a mission folder's economy. cfgeconomycore.xml lists the types and spawnable-types files;
 * readSource reads or reuses each of them; mergeMission builds the combined names, rows and
 * summary. Given a previous catalogue of the same folder, an unchanged file is reused on equal
 * size and time, or on an equal hash once its bytes are read, so only changed files go through
 * cutTypes. Progress and cancel callbacks run between files. cat.opened records whose bytes were
 * actually read.
 */
#include "economy/mission_reader.h"

#include "config/errors.h"
#include "config/textlines.h"
#include "economy/type_cut.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

namespace zok {

namespace {

// Used for messages only; stored paths keep '/'.
QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Folder and file names written on a Windows server use backslashes.
QString joinPath(const QString &dir, QString relative)
{
    // joinPath("/m", "db\\types.xml") gives "/m/db/types.xml"; cleanPath also drops "." and ".."
    // parts and doubled slashes.
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(dir + QLatin1Char('/') + relative);
}

QString faultText(const QXmlStreamReader &xml, int linesSkipped)
{
    // lineNumber counts from the bytes after the skipped blanks, so adding them gives the line in
    // the file itself.
    return QStringLiteral("line %1, column %2: %3")
        .arg(xml.lineNumber() + linesSkipped)
        .arg(xml.columnNumber())
        .arg(xml.errorString());
}

struct Registration {
    QString path;
    EconomyFileKind kind;
};

// The <ce folder><file name type> entries of cfgeconomycore.xml, in order;
// those before a fault are kept.
QList<Registration> readCore(const QString &missionDir, const QByteArray &raw, QString *fault)
{
    // leadingBlanks is nonzero only when blanks precede "<?xml". A declaration placed after blanks
    // is an error to the reader, so those blanks are cut off before parsing.
    int skippedLines = 0;
    const qsizetype from = leadingBlanks(raw, &skippedLines);
    QXmlStreamReader xml(from == 0 ? raw : raw.mid(from));
    QList<Registration> found;
    QString folder;
    bool inCe = false;
    int depth = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            // A file element takes the folder of the latest ce. A missing folder attribute gives
            // an empty folder, and joinPath then yields the mission folder itself.
            if (xml.name() == u"ce") {
                inCe = true;
                folder = xml.attributes().value(QLatin1String("folder")).toString();
            } else if (inCe && xml.name() == u"file") {
                const QXmlStreamAttributes a = xml.attributes();
                const QStringView type = a.value(QLatin1String("type"));
                const QString name = a.value(QLatin1String("name")).toString();
                // A file entry with no name is ignored.
                if (name.isEmpty())
                    continue;
                // Events, globals and the rest hold no item names.
                if (type == u"types")
                    found.append({joinPath(joinPath(missionDir, folder), name), EconomyFileKind::Types});
                else if (type == u"spawnabletypes" || type == u"cfgspawnabletypes")
                    found.append({joinPath(joinPath(missionDir, folder), name),
                                  EconomyFileKind::SpawnableTypes});
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == u"ce")
                inCe = false;
            --depth;
        }
    }
    // Reading stops at the first error: registrations found before it stay, those after it are
    // lost.
    if (xml.hasError())
        *fault = faultText(xml, skippedLines);
    return found;
}

// Fills the parsed parts only; the caller has already set path, kind and fingerprint.
void parseTypes(EconomySource &src, const QByteArray &bytes, const CancelCheck &cancelled)
{
    TypeCut cut = cutTypes(bytes, src.kind, cancelled);
    src.typeNames = std::move(cut.typeNames);
    src.rowCounts = std::move(cut.rowCounts);
    src.rows = std::move(cut.rows);
    src.fault = std::move(cut.fault);
}

// Tells a touched file from a changed one: two 64-bit hashes of the bytes
// under different seeds, several times quicker than a cryptographic hash
// over a few dozen MB; no one forges a mission file against it.
QByteArray hashOf(const QByteArray &bytes)
{
    QByteArray out;
    // Two seeds give 16 bytes. Two different files match by accident far less often than with one
    // 64-bit hash.
    for (const size_t seed : {size_t(0x5A4F4B45), size_t(0x4D495353)}) {
        const quint64 h = quint64(qHashBits(bytes.constData(), size_t(bytes.size()), seed));
        // Appends the 8 bytes of h in host byte order.
        out.append(reinterpret_cast<const char *>(&h), sizeof h);
    }
    return out;
}

QString countText(qsizetype n, const char *one, const char *many)
{
    // countText(1, "file", "files") gives "1 file"; a count of 0 gives "0 files".
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

// Reads one source, or takes it from the previous read when it did not
// change; bytes are read only when size or time moved.
EconomySource readSource(const Registration &reg, const EconomySource *previous,
                         const CancelCheck &cancelled, QStringList *opened)
{
    // Stats only; hash stays empty until the bytes are read.
    const FileFingerprint stat = FileFingerprint::of(reg.path);
    // When existence, size and time are all equal, the previous result is reused without opening
    // the file, including a skipped or faulty one.
    if (previous && previous->fingerprint.sameStat(stat))
        return *previous;
    EconomySource src;
    src.path = reg.path;
    src.kind = reg.kind;
    src.fingerprint = stat;
    // A missing file still yields a source, so the summary names it among the skipped ones.
    if (!stat.exists) {
        src.skipped = QStringLiteral("the file does not exist");
        return src;
    }
    QByteArray bytes;
    try {
        // A failed read becomes the skip reason, and the file is not added to opened.
        bytes = readFileBytes(reg.path, CatalogueFileLimit);
    } catch (const Error &e) {
        src.skipped = e.text();
        return src;
    }
    // opened lists only files whose bytes were read; readMission keeps the old readAt when it
    // stays empty.
    opened->append(reg.path);
    src.fingerprint.hash = hashOf(bytes);
    // A previous source that was skipped has no parsed result to reuse, so it is parsed afresh.
    if (previous && previous->skipped.isEmpty() && previous->fingerprint.hash == src.fingerprint.hash) {
        // Touched, not changed: what it gave stands.
        EconomySource same = *previous;
        // The new stat is kept, so the next check matches without reading.
        same.fingerprint = src.fingerprint;
        return same;
    }
    parseTypes(src, bytes, cancelled);
    return src;
}

} // namespace

// A missing file keeps size -1 and time 0, so it matches only another missing fingerprint.
FileFingerprint FileFingerprint::of(const QString &path)
{
    FileFingerprint f;
    const QFileInfo info(path);
    f.exists = info.exists();
    if (f.exists) {
        f.size = info.size();
        f.mtimeMs = info.lastModified().toMSecsSinceEpoch();
    }
    return f;
}

EconomySource readEconomyFile(const QString &path, EconomyFileKind kind, const CancelCheck &cancelled)
{
    QStringList opened;
    // With no previous source, the file is always read and parsed; the opened list is thrown away.
    return readSource({QDir::cleanPath(QFileInfo(path).absoluteFilePath()), kind}, nullptr,
                      cancelled, &opened);
}

MissionCatalogue readMission(const QString &missionDir, const MissionProgress &progress,
                             const CancelCheck &cancelled, const MissionCatalogue *previous)
{
    MissionCatalogue cat;
    // Same path form as configRootKey, so loadMissionCache's comparison of folders holds.
    cat.missionDir = QDir::cleanPath(QFileInfo(missionDir).absoluteFilePath());
    cat.readAt = QDateTime::currentDateTimeUtc();
    if (!QFileInfo(cat.missionDir).isDir()) {
        cat.error = QStringLiteral("The mission folder \"%1\" does not exist.").arg(native(cat.missionDir));
        return cat;
    }
    // A previous catalogue of another folder is not used.
    if (previous && previous->missionDir != cat.missionDir)
        previous = nullptr;

    const QString corePath = joinPath(cat.missionDir, EconomyCoreFile);
    const QString typesPath = joinPath(cat.missionDir, MissionTypesFile);
    cat.core = FileFingerprint::of(corePath);
    cat.coreFound = cat.core.exists;

    QList<Registration> order;
    // An unchanged core stat reuses the previous source list, in its order, without reading the
    // core. This applies only when the previous read had no error.
    if (previous && previous->error.isEmpty() && previous->core.sameStat(cat.core)) {
        // The registrations stand: the list is the one read last time.
        cat.core = previous->core;
        cat.coreFault = previous->coreFault;
        for (const EconomySource &s : previous->sources)
            order.append({s.path, s.kind});
    } else if (cat.coreFound) {
        QByteArray bytes;
        try {
            bytes = readFileBytes(corePath, CatalogueFileLimit);
        } catch (const Error &e) {
            cat.error = e.text();
            return cat;
        }
        cat.opened.append(corePath);
        cat.core.hash = hashOf(bytes);
        QString fault;
        const QList<Registration> registered = readCore(cat.missionDir, bytes, &fault);
        if (!fault.isEmpty())
            cat.coreFault = QStringLiteral("\"%1\" is malformed at %2").arg(native(corePath), fault);
        // db/types.xml and cfgspawnabletypes.xml always come first, registered or not. A
        // registered path equal to either one, or to an earlier registration, is dropped by
        // listed.
        order = {{typesPath, EconomyFileKind::Types},
                 {joinPath(cat.missionDir, MissionSpawnableFile), EconomyFileKind::SpawnableTypes}};
        QSet<QString> listed{order[0].path, order[1].path};
        for (const Registration &r : registered) {
            // A file registered twice is read once.
            if (!listed.contains(r.path)) {
                listed.insert(r.path);
                order.append(r);
            }
        }
    } else if (QFileInfo(typesPath).isFile()) {
        order = {{typesPath, EconomyFileKind::Types}};
    } else {
        cat.error = QStringLiteral("\"%1\" holds neither %2 nor %3: it is not a mission folder.")
                        .arg(native(cat.missionDir), EconomyCoreFile, MissionTypesFile);
        return cat;
    }

    // Pointers into previous->sources, valid only while previous is unchanged.
    QHash<QString, const EconomySource *> before;
    if (previous)
        for (const EconomySource &s : previous->sources)
            before.insert(s.path, &s);
    const int total = int(order.size());
    if (progress)
        progress(0, total);
    for (int i = 0; i < total; ++i) {
        // A cancel returns the sources read so far, unmerged.
        if (cancelled && cancelled()) {
            cat.cancelled = true;
            return cat;
        }
        const EconomySource *prev = before.value(order[i].path);
        // A path now registered as another kind is parsed afresh, since the two kinds cut
        // differently.
        if (prev && prev->kind != order[i].kind)
            prev = nullptr;
        cat.sources.append(readSource(order[i], prev, cancelled, &cat.opened));
        if (progress)
            progress(i + 1, total);
    }
    // Checked again, since the parse of the last file may have stopped on the cancel.
    if (cancelled && cancelled()) {
        cat.cancelled = true;
        return cat;
    }
    // Nothing read again: the catalogue is as old as what it was made of.
    if (previous && cat.opened.isEmpty())
        cat.readAt = previous->readAt;
    mergeMission(cat);
    return cat;
}

void mergeMission(MissionCatalogue &cat)
{
    // Derived lists are cleared so a merge can rerun on a catalogue, as loadMissionCache does.
    cat.names.clear();
    cat.rows.clear();
    cat.filesRead.clear();
    cat.skipped.clear();
    cat.faults.clear();
    QSet<QString> names, typeRows, listings;
    qsizetype typeCount = 0, rowCount = 0;
    // First pass sums sizes so the sets and lists are reserved once.
    for (const EconomySource &src : std::as_const(cat.sources)) {
        typeCount += src.typeNames.size();
        rowCount += src.rows.size();
    }
    names.reserve(typeCount);
    typeRows.reserve(typeCount);
    cat.names.reserve(typeCount);
    cat.rows.reserve(rowCount);
    for (const EconomySource &src : std::as_const(cat.sources)) {
        // A skipped source adds no names or rows.
        if (!src.skipped.isEmpty()) {
            cat.skipped << QStringLiteral("%1: %2").arg(native(src.path), src.skipped);
            continue;
        }
        cat.filesRead << src.path;
        if (!src.fault.isEmpty())
            cat.faults << QStringLiteral("%1: %2").arg(native(src.path), src.fault);
        // Rows are kept once per kind. A name in both a types file and a spawnable file gives its
        // types row and its listing, but a second types file repeating the name adds no row. The
        // names set is shared by both kinds.
        QSet<QString> &listed = src.kind == EconomyFileKind::Types ? typeRows : listings;
        qsizetype at = 0;
        for (qsizetype i = 0; i < src.typeNames.size(); ++i) {
            const QString &name = src.typeNames[i];
            // value gives 0 past the end of rowCounts.
            const int count = src.rowCounts.value(i);
            // One hash lookup each: a name is new when the insert grew the set.
            const qsizetype known = names.size();
            names.insert(name);
            if (names.size() != known)
                cat.names.append(name);
            const qsizetype listedBefore = listed.size();
            listed.insert(name);
            if (listed.size() != listedBefore) {
                // A type with count 5 at 3 copies rows 3 to 7. A name seen before copies nothing
                // but still advances at past its rows.
                for (qsizetype r = at; r < at + count && r < src.rows.size(); ++r)
                    cat.rows.append(src.rows[r]);
            }
            at += count;
        }
    }

    QString s;
    if (!cat.coreFound)
        s = QStringLiteral("No %1 in \"%2\": read %3 alone. ")
                .arg(EconomyCoreFile, native(cat.missionDir), MissionTypesFile);
    s += QStringLiteral("%1 from %2 in \"%3\".")
             .arg(countText(cat.names.size(), "name", "names"),
                  countText(cat.filesRead.size(), "file", "files"), native(cat.missionDir));
    if (!cat.coreFault.isEmpty())
        s += QStringLiteral(" %1; files registered after it are not read.").arg(cat.coreFault);
    if (!cat.skipped.isEmpty())
        s += QStringLiteral(" Skipped %1: %2.")
                 .arg(countText(cat.skipped.size(), "file", "files"), cat.skipped.join(QStringLiteral("; ")));
    if (!cat.faults.isEmpty())
        s += QStringLiteral(" Read up to an error, names before it kept: %1.")
                 .arg(cat.faults.join(QStringLiteral("; ")));
    cat.summary = s;
}

bool missionUnchanged(const MissionCatalogue &cat)
{
    // An errored or empty catalogue never stands, so the caller reads again.
    if (!cat.error.isEmpty() || cat.missionDir.isEmpty())
        return false;
    // A core missing both times still matches, since both fingerprints read as nonexistent.
    if (!FileFingerprint::of(joinPath(cat.missionDir, EconomyCoreFile)).sameStat(cat.core))
        return false;
    // Only sources already listed are checked; a newly registered file shows only through a change
    // to the core.
    for (const EconomySource &s : cat.sources)
        if (!FileFingerprint::of(s.path).sameStat(s.fingerprint))
            return false;
    return true;
}

} // namespace zok
