/*
 * Holds one smol crate file, chosen by an index into SmolCrateColours; a negative m_colourIndex
 * means no colour yet, and then saving and edits throw. load clears the crate, reads and parses
 * into it, keeps whatever was parsed on failure, and marks the result as read in part. Each edit
 * goes through pushEdit as a pair of do and undo lambdas that set the crate and emit the matching
 * signal, and an optional merge key joins successive typing into one step. Writes go through
 * write() with an asker. The undo history is dropped whenever a load or a held write leaves the
 * crate's content different.
 */
#include "kits/smol/smol_document.h"

#include "config/errors.h"
#include "config/paths.h"

#include <QFileInfo>
#include <QScopeGuard>

namespace zok {

QString SmolDocument::path() const
{
    return paths::smolCrateFile(m_crate.colour);
}

namespace {
// Compares the colour, both flags, the weapon count, the kits and the loot sets; captions are not
// part of the comparison.
bool sameCrate(const SmolCrate &a, const SmolCrate &b)
{
    return a.colour == b.colour && a.spawnMainWeapons == b.spawnMainWeapons
        && a.randomizeWeapons == b.randomizeWeapons && a.weaponCount == b.weaponCount
        && a.kits == b.kits && a.lootSets == b.lootSets;
}
} // namespace

// Rewrites each count text as the decimal of numberBoxValue's reading of it, so the crate and its
// widgets hold counts in one form.
void SmolDocument::normaliseCounts()
{
    m_crate.weaponCount = QString::number(numberBoxValue(m_crate.weaponCount));
    for (SmolLootSet &set : m_crate.lootSets)
        set.count = QString::number(numberBoxValue(set.count));
}

// An out-of-range index is ignored and leaves the crate as it was. The scope guard compares with
// the snapshot on every exit, throws included. The crate is emptied and reloaded is emitted before
// reading, so views never keep kits from another colour.
void SmolDocument::load(int colourIndex)
{
    if (colourIndex < 0 || colourIndex >= SmolCrateColours.size())
        return;
    const SmolCrate before = m_crate;
    const auto history = qScopeGuard([this, &before] {
        // The history speaks of this crate; a read that changed it ends it.
        if (!sameCrate(before, m_crate))
            forgetHistory();
    });
    m_colourIndex = colourIndex;
    m_crate.colour = SmolCrateColours[colourIndex];
    m_crate.kits.clear();
    m_crate.captions.clear();
    for (SmolLootSet &set : m_crate.lootSets)
        set.entries.clear();
    m_readInPart = false;
    setUnchecked();
    emit reloaded();

    LineList lines;
    // A failed read marks the crate read in part only when the file exists.
    try {
        lines = readFile();
    } catch (...) {
        // A missing file is created by the next write; one that is there but
        // could not be opened must not be replaced by an empty crate.
        m_readInPart = QFileInfo::exists(fullPath(path()));
        throw;
    }
    // On a parse error, the part already parsed is kept and shown, and marked as read in part so
    // it is not taken for the whole file.
    try {
        readSmolCrate(lines, m_crate.colour.at(0), m_crate);
    } catch (...) {
        m_readInPart = true;
        normaliseCounts();
        emit reloaded();  // what was read before the failure stays
        throw;
    }
    normaliseCounts();
    checkRead(smolCratePieces(m_crate, false), kitArrayKey());
    emit reloaded();
}

QStringList SmolDocument::layoutFromJson(const QJsonObject &root, QStringList *refused) const
{
    return writeSmolCrate(smolCrateFromJson(root, m_crate, refused), false);
}

// The colour is appended to "weaponTypes", so a colour Green gives "weaponTypesGreen".
QString SmolDocument::kitArrayKey() const
{
    return QStringLiteral("weaponTypes") + m_crate.colour;
}

void SmolDocument::reload()
{
    load(m_colourIndex);
}

// The bytes are produced inside laidOutBytes's lambda. leaveOutMarked lets kits flagged Remove be
// left out of the file.
WriteResult SmolDocument::save(WriteAsker &asker, bool leaveOutMarked)
{
    if (m_colourIndex < 0)
        throw Error(SmolColourFirstMessage);
    return write(WriteContent::encodedLines(
                     laidOutBytes([&] { return smolCrateBytes(m_crate, leaveOutMarked); })),
                 asker);
}

// Writes a copy with one empty kit appended; m_crate itself is not changed here.
WriteResult SmolDocument::saveWithNewKit(WriteAsker &asker)
{
    if (m_colourIndex < 0)
        throw Error(SmolColourFirstMessage);
    SmolCrate crate = m_crate;
    crate.kits.append(TSmolWeaponKit{});
    return write(WriteContent::encodedLines(laidOutBytes([&] { return smolCrateBytes(crate, false); })),
                 asker);
}

// If asReadBack rejects the written crate, the file is loaded again from disk instead of being
// taken from memory.
void SmolDocument::holdWrittenCrate(SmolCrate crate, bool leaveOutMarked)
{
    if (!asReadBack(crate, leaveOutMarked)) {
        load(m_colourIndex);
        return;
    }
    // The history speaks of this crate; a write that changed it ends it.
    if (!sameCrate(m_crate, crate))
        forgetHistory();
    m_crate = std::move(crate);
    m_readInPart = false;
    emit reloaded();
}

// Empty while no colour is chosen.
QStringList SmolDocument::linesToWrite() const
{
    return m_colourIndex < 0 ? QStringList() : writeSmolCrate(m_crate, false);
}

// Parses into a copy before pushEdit, so bad lines throw before any edit exists. Undo restores the
// crate captured by value at this moment.
void SmolDocument::takeAsEdit(const QStringList &lines)
{
    if (m_colourIndex < 0)
        throw Error(SmolColourFirstMessage);
    SmolCrate crate = m_crate;
    crate.kits.clear();
    crate.captions.clear();
    for (SmolLootSet &set : crate.lootSets)
        set.entries.clear();
    readSmolCrate(LineList(lines), crate.colour.at(0), crate);
    const auto set = [this](const SmolCrate &c) {
        m_crate = c;
        normaliseCounts();
        emit reloaded();
    };
    pushEdit(QStringLiteral("Recovered edits"), [set, crate] { set(crate); },
             [set, old = m_crate] { set(old); });
}

// A bad index or an unchanged value does nothing. set checks the index again because undo or redo
// can run after kits were removed. While typing, the merge key, such as "kit 2 mag", joins
// keystrokes on one field into one step; any field other than the two spare counts is keyed
// "ammunition". Without typing the key is empty and nothing merges.
void SmolDocument::setKitField(int index, QString TSmolWeaponKit::*field, const QString &value,
                               bool typing)
{
    if (!isKit(index) || m_crate.kits[index].*field == value)
        return;
    const QString old = m_crate.kits[index].*field;
    const auto set = [this, index, field](const QString &v) {
        if (!isKit(index))
            return;
        m_crate.kits[index].*field = v;
        emit recordChanged(index);
    };
    // Typed into: the two spare counts and the ammunition.
    const char *typed = field == &TSmolWeaponKit::zok_SpareMagCount    ? "mag"
        : field == &TSmolWeaponKit::zok_SpareAmmoCount ? "ammo"
                                                       : "ammunition";
    const QString key = QStringLiteral("kit %1 %2").arg(index).arg(QLatin1String(typed));
    pushEdit(QStringLiteral("Edit kit %1").arg(index), [set, value] { set(value); },
             [set, old] { set(old); }, typing ? key : QString());
}

// Remove marks are set directly, without pushEdit, so they are not undone.
void SmolDocument::markRemoved(int index)
{
    if (isKit(index))
        m_crate.kits[index].Remove = true;
}

void SmolDocument::clearRemoveMarks()
{
    for (TSmolWeaponKit &kit : m_crate.kits)
        kit.Remove = false;
}

// Shared by every crate-level setting: an unchanged value pushes nothing, and undo restores the
// old value and emits settingsChanged.
template <class T>
void SmolDocument::setSetting(T SmolCrate::*setting, const T &value, const QString &mergeKey)
{
    if (m_crate.*setting == value)
        return;
    const T old = m_crate.*setting;
    const auto set = [this, setting](const T &v) {
        m_crate.*setting = v;
        emit settingsChanged();
    };
    pushEdit(QStringLiteral("Crate setting"), [set, value] { set(value); }, [set, old] { set(old); },
             mergeKey);
}

template <class T>
void SmolDocument::setLootSetting(int set, T SmolLootSet::*setting, const T &value,
                                  const QString &mergeKey)
{
    if (lootSet(set).*setting == value)
        return;
    const T old = lootSet(set).*setting;
    const auto apply = [this, set, setting](const T &v) {
        lootSet(set).*setting = v;
        emit settingsChanged();
    };
    pushEdit(QStringLiteral("Loot set %1 setting").arg(set), [apply, value] { apply(value); },
             [apply, old] { apply(old); }, mergeKey);
}

void SmolDocument::setSpawnMainWeapons(bool on) { setSetting(&SmolCrate::spawnMainWeapons, on); }
void SmolDocument::setRandomizeWeapons(bool on) { setSetting(&SmolCrate::randomizeWeapons, on); }
// The count is stored as text, like the file; its merge key joins repeated changes of the number.
void SmolDocument::setWeaponCount(int count)
{
    setSetting(&SmolCrate::weaponCount, QString::number(count), QStringLiteral("weapon count"));
}
void SmolDocument::setLootSetSpawn(int set, bool on) { setLootSetting(set, &SmolLootSet::spawn, on); }
void SmolDocument::setLootSetRandomize(int set, bool on)
{
    setLootSetting(set, &SmolLootSet::randomize, on);
}
void SmolDocument::setLootSetCount(int set, int count)
{
    setLootSetting(set, &SmolLootSet::count, QString::number(count),
                   QStringLiteral("loot set %1 count").arg(set));
}

// The whole list is replaced and the old one captured, so one undo step restores it whatever was
// changed.
void SmolDocument::setEntries(int set, const QStringList &entries, const QString &text)
{
    const QStringList old = lootSet(set).entries;
    const auto apply = [this, set](const QStringList &e) {
        lootSet(set).entries = e;
        emit lootSetChanged(set);
    };
    pushEdit(text, [apply, entries] { apply(entries); }, [apply, old] { apply(old); });
}

// The row is clamped: row 10 on three entries inserts at 3, the end, and -1 inserts at 0.
void SmolDocument::insertLootSetEntry(int set, int row, const QString &entry)
{
    QStringList entries = lootSet(set).entries;
    entries.insert(qBound(0, row, int(entries.size())), entry);
    setEntries(set, entries, QStringLiteral("Add to loot set %1").arg(set));
}

// A row out of range is ignored.
void SmolDocument::removeLootSetEntry(int set, int row)
{
    QStringList entries = lootSet(set).entries;
    if (row < 0 || row >= entries.size())
        return;
    entries.removeAt(row);
    setEntries(set, entries, QStringLiteral("Remove from loot set %1").arg(set));
}

// An unchanged entry pushes no edit.
void SmolDocument::setLootSetEntry(int set, int row, const QString &entry)
{
    QStringList entries = lootSet(set).entries;
    if (row < 0 || row >= entries.size() || entries[row] == entry)
        return;
    entries[row] = entry;
    setEntries(set, entries, QStringLiteral("Fill loot set %1").arg(set));
}

} // namespace zok
