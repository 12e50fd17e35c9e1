/*
 * A non-modal dialog that lists the unknown names from a Finder callback. The owner also supplies
 * callbacks that tell whether names are checked, show a place, and fill a place. namesChanged only
 * marks the list stale while the dialog is hidden; showEvent then reads it. While the dialog is
 * shown, the list is read at once. Selection drives the two action buttons. Go To and Fill read
 * the finding of the selected row and refresh the list afterwards.
 */
#include "app/problems_view.h"

#include "app/where_used.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zok {

namespace {
// The column order matches the header labels. NearestColumn is last, so it is the stretched one.
enum Column { FileColumn, KitColumn, SlotColumn, NameColumn, NearestColumn };
}

ProblemsView::ProblemsView(QWidget *parent, Finder find, Checked checked, Jump jump, Fill fill)
    : QDialog(parent), m_find(std::move(find)), m_checked(std::move(checked)),
      m_jump(std::move(jump)), m_fill(std::move(fill))
{
    setObjectName(QStringLiteral("UnknownNames"));
    setWindowTitle(QStringLiteral("Item Names Not in the Server's Economy"));
    // Being non-modal lets the user edit tabs while the list stays open.
    setModal(false);
    resize(860, 420);

    auto *layout = new QVBoxLayout(this);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("UnknownNamesSummary"));
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("UnknownNamesList"));
    m_list->setAccessibleName(QStringLiteral("Item names not in the server's economy"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHeaderLabels({QStringLiteral("File"), QStringLiteral("Kit"), QStringLiteral("Slot"),
                             QStringLiteral("Name"), QStringLiteral("Nearest names")});
    m_list->header()->setStretchLastSection(true);
    m_summary->setBuddy(m_list);
    layout->addWidget(m_list, 1);

    auto *buttons = new QDialogButtonBox(this);
    m_goTo = buttons->addButton(QStringLiteral("&Go To"), QDialogButtonBox::ActionRole);
    m_goTo->setObjectName(QStringLiteral("UnknownNamesGoTo"));
    m_goTo->setToolTip(QStringLiteral("Show the slot on its tab (Enter or a double click on the row)"));
    m_fillButton = buttons->addButton(QStringLiteral("&Fill With Nearest"), QDialogButtonBox::ActionRole);
    m_fillButton->setObjectName(QStringLiteral("UnknownNamesFill"));
    m_fillButton->setToolTip(
        QStringLiteral("Put the nearest catalogue name in the slot; Ctrl+Z on its tab takes it back"));
    QPushButton *close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("UnknownNamesClose"));
    layout->addWidget(buttons);

    // Close only hides the dialog, so it and its findings are reused the next time it is shown.
    connect(close, &QPushButton::clicked, this, &QDialog::hide);
    connect(m_goTo, &QPushButton::clicked, this, &ProblemsView::goToSelected);
    connect(m_fillButton, &QPushButton::clicked, this, &ProblemsView::fillSelected);
    connect(m_list, &QTreeWidget::itemActivated, this, &ProblemsView::goToSelected);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &ProblemsView::updateButtons);
    updateButtons();
}

void ProblemsView::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // m_stale starts true, so the first show always reads the findings.
    if (m_stale)
        refresh();
}

void ProblemsView::namesChanged()
{
    m_stale = true;
    if (isVisible())
        refresh();
}

void ProblemsView::refresh()
{
    m_stale = false;
    // The row is read before clear, which drops the selection.
    const int previous = selectedRow();
    m_findings = m_find();
    m_list->clear();
    QList<QTreeWidgetItem *> items;
    for (const UnknownName &u : m_findings) {
        const NamePlace &p = u.place;
        auto *item = new QTreeWidgetItem;
        item->setText(FileColumn, configFileName(p.file));
        item->setToolTip(FileColumn, p.file);
        // Loot-set entries have no kit. A kit place shows as, for example, 4 "Red".
        item->setText(KitColumn, p.isLootSetEntry()
                                     ? QString()
                                     : QStringLiteral("%1 \"%2\"").arg(p.kit).arg(p.caption));
        item->setText(SlotColumn, p.isLootSetEntry()
                                      ? QStringLiteral("%1[%2]").arg(p.slot).arg(p.entry)
                                      : p.slot);
        item->setText(NameColumn, p.name);
        const QString nearest = u.suggestions.join(QStringLiteral(", "));
        item->setText(NearestColumn, nearest);
        // A case variant means the name matches a catalogue name except for case. The tool tip
        // then names that variant instead.
        const QString problem = u.caseVariant.isEmpty()
            ? QStringLiteral("not in the server's economy: ") + p.name
            : QStringLiteral("differs only in case from ") + u.caseVariant;
        item->setToolTip(NameColumn, problem);
        items << item;
    }
    m_list->addTopLevelItems(items);
    // Every column but the stretched last one is fitted to its contents.
    for (int c = 0; c < NearestColumn; ++c)
        m_list->resizeColumnToContents(c);
    // An unchecked catalogue wins over the findings, which are then expected to be empty.
    if (!m_checked())
        m_summary->setText(QStringLiteral("Item names are not checked: no catalogue is loaded. "
                                          "Load the server's economy first."));
    else if (m_findings.isEmpty())
        m_summary->setText(QStringLiteral("Every item name of the config files is in the server's economy."));
    else
        m_summary->setText(QStringLiteral("%1 item %2 of the config files %3 not in the server's "
                                          "economy; the game server spawns nothing for %4.")
                               .arg(m_findings.size())
                               .arg(m_findings.size() == 1 ? QStringLiteral("name") : QStringLiteral("names"))
                               .arg(m_findings.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"))
                               .arg(m_findings.size() == 1 ? QStringLiteral("it") : QStringLiteral("them")));
    if (!items.isEmpty())
        m_list->setCurrentItem(items[qBound(0, previous, int(items.size()) - 1)]);
    updateButtons();
}

int ProblemsView::selectedRow() const
{
    QTreeWidgetItem *item = m_list->currentItem();
    // An item can be current without being selected. That case counts as no row.
    return item && item->isSelected() ? m_list->indexOfTopLevelItem(item) : -1;
}

void ProblemsView::updateButtons()
{
    const int row = selectedRow();
    m_goTo->setEnabled(row >= 0);
    // Fill needs at least one suggestion to put in the slot.
    m_fillButton->setEnabled(row >= 0 && !m_findings[row].suggestions.isEmpty());
}

void ProblemsView::goToSelected()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // A copy: the jump may load another file, and the list with it.
    const NamePlace place = m_findings[row].place;
    // A jump that finds the place gone refreshes the list, so the stale row drops out.
    if (!m_jump(place))
        refresh();
}

void ProblemsView::fillSelected()
{
    const int row = selectedRow();
    if (row < 0 || m_findings[row].suggestions.isEmpty())
        return;
    // This is a copy, because refresh replaces m_findings.
    const UnknownName finding = m_findings[row];
    m_fill(finding.place, finding.suggestions.first());
    // The list is refreshed whatever the fill returns, so a filled slot leaves the list.
    refresh();
}

} // namespace zok
