/*
 * Builds the kit-tab controls at fixed geometry. Buttons sit in the row at y 206, combos and the
 * kit list sit in the column at x 240, and labels come from makeLabel with a fixed font and size.
 * Field labels take their width from their text once shown, while their height stays 22.
 */
#include "kits/kit_editing.h"


#include <QLabel>
#include <QPushButton>

namespace zok {

QPushButton *makeKitButton(QWidget *tab, const QString &name, const QString &text, int x)
{
    auto *button = new QPushButton(text, tab);
    button->setObjectName(name);
    button->setGeometry(x, 206, 80, 22);
    return button;
}

QComboBox *makeKitCombo(QWidget *tab, const QString &name, const QStringList &items, int y,
                        int startIndex)
{
    auto *combo = new QComboBox(tab);
    combo->setObjectName(name);
    combo->setGeometry(240, y, 201, 22);
    combo->addItems(items);
    // The start index is set after addItems, because the combo has no item to select before the
    // items are added.
    combo->setCurrentIndex(startIndex);
    return combo;
}

QLabel *makeFieldLabel(QWidget *tab, const QString &name, const QString &text, QPoint at)
{
    QLabel *label = makeLabel(tab, name, text, at, QStringLiteral("Orbitron"), 14);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    whenShown([label] { label->resize(label->sizeHint().width(), 22); });
    return label;
}

QListWidget *makeKitList(QWidget *tab, const QString &name)
{
    auto *list = new QListWidget(tab);
    list->setObjectName(name);
    list->setUniformItemSizes(true);
    list->setGeometry(240, 54, 257, 147);
    return list;
}

QLabel *makeHeading(QWidget *tab, const QString &name, const QString &text, QPoint at)
{
    return makeLabel(tab, name, text, at, QStringLiteral("Roboto"), 14);
}

} // namespace zok
