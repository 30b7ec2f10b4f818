#include "app/hubcallbacks.h"

#include "app/appcallbacks.h"
#include "capture/automationarmer.h"
#include "config/configmanager.h"
#include "history/bytesize.h"
#include "history/storageservice.h"
#include "pins/pinmanager.h"
#include "workflow/workflowstore.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>

namespace vorpix::app {

namespace {

QPixmap coverThumbnail(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid())
        reader.setScaledSize(size.scaled(QSize(296, 222), Qt::KeepAspectRatioByExpanding));
    const QImage image = reader.read();
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

} // namespace

QString recentAgeText(qint64 seconds)
{
    if (seconds <= 59)
        return QObject::tr("刚刚");
    if (seconds <= 3599)
        return QObject::tr("%1 分钟前").arg(seconds / 60);
    if (seconds <= 86399)
        return QObject::tr("%1 小时前").arg(seconds / 3600);
    return QObject::tr("%1 天前").arg(seconds / 86400);
}

ControlCenter::RecentItem recentItemFor(const ShotRecord &shot, const QDateTime &now)
{
    ControlCenter::RecentItem item;
    item.path = shot.path;
    item.title = shot.filename;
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
    const QString source = isVideoFile(shot.path) || !file.exists() ? StorageService::internalCopyPath(shot.filename)
                                                                      : shot.path;
    item.thumbnail = coverThumbnail(source);
    return item;
}

void refreshHubSummaries(PinManager *pins)
{
    ControlCenter *hub = hubGuard;
    if (!hub)
        return;
    StorageService &store = StorageService::instance();
    const int count = store.totalCount();
    hub->setNavBadge(ControlCenter::Page::History, count > 0 ? QString::number(count) : QString());
    hub->setLibrarySummary(count > 0 ? QObject::tr("%1 张 · %2").arg(count).arg(bytesize::forDisplay(store.totalSizeBytes()))
                                     : QString());
    HistoryFilter filter;
    filter.limit = 6;
    const QDateTime now = QDateTime::currentDateTime();
    QList<ControlCenter::RecentItem> items;
    for (const ShotRecord &shot : store.listShots(filter))
        items.append(recentItemFor(shot, now));
    hub->setRecentItems(items);
    const AutomationArmer &armer = AutomationArmer::instance();
    hub->setAutomationState(armer.isArmed(), armer.remainingSecs());
    // The MCP client check and the hidden desktop arrive with their subsystems; until
    // then no client is connected and the isolated desktop never runs.
    hub->setMcpSummary(false, QObject::tr("还没有客户端接入 —— 点右上角「MCP 接入 →」一键写入"));
    hub->setSandboxState(false, QObject::tr("未运行 —— AI 可在独立桌面操作，完全不碰你的键鼠"));
    const int workflows = WorkflowStore::instance().count();
    hub->setWorkflowSummary(workflows, workflows > 0 ? QObject::tr("录一遍，以后一键重放")
                                                     : QObject::tr("还没有录过 —— 在操作流页录第一条"));
    const int n = pins ? int(pins->livePins().size()) : 0;
    hub->setNavBadge(ControlCenter::Page::Pins, n > 0 ? QString::number(n) : QString());
    hub->setPinSummary(n > 0 ? QObject::tr("%1 个钉图在桌面上").arg(n) : QObject::tr("桌面上没有钉图"));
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
        ensureControlCenter(deps);
        if (ControlCenter *hub = hubGuard)
            hub->showPage(ControlCenter::Page::Settings);
        // The settings page selects `tab` once it is installed.
        Q_UNUSED(tab);
    };
    g_openHubAtPage = [deps](const QString &key) {
        ensureControlCenter(deps);
        if (ControlCenter *hub = hubGuard)
            hub->showPage(ControlCenter::pageFromKey(key));
    };
    // The workflow page selects the workflow once it is installed.
    g_revealWorkflow = [](qint64) {
        if (g_openHubAtPage)
            g_openHubAtPage(QStringLiteral("workflow"));
    };
    g_toggleHistoryPage = [deps] {
        ControlCenter *hub = hubGuard;
        if (hub && hub->isVisible() && !hub->isMinimized() && hub->currentPage() == ControlCenter::Page::History) {
            hub->hide();
            return;
        }
        ensureControlCenter(deps);
        if ((hub = hubGuard))
            hub->showPage(ControlCenter::Page::History);
    };
}

} // namespace vorpix::app
