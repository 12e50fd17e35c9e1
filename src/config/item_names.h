#pragma once

#include <QString>

namespace zok {

// A name the config files can hold: they are written without escaping, so a
// double quote, a backslash or a control character would break the JSON the
// game server reads, and a brace or a bracket would make the smol crate
// reader take it for a kit or the end of a loot set, losing what follows.
bool isStorableItemName(const QString &name);
inline const QString UnstorableItemMessage = QStringLiteral(
    "This item name cannot be stored in the config file: it holds a double quote, "
    "a backslash, a brace, a bracket or a control character.");

} // namespace zok
