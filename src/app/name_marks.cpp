/*
 * Marks item names that the catalogue does not hold on each kit tab's slot edits, loot-set entries
 * and kit list, and sets a count line on each tab. Catalogue signals restart a zero-interval
 * single-shot timer, so a burst of changes leads to one rebuild. The rebuild makes a KnownNames
 * from a snapshot of the catalogue rows, either inline or on the background pool. takeKnownNames
 * then re-marks every tab before it emits its signals. addTab connects each tab's edits, loot-set
 * models, document and kit list, so a change re-marks only what it touches. m_marking is set while
 * marks change list items, so the model signals those changes raise do not start marking again.
 */
#include "app/name_marks.h"

#include "catalogue/catalogue_model.h"
#include "config/background_pool.h"
#include "config/document.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPromise>
#include <QSet>
#include <QThreadPool>
#include <QTimer>
#include <memory>

namespace zok {

namespace {

// Readable on the white of edits and lists, and unlike the crimson of the
// filter box; marked text is bold too, for eyes that do not tell colours.
const QColor kMarkColour(0xB0, 0x00, 0x20);

// Dynamic properties stored on an edit the first time it is marked. They keep its plain tool tip,
// description and text colour, so unmarking restores them.
const char *const kSavedProperty = "zokNameMarkSaved";
const char *const kToolTipProperty = "zokPlainToolTip";
const char *const kDescriptionProperty = "zokPlainDescription";
const char *const kColourProperty = "zokPlainTextColour";

// An empty catalogue wins over any count. Otherwise a count of 3 gives "3 item names are not in
// the server's economy (F8 lists them)".
QString countText(const KnownNames &known, int count)
{
    if (known.isEmpty())
        return QStringLiteral("Item names not checked: no catalogue loaded");
    if (count == 0)
        return QStringLiteral("No item name unknown to the server's economy");
    return (count == 1 ? QStringLiteral("1 item name is")
                       : QStringLiteral("%1 item names are").arg(count))
        + QStringLiteral(" not in the server's economy (F8 lists them)");
}

// The item keeps its last problem text in a data role, so an item whose problem is unchanged is
// left untouched. An empty problem clears the colour, the bold and the tool tip.
void markItem(QListWidgetItem *item, const QString &problem)
{
    const bool marked = !problem.isEmpty();
    if (item->data(Qt::UserRole + 77).toString() == problem)
        return;
    item->setData(Qt::UserRole + 77, problem);
    item->setForeground(marked ? QBrush(kMarkColour) : QBrush());
    QFont font = item->font();
    font.setBold(marked);
    item->setFont(font);
    item->setToolTip(problem);
    item->setData(Qt::AccessibleDescriptionRole, problem);
}

} // namespace

NameMarks::NameMarks(CatalogueModel &catalogue, QObject *parent)
    : QObject(parent), m_catalogue(catalogue)
{
    // An interval of 0 fires on the next turn of the event loop, after the signals of the current
    // burst have all arrived.
    m_rebuild = new QTimer(this);
    m_rebuild->setSingleShot(true);
    m_rebuild->setInterval(0);
    connect(m_rebuild, &QTimer::timeout, this, &NameMarks::rebuild);
    connect(&catalogue, &QAbstractItemModel::modelReset, this, &NameMarks::catalogueChanged);
    connect(&catalogue, &QAbstractItemModel::rowsInserted, this, &NameMarks::catalogueChanged);
    connect(&catalogue, &QAbstractItemModel::rowsRemoved, this, &NameMarks::catalogueChanged);
    // Called directly so that a catalogue of up to InlineRows rows is known before any tab is
    // added. A larger one is known only when its worker is done.
    rebuild();
}

void NameMarks::catalogueChanged()
{
    // A filter keystroke resets the rows shown, not the entries.
    if (m_rowsTaken && m_catalogue.rows().isSharedWith(m_rows))
        return;
    // Restarting the running timer folds several catalogue signals into one rebuild.
    m_rebuild->start();
}

void NameMarks::rebuild()
{
    m_rows = m_catalogue.rows();
    m_rowsTaken = true;
    // Deleting the watcher drops its finished connection. The worker still runs to its end, but
    // nothing takes its result.
    delete m_building;  // a build still running is dropped, not waited for
    m_building = nullptr;
    // A catalogue of 20000 rows is built here at once; one of 20001 rows goes to the worker.
    if (m_rows.size() <= InlineRows) {
        takeKnownNames(KnownNames::fromCatalogueRows(m_rows));
        return;
    }
    // The shared pointer keeps the promise alive for the worker after rebuild returns, and it lets
    // the lambda that holds it be copied.
    auto promise = std::make_shared<QPromise<KnownNames>>();
    m_building = new QFutureWatcher<KnownNames>(this);
    QFutureWatcher<KnownNames> *watcher = m_building;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        // A result is taken only from the watcher of the latest rebuild, and only when the future
        // holds one.
        if (watcher != m_building || watcher->future().resultCount() == 0)
            return;
        m_building = nullptr;
        // deleteLater is used because the watcher is inside its own finished signal.
        watcher->deleteLater();
        takeKnownNames(watcher->future().result());
    });
    watcher->setFuture(promise->future());
    // The worker gets its own copy of the rows, not m_rows, which a later rebuild replaces.
    const CatalogueRows rows = m_rows;
    backgroundPool()->start([promise, rows] {
        promise->start();
        promise->addResult(KnownNames::fromCatalogueRows(rows));
        promise->finish();
    });
}

void NameMarks::takeKnownNames(const KnownNames &known)
{
    m_known = known;
    // The marks are set before the signals, so listeners that read the widgets or the counts see
    // the new catalogue.
    markAll();
    emit knownNamesChanged();
    emit namesChanged();
}

void NameMarks::addTab(const NameTab &tab)
{
    // The index is the tab's place in m_tabs. The lambdas below capture it, and nothing here
    // removes tabs.
    const int index = int(m_tabs.size());
    m_tabs << tab;
    auto *line = new QLabel(tab.page);
    line->setObjectName(tab.lineName);
    // The line sits at a fixed place on the page, with white text.
    line->setGeometry(8, 60, 224, 60);
    line->setWordWrap(true);
    line->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette pal = line->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    line->setPalette(pal);
    m_lines << line;

    for (QLineEdit *edit : tab.slotEdits)
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { markEdit(edit); });
    for (QListWidget *list : tab.lootSets) {
        QAbstractItemModel *model = list->model();
        const auto mark = [this, list, index] {
            // markLootSet and markKitList change items of these same models. Without this check,
            // their own dataChanged would start the marking again.
            if (m_marking)
                return;
            markLootSet(list);
            markKitList(index);  // the count holds the loot sets too
            emit namesChanged();
        };
        connect(model, &QAbstractItemModel::rowsInserted, this, mark);
        connect(model, &QAbstractItemModel::dataChanged, this, mark);
        connect(model, &QAbstractItemModel::modelReset, this, mark);
    }
    // The tab updates its kit list from the same signals, connected before
    // these: the list is up to date when the marks are set.
    const auto changed = [this, index] {
        markKitList(index);
        emit namesChanged();
    };
    connect(tab.doc, &Document::reloaded, this, changed);
    connect(tab.doc, &Document::recordChanged, this, changed);
    connect(tab.doc, &Document::recordAdded, this, changed);
    if (tab.kitList) {
        QAbstractItemModel *model = tab.kitList->model();
        const auto relist = [this, index] {
            if (!m_marking)
                markKitList(index);
        };
        connect(model, &QAbstractItemModel::rowsInserted, this, relist);
        connect(model, &QAbstractItemModel::modelReset, this, relist);
        connect(model, &QAbstractItemModel::dataChanged, this, relist);
    }
    // Once the document is gone, the tab keeps no pointer to it. unknownCount and markKitList then
    // skip the tab instead of reading its places.
    connect(tab.doc, &QObject::destroyed, this, [this, index] { m_tabs[index].doc = nullptr; });
    markTab(index);
}

int NameMarks::unknownCount(int tab) const
{
    // The count is 0 for a tab out of range, with no catalogue, or with its document gone.
    if (tab < 0 || tab >= m_tabs.size() || m_known.isEmpty() || !m_tabs[tab].doc)
        return 0;
    int count = 0;
    for (const NamePlace &p : m_tabs[tab].places())
        count += m_known.contains(p.name) ? 0 : 1;
    return count;
}

void NameMarks::markAll()
{
    for (int t = 0; t < m_tabs.size(); ++t)
        markTab(t);
}

void NameMarks::markTab(int tab)
{
    const NameTab &t = m_tabs[tab];
    for (QLineEdit *edit : t.slotEdits)
        markEdit(edit);
    for (QListWidget *list : t.lootSets)
        markLootSet(list);
    markKitList(tab);
}

void NameMarks::markEdit(QLineEdit *edit)
{
    const QString problem = m_known.problem(edit->text());
    const bool marked = !problem.isEmpty();
    // The check returns early when both the marked state and the tool tip already match. The tool
    // tip part catches a marked name whose problem text changed.
    if (edit->property(MarkedProperty).toBool() == marked
        && edit->toolTip() == (marked ? problem : edit->property(kToolTipProperty).toString()))
        return;
    // The plain values are saved only once, so a marked colour or tool tip is never saved as
    // plain.
    if (!edit->property(kSavedProperty).toBool()) {
        edit->setProperty(kSavedProperty, true);
        edit->setProperty(kToolTipProperty, edit->toolTip());
        edit->setProperty(kDescriptionProperty, edit->accessibleDescription());
        edit->setProperty(kColourProperty, edit->palette().color(QPalette::Text));
    }
    const QString plainDescription = edit->property(kDescriptionProperty).toString();
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Text, marked ? kMarkColour
                                        : edit->property(kColourProperty).value<QColor>());
    edit->setPalette(pal);
    QFont font = edit->font();
    font.setBold(marked);
    edit->setFont(font);
    edit->setToolTip(marked ? problem : edit->property(kToolTipProperty).toString());
    edit->setAccessibleDescription(
        marked ? problem + (plainDescription.isEmpty() ? QString() : QStringLiteral(". ") + plainDescription)
               : plainDescription);
    edit->setProperty(MarkedProperty, marked);
}

void NameMarks::markLootSet(QListWidget *list)
{
    // The flag covers the item changes, whose model signals reach the loot-set handler connected
    // in addTab.
    m_marking = true;
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem *item = list->item(row);
        markItem(item, m_known.problem(item->text()));
    }
    m_marking = false;
}

void NameMarks::markKitList(int tab)
{
    const NameTab &t = m_tabs[tab];
    if (!t.doc)
        return;
    // Unknown names are grouped by kit, and the kit number is taken as the row of the kit list. A
    // place with a negative kit adds to the count but marks no row.
    QHash<int, QStringList> unknownByKit;
    int count = 0;
    // With no catalogue, the count stays 0 and every row is unmarked.
    if (!m_known.isEmpty()) {
        for (const NamePlace &p : t.places()) {
            if (m_known.contains(p.name))
                continue;
            ++count;
            if (p.kit >= 0)
                unknownByKit[p.kit] << p.name;
        }
    }
    if (t.kitList) {
        m_marking = true;
        for (int row = 0; row < t.kitList->count(); ++row) {
            const QStringList names = unknownByKit.value(row);
            // For example, kit row 2 holding unknown names a and b gets "holds names not in the
            // server's economy: a, b".
            markItem(t.kitList->item(row),
                     names.isEmpty() ? QString()
                                     : QStringLiteral("holds names not in the server's economy: ")
                             + names.join(QStringLiteral(", ")));
        }
        m_marking = false;
    }
    m_lines[tab]->setText(countText(m_known, count));
}

} // namespace zok
