#pragma once

#include "config/item_names.h"
#include "widgets/clickable.h"

#include <QList>
#include <QPoint>
#include <QString>

class QLabel;
class QWidget;

// Rows of identical slot controls (an edit, its label, its clear icon) are
// one table per tab; one fill and one clear function serve every row.
namespace zok {

template <class Kit>
struct SlotRow {
    QString editName;       // objectName of the slot edit
    QString labelText;
    QString Kit::*field;
    QString clearIconName;  // empty where the slot has no clear icon
};

struct SlotWidgets {
    ClickableEdit *edit = nullptr;
    QLabel *label = nullptr;
    ClickableLabel *clear = nullptr;  // null where the row has none
};

// Places one row: the edit at editAt (width x 22), its label right-aligned
// just left of it, the clear icon at (448, y + 8), 14 x 14.
SlotWidgets makeSlotRow(QWidget *tab, const QString &editName, const QString &labelText,
                        const QString &clearIconName, QPoint editAt, int width);

// The red cross every clear icon shows.
inline const QString ClearIconPath = QStringLiteral(":/icons/clear.png");

} // namespace zok
