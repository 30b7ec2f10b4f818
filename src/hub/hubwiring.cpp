/*
 * Creates the control center window on first use, joins its signals to the services and to the
 * callbacks in HubDeps, and builds its pages on demand. ensureControlCenter() is the way in: it
 * builds and connects the hub if there is none, refreshes what it shows, then opens the wanted
 * page and raises the window. A page request from the hub reaches buildPage(), which hands over to
 * one wiring function per page; each creates its panel, connects it and gives it to the hub. The
 * guarded pointers below are the shared state through which later updates find the hub and its
 * panels.
 */
#include "hub/hubwiring.h"

#include "app/appcallbacks.h"
#include "base/keynames.h"
#include "base/logger.h"
#include "capture/input/automationarmer.h"
#include "capture/capturemanager.h"
#include "capture/input/hotkeyservice.h"
#include "config/configmanager.h"
#include "history/historypanel.h"
#include "history/storageservice.h"
#include "hub/controlcenter.h"
#include "desktop/hiddendesktopservice.h"
#include "hub/hotkeytable.h"
#include "hub/recordpagewiring.h"
#include "hub/settingspagewiring.h"
#include "desktop/sandboxpanel.h"
#include "hub/trayservice.h"
#include "mcp/setup/mcppanel.h"
#include "pins/pinmanager.h"
#include "pins/pinspanel.h"
#include "pins/pinwindow.h"
#include "update/updatebadge.h"
#include "widgets/toastnotification.h"
#include "widgets/vorpixmessagebox.h"
#include "workflow/workflowpanel.h"
#include "workflow/workflowstore.h"
#include "mcp/automationnotice.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QTimer>

namespace vorpix::app {

// These pointers turn null when their widget is destroyed, so code that runs later must test them.
// A null hubGuard is also what makes ensureControlCenter() build a new window.
QPointer<ControlCenter> hubGuard;
QPointer<QWidget> hubHistoryPanel;
QPointer<QWidget> hubWorkflowPanel;
QPointer<QWidget> hubMcpPanel;
QPointer<QWidget> hubSandboxPanel;
// Typed as PinsPanel, unlike its neighbours, because syncPinsPage() and pushHotkeyTexts() call the
// panel's own methods through it.
QPointer<PinsPanel> hubPinsPanel;
QPointer<QWidget> hubRecordPanel;
QPointer<QWidget> hubSettingsPanel;

namespace {

void toast(const QString &title, const QString &text)
{
    ToastNotification::notify(title, text, 3500);
}

// Declared ahead because connectHubRequests() hands page requests to it, while its definition has
// to follow the wiring functions it calls.
void buildPage(ControlCenter *hub, const HubDeps &deps, ControlCenter::Page page);

// Runs once per hub; a second run would make each request act twice. The lambdas use the hub as
// their context object, so their connections end with it. What they need from deps is copied into
// them, since the reference is valid only during this call while the signals arrive later.
void connectHubRequests(ControlCenter *hub, const HubDeps &deps)
{
    TrayService *tray = &TrayService::instance();
    QObject::connect(hub, &ControlCenter::quitRequested, tray, &TrayService::quitRequested);
    QObject::connect(hub, &ControlCenter::openSaveDirRequested, tray, &TrayService::openSaveDirRequested);
    // Without a capture manager these three requests stay unconnected and do nothing; the other
    // requests work as usual.
    if (CaptureManager *capture = deps.captureManager) {
        QObject::connect(hub, &ControlCenter::captureRegionRequested, capture, &CaptureManager::requestRegion);
        QObject::connect(hub, &ControlCenter::captureFullScreenRequested, capture, &CaptureManager::requestFullScreen);
        QObject::connect(hub, &ControlCenter::captureDelayedRequested, capture, &CaptureManager::requestDelayed);
    }
    // Wrapped in a lambda because the callback wants the hub window as its argument, which the
    // signal does not supply.
    QObject::connect(hub, &ControlCenter::captureWindowRequested, hub,
                     [hub, pick = deps.pickAndCaptureWindow] { pick(hub); });
    QObject::connect(hub, &ControlCenter::scrollCaptureRequested, hub, deps.startScrollCapture);
    QObject::connect(hub, &ControlCenter::screenAnnotateRequested, hub, deps.startScreenAnnotation);
    QObject::connect(hub, &ControlCenter::recordingRequested, hub, deps.startRecording);
    QObject::connect(hub, &ControlCenter::settingsRequested, hub, deps.openSettingsTab);
    // The duration is read at the moment of the request, so a changed setting applies without
    // rebuilding the hub.
    QObject::connect(hub, &ControlCenter::extendArmRequested, hub, [] {
        AutomationArmer::instance().arm(ConfigManager::instance().mcpAutomationArmDefaultSecs());
    });
    QObject::connect(hub, &ControlCenter::disarmRequested, hub, [] { AutomationArmer::instance().disarm(); });
    // The hook is tested on each request, not when connecting, so one that is set later still
    // works. The single item is passed as a playlist of one, starting at index 0.
    QObject::connect(hub, &ControlCenter::openItemRequested, hub, [](const QString &path) {
        if (sOpenPlaylistInViewer)
            sOpenPlaylistInViewer({path}, 0);
    });
    QObject::connect(hub, &ControlCenter::openImageRequested, hub, [hub] {
        if (sPickAndOpenImage)
            sPickAndOpenImage(hub);
    });
    // Acts for the record page, where it starts a recording, and for the pins page, where it
    // brings all pins back; other pages are ignored. The pin manager is held through a QPointer
    // because it may be destroyed before the hub.
    QObject::connect(hub, &ControlCenter::pageForwardRequested, hub,
                     [start = deps.startRecording, pins = QPointer<PinManager>(deps.pinManager)](ControlCenter::Page page) {
                         if (page == ControlCenter::Page::Record)
                             start();
                         else if (page == ControlCenter::Page::Pins && pins)
                             pins->restoreAll();
                     });
    // A page is built when it is first shown, in the language then in use: the first
    // opening builds only the page it opens at.
    QObject::connect(hub, &ControlCenter::pageAttachRequested, hub,
                     [hub, deps](ControlCenter::Page page) { buildPage(hub, deps, page); });
    // The MCP page runs its own self-test once it is installed.
    QObject::connect(hub, &ControlCenter::mcpHelpRequested, hub, [hub] {
        VorpixMessageBox::info(
            hub, QCoreApplication::translate("vorpix::HubWiring", "MCP 是什么"),
            QCoreApplication::translate("vorpix::HubWiring", "MCP（Model Context Protocol）是 AI 客户端调用外部工具的一套约定。\n\nVorpix 在这里是**被调用的那一方**："
                    "它把截屏、找界面元素、点按键盘鼠标、翻历史、隔离桌面这些能力打包成工具，交给你自己的 AI 客户端（Claude Code / "
                    "Cursor / Codex 等）。\n\n接上之后，你可以直接对 AI 说「看一下我屏幕」「帮我点那个按钮」，它就会通过这条通道调用 "
                    "Vorpix 来做。\n\n这条通道上的每一次调用都会写进本机审计（不上传），并且受本页的门控开关约束 —— "
                    "关掉的能力，AI 调到就直接被拒。"),
            VorpixMessageBox::PlainText);
    });
}

void closeEveryPin(PinManager *pins)
{
    // With no pins open there is nothing to confirm, so the question is not asked.
    if (!pins || pins->livePins().isEmpty())
        return;
    // The count is taken before the question because its text names how many pins will close.
    const int n = int(pins->livePins().size());
    const auto answer = VorpixMessageBox::confirm(
        hubGuard, QCoreApplication::translate("vorpix::HubWiring", "Vorpix · 清空所有钉图"),
        QCoreApplication::translate("vorpix::HubWiring", "将关闭桌面上全部 %n 张钉图，并清空已保存的会话记录。\n钉图本体不会另存到磁盘，关掉就没有了。是否继续？", nullptr, n),
        QCoreApplication::translate("vorpix::HubWiring", "全部关闭"), QCoreApplication::translate("vorpix::HubWiring", "取消"), VorpixMessageBox::PlainText);
    // Any answer other than yes leaves the pins and the saved session untouched.
    if (answer != VorpixMessageBox::Yes)
        return;
    pins->closeAll(true);
    // Rereads the stored session figures along with the pin list, so the page shows the state
    // after closing.
    syncPinsPage(pins);
}

// Builds the pins page and connects it in both directions: the page's requests go to the pin
// manager, and changes there come back through syncPinsPage(), which refills the whole page
// instead of patching single rows.
void wirePinsPage(ControlCenter *hub, const HubDeps &deps)
{
    auto *page = new PinsPanel;
    hubPinsPanel = page;
    // May be null, now or later. The page is built in either case, and the handlers that call the
    // manager test the pointer when they run.
    QPointer<PinManager> pins = deps.pinManager;
    if (pins) {
        // The page is the context object, so these updates stop when the page is destroyed,
        // although the manager and the settings live on.
        QObject::connect(pins, &PinManager::pinsChanged, page, [pins] { syncPinsPage(pins); });
        // The session's auto-restore switch is a setting the settings page changes too.
        QObject::connect(&ConfigManager::instance(), &ConfigManager::valuesChanged, page, [pins](const QStringList &keys) {
            if (keys.contains(QStringLiteral("pin/restoreOnStart")))
                syncPinsPage(pins);
        });
    }
    QObject::connect(page, &PinsPanel::summaryChanged, hub, &ControlCenter::setPanelSummary);
    QObject::connect(page, &PinsPanel::showAllRequested, page, [pins] {
        if (pins)
            pins->restoreAll();
    });
    QObject::connect(page, &PinsPanel::hideAllRequested, page, [pins] {
        if (pins)
            pins->hideAll();
    });
    QObject::connect(page, &PinsPanel::closeAllRequested, page, [pins] { closeEveryPin(pins); });
    QObject::connect(page, &PinsPanel::pasteFromClipboardRequested, page, deps.pinFromClipboard);
    // A false result makes the page read the list again, so that what it shows matches the
    // manager's pins after an action that did not take effect.
    QObject::connect(page, &PinsPanel::pinActionRequested, page, [pins](quint64 id, PinAction action) {
        if (pins && !pins->applyPinAction(id, action))
            syncPinsPage(pins);
    });
    QObject::connect(page, &PinsPanel::restoreSessionRequested, page, [pins] {
        if (!pins)
            return;
        // Filled by restoreSessions() and used only for the wording. With n = 0 the toast says
        // that the last session had no pins; with n = 5 and hidden = 2 it adds the note on hidden
        // pins; with hidden = 0 it gives the count alone.
        int hidden = 0;
        const int n = pins->restoreSessions(&hidden);
        QString text = QCoreApplication::translate("vorpix::HubWiring", "上次会话里没有钉图");
        if (n > 0 && hidden > 0)
            text = QCoreApplication::translate("vorpix::HubWiring", "正在还原 %n 张钉图 · %1", nullptr, n)
                       .arg(PinManager::hiddenPinsNote(n, hidden));
        else if (n > 0)
            text = QCoreApplication::translate("vorpix::HubWiring", "正在还原 %n 张钉图", nullptr, n);
        toast(QCoreApplication::translate("vorpix::HubWiring", "Vorpix · 钉图会话"), text);
        syncPinsPage(pins);
    });
    QObject::connect(page, &PinsPanel::saveLayoutRequested, page, [pins] {
        if (!pins)
            return;
        // A count of zero or less is reported as nothing to save. The page is refreshed in both
        // cases, as it shows the session's size and last save time.
        const int n = pins->saveLayoutNow();
        toast(QCoreApplication::translate("vorpix::HubWiring", "Vorpix · 钉图会话"),
              n <= 0 ? QCoreApplication::translate("vorpix::HubWiring", "桌面上没有钉图可保存") : QCoreApplication::translate("vorpix::HubWiring", "已保存当前布局（%n 张）", nullptr, n));
        syncPinsPage(pins);
    });
    // Deletes through the storage service, not the pin manager, and so works without one;
    // syncPinsPage() then simply returns. Pins that are open now are not closed.
    QObject::connect(page, &PinsPanel::clearSessionsRequested, page, [pins] {
        const auto answer = VorpixMessageBox::confirm(
            hubGuard, QCoreApplication::translate("vorpix::HubWiring", "Vorpix · 清空会话记录"),
            QCoreApplication::translate("vorpix::HubWiring", "将删除磁盘库里保存的钉图会话。\n桌面上现在开着的钉图不受影响，但下次启动就不会自动回来了。是否继续？"),
            QCoreApplication::translate("vorpix::HubWiring", "清空记录"), QCoreApplication::translate("vorpix::HubWiring", "取消"), VorpixMessageBox::PlainText);
        if (answer != VorpixMessageBox::Yes)
            return;
        StorageService::instance().clearPinSessions();
        syncPinsPage(pins);
    });
    QObject::connect(page, &PinsPanel::autoRestoreToggled, page,
                     [](bool on) { ConfigManager::instance().setPinRestoreOnStart(on); });
    QObject::connect(page, &PinsPanel::openHistoryRequested, hub, [hub] { hub->showPage(ControlCenter::Page::History); });
    QObject::connect(page, &PinsPanel::pinSettingsRequested, page, [open = deps.openSettingsTab] { open(3); });
    hub->setPageWidget(ControlCenter::Page::Pins, page);
    // The first fill. The connections above react only to later changes, so without this call the
    // page would stay empty until the next one.
    syncPinsPage(pins);
}

// Builds the history page. Opening, playing, pinning and editing are passed on to hooks and
// callbacks, so the panel needs to know neither the viewer nor the editor.
void wireHistoryPage(ControlCenter *hub, const HubDeps &deps)
{
    auto *page = new HistoryPanel;
    hubHistoryPanel = page;
    QObject::connect(page, &HistoryPanel::openInViewerRequested, page, [](const QList<QString> &paths, int index) {
        if (sOpenPlaylistInViewer)
            sOpenPlaylistInViewer(paths, index);
    });
    QObject::connect(page, &HistoryPanel::playVideoRequested, page, [](const QString &path, int fps) {
        if (g_openVideoPlayer)
            g_openVideoPlayer(path, fps);
    });
    QObject::connect(page, &HistoryPanel::summaryChanged, hub, &ControlCenter::setPanelSummary);
    QObject::connect(page, &HistoryPanel::capacitySettingsRequested, page, [open = deps.openSettingsTab] {
        if (open)
            open(5);
    });
    // createPin() may return null, so the result is tested. Otherwise the pin is given the id of
    // its history entry, which ties it to the stored shot it came from.
    QObject::connect(page, &HistoryPanel::pinImageRequested, page,
                     [pins = QPointer<PinManager>(deps.pinManager)](const QPixmap &image, const QString &path,
                                                                    qint64 shotId) {
                         if (!pins)
                             return;
                         if (PinWindow *pin = pins->createPin(image, QCoreApplication::translate("vorpix::HubWiring", "历史"), path))
                             pin->setHistoryShotId(shotId);
                     });
    QObject::connect(page, &HistoryPanel::editImageRequested, page, [edit = deps.openEditor](const QPixmap &image) {
        if (edit)
            edit(image);
    });
    // Switched to embedded mode before the hub takes the page, so it is already in that mode when
    // it is first shown there.
    page->setEmbedded(true);
    hub->setPageWidget(ControlCenter::Page::History, page);
}

void wireSandboxPage(ControlCenter *hub)
{
    auto *page = new SandboxPanel;
    hubSandboxPanel = page;
    QObject::connect(page, &SandboxPanel::summaryChanged, hub, &ControlCenter::setPanelSummary);
    // The page asks the hub to switch pages; if the MCP page has not been built yet, the hub's
    // attach request builds it.
    QObject::connect(page, &SandboxPanel::mcpPageRequested, hub, [hub] { hub->showPage(ControlCenter::Page::Mcp); });
    QObject::connect(page, &SandboxPanel::saveImageRequested, page, &keepHiddenDesktopImage);
    hub->setPageWidget(ControlCenter::Page::Sandbox, page);
}

void wireWorkflowPage(ControlCenter *hub)
{
    auto *page = new WorkflowPanel;
    hubWorkflowPanel = page;
    // Lets the panel ask who holds a key combination. The workflow being edited is passed as the
    // exception, so its own stored keys are not reported as a conflict: if workflow 7 holds the
    // keys and asks about them again, the answer is empty.
    page->hotkeyHolder = [](const QKeySequence &keys, qint64 workflowId) {
        return app::hotkeyHolder(ConfigManager::instance(), keys, workflowId);
    };
    page->setEmbedded(true);
    // The hub's requests are connected here because the panel that answers them does not exist
    // earlier.
    QObject::connect(hub, &ControlCenter::workflowHotkeyListRequested, page, &WorkflowPanel::showHotkeyList);
    QObject::connect(hub, &ControlCenter::workflowHelpRequested, page, &WorkflowPanel::showHowTo);
    hub->setPageWidget(ControlCenter::Page::Workflow, page);
}

void wireMcpPage(ControlCenter *hub, const HubDeps &deps)
{
    auto *page = new McpPanel;
    hubMcpPanel = page;
    QObject::connect(page, &McpPanel::summaryChanged, hub, &ControlCenter::setPanelSummary);
    // The hub's button and the panel share one self-test: the request goes to the panel, and its
    // running state comes back through selfTestRunningChanged below.
    QObject::connect(hub, &ControlCenter::mcpSelfTestRequested, page, &McpPanel::runSelfTest);
    // The start page names the connected clients: it follows every re-check.
    QObject::connect(page, &McpPanel::clientsRefreshed, hub, deps.refreshSummaries);
    // While a probe runs, the hub's own self-test button waits too.
    QObject::connect(page, &McpPanel::selfTestRunningChanged, hub, [hub](bool running) {
        // The hub's button is found by its accessible name, so both the source text and the
        // translation context must equal those the hub uses. If they differ, nothing matches and
        // the button stays enabled during a test.
        const QString name = QCoreApplication::translate("vorpix::ControlCenter", "重新自检 MCP 链路");
        for (QAbstractButton *button : hub->findChildren<QAbstractButton *>()) {
            if (button->accessibleName() == name)
                button->setEnabled(!running);
        }
    });
    hub->setPageWidget(ControlCenter::Page::Mcp, page);
}

// Turns a page request into a finished page. Apart from the start page, each case hands over to a
// function that creates the panel and installs it in the hub.
void buildPage(ControlCenter *hub, const HubDeps &deps, ControlCenter::Page page)
{
    // A page must be wired only once: a second panel would take over the shared pointer, and the
    // hub's signals would reach both.
    if (hub->hasPageWidget(page))
        return;
    QElapsedTimer timer;
    timer.start();
    using Page = ControlCenter::Page;
    switch (page) {
    case Page::History:
        wireHistoryPage(hub, deps);
        break;
    case Page::Record:
        wireRecordPage(hub, deps);
        break;
    case Page::Pins:
        wirePinsPage(hub, deps);
        break;
    case Page::Ai:
        // The AI page is attached by a hook, which may not be set; then nothing is attached here.
        if (g_attachAiToHub)
            g_attachAiToHub();
        break;
    case Page::Workflow:
        wireWorkflowPage(hub);
        break;
    case Page::Sandbox:
        wireSandboxPage(hub);
        break;
    case Page::Mcp:
        wireMcpPage(hub, deps);
        break;
    case Page::Settings:
        wireSettingsPage(hub, deps);
        break;
    case Page::Start:
        return; // part of the window itself
    }
    // Looks up the page's key for the log line. The start page has returned above, so no build
    // time is logged for it.
    for (const ControlCenter::NavSpec &spec : ControlCenter::navSpecs()) {
        if (spec.page == page)
            qCInfo(vpUi).noquote()
                << QStringLiteral("Control center · page %1 built in %2 ms").arg(QLatin1String(spec.key)).arg(timer.elapsed());
    }
}

// Keeps the hub's summaries current for as long as it exists. The services outlive the window, so
// each connection has the hub, or a timer it owns, as receiver and ends with it.
void connectServiceSignals(ControlCenter *hub, const HubDeps &deps)
{
    AutomationArmer &armer = AutomationArmer::instance();
    QObject::connect(&armer, &AutomationArmer::armedChanged, hub, deps.refreshSummaries);
    // The countdown takes this short path, which updates only the automation state, instead of
    // refreshing every summary on each tick. Arming and disarming go through the full refresh
    // above.
    QObject::connect(&armer, &AutomationArmer::remainingChanged, hub, [hub](int seconds) {
        hub->setAutomationState(AutomationArmer::instance().isArmed(), seconds);
    });
    QObject::connect(&StorageService::instance(), &StorageService::historyChanged, hub, deps.refreshSummaries);
    QObject::connect(&WorkflowStore::instance(), &WorkflowStore::workflowsChanged, hub, deps.refreshSummaries);
    QObject::connect(&HiddenDesktopService::instance(), &HiddenDesktopService::runningChanged, hub,
                     deps.refreshSummaries);
    // The start page's pin line and the rail's count follow every pin, made anywhere
    // (the editor, F7, a capture), whether or not the pins page was ever opened.
    if (deps.pinManager)
        QObject::connect(deps.pinManager, &PinManager::pinsChanged, hub, deps.refreshSummaries);
    // Without this callback there is nothing to refresh, so neither the timer nor the audit
    // connection is made.
    if (deps.refreshMcpSummary) {
        // A burst of calls makes one refresh.
        auto *mcpLine = new QTimer(hub);
        mcpLine->setSingleShot(true);
        mcpLine->setInterval(500);
        QObject::connect(mcpLine, &QTimer::timeout, hub, deps.refreshMcpSummary);
        QObject::connect(&StorageService::instance(), &StorageService::mcpAuditChanged, mcpLine, [mcpLine] {
            // A running timer is not restarted, so a steady stream of calls cannot put the refresh
            // off forever. Changes at 0, 200 and 400 ms give one refresh at 500 ms; a change at
            // 600 ms gives the next at 1100 ms.
            if (!mcpLine->isActive())
                mcpLine->start();
        });
    }
}

} // namespace

void keepHiddenDesktopImage(const QImage &image, const QString &label)
{
    // An empty picture is dropped silently: no history entry and no toast.
    if (image.isNull())
        return;
    // The user kept it from the isolated-desktop page: it is the user's capture, named,
    // badged and trimmed with theirs, not with the pictures AI clients take.
    const qint64 id = StorageService::instance().insertShot(QPixmap::fromImage(image), QString(), QString(),
                                                           ConfigManager::categoryToken(ConfigManager::Screenshot));
    // The user hears of both outcomes; an id below 1 means that the picture was not stored.
    toast(QCoreApplication::translate("vorpix::HubWiring", "Vorpix · 隔离桌面"),
          id < 1 ? QCoreApplication::translate("vorpix::HubWiring", "存进历史失败")
                 : QCoreApplication::translate("vorpix::HubWiring", "「%1」已存进历史").arg(label));
}

// Words the hub's hotkey line from three counts. The total is passed as the plural number, which
// also fills %n, while the registered count goes in as %1.
QString hotkeySummaryText(int registered, int total, int refused)
{
    if (registered == total)
        return QCoreApplication::translate("vorpix::HubWiring", "%n 个全局热键已注册", nullptr, registered);
    // Keys the program's own rule refused were never offered to the desktop: they are
    // not said to be taken by other programs.
    const int taken = std::max(0, total - registered - refused);
    if (refused <= 0)
        return QCoreApplication::translate("vorpix::HubWiring", "%1/%n 个全局热键已注册（其余被别的程序占用）", nullptr, total)
            .arg(registered);
    if (taken == 0)
        return QCoreApplication::translate("vorpix::HubWiring", "%1/%n 个全局热键已注册（其余是不能用作全局热键的组合，没有注册）",
                                           nullptr, total)
            .arg(registered);
    return QCoreApplication::translate("vorpix::HubWiring",
                                       "%1/%n 个全局热键已注册（%2 个是不能用作全局热键的组合，没有注册；%3 个被别的程序占用）",
                                       nullptr, total)
        .arg(registered)
        .arg(refused)
        .arg(taken);
}

// Refills the pins page from the manager, the stored session and the settings. It may be called at
// any time: without a built page or a manager it does nothing, so callers need not check first.
void syncPinsPage(PinManager *pins)
{
    PinsPanel *page = hubPinsPanel;
    if (!page || !pins)
        return;
    // The page states its thumbnail size in device pixels, so the manager can prepare pictures
    // that fit the screen the page is on.
    page->setPins(pins->listPins(page->thumbBoxDevicePx()));
    const StorageService &store = StorageService::instance();
    const StorageService::PinSessionStats stats = store.pinSessionStats();
    PinsPanel::SessionInfo info;
    info.count = stats.count;
    info.bytes = stats.imageBytes;
    info.lastSave = stats.lastUpdated;
    // The path is given only when the store is ready; otherwise the page gets an empty one.
    info.dbPath = store.isReady() ? store.dbPath() : QString();
    info.restoreOnStart = ConfigManager::instance().pinRestoreOnStart();
    page->setSessionInfo(info);
}

namespace {

// The keys every text of the hub names, from the current settings.
void pushHotkeyTexts(ControlCenter *hub)
{
    // Reads all the keys afresh on each call, so the same function serves the first fill, a
    // changed binding and a changed kill-switch text.
    const ConfigManager &c = ConfigManager::instance();
    const auto keys = [](const QKeySequence &s) { return keynames::shown(s); };
    ControlCenter::HotkeyTexts texts;
    texts.captureRegion = keys(c.captureRegionHotkey());
    texts.captureFullscreen = keys(c.captureFullscreenHotkey());
    texts.screenAnnotate = keys(c.screenAnnotateHotkey());
    texts.pasteAsPin = keys(c.pasteAsPinHotkey());
    texts.hidePins = keys(c.hidePinsHotkey());
    texts.restorePins = keys(c.restorePinsHotkey());
    // The keys in force: a stand-in when the set ones cannot be registered.
    texts.killSwitch = mcptools::automationKillSwitchText();
    hub->setHotkeyTexts(texts);
    hub->setRecordingHotkey(keynames::shown(c.recordingHotkey()));
    // The pins page shows three of these keys itself and gets them here if it has been built.
    if (PinsPanel *pins = hubPinsPanel)
        pins->setHotkeys(texts.pasteAsPin, texts.hidePins, texts.restorePins);
}

} // namespace

// Safe to call repeatedly: the window is built only when none exists, and later calls refresh its
// texts, change the page if asked and raise it.
void ensureControlCenter(const HubDeps &deps, const QString &pageKey)
{
    // The result is not used; the call makes sure the tray service exists before the hub's signals
    // are connected to it.
    TrayService::instance();
    HotkeyService &hotkeys = HotkeyService::instance();
    ConfigManager &config = ConfigManager::instance();

    if (!hubGuard) {
        auto *hub = new ControlCenter;
        // Set before anything is connected, so that handlers and callbacks which look for the hub
        // through this pointer find it.
        hubGuard = hub;
        // The update badge joins the title bar with the update service.
        hub->addTitleBarTrailing(new UpdateBadge);
        // Must come before showPage() below: the connection that builds pages on request is made
        // in here, and without it the first page would not be created.
        connectHubRequests(hub, deps);
        connectServiceSignals(hub, deps);
        // Every key the hub shows follows a changed hotkey at once.
        QObject::connect(&config, &ConfigManager::hotkeyBindingsChanged, hub, [hub] { pushHotkeyTexts(hub); });
        mcptools::onKillSwitchTextChanged(hub, [hub] { pushHotkeyTexts(hub); });
    }

    deps.refreshSummaries();
    deps.applyCloseAction();
    // Read again after the callbacks above, which run code from elsewhere; if the window is gone
    // by then, the rest is skipped.
    ControlCenter *hub = hubGuard;
    if (!hub)
        return;
    hub->setRecordingDetail(config.recordingFormatIsMp4() ? QCoreApplication::translate("vorpix::HubWiring", "MP4 · 录制系统声音 · 录完可剪")
                                                          : QCoreApplication::translate("vorpix::HubWiring", "GIF · 无声 · 录完可剪"));
    pushHotkeyTexts(hub);
    // The total comes from the table, so workflows with usable hotkeys count as well. Both table
    // calls also refill g_workflowHotkeys.
    hub->setHotkeySummary(hotkeySummaryText(hotkeys.registeredCount(), int(allHotkeySpecs(config).size()),
                                            int(refusedHotkeys(config).size())));
    // Comes after the texts are set, so the page opens with current ones around it. An empty key
    // leaves the hub on the page it already shows.
    if (!pageKey.isEmpty())
        hub->showPage(ControlCenter::pageFromKey(pageKey));
    hub->bringToFront();
}

} // namespace vorpix::app
