/*
 * Lists every item name a smol weapon crate holds, with where it sits, and checks those names
 * against a set of known names. A fixed table of nine keys maps each name key to its
 * TSmolWeaponKit member. namePlaces walks that table for each kit, then walks the crate's four
 * loot sets, skipping empty values. unknownNames keeps the places whose name is not known, each
 * with a case variant and suggestions, and describePlace and describeProblem turn the results into
 * text.
 */
#include "kits/name_check.h"

#include <array>

namespace zok {

namespace {

struct SmolNameField {
    const char *key;
    QString TSmolWeaponKit::*field;
};

// Built once, on first call; its order is the order in which each kit's slots are listed.
const std::array<SmolNameField, 9> &smolNameFields()
{
    using K = TSmolWeaponKit;
    static const std::array<SmolNameField, 9> fields = {{
        {"zok_TheChosenOne", &K::zok_TheChosenOne},
        {"zok_Magazine", &K::zok_Magazine},
        {"zok_Ammunition", &K::zok_Ammunition},
        {"zok_OpticType", &K::zok_OpticType},
        {"zok_Suppressor", &K::zok_Suppressor},
        {"zok_UnderBarrel", &K::zok_UnderBarrel},
        {"zok_ButtStock", &K::zok_ButtStock},
        {"zok_HandGuard", &K::zok_HandGuard},
        {"zok_Wrap", &K::zok_Wrap},
    }};
    return fields;
}

} // namespace

QStringList smolNameKeys()
{
    QStringList keys;
    for (const SmolNameField &f : smolNameFields())
        keys << QString::fromLatin1(f.key);
    return keys;
}

QString TSmolWeaponKit::*smolNameField(const QString &key)
{
    for (const SmolNameField &f : smolNameFields())
        if (key == QLatin1String(f.key))
            return f.field;
    return nullptr;
}

// Kit slots come first, kit by kit in table order, then the loot set entries; a kit with no
// caption gets an empty one through value().
QList<NamePlace> namePlaces(const QString &file, const SmolCrate &crate)
{
    QList<NamePlace> places;
    for (qsizetype k = 0; k < crate.kits.size(); ++k) {
        for (const SmolNameField &f : smolNameFields()) {
            const QString &name = crate.kits[k].*(f.field);
            if (name.isEmpty())
                continue;
            NamePlace p;
            p.file = file;
            p.kit = int(k);
            p.caption = crate.captions.value(k);
            p.slot = QString::fromLatin1(f.key);
            p.name = name;
            places << p;
        }
    }
    // The loot sets' keys carry the colour's letter: zok_LootSetB1.
    const QString letter = crate.colour.left(1);
    for (int s = 0; s < 4; ++s) {
        const QStringList &entries = crate.lootSets[size_t(s)].entries;
        for (qsizetype e = 0; e < entries.size(); ++e) {
            if (entries[e].isEmpty())
                continue;
            NamePlace p;
            p.file = file;
            // A colour starting with B gives zok_LootSetB2 for set index 1; an empty colour leaves
            // the letter out: zok_LootSet2.
            p.slot = QStringLiteral("zok_LootSet") + letter + QString::number(s + 1);
            p.lootSet = s + 1;
            p.entry = int(e);
            p.name = entries[e];
            places << p;
        }
    }
    return places;
}

QList<UnknownName> unknownNames(const QList<NamePlace> &places, const KnownNames &known,
                                int suggestions)
{
    QList<UnknownName> out;
    // With no known names at all, nothing is reported, rather than every name.
    if (known.isEmpty())
        return out;
    for (const NamePlace &p : places) {
        if (known.contains(p.name))
            continue;
        UnknownName u;
        u.place = p;
        u.caseVariant = known.caseVariant(p.name);
        u.suggestions = known.suggestions(p.name, suggestions);
        out << u;
    }
    return out;
}

QString describePlace(const NamePlace &place)
{
    // A loot set entry reads as its key and index, such as zok_LootSetB2[3]; a kit slot reads as
    // the kit's number, its caption and the key.
    if (place.isLootSetEntry())
        return QStringLiteral("%1[%2]").arg(place.slot).arg(place.entry);
    return QStringLiteral("kit %1 \"%2\": %3").arg(place.kit).arg(place.caption, place.slot);
}

QString describeProblem(const UnknownName &unknown)
{
    QString text = unknown.place.name + QStringLiteral(" not in the economy");
    // A case variant is named in place of suggestions; with neither, the text ends after the name.
    if (!unknown.caseVariant.isEmpty())
        text += QStringLiteral(" (differs only in case from %1)").arg(unknown.caseVariant);
    else if (!unknown.suggestions.isEmpty())
        text += QStringLiteral(" (did you mean %1?)")
                    .arg(unknown.suggestions.join(QStringLiteral(", ")));
    return text;
}

} // namespace zok
