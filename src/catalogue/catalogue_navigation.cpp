#include "catalogue/catalogue_model.h"
#include "catalogue/catalogue_panel.h"
#include "config/textlines.h"
#include "widgets/desktop.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>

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
    const QString wanted = m_cat.Edit1->text();
    const int rows = m_catalogue->rowCount();
    for (int row = 0; row < rows; ++row)
        if (m_catalogue->shownEntry(row) == wanted)
            m_cat.ItemList->scrollTo(m_catalogue->index(row), QAbstractItemView::EnsureVisible);
}

void CataloguePanel::LoadFileClick()
{
    if (m_catState.importRunning)
        return;
    LoadFileDialogClose(m_desktop.chooseOpenFile(m_window));
}

void CataloguePanel::LoadFileDialogClose(const QString &chosenFile)
{
    if (chosenFile.isEmpty() || m_catState.importRunning)
        return;
    LineList file;
    file.load(chosenFile);  // a failed load leaves the catalogue as it was
    m_catalogue->setEntries(file.lines());
    m_catState.encoding = file.encoding();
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
