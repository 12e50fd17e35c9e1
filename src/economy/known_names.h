#pragma once

#include "economy/catalogue_rows.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace zok {

// The item names the server's economy defines, taken from the catalogue's
// rows: an immutable value, cheap to copy and safe to hand between threads.
// An empty set means no catalogue is loaded, so nothing can be checked.
class KnownNames {
public:
    KnownNames();
    // Every row of the catalogue except the lines an attachment listing
    // frames its names with (separator and heading) and blank rows. A name
    // listed twice counts once.
    static KnownNames fromCatalogue(const QStringList &rows);
    // The same from the catalogue's own rows, which it keeps (shared, not
    // copied) for the spellings.
    static KnownNames fromCatalogueRows(const CatalogueRows &rows);

    // False for the listing's framing lines and for blank rows.
    static bool isCatalogueName(QStringView row);

    bool isEmpty() const;
    qsizetype size() const;

    // Exact, case-sensitive: the server knows a name only as written.
    bool contains(const QString &name) const;
    // The catalogue's spelling of a name that differs from it only in case
    // (the first one listed), or empty.
    QString caseVariant(const QString &name) const;
    // Up to max catalogue names nearest to name by edit distance, case
    // ignored, nearest first; none further away than a quarter of the
    // name's length (at least 1, at most 4 edits).
    QStringList suggestions(const QString &name, int max = 3) const;

    // What a slot holding this name is told: empty for an empty slot, a
    // known name or no catalogue at all.
    QString problem(const QString &name) const;

private:
    struct Data;
    std::shared_ptr<const Data> d;
};

// The text a slot's mark gives for an unknown name, and the line a case
// variant adds.
QString notInEconomyText(const QString &name);
QString differsInCaseText(const QString &variant);

} // namespace zok
