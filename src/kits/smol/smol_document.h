#pragma once

#include "config/document.h"
#include "kits/smol/smol_file.h"

namespace zok {

// Add, Save and Remove need a file to write.
inline const QString SmolColourFirstMessage =
    QStringLiteral("Please Select A Smol Weapon Kit Color First");

// Add, Save and Remove after a colour's file could not be read to its end.
inline const QString SmolReadInPartMessage = QStringLiteral(
    "This crate colour's file could not be read to its end, so saving now would drop the "
    "rest of it. Mend the file, then pick its colour again.");

// The smol crate file of the colour loaded last: its weapon kits, the crate
// settings and the four loot sets. Counts are held as the 0..100 number
// boxes show them, which is what a write puts in the file.
class SmolDocument : public Document {
    Q_OBJECT
public:
    using Document::Document;

    QString path() const override;
    int colourIndex() const { return m_colourIndex; }  // -1 before the first pick
    const SmolCrate &crate() const { return m_crate; }
    const QList<TSmolWeaponKit> &kits() const { return m_crate.kits; }
    int recordCount() const override { return int(m_crate.kits.size()); }
    bool isKit(int index) const { return index >= 0 && index < m_crate.kits.size(); }
    // The file was opened but not read to its end: writing it back would
    // drop everything after the failing line.
    bool readInPart() const { return m_readInPart; }

    // Replaces kits and loot set entries by what the colour's file holds;
    // a setting the file lacks keeps its value. Raises like the reader,
    // keeping what was read before the failure.
    void load(int colourIndex);
    // The whole file through the write gate; raises when no colour was
    // picked.
    WriteResult save(WriteAsker &asker, bool leaveOutMarked);
    // The crate with one more, empty kit at the end, through the write
    // gate; the kits held stay as they are until the file is read again.
    WriteResult saveWithNewKit(WriteAsker &asker);
    void reload() override;
    // After a write of exactly this crate (with the kits marked left out
    // when asked), it is what the file holds, without reading the file back
    // where every value reads back whole; otherwise the file is read again.
    void holdWrittenCrate(SmolCrate crate, bool leaveOutMarked);
    QStringList linesToWrite() const override;
    // Onto the colour loaded; raises when none was picked.
    void takeAsEdit(const QStringList &lines) override;

    // Each one undo step; typing into the same field in a row merges.
    void setKitField(int index, QString TSmolWeaponKit::*field, const QString &value,
                     bool typing = false);
    void markRemoved(int index);
    void clearRemoveMarks();

    void setSpawnMainWeapons(bool on);
    void setRandomizeWeapons(bool on);
    void setWeaponCount(int count);
    void setLootSetSpawn(int set, bool on);       // set 1..4
    void setLootSetRandomize(int set, bool on);
    void setLootSetCount(int set, int count);
    void insertLootSetEntry(int set, int row, const QString &entry);
    void removeLootSetEntry(int set, int row);
    void setLootSetEntry(int set, int row, const QString &entry);

signals:
    void settingsChanged();
    void lootSetChanged(int set);

protected:
    QStringList layoutFromJson(const QJsonObject &root, QStringList *refused) const override;
    QString kitArrayKey() const override;


private:
    SmolLootSet &lootSet(int set) { return m_crate.lootSets[size_t(set - 1)]; }
    void normaliseCounts();
    // A crate setting as one undo step.
    template <class T>
    void setSetting(T SmolCrate::*setting, const T &value, const QString &mergeKey = QString());
    template <class T>
    void setLootSetting(int set, T SmolLootSet::*setting, const T &value,
                        const QString &mergeKey = QString());
    void setEntries(int set, const QStringList &entries, const QString &text);

    SmolCrate m_crate;
    int m_colourIndex = -1;
    bool m_readInPart = false;
};

} // namespace zok
