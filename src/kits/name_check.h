#pragma once

#include "economy/known_names.h"
#include "kits/clothing/clothing_kit.h"
#include "kits/general/general_kit.h"
#include "kits/smol/smol_file.h"
#include "kits/weapons/weapon_kit.h"

#include <QList>
#include <QString>
#include <QStringList>

// Where the kit files hold item names, and which of them the server's
// economy does not define. Pure data in, findings out: the window, the
// problems view and the headless check all walk the same places.
namespace zok {

struct NamePlace {
    QString file;      // config path, as paths:: writes it
    int kit = -1;      // kit index; -1 for a loot-set entry
    QString caption;   // the kit list's caption; empty for a kit read in part
    QString slot;      // JSON key of the slot or of the loot set
    int lootSet = 0;   // 1..4 for a loot-set entry
    int entry = -1;    // row of the loot-set entry
    QString name;

    bool isLootSetEntry() const { return lootSet > 0; }
};

struct UnknownName {
    NamePlace place;
    QString caseVariant;      // the catalogue's spelling when only the case differs
    QStringList suggestions;  // nearest catalogue names, nearest first
};

// The keys of the slots that hold item names (tier and category do not).
QStringList clothingNameKeys();
QStringList weaponNameKeys();
QStringList generalNameKeys();
QStringList smolNameKeys();
// The smol crate's slot holder for a key, null for any other key.
QString TSmolWeaponKit::*smolNameField(const QString &key);

// Every non-empty item name of a file, in file order.
QList<NamePlace> namePlaces(const QString &file, const QList<TClothingKit> &kits,
                            const QStringList &captions);
QList<NamePlace> namePlaces(const QString &file, const QList<TWeaponKit> &kits,
                            const QStringList &captions);
QList<NamePlace> namePlaces(const QString &file, const QList<TGeneralKit> &kits,
                            const QStringList &captions);
// Kits first, then the four loot sets.
QList<NamePlace> namePlaces(const QString &file, const SmolCrate &crate);

// The places whose name the economy does not define; none without a
// catalogue. suggestions: how many nearest names each finding gets.
QList<UnknownName> unknownNames(const QList<NamePlace> &places, const KnownNames &known,
                                int suggestions = 3);

// Where a finding stands, as the headless check prints it:
// `kit 3 "green3": zok_Helm`, or `zok_LootSetB1[2]` for the third entry of a
// loot set.
QString describePlace(const NamePlace &place);
// `BallisticHelmet_Gren not in the economy (did you mean BallisticHelmet_Green?)`
QString describeProblem(const UnknownName &unknown);

} // namespace zok
