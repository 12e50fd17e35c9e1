#pragma once

#include "economy/listing_lines.h"

#include <QString>
#include <QStringList>
#include <functional>

// The catalogue import: a game server file's lines in, catalogue entries
// out. No widgets here; the window supplies the callbacks.
namespace zok {

enum class ImportKind {
    None,               // empty file
    Types,              // economy types file
    SpawnableTypes,     // spawnable-types file
    WeaponAttachments,  // weapons attachment JSON of the outside weapons package
};

// The first line that holds "QernikWeapons" or "attachments" decides, the
// former winning within a line; a file with neither is a types file.
ImportKind classifyImport(const QStringList &lines);

// The two attachment kinds end by writing the listing file.
inline bool writesAttachmentListing(ImportKind kind)
{
    return kind == ImportKind::SpawnableTypes || kind == ImportKind::WeaponAttachments;
}

using LineCallback = std::function<void(qsizetype line)>;
using EntrySink = std::function<void(const QString &entry)>;

// Scans the lines as the given kind. onLine(i) runs before line i is looked
// at, for every line in order; add() receives each entry as it is found, so
// whatever was found before an error has already been delivered. A type or
// weapon line that is the last line raises ListIndexError (the next line is
// read to decide on its heading).
void scanImport(const QStringList &lines, ImportKind kind, const LineCallback &onLine,
                const EntrySink &add);

// The same scan fed a file a piece at a time, holding only the lines a look
// ahead still needs: a million-line file never sits in memory whole.
class ImportScanner {
public:
    // Finds the kind as classifyImport does while the lines come. Until the
    // first line that decides, the lines are scanned as a types file, whose
    // entries go out at once; when a line decides otherwise, discard() is
    // told that every entry so far is void. The lines themselves are held
    // only while few.
    ImportScanner(EntrySink add, std::function<void()> discard);
    // Scans as the given kind, like scanImport.
    ImportScanner(ImportKind kind, LineCallback onLine, EntrySink add);

    // The file's next lines. False when nothing more of this reading is of
    // use: the kind was decided by a line after the earlier lines were let
    // go; the file must be scanned again by a scanner of kind().
    bool take(QStringList &&lines);
    // The end of the file: delivers what waited for a look ahead; raises
    // ListIndexError where scanImport does.
    void finish();

    ImportKind kind() const { return m_kind; }
    bool needsSecondReading() const { return m_again; }

private:
    bool classify(QStringList &lines);
    void scanHeld();
    bool ready(qsizetype i);
    void step(qsizetype i);
    const QString &at(qsizetype i) const;
    void addListingHead(const QString &name);

    EntrySink m_add;
    std::function<void()> m_discard;
    LineCallback m_onLine;
    ImportKind m_kind = ImportKind::None;
    bool m_decided = false;
    bool m_again = false;
    // While the kind is open: the lines so far unless there were too many.
    QStringList m_early;
    bool m_earlyDropped = false;
    // Once decided: the lines from m_first on that are still needed, the
    // next line to scan, and how far an open attachment list's end was
    // looked for.
    QStringList m_held;
    qsizetype m_first = 0;
    qsizetype m_next = 0;
    qsizetype m_searched = 0;
    bool m_atEnd = false;
};

} // namespace zok
