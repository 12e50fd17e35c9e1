#include "widgets/desktop.h"

#include <QWindow>

namespace zok {

QMargins Desktop::frameMargins(const QWindow *window) const
{
    return window ? window->frameMargins() : QMargins();
}

} // namespace zok
