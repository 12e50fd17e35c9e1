/*
 * Installs an accessibility factory once, which presents each ClickableLabel as a button. Its
 * press action emits clicked(), and its name falls back to its text.
 */
#include "widgets/clickable_accessible.h"

#include "widgets/clickable.h"

#include <QAccessibleWidget>

namespace zok {

namespace {

class ClickableLabelAccessible : public QAccessibleWidget {
public:
    explicit ClickableLabelAccessible(QWidget *label) : QAccessibleWidget(label, QAccessible::Button) {}

    // Link texts name themselves; icons are named by whoever makes them.
    QString text(QAccessible::Text t) const override
    {
        const QString own = QAccessibleWidget::text(t);
        // An accessible name set on the widget wins; only when that is empty does the label's text
        // become the name.
        if (t == QAccessible::Name && own.isEmpty())
            return static_cast<const ClickableLabel *>(widget())->text();
        return own;
    }
    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        if (action == pressAction())
            emit static_cast<ClickableLabel *>(widget())->clicked();
        else
            QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface *clickableFactory(const QString &className, QObject *object)
{
    // Any other class, or an object that is not a widget, gets nullptr, so Qt goes on to its own
    // interfaces.
    if (className == QLatin1String(ClickableLabel::staticMetaObject.className()) && object
        && object->isWidgetType())
        return new ClickableLabelAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

void registerClickableAccessibility()
{
    // A static local's initializer runs once, so repeated calls install the factory only once.
    static const bool done = [] {
        QAccessible::installFactory(clickableFactory);
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace zok
