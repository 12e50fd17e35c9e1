#include "widgets/desktop.h"

#include <QAccessible>
#include <QWidget>
#include <QWindow>

namespace zok {

QMargins Desktop::frameMargins(const QWindow *window) const
{
    return window ? window->frameMargins() : QMargins();
}

void Desktop::announce(QWidget *source, const QString &text)
{
    Q_UNUSED(text);
    // The source shows the text already; the alert makes readers speak it.
    QAccessibleEvent alert(source, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

} // namespace zok
