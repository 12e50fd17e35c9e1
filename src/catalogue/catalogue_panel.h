#pragma once

#include "catalogue/catalogue_model.h"
#include "config/textlines.h"
#include "economy/mission_reader.h"
#include "widgets/catalogue_access.h"

#include <QFuture>
#include <QMutex>
#include <QPromise>
#include <QObject>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QPushButton;
class QToolButton;
class QWidget;
template <class T> class QFutureWatcher;

namespace zok {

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
    // The server's economy as the catalogue's source.
    QPushButton *Economy = nullptr;
    QToolButton *EconomyForget = nullptr;
    QLabel *EconomyLabel = nullptr;
};

struct CatalogueState {
    // The listing file is written in the encoding of the file that
    // "LoadFile" read last; never loaded means the ANSI code page.
    TextEncoding encoding = TextEncoding::None;
    // An import or load runs on a worker; while it runs no second import or
    // load starts.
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

    // The mission folder of the server's economy as the catalogue: asked
    // for with "Economy…", read on a worker, remembered for this config
    // root and kept in the cache.
    void EconomyClick();
    void EconomyForgetClick();
    // Reads a mission folder in the background; a read already running is
    // cancelled, an import or load running is let finish first. remember:
    // on success it becomes this config root's mission folder.
    void readEconomy(const QString &missionDir, bool remember = true);
    // At start: the remembered mission folder's cached catalogue, loaded on
    // the worker and shown when ready, then read again in the background
    // when a source changed.
    void openRememberedEconomy();
    const MissionCatalogue &mission() const { return m_mission; }
    bool economyRunning() const { return m_job == Job::Economy || !m_pendingEconomy.isEmpty(); }
    // True while any read runs or waits.
    bool busy() const { return m_job != Job::None || !m_pendingEconomy.isEmpty(); }
    // The absolute path of the config root the economy is remembered for.
    QString configRoot() const;

    // What a slot fill says when the catalogue has no entry selected.
    static const QString NoEntryStatus;

signals:
    // A background read or import finished and the catalogue shows its end.
    void catalogueReady();
    // What the last action did, for the window's status line.
    void statusMessage(const QString &text);

public:
    ~CataloguePanel() override;

private:
    enum class Job { None, Import, Load, Economy };
    void buildCataloguePanel(QWidget *page);
    void wireCataloguePanel();
    // One worker at a time: work runs on the thread pool; done runs here
    // when it ends, guarded, unless the job was cancelled.
    void startJob(Job job, std::function<void(QPromise<void> &)> work, std::function<void()> done);
    void jobEnded();
    // fromCache: the cached catalogue first, the sources only where needed.
    void startEconomy(const QString &missionDir, bool remember,
                      std::shared_ptr<const MissionCatalogue> previous, bool fromCache = false);
    void startCachedEconomy(const QString &missionDir);
    // The read that starts once the job ending now is done.
    void queueEconomy(const QString &missionDir, bool remember,
                      std::shared_ptr<const MissionCatalogue> previous);
    void showMission();
    void setIdle();
    // spawnabletypes.txt, the whole catalogue: the one place it is written.
    void writeAttachmentListing();
    // The catalogue's old entries are freed on a worker: a million lines
    // take longer than a frame to free.
    void dispose(CatalogueModel::Prepared &&old);

    const Guard &m_guard;
    Desktop &m_desktop;
    QWidget *m_window;
    const KitSelectionProbe &m_kitTabs;
    CatalogueModel *m_catalogue = nullptr;
    CatalogueControls m_cat;
    CatalogueState m_catState;
    QFutureWatcher<void> *m_watcher = nullptr;
    Job m_job = Job::None;
    std::function<void()> m_done;
    QString m_pendingEconomy;  // a mission folder to read once the worker is free
    bool m_pendingRemember = false;
    std::shared_ptr<const MissionCatalogue> m_pendingPrevious;
    bool m_pendingFromCache = false;
    MissionCatalogue m_mission;  // the catalogue's economy; empty missionDir: none
    // Taken by a read to remember its folder and by every cancel of a read.
    std::shared_ptr<QMutex> m_memoryLock = std::make_shared<QMutex>();
};

} // namespace zok
