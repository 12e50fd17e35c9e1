#include "catalogue/catalogue_model.h"
#include "catalogue/catalogue_panel.h"
#include "config/background_pool.h"
#include "config/errors.h"
#include "config/paths.h"
#include "config/textlines.h"
#include "economy/mission_cache.h"
#include "widgets/desktop.h"
#include "widgets/guard.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFutureWatcher>
#include <QLabel>
#include <QLocale>
#include <QMutexLocker>
#include <QProgressBar>
#include <QScopeGuard>
#include <QPushButton>
#include <QToolButton>
#include <QtConcurrent/QtConcurrentRun>

namespace zok {

CataloguePanel::~CataloguePanel()
{
    // A read still running must not outlive the panel it reports to: it is
    // told to stop, and it stops at its next look at the flag.
    if (m_watcher) {
        m_watcher->disconnect(this);
        {
            const QMutexLocker lock(m_memoryLock.get());
            m_watcher->cancel();
        }
        m_watcher->waitForFinished();
    }
}

QString CataloguePanel::configRoot() const
{
    return configRootKey(fullPath(paths::ConfigRoot));
}

void CataloguePanel::startJob(Job job, std::function<void(QPromise<void> &)> work,
                              std::function<void()> done)
{
    if (!m_watcher) {
        m_watcher = new QFutureWatcher<void>(this);
        connect(m_watcher, &QFutureWatcher<void>::progressRangeChanged, m_cat.ProgressBar1,
                &QProgressBar::setRange);
        connect(m_watcher, &QFutureWatcher<void>::progressValueChanged, m_cat.ProgressBar1,
                &QProgressBar::setValue);
        connect(m_watcher, &QFutureWatcher<void>::finished, this, &CataloguePanel::jobEnded);
    }
    m_job = job;
    m_done = std::move(done);
    if (job != Job::Economy)
        m_catState.importRunning = true;
    m_cat.AddTypes->setEnabled(false);
    m_cat.LoadFile->setEnabled(false);
    m_cat.ProgressBar1->setRange(0, 1);
    m_cat.ProgressBar1->setValue(0);
    m_cat.ProgressBar1->show();
    m_watcher->setFuture(QtConcurrent::run(backgroundPool(), std::move(work)));
}

void CataloguePanel::jobEnded()
{
    const bool cancelled = m_watcher->future().isCanceled();
    std::function<void()> done = std::move(m_done);
    m_done = nullptr;
    m_job = Job::None;
    m_catState.importRunning = false;
    // However it ended, what it found is shown and the panel is idle
    // again before an error goes to the error box.
    const auto finish = [this] {
        if (!m_pendingEconomy.isEmpty()) {
            const QString next = std::exchange(m_pendingEconomy, QString());
            startEconomy(next, m_pendingRemember, std::exchange(m_pendingPrevious, nullptr),
                         std::exchange(m_pendingFromCache, false));
            return;
        }
        setIdle();
        emit catalogueReady();
    };
    if (cancelled || !done) {
        finish();
        return;
    }
    m_guard.run([&] {
        const auto idleAgain = qScopeGuard(finish);
        done();
    });
}

void CataloguePanel::setIdle()
{
    m_cat.ProgressBar1->hide();
    m_cat.AddTypes->setEnabled(true);
    m_cat.LoadFile->setEnabled(true);
}

void CataloguePanel::dispose(CatalogueModel::Prepared &&old)
{
    if (old.rows.size() < 65536)
        return;  // freed here at once, quicker than a hand-over
    (void)QtConcurrent::run(backgroundPool(),
                            [old = std::move(old)]() mutable { old = CatalogueModel::Prepared(); });
}

void CataloguePanel::EconomyClick()
{
    const QString start = m_mission.missionDir.isEmpty() ? rememberedMission(configRoot())
                                                         : m_mission.missionDir;
    const QString chosen = m_desktop.chooseDirectory(
        QStringLiteral("Choose the mission folder that holds cfgeconomycore.xml"),
        QDir::toNativeSeparators(start.isEmpty() ? QDir::currentPath() : start));
    if (!chosen.isEmpty())
        readEconomy(chosen, true);
}

void CataloguePanel::EconomyForgetClick()
{
    {
        // A read that has not yet remembered its folder never will.
        const QMutexLocker lock(m_memoryLock.get());
        if (m_job == Job::Economy)
            m_watcher->cancel();
        forgetMission(configRoot());
    }
    m_pendingEconomy.clear();
    m_pendingPrevious = nullptr;
    m_pendingFromCache = false;
    // The catalogue keeps its entries; it just no longer stands for a server.
    m_mission = MissionCatalogue();
    showMission();
}

void CataloguePanel::readEconomy(const QString &missionDir, bool remember)
{
    startEconomy(missionDir, remember, nullptr);
}

void CataloguePanel::startEconomy(const QString &missionDir, bool remember,
                                  std::shared_ptr<const MissionCatalogue> previous, bool fromCache)
{
    if (m_job != Job::None) {
        // One worker at a time: a read of another folder makes the running
        // read pointless, an import or load is let finish.
        if (m_job == Job::Economy) {
            const QMutexLocker lock(m_memoryLock.get());
            m_watcher->cancel();
        }
        m_pendingEconomy = missionDir;
        m_pendingRemember = remember;
        m_pendingPrevious = std::move(previous);
        m_pendingFromCache = fromCache;
        return;
    }
    if (fromCache) {
        startCachedEconomy(missionDir);
        return;
    }
    struct Outcome {
        MissionCatalogue catalogue;
        CatalogueModel::Prepared prepared;
        QString cacheError;
    };
    auto outcome = std::make_shared<Outcome>();
    const QString cacheFile = missionCacheFile(configRoot());
    const QString rootKey = configRoot();
    startJob(
        Job::Economy,
        [outcome, missionDir, previous, cacheFile, remember, rootKey,
         memoryLock = m_memoryLock](QPromise<void> &promise) {
            outcome->catalogue = readMission(
                missionDir,
                [&promise](int done, int total) {
                    promise.setProgressRange(0, qMax(1, total));
                    promise.setProgressValue(done);
                },
                [&promise] { return promise.isCanceled(); }, previous.get());
            if (outcome->catalogue.cancelled || !outcome->catalogue.error.isEmpty())
                return;
            // The next start shows it from here without reading a source.
            saveMissionCache(outcome->catalogue, cacheFile, &outcome->cacheError);
            outcome->prepared = CatalogueModel::prepare(outcome->catalogue.rows);
            if (remember) {
                // Here, not on the window's thread: a settings write syncs
                // to disk. Under the lock a cancel is either before (and
                // nothing is written) or after (and undoes it).
                const QMutexLocker lock(memoryLock.get());
                if (!promise.isCanceled())
                    rememberMission(rootKey, outcome->catalogue.missionDir);
            }
        },
        [this, outcome, remember, rootKey] {
            if (!outcome->catalogue.error.isEmpty())
                throw Error(outcome->catalogue.error);
            if (outcome->catalogue.cancelled)
                return;
            dispose(m_catalogue->adopt(std::move(outcome->prepared)));
            m_mission = std::move(outcome->catalogue);
            // Written on the worker already; only a read here.
            if (remember)
                rememberMission(rootKey, m_mission.missionDir);
            showMission();
            // What could not be read is said at once when the user asked.
            if (remember && (!m_mission.skipped.isEmpty() || !m_mission.faults.isEmpty()
                             || !m_mission.coreFault.isEmpty()))
                m_desktop.showMessage(m_window, m_mission.summary);
        });
}

void CataloguePanel::openRememberedEconomy()
{
    const QString dir = rememberedMission(configRoot());
    if (!dir.isEmpty())
        startEconomy(dir, false, nullptr, true);
}

void CataloguePanel::startCachedEconomy(const QString &missionDir)
{
    // The cache of a large economy takes longer than a frame to load and
    // prepare: it is read on the worker like the sources, and the window
    // shows meanwhile.
    struct Outcome {
        std::optional<MissionCatalogue> cached;
        bool unchanged = false;
        CatalogueModel::Prepared prepared;
    };
    auto outcome = std::make_shared<Outcome>();
    const QString cacheFile = missionCacheFile(configRoot());
    startJob(
        Job::Economy,
        [outcome, missionDir, cacheFile](QPromise<void> &promise) {
            outcome->cached = loadMissionCache(cacheFile, missionDir);
            if (!outcome->cached || promise.isCanceled())
                return;
            outcome->unchanged = missionUnchanged(*outcome->cached);
            outcome->prepared = CatalogueModel::prepare(outcome->cached->rows);
        },
        [this, outcome, missionDir] {
            if (!outcome->cached) {
                // No cache to show: the sources are read.
                queueEconomy(missionDir, false, nullptr);
                return;
            }
            // Shown now; read again behind it only where a source moved.
            dispose(m_catalogue->adopt(std::move(outcome->prepared)));
            m_mission = *outcome->cached;
            showMission();
            if (!outcome->unchanged)
                queueEconomy(missionDir, false,
                             std::make_shared<const MissionCatalogue>(std::move(*outcome->cached)));
        });
}

void CataloguePanel::queueEconomy(const QString &missionDir, bool remember,
                                  std::shared_ptr<const MissionCatalogue> previous)
{
    m_pendingEconomy = missionDir;
    m_pendingRemember = remember;
    m_pendingPrevious = std::move(previous);
    m_pendingFromCache = false;
}

void CataloguePanel::showMission()
{
    const bool has = !m_mission.missionDir.isEmpty();
    m_cat.EconomyForget->setVisible(has || !rememberedMission(configRoot()).isEmpty());
    if (!has) {
        m_cat.EconomyLabel->clear();
        m_cat.EconomyLabel->setToolTip(QString());
        m_cat.Label524->setToolTip(QString());
        return;
    }
    const QLocale locale;
    const QString counts = QStringLiteral(": %1 names, %2 files")
                               .arg(locale.toString(m_mission.names.size()),
                                    locale.toString(m_mission.filesRead.size()));
    // The counts always show; a long folder name gives way in its middle.
    const QFontMetrics metrics(m_cat.EconomyLabel->font());
    const QString folder = metrics.elidedText(QFileInfo(m_mission.missionDir).fileName(), Qt::ElideMiddle,
                                              m_cat.EconomyLabel->width() - metrics.horizontalAdvance(counts));
    m_cat.EconomyLabel->setText(folder + counts);
    const QString tip = QStringLiteral("Economy of \"%1\", read %2.\n%3")
                            .arg(QDir::toNativeSeparators(m_mission.missionDir),
                                 locale.toString(m_mission.readAt.toLocalTime(), QLocale::ShortFormat),
                                 m_mission.summary);
    m_cat.EconomyLabel->setToolTip(tip);
    m_cat.Label524->setToolTip(tip);
}

} // namespace zok
