#include "kits/smol/smol_document.h"

#include "config/errors.h"
#include "config/paths.h"

#include <QFileInfo>

namespace zok {

QString SmolDocument::path() const
{
    return paths::smolCrateFile(m_crate.colour);
}

void SmolDocument::normaliseCounts()
{
    m_crate.weaponCount = QString::number(numberBoxValue(m_crate.weaponCount));
    for (SmolLootSet &set : m_crate.lootSets)
        set.count = QString::number(numberBoxValue(set.count));
}

void SmolDocument::load(int colourIndex)
{
    if (colourIndex < 0 || colourIndex >= SmolCrateColours.size())
        return;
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
    try {
        lines = readFile();
    } catch (...) {
        // A missing file is created by the next write; one that is there but
        // could not be opened must not be replaced by an empty crate.
        m_readInPart = QFileInfo::exists(fullPath(path()));
        throw;
    }
    try {
        readSmolCrate(lines, m_crate.colour.at(0), m_crate);
    } catch (...) {
        m_readInPart = true;
        normaliseCounts();
        emit reloaded();  // what was read before the failure stays
        throw;
    }
    normaliseCounts();
    checkRead(writeSmolCrate(m_crate, false), kitArrayKey());
    emit reloaded();
}

QStringList SmolDocument::layoutFromJson(const QJsonObject &root, QStringList *refused) const
{
    return writeSmolCrate(smolCrateFromJson(root, m_crate, refused), false);
}

QString SmolDocument::kitArrayKey() const
{
    return QStringLiteral("weaponTypes") + m_crate.colour;
}

void SmolDocument::reloadConverted()
{
    load(m_colourIndex);
}

void SmolDocument::save(bool leaveOutMarked) const
{
    if (m_colourIndex < 0)
        throw Error(SmolColourFirstMessage);
    writeFile(writeSmolCrate(m_crate, leaveOutMarked));
}

void SmolDocument::setKitField(int index, QString TSmolWeaponKit::*field, const QString &value)
{
    if (!isKit(index) || m_crate.kits[index].*field == value)
        return;
    m_crate.kits[index].*field = value;
    emit recordChanged(index);
}

void SmolDocument::appendKit()
{
    m_crate.kits.append(TSmolWeaponKit{});
    m_crate.captions << smolKitCaption(m_crate.captions.size());
    emit recordAdded(int(m_crate.kits.size() - 1));
}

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

namespace {
template <class T>
bool change(T &target, const T &value)
{
    if (target == value)
        return false;
    target = value;
    return true;
}
} // namespace

void SmolDocument::setSpawnMainWeapons(bool on)
{
    if (change(m_crate.spawnMainWeapons, on))
        emit settingsChanged();
}

void SmolDocument::setRandomizeWeapons(bool on)
{
    if (change(m_crate.randomizeWeapons, on))
        emit settingsChanged();
}

void SmolDocument::setWeaponCount(int count)
{
    if (change(m_crate.weaponCount, QString::number(count)))
        emit settingsChanged();
}

void SmolDocument::setLootSetSpawn(int set, bool on)
{
    if (change(lootSet(set).spawn, on))
        emit settingsChanged();
}

void SmolDocument::setLootSetRandomize(int set, bool on)
{
    if (change(lootSet(set).randomize, on))
        emit settingsChanged();
}

void SmolDocument::setLootSetCount(int set, int count)
{
    if (change(lootSet(set).count, QString::number(count)))
        emit settingsChanged();
}

void SmolDocument::insertLootSetEntry(int set, int row, const QString &entry)
{
    QStringList &entries = lootSet(set).entries;
    entries.insert(qBound(0, row, int(entries.size())), entry);
    emit lootSetChanged(set);
}

void SmolDocument::removeLootSetEntry(int set, int row)
{
    QStringList &entries = lootSet(set).entries;
    if (row < 0 || row >= entries.size())
        return;
    entries.removeAt(row);
    emit lootSetChanged(set);
}

void SmolDocument::setLootSetEntry(int set, int row, const QString &entry)
{
    QStringList &entries = lootSet(set).entries;
    if (row < 0 || row >= entries.size() || entries[row] == entry)
        return;
    entries[row] = entry;
    emit lootSetChanged(set);
}

} // namespace zok
