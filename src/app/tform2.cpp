#include "app/tform2.h"

#include "app/edit_recovery.h"
#include "app/fonts.h"
#include "app/name_checks.h"
#include "app/resources.h"
#include "catalogue/catalogue_panel.h"
#include "config/errors.h"
#include "config/paths.h"
#include "config/textlines.h"
#include "kits/clothing/clothing_tab.h"
#include "kits/general/general_tab.h"
#include "kits/kit_kinds.h"
#include "kits/protection.h"
#include "kits/smol/smol_tab.h"
#include "kits/weapons/weapon_tab.h"
#include "widgets/clickable_accessible.h"
#include "widgets/desktop.h"
#include "widgets/ui_helpers.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace zok {

namespace {
const QColor kFrameRed(0xBB, 0x24, 0x24);
const QColor kPageGreen(0x37, 0xF1, 0x37);
const QSize kContentSize(1073, 862);
// Below this a window is of no use; a smaller screen gets its whole area.
const QSize kSmallestWindow(480, 360);
// The kit tab the window opens on; the others are finished when first shown.
constexpr int kFirstKitTab = 2;

// Runs one start-up step so that its error names the file it was reading,
// and for a file too short the line that is missing.
void readingFile(const QString &path, const std::function<void()> &step)
{
    const QString full = fullPath(path);
    try {
        step();
    } catch (const ListIndexError &e) {
        throw Error(QStringLiteral("%1 in \"%2\": the file ends before line %3")
                        .arg(e.text(), full)
                        .arg(e.index() + 1));
    } catch (const Error &e) {
        if (e.text().contains(full))
            throw;
        throw Error(QStringLiteral("%1 in \"%2\"").arg(e.text(), full));
    }
}

// Where the config root was looked for, and how to look elsewhere.
QString missingConfigRootHint()
{
    return QStringLiteral("There is no %1 folder in \"%2\". Start the editor with the folder "
                          "that holds it (zok-kit-editor DIR), or choose that folder with "
                          "zok-kit-editor --choose.")
        .arg(paths::ConfigRoot, QDir::toNativeSeparators(QDir::currentPath()));
}
} // namespace

TForm2::TForm2(Desktop &desktop, QWidget *parent)
    : QWidget(parent), m_desktop(desktop), m_guard(desktop, this)
{
    initResources();
    registerBundledFonts();
    registerClickableAccessibility();
    setObjectName(QStringLiteral("Form2"));
    // The config root in use, and Qt's mark while any file holds edits.
    setWindowTitle(QStringLiteral("ZOK Keycards Loot-Kit Editor - %1[*]")
                       .arg(QDir::toNativeSeparators(fullPath(paths::ConfigRoot))));
    setWindowIcon(QIcon(QStringLiteral(":/icons/window_icon.png")));
    setFixedSize(kContentSize);
    buildFrame();
    buildInfoPages();
    m_names = new NameChecks(*this, m_guard);
    orderTabStops();
    followModified();
    addShortcuts();
    buildStatusLine();
    // A wheel turned over a combo on the way down the page must not change
    // a kit: combos take the wheel only with keyboard focus.
    for (QComboBox *combo : findChildren<QComboBox *>()) {
        combo->setFocusPolicy(Qt::StrongFocus);
        combo->installEventFilter(this);
    }
    // Undo and redo are the tab's in every box too (watched below), and a
    // list the keyboard enters with nothing selected selects a row.
    for (QLineEdit *edit : findChildren<QLineEdit *>())
        edit->installEventFilter(this);
    for (QAbstractSpinBox *box : findChildren<QAbstractSpinBox *>())
        box->installEventFilter(this);
    for (QAbstractItemView *view : findChildren<QAbstractItemView *>())
        view->installEventFilter(this);
}

bool TForm2::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride
        && (qobject_cast<QLineEdit *>(watched) || qobject_cast<QAbstractSpinBox *>(watched))) {
        // Left unaccepted, the keys go to the window's undo and redo: a
        // box's own typing is a step of the tab's history already.
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)
            || key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y))
            return true;
    }
    if (event->type() == QEvent::FocusIn) {
        auto *view = qobject_cast<QAbstractItemView *>(watched);
        const auto *focus = static_cast<QFocusEvent *>(event);
        // Qt makes the first row current but leaves it unselected, where
        // Enter then finds nothing and Down cannot move: select it.
        if (view && focus->reason() != Qt::MouseFocusReason && view->model() && view->selectionModel()
            && !view->selectionModel()->hasSelection()) {
            QModelIndex row = view->currentIndex();
            if (!row.isValid())
                row = view->model()->index(0, 0, view->rootIndex());
            if (row.isValid())
                view->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
        }
    }
    if (event->type() == QEvent::Wheel) {
        auto *combo = qobject_cast<QComboBox *>(watched);
        if (combo && !combo->hasFocus()) {
            event->ignore();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

template <class Tab>
Tab &TForm2::listTab() const
{
    for (const FrameKitTab &tab : m_kitTabs)
        if (auto *found = qobject_cast<Tab *>(tab.page))
            return *found;
    qFatal("no such kit tab");
}

ClothingTab &TForm2::clothingTab() const { return listTab<ClothingTab>(); }
WeaponTab &TForm2::weaponTab() const { return listTab<WeaponTab>(); }
GeneralTab &TForm2::generalTab() const { return listTab<GeneralTab>(); }

int TForm2::currentKitTab() const
{
    return m_frame.Z->currentIndex() == 1 ? m_frame.TabControl1->currentIndex() : -1;
}

QListWidget *TForm2::kitList(int tab) const
{
    static const char *const names[] = {"ClothingKitList", "WeaponKitList", "GeneralKitList",
                                         "SmolWeaponKitList"};
    if (tab < 0 || tab >= m_kitTabs.size())
        return nullptr;
    return m_kitTabs[tab].page->findChild<QListWidget *>(QLatin1String(names[tab]));
}

void TForm2::showKitTab(int tab)
{
    const QWidget *focused = QApplication::focusWidget();
    QWidget *shownPage = m_frame.Z->currentIndex() == 1 ? m_frame.TabControl1->currentWidget()
                                                       : m_frame.Z->currentWidget();
    const bool focusHidden = !focused || shownPage->isAncestorOf(focused);
    m_frame.Z->setCurrentIndex(1);
    m_frame.TabControl1->setCurrentIndex(tab);
    if (focusHidden && shownPage != m_frame.TabControl1->currentWidget())
        if (QListWidget *list = kitList(tab))
            list->setFocus(Qt::ShortcutFocusReason);
}

void TForm2::buildStatusLine()
{
    // In the free strip beside the window's tabs, clear of every control.
    auto *line = new QLabel(m_frame.FormContent);
    line->setObjectName(QStringLiteral("StatusLine"));
    line->setGeometry(136, 3, 929, 20);
    line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    line->setPalette(palette);
    QFont font(QStringLiteral("Roboto"));
    font.setPixelSize(13);
    line->setFont(font);
    line->setAccessibleDescription(QStringLiteral("Status line: what the last action did"));
    line->raise();
    m_frame.StatusLine = line;
    m_statusTimer.setSingleShot(true);
    connect(&m_statusTimer, &QTimer::timeout, line, &QLabel::clear);
    connect(m_panel, &CataloguePanel::statusMessage, this, &TForm2::showStatus);
    for (const FrameKitTab &tab : m_kitTabs) {
        Document *doc = tab.document;
        connect(doc, &Document::written, this, [this, doc](bool previousKept) {
            // Once the flow that wrote is done: the count is then what the
            // file holds.
            QTimer::singleShot(0, this, [this, doc, previousKept] {
                const int kits = doc->recordCount();
                const QString kept = previousKept ? QStringLiteral("previous version kept")
                                                  : QStringLiteral("new file");
                const QString held = kits == 1 ? QStringLiteral("1 kit; ")
                    : kits >= 0                ? QStringLiteral("%L1 kits; ").arg(kits)
                                               : QString();
                showStatus(QStringLiteral("Saved %1 (%2%3)").arg(doc->fileName(), held, kept));
            });
        });
    }
}

void TForm2::showStatus(const QString &text)
{
    m_frame.StatusLine->setText(text);
    m_desktop.announce(m_frame.StatusLine, text);
    m_statusTimer.start(StatusShownMs);
}

void TForm2::followModified()
{
    for (int tab = 0; tab < m_kitTabs.size(); ++tab) {
        connect(m_kitTabs[tab].document, &Document::modifiedChanged, this, [this, tab](bool modified) {
            m_frame.TabControl1->setTabText(
                tab, m_kitTabs[tab].title + (modified ? QStringLiteral(" *") : QString()));
            bool any = false;
            for (const FrameKitTab &t : m_kitTabs)
                any = any || t.document->isModified();
            setWindowModified(any);
        });
    }
}

void TForm2::addShortcuts()
{
    const auto onKitTab = [this](const std::function<void(int)> &action) {
        return [this, action] {
            const int tab = currentKitTab();
            if (tab >= 0)
                m_guard.run([&] { action(tab); });
        };
    };
    auto *undo = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Z")), this);
    connect(undo, &QShortcut::activated, this,
            onKitTab([this](int tab) { m_kitTabs[tab].document->undoStack().undo(); }));
    auto *redo = new QShortcut(this);
    redo->setKeys({QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))});
    connect(redo, &QShortcut::activated, this,
            onKitTab([this](int tab) { m_kitTabs[tab].document->undoStack().redo(); }));
    auto *save = new QShortcut(QKeySequence(QStringLiteral("Ctrl+S")), this);
    connect(save, &QShortcut::activated, this,
            onKitTab([this](int tab) { m_kitTabs[tab].save->click(); }));

    // From anywhere in the window: the catalogue's filter box and list, the
    // shown tab's kit list, and each kit tab.
    const auto shortcut = [this](const char *keys, const std::function<void()> &action) {
        auto *s = new QShortcut(QKeySequence(QLatin1String(keys)), this);
        connect(s, &QShortcut::activated, this, [this, action] { m_guard.run(action); });
    };
    const auto focusOnKitEditor = [this](QWidget *w) {
        showKitTab(m_frame.TabControl1->currentIndex());
        w->setFocus(Qt::ShortcutFocusReason);
    };
    shortcut("Ctrl+F", [this, focusOnKitEditor] {
        focusOnKitEditor(m_panel->controls().SearchBox2);
        m_panel->controls().SearchBox2->selectAll();
    });
    shortcut("Ctrl+L", [this, focusOnKitEditor] { focusOnKitEditor(m_panel->controls().ItemList); });
    shortcut("Ctrl+K", [this, focusOnKitEditor] {
        if (QListWidget *list = kitList(m_frame.TabControl1->currentIndex()))
            focusOnKitEditor(list);
    });
    static const char *const tabKeys[] = {"Ctrl+1", "Ctrl+2", "Ctrl+3", "Ctrl+4"};
    for (int tab = 0; tab < qMin(int(m_kitTabs.size()), 4); ++tab)
        shortcut(tabKeys[tab], [this, tab] { showKitTab(tab); });
    const auto step = [this](int by) {
        const int count = m_frame.TabControl1->count();
        const int now = m_frame.TabControl1->currentIndex();
        // From the Info page the first press shows the kit tab as it was.
        showKitTab(m_frame.Z->currentIndex() == 1 ? (now + by + count) % count : now);
    };
    shortcut("Ctrl+PgDown", [step] { step(1); });
    shortcut("Ctrl+PgUp", [step] { step(-1); });
}

bool TForm2::keepOrDropAllEdits()
{
    QStringList files;
    for (const FrameKitTab &tab : m_kitTabs)
        if (tab.document->isModified())
            files << tab.document->fileName();
    if (files.isEmpty())
        return true;
    Question q;
    q.title = QStringLiteral("Unsaved edits");
    q.text = QStringLiteral("These files hold edits not yet saved:\n\n") + files.join(QLatin1Char('\n'))
        + QStringLiteral("\n\nSave All writes each as its tab's Save would, Discard drops the "
                         "edits, Cancel keeps the window open.");
    q.buttons = {QStringLiteral("Save &All"), QStringLiteral("&Discard"), QStringLiteral("Cancel")};
    q.defaultButton = 2;
    q.escapeButton = 2;
    switch (m_desktop.ask(this, q)) {
    case 0:
        break;
    case 1:
        return true;
    default:
        return false;
    }
    // Every write through the gate; an answer that would drop edits keeps
    // the window open instead, and says why.
    KeepEditsAsker asker(m_guard);
    bool saved = true;
    m_guard.run([&] {
        for (const FrameKitTab &tab : m_kitTabs)
            saved = saved && (!tab.document->isModified() || tab.saveHeldEdits(asker));
    });
    if (!asker.keptEdits().isEmpty())
        m_desktop.showMessage(this, QStringLiteral("The window stays open.\n\n")
                                        + asker.keptEdits().join(QLatin1Char('\n')));
    for (const FrameKitTab &tab : m_kitTabs)
        saved = saved && !tab.document->isModified();
    return saved;
}

void TForm2::closeEvent(QCloseEvent *event)
{
    if (keepOrDropAllEdits()) {
        event->accept();
        emit closeAccepted();
    } else {
        event->ignore();
    }
}

TForm2::~TForm2()
{
    // The name marks follow the documents and widgets torn down below.
    delete m_names;
    // What the recovery keeps outlives the window: the documents dropping
    // their edits while they are torn down must not remove it.
    delete findChild<EditRecovery *>(QString(), Qt::FindDirectChildrenOnly);
    // The documents go on emitting while the widgets below are torn down,
    // after this part of the window is gone: their signals must not reach it.
    for (const FrameKitTab &tab : m_kitTabs)
        disconnect(tab.document, nullptr, this, nullptr);
}

void TForm2::buildFrame()
{
    m_frame.FormScroll = new QScrollArea(this);
    m_frame.FormScroll->setObjectName(QStringLiteral("FormScroll"));
    m_frame.FormScroll->setFrameShape(QFrame::NoFrame);
    m_frame.FormScroll->setFocusPolicy(Qt::NoFocus);
    m_frame.FormScroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame.FormScroll);
    QWidget *content = new QWidget;
    content->setObjectName(QStringLiteral("FormContent"));
    content->setFixedSize(kContentSize);
    m_frame.FormContent = content;

    m_frame.Rectangle10 = makeRectangle(content, QStringLiteral("Rectangle10"), kFrameRed,
                                        QRect(0, 0, 1073, 862), false);
    m_frame.Z = makeTabControl(content, QStringLiteral("Z"), QRect(0, 0, 1073, 862));

    m_frame.TabItem2 = addTabPage(m_frame.Z, QStringLiteral("TabItem2"), QStringLiteral("Info"));
    makeRectangle(m_frame.TabItem2, QStringLiteral("Rectangle1"), kPageGreen,
                  QRect(0, 0, 1073, 836), true);
    m_frame.TabControl2 =
        makeTabControl(m_frame.TabItem2, QStringLiteral("TabControl2"), QRect(8, 6, 1057, 819));
    m_frame.TabItem3 =
        addTabPage(m_frame.TabControl2, QStringLiteral("TabItem3"), QStringLiteral("HowTo"));
    m_frame.TabItem7 =
        addTabPage(m_frame.TabControl2, QStringLiteral("TabItem7"), QStringLiteral("Credits"));

    m_frame.TabItem1 =
        addTabPage(m_frame.Z, QStringLiteral("TabItem1"), QStringLiteral("Kit Editor"));
    makeRectangle(m_frame.TabItem1, QStringLiteral("Rectangle11"), kPageGreen,
                  QRect(0, 0, 1073, 836), true);
    m_frame.TabControl1 =
        makeTabControl(m_frame.TabItem1, QStringLiteral("TabControl1"), QRect(8, 6, 1057, 819));
    // Polished while still empty: Qt polishes a widget's children with it,
    // and the kit tabs not shown first are then polished when first shown.
    m_frame.TabItem1->ensurePolished();
    m_panel = new CataloguePanel(m_frame.TabItem1, m_guard, *this);

    buildKitTabs();
    // The first page a stack gets is shown, and polished, at once: the tab
    // shown first goes in first, the others into their places around it.
    // Each page is a child of the stack in strip order all the same.
    auto *stack = m_frame.TabControl1->findChild<QStackedWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (const FrameKitTab &tab : m_kitTabs)
        tab.page->setParent(stack);
    m_frame.TabControl1->addTab(m_kitTabs[kFirstKitTab].page, m_kitTabs[kFirstKitTab].title);
    for (int i = 0; i < m_kitTabs.size(); ++i)
        if (i != kFirstKitTab)
            m_frame.TabControl1->insertTab(i, m_kitTabs[i].page, m_kitTabs[i].title);
    const auto page = [this](const char *name) { return m_frame.TabControl1->findChild<QWidget *>(QLatin1String(name)); };
    m_frame.TabItem4 = page("TabItem4");
    m_frame.TabItem5 = page("TabItem5");
    m_frame.TabItem6 = page("TabItem6");
    m_frame.TabItem8 = page("TabItem8");
    makeRectangle(m_frame.TabItem3, QStringLiteral("Rectangle2"), Qt::black,
                  QRect(0, 0, 1057, 793), false);

    m_frame.Z->setCurrentIndex(1);
    m_frame.TabControl2->setCurrentIndex(0);
    m_frame.TabControl1->setCurrentIndex(kFirstKitTab);
    connect(m_frame.TabControl1, &QTabWidget::currentChanged, this,
            [this](int index) { runShowSteps(m_frame.TabControl1->widget(index)); });
    // Set last: the scroll area lays out what it is given.
    m_frame.FormScroll->setWidget(content);
}

void TForm2::buildKitTabs()
{
    // The tabs not shown first are finished when first shown.
    for (const ListKitKind &kind : listKitKinds()) {
        ShowDeferral deferral;
        KitTab *tab = kind.makeTab(m_guard, *m_panel);
        if (m_kitTabs.size() != kFirstKitTab)
            deferral.keepFor(tab);
        const KitPage &page = tab->page();
        m_kitTabs << FrameKitTab{tab,
                                 page.tabText,
                                 &tab->document(),
                                 tab->controls().save,
                                 page.noKitWarning,
                                 [tab] { return tab->hasSelectedKit(); },
                                 [tab](WriteAsker &asker) { return tab->saveHeldEdits(asker); },
                                 tab->document().path(),
                                 &tab->document(),
                                 [tab] { tab->loadKits(); },
                                 page.startupRank};
    }
    ShowDeferral deferral;
    m_smol = new SmolTab(m_guard, *m_panel);
    if (m_kitTabs.size() != kFirstKitTab)
        deferral.keepFor(m_smol);
    SmolTab *smol = m_smol;
    m_kitTabs << FrameKitTab{smol,
                             QStringLiteral("Smol Crate Kits"),
                             &smol->document(),
                             smol->controls().Button2,
                             SmolTab::NoKitWarning,
                             [smol] { return smol->hasSelectedKit(); },
                             [smol](WriteAsker &asker) { return smol->saveHeldEdits(asker); },
                             paths::ActivationFile,
                             &smol->activation(),
                             [smol] { smol->loadActivation(); },
                             0};
}

void TForm2::orderTabStops()
{
    // Each page top-left to bottom-right; the kit panel before the
    // catalogue beside it. Stops on hidden pages are passed over.
    QList<QWidget *> stops{m_frame.Z->tabBar()};
    stops << tabStopsByPlace(m_frame.TabItem2);
    stops << m_frame.TabControl1->tabBar() << m_names->problemsButton();
    for (const FrameKitTab &tab : m_kitTabs)
        stops << tabStopsByPlace(tab.page);
    const CatalogueControls &cat = m_panel->controls();
    stops << cat.Button19 << cat.Edit1 << cat.LoadFile << cat.AddTypes << cat.EconomyForget << cat.Economy << cat.SearchBox2
          << cat.ItemList;
    chainTabOrder(stops);
    m_tabStops = stops;
}

bool TForm2::focusNextPrevChild(bool next)
{
    // Qt's own round also meets the tab controls, which hand their focus to
    // their strips: after the catalogue it would go to the kit tabs' strip
    // before the window's own. This round goes by the list alone.
    const qsizetype at = m_tabStops.indexOf(focusWidget());
    if (at < 0)
        return QWidget::focusNextPrevChild(next);
    const qsizetype count = m_tabStops.size();
    for (qsizetype step = 1; step < count; ++step) {
        QWidget *w = m_tabStops[(at + (next ? step : count - step)) % count];
        if (w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

void TForm2::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // Not on the first screen: after it is painted.
    QTimer::singleShot(100, this, &TForm2::finishHiddenPages);
    fitToScreen();
    followScreen();
    // The window manager's frame is known only once the window is up.
    QTimer::singleShot(0, this, &TForm2::fitToScreen);
}

bool TForm2::event(QEvent *event)
{
    // A window manager that frames the window after it is shown moves it
    // into its frame: fit again once the frame differs from the one fitted.
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
        if (m_shownOnce && m_desktop.frameMargins(windowHandle()) != m_fittedFrame)
            QTimer::singleShot(0, this, &TForm2::fitToScreen);
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void TForm2::followScreen()
{
    QWindow *handle = windowHandle();
    if (!handle)
        return;
    const auto watch = [this](QScreen *shown) {
        if (shown)
            connect(shown, &QScreen::availableGeometryChanged, this, &TForm2::fitToScreen,
                    Qt::UniqueConnection);
    };
    watch(handle->screen());
    connect(handle, &QWindow::screenChanged, this, [this, watch](QScreen *shown) {
        watch(shown);
        fitToScreen();
    });
}

void TForm2::fitToScreen()
{
    const QScreen *shown = screen();
    if (!shown)
        return;
    const QRect area = shown->availableGeometry();
    const QMargins frame = m_desktop.frameMargins(windowHandle());
    m_fittedFrame = frame;
    if (isMaximized() || isFullScreen())
        return;
    const QSize room = area.size().shrunkBy(frame);
    const QSize content = m_frame.FormContent->size();
    QSize target = content;
    if (room.width() >= content.width() && room.height() >= content.height()) {
        setFixedSize(content);
    } else {
        // Room for a scroll bar beside or below the content, so that one bar
        // does not bring the other.
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_frame.FormScroll);
        bool down = content.height() > room.height();
        const bool across = content.width() + (down ? bar : 0) > room.width();
        down = down || content.height() + bar > room.height();
        // No larger than the screen either: a bar that went away there would
        // leave a strip beside the content.
        const QSize largest =
            QSize(content.width() + (down ? bar : 0), content.height() + (across ? bar : 0)).boundedTo(room);
        const bool wasFixed = minimumSize() == maximumSize();
        setMinimumSize(kSmallestWindow.boundedTo(room));
        setMaximumSize(largest);
        // A size the user chose stays where it fits.
        target = wasFixed ? largest : size().boundedTo(largest);
        resize(target);
    }
    // The frame, title bar included, on the screen.
    const QRect outer = QRect(geometry().topLeft(), target).marginsAdded(frame);
    const QPoint inside(qBound(area.left(), outer.left(), area.right() + 1 - outer.width()),
                        qBound(area.top(), outer.top(), area.bottom() + 1 - outer.height()));
    // By the distance the frame has to go: platforms differ in what pos()
    // holds for a window (the frame's corner or the content's).
    if (inside != outer.topLeft())
        move(pos() + (inside - outer.topLeft()));
}

void TForm2::finishHiddenPages()
{
    finishInfoPages();
    for (const FrameKitTab &tab : std::as_const(m_kitTabs))
        runShowSteps(tab.page);
}

CatalogueModel &TForm2::catalogue() const
{
    return m_panel->catalogue();
}

QString TForm2::missingKitWarning() const
{
    const int shown = m_frame.TabControl1->currentIndex();
    if (shown < 0 || shown >= m_kitTabs.size())
        return QString();
    const FrameKitTab &tab = m_kitTabs[shown];
    return tab.hasSelectedKit() ? QString() : tab.noKitWarning;
}

QList<const FrameKitTab *> TForm2::inStartupOrder() const
{
    QList<const FrameKitTab *> tabs;
    for (const FrameKitTab &tab : m_kitTabs)
        tabs << &tab;
    std::stable_sort(tabs.begin(), tabs.end(), [](const FrameKitTab *a, const FrameKitTab *b) {
        return a->startupRank < b->startupRank;
    });
    return tabs;
}

void TForm2::FormCreate()
{
    for (const FrameKitTab *tab : inStartupOrder())
        readingFile(tab->file, tab->load);
}

QString TForm2::protectedFilesReport() const
{
    QStringList lines;
    for (const FrameKitTab *tab : inStartupOrder())
        if (tab->startupDocument->isProtected())
            lines << protectionText(*tab->startupDocument);
    if (lines.isEmpty())
        return QString();
    return QStringLiteral("These config files are not in the layout the editor writes. Add, Save "
                          "and Remove on their tabs ask before writing them.\n\n")
        + lines.join(QStringLiteral("\n"));
}

std::unique_ptr<TForm2> createMainWindow(Desktop &desktop, const QString &missionDir)
{
    auto window = std::make_unique<TForm2>(desktop);
    try {
        window->FormCreate();
    } catch (const Error &e) {
        QString text = e.text();
        if (!QFileInfo(fullPath(paths::ConfigRoot)).isDir())
            text += QStringLiteral("\n\n") + missingConfigRootHint();
        desktop.showStartupError(text);
        return nullptr;
    } catch (const std::exception &e) {
        desktop.showStartupError(QString::fromUtf8(e.what()));
        return nullptr;
    }
    if (missionDir.isEmpty())
        window->cataloguePanel().openRememberedEconomy();
    else
        window->cataloguePanel().readEconomy(missionDir, true);
    // Once the window is up: protected files do not stop the editor, and
    // edits a kill interrupted are offered back (one box after the other).
    const QString report = window->protectedFilesReport();
    auto *recovery = new EditRecovery(*window, desktop);
    QTimer::singleShot(0, recovery, [&desktop, w = window.get(), report, recovery] {
        if (!report.isEmpty())
            desktop.showMessage(w, report);
        recovery->offerRecovered();
    });
    return window;
}

} // namespace zok
