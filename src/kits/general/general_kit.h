#pragma once

#include "kits/kitfile.h"

namespace zok {

struct TGeneralKit {
    QString zok_Tier;
    QString zok_Category;
    QString zok_Type;
    bool Remove = false;
};

} // namespace zok

// Texts only: a list of kits grows by moving its memory.
Q_DECLARE_TYPEINFO(zok::TGeneralKit, Q_RELOCATABLE_TYPE);

namespace zok {

const KitFormat<TGeneralKit> &generalKitFormat();

} // namespace zok
