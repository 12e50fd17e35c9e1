/*
 * Scans each character, refusing double quotes, backslashes, control characters below 0x20, DEL,
 * braces and brackets; empty names pass.
 */
#include "config/item_names.h"

namespace zok {

bool isStorableItemName(const QString &name)
{
    for (QChar c : name) {
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'\\' || u < 0x20 || u == 0x7F || u == u'{' || u == u'}'
            || u == u'[' || u == u']')
            return false;
    }
    return true;
}

} // namespace zok
