#include "catalogue/catalogue_model.h"
#include "catalogue/catalogue_panel.h"
#include "config/errors.h"
#include "config/piecewise_read.h"
#include "config/textlines.h"
#include "widgets/desktop.h"

#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <vector>

namespace zok {

void CataloguePanel::SearchBox2Change()
{
    m_catalogue->setFilter(m_cat.SearchBox2->text());
    m_cat.ItemList->selectionModel()->clear();
}

void CataloguePanel::Button19Click()
{
    // Every match is scrolled to in turn, each by the least movement, so
    // with repeats the last one ends in view exactly as the user expects.
    // The turns are worked out on numbers and the view scrolls once: as
    // QListView::scrollTo with EnsureVisible moves a per-pixel view, an
    // entry wholly in view leaves it, one above puts its top (less the
    // spacing) at the top, one below brings its bottom up, the bar clamping
    // each time.
    const QString wanted = m_cat.Edit1->text();
    QListView *view = m_cat.ItemList;
    QScrollBar *bar = view->verticalScrollBar();
    const int start = bar->value();
    const int height = view->viewport()->height();
    const int spacing = view->spacing();
    const int low = bar->minimum();
    const int high = bar->maximum();
    std::vector<int> matches;
    const int rows = m_catalogue->rowCount();
    for (int row = 0; row < rows; ++row)
        if (m_catalogue->shownEntryView(row) == wanted)
            matches.push_back(row);
    if (matches.empty())
        return;
    // Rows of one height follow each other at one step: asking the view
    // for the first two and checking the last is enough.
    const QRect first = view->visualRect(m_catalogue->index(0));
    const int step = rows > 1 ? view->visualRect(m_catalogue->index(1)).top() - first.top() : 0;
    const auto predicted = [&](int row) { return first.translated(0, row * step); };
    const bool evenRows = view->uniformItemSizes() && first.isValid()
        && predicted(matches.back()) == view->visualRect(m_catalogue->index(matches.back()));

    int value = start;
    bool any = false;
    for (int row : matches) {
        const QRect rect = evenRows ? predicted(row) : view->visualRect(m_catalogue->index(row));
        if (!rect.isValid())
            continue;
        any = true;
        // Where the entry lies, seen from the value reached so far.
        const int top = rect.top() + start - value;
        const int bottom = rect.bottom() + start - value;
        if (top >= 0 && bottom <= height - 1 && rect.left() >= 0
            && rect.right() <= view->viewport()->width() - 1)
            continue;
        if (top < 0)
            value += top - spacing;
        else if (bottom > height - 1)
            value += qMin(top - spacing, bottom + spacing - height + 1);
        value = qBound(low, value, high);
    }
    if (any && value != start)
        bar->setValue(value);
}

void CataloguePanel::LoadFileClick()
{
    // No dialog while the worker is busy: what it chose could not start.
    if (m_catState.importRunning || m_job != Job::None)
        return;
    LoadFileDialogClose(m_desktop.chooseOpenFile(m_window));
}

void CataloguePanel::LoadFileDialogClose(const QString &chosenFile)
{
    if (chosenFile.isEmpty() || m_catState.importRunning || m_job != Job::None)
        return;
    struct Outcome {
        CatalogueModel::Prepared prepared;
        TextEncoding encoding = TextEncoding::None;
        QString error;
        bool loaded = false;
    };
    auto outcome = std::make_shared<Outcome>();
    startJob(
        Job::Load,
        [outcome, chosenFile](QPromise<void> &) {
            try {
                LineList file;
                loadInPieces(file, chosenFile, [] {}, CatalogueFileLimit);
                outcome->encoding = file.encoding();
                outcome->prepared = CatalogueModel::prepare(file.lines());
                outcome->loaded = true;
            } catch (const Error &e) {
                outcome->error = e.text();
            }
        },
        [this, outcome, chosenFile] {
            // A failed load leaves the catalogue as it was.
            if (!outcome->loaded)
                throw Error(outcome->error);
            dispose(m_catalogue->adopt(std::move(outcome->prepared)));
            m_catState.encoding = outcome->encoding;
            // The lines of a file are no server's economy.
            m_mission = MissionCatalogue();
            showMission();
            emit statusMessage(QStringLiteral("Loaded %L1 names from %2")
                                   .arg(m_catalogue->entryCount())
                                   .arg(QFileInfo(chosenFile).fileName()));
        });
}

void CataloguePanel::ItemListClick()
{
    // Only a warning: the catalogue keeps the entry the click selected.
    const QString warning = m_kitTabs.missingKitWarning();
    if (!warning.isEmpty())
        m_desktop.showMessage(m_window, warning);
}

void CataloguePanel::ItemListChange()
{
    // The kit editors read the selection when they need it; a change of it
    // alone has no effect.
}

} // namespace zok
