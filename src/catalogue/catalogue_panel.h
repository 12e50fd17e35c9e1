#pragma once

#include "config/textlines.h"
#include "widgets/catalogue_access.h"

#include <QObject>

class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QPushButton;
class QWidget;

namespace zok {

class CatalogueModel;
class Desktop;
class Guard;

struct CatalogueControls {
    QListView *ItemList = nullptr;
    QWidget *ListBoxHeader2 = nullptr;
    QLabel *Label524 = nullptr;
    QPushButton *LoadFile = nullptr;
    QPushButton *AddTypes = nullptr;
    QLineEdit *SearchBox2 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *Button19 = nullptr;
    QLineEdit *Edit1 = nullptr;
};

struct CatalogueState {
    // The listing file is written in the encoding of the file that
    // "LoadFile" read last; never loaded means the ANSI code page.
    TextEncoding encoding = TextEncoding::None;
    // An import pumps events; while it runs no second import or load may
    // start inside it.
    bool importRunning = false;
};

// The item catalogue beside the kit tabs: import, filter, "GoTo Item",
// "LoadFile", and the entry a slot fill takes.
class CataloguePanel : public QObject, public EntrySource {
    Q_OBJECT
public:
    // Places its controls on the page; asks the kit tabs through the probe
    // whether a click on an entry needs a warning.
    CataloguePanel(QWidget *page, const Guard &guard, const KitSelectionProbe &kitTabs);

    CatalogueModel &catalogue() { return *m_catalogue; }
    const CatalogueControls &controls() const { return m_cat; }

    // Selection index among the shown entries, -1 for none.
    int ItemListSelectedIndex() const;
    // Text of the selected entry; check the index first.
    QString ItemListSelectedEntry() const;
    bool takeCatalogueEntry(QString *entry) override;

    // The dialogs' close handlers take the chosen file; an empty path is a
    // cancel and does nothing.
    void AddTypesClick();
    void OpenTypesClose(const QString &chosenFile);
    void LoadFileClick();
    void LoadFileDialogClose(const QString &chosenFile);
    void Button19Click();
    void ItemListClick();
    void ItemListChange();
    void SearchBox2Change();
    bool importRunning() const { return m_catState.importRunning; }
    TextEncoding encoding() const { return m_catState.encoding; }

    // What a slot fill says when the catalogue has no entry selected.
    static const QString NoEntryStatus;

signals:
    // What the last action did, for the window's status line.
    void statusMessage(const QString &text);

private:
    void buildCataloguePanel(QWidget *page);
    void wireCataloguePanel();

    const Guard &m_guard;
    Desktop &m_desktop;
    QWidget *m_window;
    const KitSelectionProbe &m_kitTabs;
    CatalogueModel *m_catalogue = nullptr;
    CatalogueControls m_cat;
    CatalogueState m_catState;
};

} // namespace zok
