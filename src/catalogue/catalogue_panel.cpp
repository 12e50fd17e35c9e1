/*
 * Builds the catalogue's controls on the kit page, connects them to the panel's handlers, and
 * answers which catalogue entry is selected. The list view shows a CatalogueModel that the panel
 * owns. The header bar, the filter box and the progress bar are children of the list, so they sit
 * inside its frame and move with it, while "GoTo Item" and its box are placed on the page over the
 * header's left part. A slot fill reaches the selection through takeCatalogueEntry, which checks
 * both the selection and the name before handing the entry out.
 */
#include "catalogue/catalogue_panel.h"

#include "catalogue/catalogue_model.h"
#include "catalogue/catalogue_view.h"
#include "config/item_names.h"
#include "widgets/desktop.h"
#include "widgets/guard.h"
#include "widgets/ui_helpers.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QIcon>

namespace zok {

namespace {
const QSize kButtonSize(80, 22);
const QSize kEditSize(100, 22);
} // namespace

CataloguePanel::CataloguePanel(QWidget *page, const Guard &guard, const KitSelectionProbe &kitTabs)
    : QObject(page), m_guard(guard), m_desktop(guard.desktop()), m_window(guard.window()),
      m_kitTabs(kitTabs)
{
    // The build must come first: the wiring reads the controls it creates and the list's selection
    // model, which exists only once the model is set.
    buildCataloguePanel(page);
    wireCataloguePanel();
}

void CataloguePanel::buildCataloguePanel(QWidget *page)
{
    auto *list = new CatalogueView(page);
    list->setObjectName(QStringLiteral("ItemList"));
    list->setGeometry(576, 48, 473, 761);
    // Button19Click relies on this: with uniform sizes it predicts every row's rectangle from the
    // first two rows instead of asking the view for each match.
    list->setUniformItemSizes(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Parented to the panel rather than the view, so the panel owns it; the view only displays it.
    m_catalogue = new CatalogueModel(this);
    list->setModel(m_catalogue);
    m_cat.ItemList = list;

    m_cat.ListBoxHeader2 = new QWidget(list);
    m_cat.ListBoxHeader2->setObjectName(QStringLiteral("ListBoxHeader2"));
    // Inset by the frame on each side, so the bar fills the inside of the list's frame; with a
    // frame width of 1 it sits at (1,1) and is 471 wide.
    m_cat.ListBoxHeader2->setGeometry(list->frameWidth(), list->frameWidth(),
                                      473 - 2 * list->frameWidth(), CatalogueView::HeaderHeight);
    m_cat.ListBoxHeader2->setAutoFillBackground(true);
    m_cat.Label524 = new QLabel(QStringLiteral("Item List"), m_cat.ListBoxHeader2);
    m_cat.Label524->setObjectName(QStringLiteral("Label524"));
    m_cat.Label524->setGeometry(200, 8, 65, 17);
    m_cat.LoadFile = new QPushButton(QStringLiteral("LoadFile"), m_cat.ListBoxHeader2);
    m_cat.LoadFile->setObjectName(QStringLiteral("LoadFile"));
    m_cat.LoadFile->setGeometry(QRect(QPoint(304, 0), kButtonSize));
    m_cat.AddTypes = new QPushButton(QStringLiteral("AddTypes"), m_cat.ListBoxHeader2);
    m_cat.AddTypes->setObjectName(QStringLiteral("AddTypes"));
    m_cat.AddTypes->setGeometry(QRect(QPoint(389, 0), kButtonSize));

    // The economy's controls take the header's free strip below "LoadFile"
    // and "AddTypes" (the "GoTo Item" row covers its left part): the
    // button under "AddTypes", the forget cross and the source beside it.
    m_cat.Economy = new QPushButton(QStringLiteral("Economy\u2026"), m_cat.ListBoxHeader2);
    m_cat.Economy->setObjectName(QStringLiteral("Economy"));
    // It sits at y 22 because LoadFile and AddTypes are 22 high, so it fills the strip right under
    // AddTypes at the same x.
    m_cat.Economy->setGeometry(389, 22, kButtonSize.width(), 18);
    m_cat.Economy->setToolTip(QStringLiteral(
        "Take the item list from a server's mission folder (cfgeconomycore.xml and every types "
        "file it registers); remembered for this config"));
    m_cat.EconomyForget = new QToolButton(m_cat.ListBoxHeader2);
    m_cat.EconomyForget->setObjectName(QStringLiteral("EconomyForget"));
    m_cat.EconomyForget->setIcon(QIcon(QStringLiteral(":/icons/clear.png")));
    // Placed at x 367 to 385, just left of the Economy button at 389.
    m_cat.EconomyForget->setGeometry(367, 22, 18, 18);
    m_cat.EconomyForget->setAutoRaise(true);
    m_cat.EconomyForget->setToolTip(QStringLiteral("Forget the mission folder of this config"));
    m_cat.EconomyForget->setAccessibleName(QStringLiteral("Forget the mission folder"));
    m_cat.EconomyForget->hide();
    m_cat.EconomyLabel = new QLabel(m_cat.ListBoxHeader2);
    m_cat.EconomyLabel->setObjectName(QStringLiteral("EconomyLabel"));
    // It spans x 200 to 365 and stops short of the cross at 367; right alignment keeps the source
    // text next to the cross.
    m_cat.EconomyLabel->setGeometry(200, 25, 165, 15);
    m_cat.EconomyLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont small = m_cat.EconomyLabel->font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    m_cat.EconomyLabel->setFont(small);

    m_cat.SearchBox2 = new QLineEdit(list);
    m_cat.SearchBox2->setObjectName(QStringLiteral("SearchBox2"));
    m_cat.SearchBox2->setPlaceholderText(QStringLiteral("Filter"));
    // Its top is the frame width plus the header height, so the filter box sits directly under the
    // header bar.
    m_cat.SearchBox2->setGeometry(list->frameWidth(),
                                  list->frameWidth() + CatalogueView::HeaderHeight,
                                  473 - 2 * list->frameWidth(), CatalogueView::SearchHeight);
    QPalette searchPalette = m_cat.SearchBox2->palette();
    searchPalette.setColor(QPalette::Text, QColor(0xDC, 0x14, 0x3C));  // crimson
    m_cat.SearchBox2->setPalette(searchPalette);

    m_cat.ProgressBar1 = new QProgressBar(list);
    m_cat.ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    m_cat.ProgressBar1->setOrientation(Qt::Horizontal);
    m_cat.ProgressBar1->setGeometry(32, 192, 337, 20);
    m_cat.ProgressBar1->setTextVisible(false);
    // Clicks on the bar pass through to the rows beneath it, so entries stay clickable where it
    // covers them.
    m_cat.ProgressBar1->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_cat.ProgressBar1->hide();

    m_cat.Button19 = new QPushButton(QStringLiteral("GoTo Item"), page);
    m_cat.Button19->setObjectName(QStringLiteral("Button19"));
    m_cat.Button19->setGeometry(QRect(QPoint(576, 54), kButtonSize));
    m_cat.Edit1 = new QLineEdit(page);
    m_cat.Edit1->setObjectName(QStringLiteral("Edit1"));
    m_cat.Edit1->setGeometry(QRect(QPoint(664, 54), kEditSize));

    nameAfterLabel(list, m_cat.Label524);
    m_cat.SearchBox2->setAccessibleName(QStringLiteral("Filter"));
    m_cat.Edit1->setAccessibleName(QStringLiteral("Item to go to"));
    m_cat.Button19->setToolTip(
        QStringLiteral("Scroll the item list to the entry named in the box beside (Enter in the box does the same)"));
    m_cat.LoadFile->setToolTip(QStringLiteral("Replace the item list with the lines of a text file"));
    m_cat.AddTypes->setToolTip(QStringLiteral(
        "Import item names from a types, spawnable-types or weapons attachment file"));

}

void CataloguePanel::wireCataloguePanel()
{
    auto *list = static_cast<CatalogueView *>(m_cat.ItemList);
    m_guard.wire(this, m_cat.AddTypes, &QPushButton::clicked, [this] { AddTypesClick(); });
    m_guard.wire(this, m_cat.LoadFile, &QPushButton::clicked, [this] { LoadFileClick(); });
    m_guard.wire(this, m_cat.Button19, &QPushButton::clicked, [this] { Button19Click(); });
    m_guard.wire(this, m_cat.Economy, &QPushButton::clicked, [this] { EconomyClick(); });
    m_guard.wire(this, m_cat.EconomyForget, &QToolButton::clicked, [this] { EconomyForgetClick(); });
    // Pressing Enter in the box runs the same scroll as the button.
    m_guard.wire(this, m_cat.Edit1, &QLineEdit::returnPressed, [this] { Button19Click(); });
    m_guard.wire(this, m_cat.SearchBox2, &QLineEdit::textChanged, [this] { SearchBox2Change(); });
    // areaClicked fires for a click anywhere in the rows' area, so the missing-kit warning can
    // appear even when the click lands on empty space below the last entry.
    m_guard.wire(this, list, &CatalogueView::areaClicked, [this] { ItemListClick(); });
    m_guard.wire(this, list->selectionModel(), &QItemSelectionModel::selectionChanged,
         [this] { ItemListChange(); });
}

int CataloguePanel::ItemListSelectedIndex() const
{
    const QModelIndex current = m_cat.ItemList->currentIndex();
    // A current index that is not also selected counts as no selection, so an entry that only has
    // focus is never taken.
    if (!current.isValid() || !m_cat.ItemList->selectionModel()->isSelected(current))
        return -1;
    return current.row();
}

QString CataloguePanel::ItemListSelectedEntry() const
{
    return m_catalogue->shownEntry(ItemListSelectedIndex());
}

bool CataloguePanel::takeCatalogueEntry(QString *entry)
{
    // With no selection it returns false without a message and leaves *entry untouched, so the
    // caller reports the empty case itself.
    if (ItemListSelectedIndex() < 0)
        return false;
    const QString text = ItemListSelectedEntry();
    // A name that fails the storable check is refused with a message, and *entry again stays as it
    // was.
    if (!isStorableItemName(text)) {
        m_desktop.showMessage(m_window, UnstorableItemMessage);
        return false;
    }
    *entry = text;
    return true;
}

} // namespace zok
