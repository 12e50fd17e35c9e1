#pragma once

#include "economy/known_names.h"
#include "kits/kitfile.h"
#include "kits/smol/smol_file.h"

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

// The smol crate's slots that hold item names (the others hold counts).
QStringList smolNameKeys();
// The smol crate's slot holder for a key, null for any other key.
QString TSmolWeaponKit::*smolNameField(const QString &key);

// Every non-empty item name of a list kit file, in file order: the keys the
// tab shows as slots (tier and category are words of the file, not names).
template <class Kit>
QList<NamePlace> namePlaces(const QList<Kit> &kits, const QStringList &captions,
                            const KitFormat<Kit> &format)
{
    QList<const KitField<Kit> *> slotFields;
    for (const KitField<Kit> &f : format.fields)
        if (f.control == FieldControl::Slot)
            slotFields << &f;
    QList<NamePlace> places;
    for (qsizetype k = 0; k < kits.size(); ++k) {
        for (const KitField<Kit> *f : slotFields) {
            const QString &name = kits[k].*(f->field);
            if (name.isEmpty())
                continue;
            NamePlace p;
            p.file = format.file;
            p.kit = int(k);
            p.caption = captions.value(k);
            p.slot = f->key;
            p.name = name;
            places << p;
        }
    }
    return places;
}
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
