#pragma once

#include <QString>

// The lines an attachment listing puts around each weapon's name in the
// catalogue and in spawnabletypes.txt.
namespace zok {

inline const QString SeparatorLine = QStringLiteral("-------------------------------------");

inline QString attachmentHeading(const QString &weaponName)
{
    return QStringLiteral("----- Attachments For ") + weaponName + QStringLiteral("--------");
}

} // namespace zok
