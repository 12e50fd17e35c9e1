#pragma once

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;

class QTabWidget;
class QWidget;

namespace zok {

// A plain filled rectangle; "ignoresMouse" lets clicks through to what lies
// below, as the page backgrounds do.
QWidget *makeRectangle(QWidget *parent, const QString &name, const QColor &fill,
                       const QRect &geometry, bool ignoresMouse);

// Steps a page needs only once it is shown: sizing a label to its text
// (measuring loads the font), a style sheet. While a ShowDeferral lives,
// whenShown keeps each step, in order, for the page being built;
// runShowSteps does them when that page is first shown. Without one they
// run at once.
class ShowDeferral {
public:
    ShowDeferral();
    ~ShowDeferral();
    ShowDeferral(const ShowDeferral &) = delete;
    ShowDeferral &operator=(const ShowDeferral &) = delete;
    // The steps kept so far wait for page.
    void keepFor(QWidget *page);

private:
    friend void whenShown(const std::function<void()> &step);
    QList<std::function<void()>> m_steps;
    ShowDeferral *m_outer;
    int m_unwinding;
};
void whenShown(const std::function<void()> &step);
void runShowSteps(QWidget *page);

// A label in white, the given family and pixel size, as large as its text
// (unless given a size before a deferred sizing runs).
QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, const QPoint &at,
                  const QString &family = QString(), int pixelSize = 0);

// What a screen reader calls the control beside a label: the label's text
// without its closing colon ("zok_Helm :" names the slot "zok_Helm").
QString nameOfLabel(const QString &labelText);
void nameAfterLabel(QWidget *control, QLabel *label);

// The row a list shows as selected, or -1. Qt can leave a row current that
// no longer looks selected (a click below the entries, Ctrl+click, keyboard
// focus); editing or removing that kit would act on what the user cannot see.
int selectedListRow(const QListWidget *list);

// Shows the text unless the edit shows it already, so a refresh while the
// user types keeps the cursor where it is.
void showText(QLineEdit *edit, const QString &text);

// Empties the list and fills it with the texts, without raising a
// selection change: nothing is selected afterwards.
void refillList(QListWidget *list, const QStringList &texts);

// Makes the list show the texts: rows that stay keep their selection,
// appended texts are added; anything else rebuilds it without raising a
// selection change.
void syncList(QListWidget *list, const QStringList &texts);

// The controls inside area that Tab reaches, in reading order: top to
// bottom, and left to right where two start at the same height.
QList<QWidget *> tabStopsByPlace(QWidget *area);
// Tab goes through the widgets in the order given (Shift+Tab back).
void chainTabOrder(const QList<QWidget *> &widgets);

// A tab control with 26-high tabs whose pages put children at their stated
// coordinates (no pane frame).
QTabWidget *makeTabControl(QWidget *parent, const QString &name, const QRect &geometry);
QWidget *addTabPage(QTabWidget *tabs, const QString &name, const QString &text);

} // namespace zok
