#include "app/hubcallbacks.h"

#include "app/appcallbacks.h"
#include "base/decodepool.h"
#include "capture/input/automationarmer.h"
#include "config/configmanager.h"
#include "desktop/hiddendesktopservice.h"
#include "history/bytesize.h"
#include "history/storageservice.h"
#include "hub/settingspagewiring.h"
#include "mcp/setup/mcppanel.h"
#include "mcp/setup/mcpsetup.h"
#include "pins/pinmanager.h"
#include "settings/settingspanel.h"
#include "workflow/workflowpanel.h"
#include "workflow/workflowstore.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHash>
#include <QImageReader>
#include <QPixmapCache>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace vorpix::app {

namespace {

constexpr QSize kCoverSize(296, 222);

// Any thread.
QImage coverImage(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid())
        reader.setScaledSize(size.scaled(kCoverSize, Qt::KeepAspectRatioByExpanding));
    return reader.read();
}

QString coverCacheKey(const QString &source)
{
    return QStringLiteral("hubcover_") + source;
}

// The file a recent card's picture comes from: the internal copy for videos and
// files that are gone.
QString coverSourceFor(const ShotRecord &shot)
{
    return isVideoFile(shot.path) || !QFileInfo::exists(shot.path) ? StorageService::internalCopyPath(shot.filename)
                                                                    : shot.path;
}

ControlCenter::RecentItem recentItemWithoutPicture(const ShotRecord &shot, const QDateTime &now)
{
    ControlCenter::RecentItem item;
    item.path = shot.path;
    item.title = shot.displayName();
    item.timeText = recentAgeText(shot.createdAt.secsTo(now));
    const QFileInfo file(shot.path);
    if (shot.category == QLatin1String("ai") || shot.filename.startsWith(QLatin1String("Vorpix_AI_"))) {
        item.tagText = QStringLiteral("AI");
        item.tag = ControlCenter::TagKind::Ai;
    } else if (shot.category == QLatin1String("recording")) {
        item.tagText = file.suffix().isEmpty() ? QObject::tr("录屏") : file.suffix().toUpper();
        item.tag = ControlCenter::TagKind::Recording;
    } else if (shot.pinned) {
        item.tagText = QObject::tr("已收藏");
        item.tag = ControlCenter::TagKind::Favorite;
    }
    return item;
}

// Counts the summary refreshes, so that pictures decoded for an older one are dropped.
int g_recentGeneration = 0;

} // namespace

QString recentAgeText(qint64 seconds)
{
    if (seconds <= 59)
        return QObject::tr("刚刚");
    if (seconds <= 3599)
        return QObject::tr("%n 分钟前", nullptr, int(seconds / 60));
    if (seconds <= 86399)
        return QObject::tr("%n 小时前", nullptr, int(seconds / 3600));
    return QObject::tr("%n 天前", nullptr, int(seconds / 86400));
}

ControlCenter::RecentItem recentItemFor(const ShotRecord &shot, const QDateTime &now)
{
    ControlCenter::RecentItem item = recentItemWithoutPicture(shot, now);
    const QImage image = coverImage(coverSourceFor(shot));
    if (!image.isNull())
        item.thumbnail = QPixmap::fromImage(image);
    return item;
}

namespace {

// What the start page last read of each client's file: a file is read again (on a
// worker: Claude Code's can be a hundred megabytes) only when its size or time changed.
struct SeenClientFile {
    QDateTime modified;
    qint64 size = -1;
    mcpsetup::IntegrationStatus status;
};
QHash<QString, SeenClientFile> g_seenClientFiles;
bool g_clientFilesReading = false;
bool g_clientFilesAgain = false;

// An outside client counts as calling for this long after its last call.
constexpr qint64 kCallingWithinSecs = 15 * 60;

void showMcpSummary();

// Shows the line again when the last call grows too old to count as calling.
QTimer *mcpLinkExpiry()
{
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(qApp);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, qApp, [] { showMcpSummary(); });
    }
    return timer;
}

// The start page's line of outside AI clients, from the files as last read.
void showMcpSummary()
{
    ControlCenter *hub = hubGuard;
    if (!hub)
        return;
    const QStringList mcpClients = connectedMcpClientNames();
    // A written configuration is not yet a client that talks to the program, and a
    // call long ago is no client talking now: connected means an outside call came in
    // the last kCallingWithinSecs while some client's file still points here. The
    // calls do not say which client made them, so the clients whose files name the
    // program are said to be written, never to be the ones calling.
    const QDateTime lastCall = StorageService::instance().mcpAuditStats().latestExternalAt;
    const QDateTime now = QDateTime::currentDateTime();
    const qint64 sinceCall = lastCall.isValid() ? std::max<qint64>(0, lastCall.secsTo(now)) : -1;
    const bool calling = sinceCall >= 0 && sinceCall < kCallingWithinSecs;
    const QString names = mcpClients.join(QStringLiteral(" · "));
    if (calling && !mcpClients.isEmpty()) {
        hub->setMcpSummary(ControlCenter::McpLink::Connected,
                           QObject::tr("外部 AI 客户端正在调用 Vorpix 的工具（最近一次：%1）· 已写入 %2")
                               .arg(recentAgeText(sinceCall), names));
        // The line stops saying so once no call has come for that long.
        mcpLinkExpiry()->start(int(std::min<qint64>(kCallingWithinSecs - sinceCall + 1, kCallingWithinSecs) * 1000));
        return;
    }
    mcpLinkExpiry()->stop();
    if (!mcpClients.isEmpty())
        hub->setMcpSummary(ControlCenter::McpLink::Configured,
                           sinceCall < 0 ? QObject::tr("已写入 %1 · 还没有客户端调用过（重启客户端后生效）").arg(names)
                                         : QObject::tr("已写入 %1 · 最近一次调用：%2").arg(names, recentAgeText(sinceCall)));
    else if (sinceCall >= 0)
        hub->setMcpSummary(ControlCenter::McpLink::None,
                           QObject::tr("没有哪个客户端的配置还指向 Vorpix（最近一次调用：%1）—— 点右上角「MCP 接入 →」一键写入")
                               .arg(recentAgeText(sinceCall)));
    else
        hub->setMcpSummary(ControlCenter::McpLink::None,
                           QObject::tr("还没有客户端接入 —— 点右上角「MCP 接入 →」一键写入"));
}

// Reads the clients' files that changed since they were last read, off the GUI thread,
// and shows the start page's line again when they are read.
void readChangedClientFiles()
{
    if (g_clientFilesReading) {
        g_clientFilesAgain = true;
        return;
    }
    QList<std::pair<QString, mcpsetup::ClientFormat>> changed;
    for (const mcpsetup::McpClient &client : mcpsetup::knownClients()) {
        const QFileInfo file(client.configPath);
        const auto seen = g_seenClientFiles.constFind(client.configPath);
        if (seen == g_seenClientFiles.constEnd() || !file.exists() || seen->modified != file.lastModified()
            || seen->size != file.size())
            changed.append({client.configPath, client.format});
    }
    if (changed.isEmpty())
        return;
    g_clientFilesReading = true;
    using Read = QList<std::pair<QString, SeenClientFile>>;
    auto *watcher = new QFutureWatcher<Read>(qApp);
    QObject::connect(watcher, &QFutureWatcher<Read>::finished, qApp, [watcher] {
        watcher->deleteLater();
        for (const auto &[path, seen] : watcher->result())
            g_seenClientFiles.insert(path, seen);
        g_clientFilesReading = false;
        showMcpSummary();
        if (std::exchange(g_clientFilesAgain, false))
            readChangedClientFiles();
    });
    watcher->setFuture(QtConcurrent::run([changed] {
        Read read;
        for (const auto &[path, format] : changed) {
            const QFileInfo file(path);
            SeenClientFile seen;
            seen.modified = file.lastModified();
            seen.size = file.exists() ? file.size() : -1;
            seen.status = mcpsetup::checkIntegration(path, format);
            read.append({path, seen});
        }
        return read;
    }));
}

} // namespace

void refreshHubSummaries(PinManager *pins)
{
    ControlCenter *hub = hubGuard;
    if (!hub)
        return;
    StorageService &store = StorageService::instance();
    const int count = store.totalCount();
    hub->setNavBadge(ControlCenter::Page::History, count > 0 ? QString::number(count) : QString());
    hub->setLibrarySummary(count > 0 ? QObject::tr("%n 张 · %1", nullptr, count).arg(bytesize::forDisplay(store.totalSizeBytes()))
                                     : QString());
    HistoryFilter filter;
    filter.limit = 6;
    const QDateTime now = QDateTime::currentDateTime();
    // Pictures already decoded come from the pixmap cache; the others are read on the
    // thread pool, so a history change never decodes files on the GUI thread.
    QList<ControlCenter::RecentItem> items;
    QStringList missing;
    QList<int> missingAt;
    for (const ShotRecord &shot : store.listShots(filter)) {
        ControlCenter::RecentItem item = recentItemWithoutPicture(shot, now);
        const QString source = coverSourceFor(shot);
        if (!QPixmapCache::find(coverCacheKey(source), &item.thumbnail)) {
            missing.append(source);
            missingAt.append(int(items.size()));
        }
        items.append(item);
    }
    hub->setRecentItems(items);
    const int generation = ++g_recentGeneration;
    if (!missing.isEmpty()) {
        auto *watcher = new QFutureWatcher<QList<QImage>>(hub);
        QObject::connect(watcher, &QFutureWatcher<QList<QImage>>::finished, hub,
                         [watcher, generation, items, missing, missingAt]() mutable {
                             const QList<QImage> images = watcher->result();
                             watcher->deleteLater();
                             ControlCenter *target = hubGuard;
                             if (!target || generation != g_recentGeneration)
                                 return;
                             for (int i = 0; i < images.size(); ++i) {
                                 if (images[i].isNull())
                                     continue;
                                 const QPixmap picture = QPixmap::fromImage(images[i]);
                                 QPixmapCache::insert(coverCacheKey(missing[i]), picture);
                                 items[missingAt[i]].thumbnail = picture;
                             }
                             target->setRecentItems(items);
                         });
        watcher->setFuture(QtConcurrent::run(imageDecodePool(), [missing] {
            QList<QImage> images;
            for (const QString &source : missing)
                images.append(coverImage(source));
            return images;
        }));
    }
    const AutomationArmer &armer = AutomationArmer::instance();
    hub->setAutomationState(armer.isArmed(), armer.remainingSecs());
    refreshHubMcpSummary();
    const HiddenDesktopService &desk = HiddenDesktopService::instance();
    const bool sandbox = desk.isRunning();
    hub->setSandboxState(sandbox, !sandbox              ? QObject::tr("未运行 —— AI 可在独立桌面操作，完全不碰你的键鼠")
                                  : desk.startedByAi() ? QObject::tr("AI 正在独立桌面上操作，不碰你的键鼠")
                                                       : QObject::tr("隔离桌面运行中，不碰你的键鼠"));
    const int workflows = WorkflowStore::instance().count();
    hub->setWorkflowSummary(workflows, workflows > 0 ? QObject::tr("录一遍，以后一键重放")
                                                     : QObject::tr("还没有录过 —— 在操作流页录第一条"));
    const int n = pins ? int(pins->livePins().size()) : 0;
    hub->setNavBadge(ControlCenter::Page::Pins, n > 0 ? QString::number(n) : QString());
    hub->setPinSummary(PinManager::desktopSummary(n, pins ? pins->hiddenByUserCount() : 0));
}

void refreshHubMcpSummary()
{
    showMcpSummary();
    readChangedClientFiles();
}

QStringList connectedMcpClientNames()
{
    QStringList names;
    for (const mcpsetup::McpClient &client : mcpsetup::knownClients()) {
        const SeenClientFile seen = g_seenClientFiles.value(client.configPath);
        // The sidecar the entry names may have gone since.
        if (seen.status.state == mcpsetup::IntegrationStatus::PointsHere && QFileInfo(seen.status.command).isFile())
            names << client.displayName;
    }
    return names;
}

void showLockedActivityInAudit(const QDateTime &from, const QDateTime &to)
{
    if (g_openHubAtPage)
        g_openHubAtPage(QStringLiteral("mcp"));
    if (auto *page = qobject_cast<McpPanel *>(hubMcpPanel.data()))
        page->showAuditRange(from, to);
}

void applyHubCloseAction()
{
    ControlCenter *hub = hubGuard;
    if (!hub)
        return;
    const QString action = ConfigManager::instance().closeAction();
    hub->closeAction = action == QLatin1String("quit")  ? ControlCenter::CloseAction::Quit
                       : action == QLatin1String("ask") ? ControlCenter::CloseAction::Ask
                                                        : ControlCenter::CloseAction::MinimizeToTray;
}

void installHubCallbacks(const HubDeps &deps)
{
    g_openSettingsPage = [deps](int tab) {
        ensureControlCenter(deps, QStringLiteral("settings"));
        if (SettingsPanel *page = settingsPage(); page && tab >= 0)
            page->showTab(tab);
    };
    g_openHubAtPage = [deps](const QString &key) {
        // An empty key only brings the hub up, at the page it shows (the tray's
        // "控制中心…" threw it back to the start page).
        ensureControlCenter(deps, key.trimmed());
    };
    g_revealWorkflow = [](qint64 id) {
        if (g_openHubAtPage)
            g_openHubAtPage(QStringLiteral("workflow"));
        if (auto *page = qobject_cast<WorkflowPanel *>(hubWorkflowPanel.data()))
            page->selectWorkflow(id);
    };
    g_toggleHistoryPage = [deps] {
        ControlCenter *hub = hubGuard;
        if (hub && hub->isVisible() && !hub->isMinimized() && hub->currentPage() == ControlCenter::Page::History) {
            hub->hide();
            return;
        }
        ensureControlCenter(deps, QStringLiteral("history"));
    };
}

} // namespace vorpix::app
