#include "kits/slot_table.h"

#include "widgets/ui_helpers.h"

#include <QIcon>
#include <QLabel>
#include <QToolButton>

namespace zok {

namespace {
// Decoded once for every slot's cross (again while the resource is not yet
// there); never freed, as it may outlive the application object.
const QIcon &clearIcon()
{
    static QIcon *icon = new QIcon;
    if (icon->isNull())
        *icon = QIcon(ClearIconPath);
    return *icon;
}
} // namespace

SlotWidgets makeSlotRow(QWidget *tab, const QString &editName, const QString &labelText,
                        const QString &clearIconName, QPoint editAt, int width)
{
    SlotWidgets row;
    row.edit = new ClickableEdit(tab);
    row.edit->setObjectName(editName);
    row.edit->setGeometry(editAt.x(), editAt.y(), width, 22);

    row.label = makeLabel(tab, editName + QStringLiteral("Label"), labelText, QPoint(0, 0),
                          QStringLiteral("Orbitron"), 14);
    row.label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Beside the edit, unless placed elsewhere meanwhile.
    whenShown([label = row.label, editAt, queuedAt = row.label->pos()] {
        const int labelWidth = label->sizeHint().width();
        const QPoint at = label->pos() == queuedAt ? QPoint(editAt.x() - 8 - labelWidth, editAt.y())
                                                   : label->pos();
        label->setGeometry(QRect(at, QSize(labelWidth, 22)));
    });

    nameAfterLabel(row.edit, row.label);

    if (!clearIconName.isEmpty()) {
        row.clear = new QToolButton(tab);
        row.clear->setObjectName(clearIconName);
        row.clear->setGeometry(448, editAt.y() + 8, 14, 14);
        row.clear->setCursor(Qt::PointingHandCursor);
        // Just the cross on the page, as large as the button; with the
        // keyboard focus a background in the highlight colour, as the
        // style's focus frame is lost on the black pages.
        row.clear->setIcon(clearIcon());
        row.clear->setIconSize(QSize(14, 14));
        row.clear->setAutoRaise(true);
        whenShown([clear = row.clear] {
            clear->setStyleSheet(QStringLiteral(
                "QToolButton { border: none; padding: 0px; margin: 0px; background: transparent; }"
                "QToolButton:focus { background: palette(highlight); }"));
        });
        // Reached with Tab, acting on Space and Enter; a click leaves the
        // focus where it was.
        row.clear->setFocusPolicy(Qt::TabFocus);
        QObject::connect(new EnterKey(row.clear), &EnterKey::pressed, row.clear, &QToolButton::click);
        const QString slot = nameOfLabel(labelText);
        row.clear->setAccessibleName(QStringLiteral("Clear ") + slot);
        row.clear->setToolTip(QStringLiteral("Clear %1 (Delete in the slot does the same)").arg(slot));
    }
    return row;
}

} // namespace zok
