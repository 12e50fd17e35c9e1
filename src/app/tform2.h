#pragma once

#include "app/info_pages.h"
#include "widgets/catalogue_access.h"
#include "widgets/guard.h"

#include <QList>
#include <QMargins>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class QTabWidget;

namespace zok {

class CatalogueModel;
class CataloguePanel;
class ClothingTab;
class Desktop;
class Document;
class WriteAsker;
class GeneralTab;
class KitTab;
class NameChecks;
class SmolTab;
class WeaponTab;

struct FrameControls {
    // The window shows FormContent, 1073 x 862, through FormScroll, which
    // scrolls only on a screen too small for it.
    QScrollArea *FormScroll = nullptr;
    QWidget *FormContent = nullptr;
    QWidget *Rectangle10 = nullptr;
    QTabWidget *Z = nullptr;
    QWidget *TabItem2 = nullptr;   // "Info"
    QTabWidget *TabControl2 = nullptr;
    QWidget *TabItem3 = nullptr;   // "HowTo"
    QWidget *TabItem7 = nullptr;   // "Credits"
    QWidget *TabItem1 = nullptr;   // "Kit Editor"
    QTabWidget *TabControl1 = nullptr;
    QWidget *TabItem4 = nullptr;   // "ClothingKits"
    QWidget *TabItem5 = nullptr;   // "WeaponKits"
    QWidget *TabItem6 = nullptr;   // "GeneralKits"
    QWidget *TabItem8 = nullptr;   // "Smol Crate Kits"
    QLabel *StatusLine = nullptr;  // what the last action did, in the strip beside the tabs
};

// One kit tab as the frame walks it: the list tabs and the smol tab alike.
struct FrameKitTab {
    QWidget *page = nullptr;
    QString title;
    Document *document = nullptr;  // undo, redo, the modified mark, the close question
    QPushButton *save = nullptr;   // what Ctrl+S clicks
    QString noKitWarning;
    std::function<bool()> hasSelectedKit;
    std::function<bool(WriteAsker &)> saveHeldEdits;
    // Start-up reads file into startupDocument, in the order of startupRank.
    QString file;
    const Document *startupDocument = nullptr;
    std::function<void()> load;
    int startupRank = 0;
};

// The editor's one window: the frame with the Info pages, the four kit tabs
// and the catalogue panel beside them.
class TForm2 : public QWidget, private KitSelectionProbe {
    Q_OBJECT
public:
    explicit TForm2(Desktop &desktop, QWidget *parent = nullptr);
    ~TForm2() override;

    // Start-up: activation switch, then the weapon, general and clothing
    // kits. Raises on failure; the caller then never shows the window.
    void FormCreate();

    // What start-up found protected: one line per file, or empty.
    QString protectedFilesReport() const;

    ClothingTab &clothingTab() const;
    WeaponTab &weaponTab() const;
    GeneralTab &generalTab() const;
    // Every kit tab, in the order of the tab strip.
    const QList<FrameKitTab> &kitTabs() const { return m_kitTabs; }
    SmolTab &smolTab() const { return *m_smol; }
    CataloguePanel &cataloguePanel() const { return *m_panel; }
    CatalogueModel &catalogue() const;
    // Item names checked against the catalogue: marks, problems, where used.
    NameChecks &nameChecks() const { return *m_names; }

    // The two community links of the Credits page.
    void Text7Click();
    void Text1Click();
    const InfoControls &infoControls() const { return m_info; }
    const FrameControls &frame() const { return m_frame; }

    // Before the held edits are dropped (closing the window): one question
    // for every modified file. True to go on.
    bool keepOrDropAllEdits();
    // The document of the kit tab shown, for undo, redo and Ctrl+S.
    int currentKitTab() const;
    // Shows the text on the status line for a few seconds, and tells
    // screen readers.
    void showStatus(const QString &text);
    static constexpr int StatusShownMs = 8000;

signals:
    // The window closed holding no edits: saved, dropped, or none made.
    void closeAccepted();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QString missingKitWarning() const override;
    void followModified();
    void addShortcuts();
    void buildStatusLine();
    // The Kit Editor page on the kit tab given; the focus goes to its kit
    // list where it was on a page now hidden.
    void showKitTab(int tab);
    QListWidget *kitList(int tab) const;
    template <class Tab>
    Tab &listTab() const;
    void buildFrame();
    void buildKitTabs();
    QList<const FrameKitTab *> inStartupOrder() const;
    // The whole window on the screen it is on: at full size where it fits,
    // else as large as the screen allows, scrolling its content.
    void fitToScreen();
    void followScreen();
    void orderTabStops();
    void buildInfoPages();
    // The Info pages' pictures decoded and texts fitted to their boxes:
    // after the window's first paint, or when the Info tab is opened before.
    void finishInfoPages();
    // What the pages not on the first screen still need: after the first
    // paint, each page's own part sooner when it is shown.
    void finishHiddenPages();

    Desktop &m_desktop;
    Guard m_guard;
    FrameControls m_frame;
    InfoControls m_info;
    CataloguePanel *m_panel = nullptr;
    SmolTab *m_smol = nullptr;
    QList<FrameKitTab> m_kitTabs;
    NameChecks *m_names = nullptr;
    bool m_shownOnce = false;
    bool m_infoFinished = false;
    QMargins m_fittedFrame;  // the window manager's frame the last fit allowed for
    QList<QWidget *> m_tabStops;  // in the order Tab goes round
    QTimer m_statusTimer;
};

// Builds the window and runs start-up; on failure shows the start-up error
// and returns null (the program then ends with exit code 1). The catalogue
// comes from missionDir when given, else from the mission folder
// remembered for the config root, read in the background.
std::unique_ptr<TForm2> createMainWindow(Desktop &desktop, const QString &missionDir = QString());

} // namespace zok
