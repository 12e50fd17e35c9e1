/*
 * Small helpers that build widgets (filled rectangles, white labels, tab controls) and keep lists,
 * line edits and tab order in step with data. Label sizing and other steps can wait until a page
 * is shown. Each ShowDeferral pushes itself onto a stack through g_deferral and m_outer, and
 * whenShown adds steps to the innermost one. keepFor moves those steps into a per-page table, and
 * runShowSteps takes them out and runs them. Steps that no page claimed run when the deferral
 * ends, unless an exception is passing through.
 */
#include "widgets/ui_helpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QListWidget>
#include <QAbstractItemModel>
#include <QTabBar>
#include <QTabWidget>

#include <QHash>
#include <algorithm>
#include <exception>

namespace zok {

namespace {
// The innermost live deferral, or null; each one stores the one it hid in m_outer and puts it back
// when it ends.
ShowDeferral *g_deferral = nullptr;

// Never freed: a page torn down after the program's statics still finds it.
QHash<QWidget *, QList<std::function<void()>>> &waitingSteps()
{
    // Created on first use, so it is ready whenever a deferral or a destroyed page needs it,
    // whatever order statics start in.
    static auto *waiting = new QHash<QWidget *, QList<std::function<void()>>>;
    return *waiting;
}
} // namespace

// m_unwinding counts the exceptions already in flight. The destructor skips its steps only if a
// newer exception is on its way out, so a deferral made inside a catch block still runs them.
ShowDeferral::ShowDeferral() : m_outer(g_deferral), m_unwinding(std::uncaught_exceptions())
{
    g_deferral = this;
}

ShowDeferral::~ShowDeferral()
{
    // The outer deferral comes back before any step runs, so a step that calls whenShown hands its
    // step to that outer deferral, or runs it at once.
    g_deferral = m_outer;
    // A build that threw took its widgets with it.
    if (std::uncaught_exceptions() > m_unwinding)
        return;
    // Steps no page took: done now, as without a deferral.
    for (const auto &step : std::as_const(m_steps))
        step();
}

void ShowDeferral::keepFor(QWidget *page)
{
    if (m_steps.isEmpty())
        return;
    auto &waiting = waitingSteps();
    // Only a page's first keepFor links its destroyed signal. The entry then goes when the page
    // does, and steps that touch its widgets never run.
    if (!waiting.contains(page))
        QObject::connect(page, &QObject::destroyed, [page] { waitingSteps().remove(page); });
    // Steps are added behind any already waiting, so a page kept by two deferrals in turn runs the
    // first one's steps first.
    waiting[page] << m_steps;
    m_steps.clear();
}

void whenShown(const std::function<void()> &step)
{
    if (g_deferral)
        g_deferral->m_steps << step;
    else
        step();
}

void runShowSteps(QWidget *page)
{
    // take removes the entry, so a second call for the same page runs nothing, and a page never
    // kept gets an empty list. The local copy is unaffected if a step adds steps for the page.
    const QList<std::function<void()>> steps = waitingSteps().take(page);
    for (const auto &step : steps)
        step();
}

QWidget *makeRectangle(QWidget *parent, const QString &name, const QColor &fill,
                       const QRect &geometry, bool ignoresMouse)
{
    auto *rect = new QWidget(parent);
    rect->setObjectName(name);
    rect->setAutoFillBackground(true);
    QPalette pal = rect->palette();
    pal.setColor(QPalette::Window, fill);
    rect->setPalette(pal);
    rect->setGeometry(geometry);
    rect->setAttribute(Qt::WA_TransparentForMouseEvents, ignoresMouse);
    return rect;
}

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, const QPoint &at,
                  const QString &family, int pixelSize)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(pal);
    // An empty family and a size of 0 leave the inherited font as it is.
    if (!family.isEmpty() || pixelSize > 0) {
        QFont font = label->font();
        if (!family.isEmpty())
            font.setFamily(family);
        if (pixelSize > 0)
            font.setPixelSize(pixelSize);
        label->setFont(font);
    }
    label->move(at);
    // A size given meanwhile stands, as it would have after this.
    whenShown([label] {
        // The check runs when the step runs. A resize or setGeometry made after makeLabel but
        // before a deferred step therefore keeps its size.
        if (!label->testAttribute(Qt::WA_Resized))
            label->adjustSize();
    });
    return label;
}

QString nameOfLabel(const QString &labelText)
{
    // Only one closing colon goes: "Ratio::" becomes "Ratio:", and " Name: " becomes "Name".
    QString name = labelText.trimmed();
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name.trimmed();
}

void nameAfterLabel(QWidget *control, QLabel *label)
{
    control->setAccessibleName(nameOfLabel(label->text()));
    label->setBuddy(control);
}

int selectedListRow(const QListWidget *list)
{
    const QListWidgetItem *current = list->currentItem();
    // A null current item gives -1, the same as a current row that is not selected.
    return current && current->isSelected() ? list->currentRow() : -1;
}

void showText(QLineEdit *edit, const QString &text)
{
    if (edit->text() != text)
        edit->setText(text);
}

void syncList(QListWidget *list, const QStringList &texts)
{
    const int shown = list->count();
    // Example: shown a,b and texts a,b,c adds c and keeps the selection. Texts a,x renames row 1
    // in place. Texts a gives fewer rows and a full refill.
    bool prefix = shown <= texts.size();
    for (int i = 0; prefix && i < shown; ++i)
        prefix = list->item(i)->text() == texts[i];
    if (prefix) {
        for (qsizetype i = shown; i < texts.size(); ++i)
            list->addItem(texts[i]);
        return;
    }
    if (shown == texts.size()) {
        for (int i = 0; i < shown; ++i)
            if (list->item(i)->text() != texts[i])
                list->item(i)->setText(texts[i]);
        return;
    }
    refillList(list, texts);
}

void refillList(QListWidget *list, const QStringList &texts)
{
    const QSignalBlocker block(list);
    list->selectionModel()->clear();
    // The rows there are take their new texts in place, and the view hears
    // of them once: a list of thousands refreshes in a frame. Their marks
    // are set anew by whoever set them, from the same change.
    QAbstractItemModel *model = list->model();
    const int kept = int(std::min<qsizetype>(list->count(), texts.size()));
    int first = -1, last = -1;
    {
        // With the model silent, each setText sends nothing. The single dataChanged below covers
        // first..last, including any unchanged rows in between.
        const QSignalBlocker quiet(model);
        for (int i = 0; i < kept; ++i) {
            QListWidgetItem *item = list->item(i);
            if (item->text() == texts[i])
                continue;
            item->setText(texts[i]);
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first >= 0)
        emit model->dataChanged(model->index(first, 0), model->index(last, 0));
    if (list->count() > kept)
        model->removeRows(kept, list->count() - kept);
    if (texts.size() > kept)
        list->addItems(texts.mid(kept));
    list->scrollToTop();
}

QTabWidget *makeTabControl(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *tabs = new QTabWidget(parent);
    tabs->setObjectName(name);
    tabs->setGeometry(geometry);
    tabs->setDocumentMode(true);
    tabs->tabBar()->setFixedHeight(26);
    tabs->tabBar()->setExpanding(false);
    return tabs;
}

QWidget *addTabPage(QTabWidget *tabs, const QString &name, const QString &text)
{
    auto *page = new QWidget;
    page->setObjectName(name);
    tabs->addTab(page, text);
    return page;
}

QList<QWidget *> tabStopsByPlace(QWidget *area)
{
    QList<QWidget *> stops;
    for (QWidget *w : area->findChildren<QWidget *>()) {
        // A control's parts (a spin box's edit, a tab control's pages) are
        // reached through the control; popups are windows of their own.
        if (w->isWindow() || w->window() != area->window() || w->focusProxy()
            || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        stops << w;
    }
    const auto place = [area](const QWidget *w) { return w->mapTo(area, QPoint(0, 0)); };
    // Positions are mapped into area's coordinates, so widgets in different containers can be
    // compared. Example: (10,40) comes before (200,40), which comes before (0,60). stable_sort
    // keeps findChildren's order for widgets with the same position.
    std::stable_sort(stops.begin(), stops.end(), [&place](const QWidget *a, const QWidget *b) {
        const QPoint pa = place(a);
        const QPoint pb = place(b);
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return stops;
}

void chainTabOrder(const QList<QWidget *> &widgets)
{
    // Each pair is linked in turn; [a,b,c] sets a→b, then b→c. An empty list or a single widget
    // changes nothing.
    for (qsizetype i = 1; i < widgets.size(); ++i)
        QWidget::setTabOrder(widgets[i - 1], widgets[i]);
}

} // namespace zok
