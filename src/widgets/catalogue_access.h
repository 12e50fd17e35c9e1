#pragma once

#include <QString>

namespace zok {

// What a kit tab may ask of the catalogue: the selected entry, for a slot
// fill. False when no entry is selected, and false after a plain message
// when the entry cannot be stored in a config file.
class EntrySource {
public:
    virtual ~EntrySource() = default;
    virtual bool takeCatalogueEntry(QString *entry) = 0;
};

// What the catalogue may ask of the kit tabs: the warning to show when the
// active tab has no kit selected, or an empty text when it has one.
class KitSelectionProbe {
public:
    virtual ~KitSelectionProbe() = default;
    virtual QString missingKitWarning() const = 0;
};

} // namespace zok
