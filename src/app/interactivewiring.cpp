/*
 * Connects what the user triggers, by tray menu, global hotkey or a capture's signals, to the
 * parts that do the work. Tray signals are connected directly, hotkeys arrive as ids in one
 * dispatcher, and flows that may not be set are called through a helper that logs when they are
 * absent. The file also registers the hotkeys, repeats that when settings or workflows change, and
 * remembers which key problems it has reported so that the start notice and later toasts do not
 * repeat them. Opening files, pinning from the clipboard and the editor's way back to a pin are
 * handled here as well.
 */
#include "app/interactivewiring.h"

#include "annotate/annotateoverlay.h"
#include "annotate/editorwindow.h"
#include "app/appcallbacks.h"
#include "app/fileopencheck.h"
#include "platform/filereveal.h"
#include "base/imagefilters.h"
#include "base/logger.h"
#include "base/pathdisplay.h"
#include "app/windowpicker.h"
#include "capture/input/automationarmer.h"
#include "capture/capturemanager.h"
#include "capture/grab/clipboardservice.h"
#include "base/keynames.h"
#include "capture/input/hotkeyrule.h"
#include "capture/input/hotkeyservice.h"
#include "config/configmanager.h"
#include "desktop/hiddendesktopservice.h"
#include "history/storageservice.h"
#include "hub/hotkeytable.h"
#include "hub/trayservice.h"
#include "mcp/mcptools.h"
#include "pins/pinmanager.h"
#include "pins/pinwindow.h"
#include "widgets/toastnotification.h"
#include "workflow/workflowstore.h"
#include "widgets/filechooser.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QUrl>
#include <QTimer>

#include <memory>

#include <algorithm>

namespace vorpix {

namespace {

// Calls a flow that may not exist yet; without one the command is only logged.
template <class Fn, class... Args>
void callOrLog(const Fn &fn, const char *what, Args &&...args)
{
    // Calling an empty std::function would throw, hence the test before the call.
    if (fn)
        fn(std::forward<Args>(args)...);
    else
        qCInfo(vpCore).noquote() << what << "· no handler in this build yet";
}

} // namespace

InteractiveWiring::InteractiveWiring(CaptureManager *capture, PinManager *pins, TrayService &tray,
                                     HotkeyService &hotkeys, ConfigManager &config, QObject *parent)
    : QObject(parent)
    , m_capture(capture)
    , m_pins(pins)
    , m_tray(tray)
    , m_hotkeys(hotkeys)
    , m_config(config)
{
    // A monotonic clock in milliseconds, so a change of the system time neither stretches nor cuts
    // short the wait in retryRefusedHotkeys().
    nowMs = [] { return QDeadlineTimer::current().deadline(); };
    connect(&m_hotkeys, &HotkeyService::hotkeyPressed, this, &InteractiveWiring::dispatchHotkey);
    if (m_capture) {
        // First half of a scrolling capture's way back: startScrollCapture() has the user pick a
        // region, and the picked rectangle arrives here and goes to the flow that scrolls.
        connect(m_capture, &CaptureManager::regionPickedForScrollCapture, this,
                [this](const QRect &rect) { callOrLog(later.runScrollCapture, "Scrolling capture", rect); });
        connect(m_capture, &CaptureManager::editRequested, this, &InteractiveWiring::openEditorWith);
    }
    if (m_pins)
        connect(m_pins, &PinManager::editPinRequested, this, &InteractiveWiring::editPin);
}

// Call it once, since the connections are not unique and a second call would make each menu row
// act twice. Rows that need the capture or pin manager stay unconnected when that manager is
// absent; the others work without them.
void InteractiveWiring::connectTray()
{
    TrayService *tray = &m_tray;
    CaptureManager *capture = m_capture;
    if (capture) {
        connect(tray, &TrayService::captureRegionRequested, capture, &CaptureManager::requestRegion);
        connect(tray, &TrayService::quickOcrRequested, capture, &CaptureManager::requestRegionForOcr);
        connect(tray, &TrayService::quickAiRequested, capture, &CaptureManager::requestRegionForAi);
        connect(tray, &TrayService::quickAnnotateRequested, capture, &CaptureManager::requestRegionForAnnotate);
        connect(tray, &TrayService::captureFullscreenRequested, capture, &CaptureManager::requestFullScreen);
        connect(tray, &TrayService::lastRegionRequested, capture, &CaptureManager::requestLastRegion);
        connect(tray, &TrayService::captureDelayedRequested, capture, &CaptureManager::requestDelayed);
    }
    connect(tray, &TrayService::quitRequested, qApp, &QCoreApplication::quit);
    connect(tray, &TrayService::openSaveDirRequested, this, [this] {
        const QString dir = m_config.effectiveSaveDir();
        // The empty second argument names no particular file. A false return is the one case the
        // user hears about, because nothing opens on the screen then.
        if (!revealNewestInDir(dir, {}))
            ToastNotification::notify(tr("Vorpix · 打不开保存目录"),
                                      tr("保存目录还不存在，也没能建立：%1").arg(pathdisplay::forDisplay(dir)), 5000);
    });
    if (m_pins) {
        connect(tray, &TrayService::hideAllPinsRequested, m_pins, &PinManager::hideAll);
        connect(tray, &TrayService::showAllPinsRequested, m_pins, &PinManager::restoreAll);
        connect(tray, &TrayService::clearAllPinsRequested, m_pins, [pins = m_pins] { pins->closeAll(true); });
        // The menu row pins the clipboard's picture or says why not. It does not fall back to an
        // older capture as the hotkey does in pinFromClipboardContent(). The answer to the read
        // comes later, so m_pins is tested again inside.
        connect(tray, &TrayService::pasteAsPinRequested, m_pins, [this] {
            readClipboardForPin([this](const platform::ClipboardContent &content) {
                const QString refusal = clipboardPictureRefusal(content);
                if (!refusal.isEmpty())
                    ToastNotification::notify(tr("Vorpix · 从剪贴板钉图"), refusal, 5000);
                else if (!m_pins || !m_pins->pasteImage(content.image))
                    ToastNotification::notify(tr("Vorpix · 从剪贴板钉图"), tr("剪贴板里没有图片"), 3500);
            });
        });
    }
    // The number is the settings tab, counted as in settingsTabRefusal(): 6 is about, 1 is
    // hotkeys, and -1 opens the settings without choosing a tab.
    connect(tray, &TrayService::aboutRequested, this, [] { callOrLog(app::g_openSettingsPage, "Settings page", 6); });
    connect(tray, &TrayService::hotkeysRequested, this, [] { callOrLog(app::g_openSettingsPage, "Settings page", 1); });
    connect(tray, &TrayService::settingsRequested, this,
            [] { callOrLog(app::g_openSettingsPage, "Settings page", -1); });
    connect(tray, &TrayService::openHistoryRequested, this, [] { callOrLog(app::g_toggleHistoryPage, "History page"); });
    // An empty key names no page, so the control center comes up at the page it already shows.
    connect(tray, &TrayService::controlCenterRequested, this,
            [] { callOrLog(app::g_openHubAtPage, "Control center", QString()); });
    connect(tray, &TrayService::openWorkflowsRequested, this,
            [] { callOrLog(app::g_openHubAtPage, "Workflow page", QStringLiteral("workflow")); });
    connect(tray, &TrayService::aiChatRequested, this, [] { callOrLog(app::g_openEmptyAiChat, "AI chat"); });
    connect(tray, &TrayService::checkUpdateRequested, this, [this] { callOrLog(later.checkForUpdates, "Update check"); });
    connect(tray, &TrayService::restartUpdateRequested, this,
            [this] { callOrLog(later.showUpdateDialog, "Update dialog"); });
    connect(tray, &TrayService::stopBackgroundModeRequested, this,
            [this] { callOrLog(later.stopBackgroundMode, "Background mode"); });
    connect(tray, &TrayService::scrollCaptureRequested, this, &InteractiveWiring::startScrollCapture);
    connect(tray, &TrayService::screenAnnotateRequested, this, &InteractiveWiring::toggleScreenAnnotation);
    // The recording row belongs to the recording flow, which connects it itself.
}

// Registers first and connects afterwards, and returns the first failures without showing them, so
// the caller can put them into its start notice. Call it once: a second call would double the
// connections, and a workflow change would then register the table twice.
QStringList InteractiveWiring::registerHotkeys()
{
    const QStringList failed = app::reregisterAllHotkeys(m_hotkeys, m_config);
    // A changed hotkey setting takes effect at once; several changes in a row (a
    // settings page applying all its keys) register the table once.
    for (const TrayService::HotkeyRow &row : TrayService::kHotkeyRows)
        connect(&m_config, row.changed, this, &InteractiveWiring::scheduleReregistration);
    // Workflows have hotkeys of their own in the same table. This signal registers again directly,
    // without the gathering that setting changes go through.
    connect(&WorkflowStore::instance(), &WorkflowStore::workflowsChanged, this,
            &InteractiveWiring::reregisterAndReport);
    return failed;
}

// Gathers setting changes into one registration: the first sets the flag and posts the work, and
// those that follow before the event loop turns find the flag set. Five keys applied in one go
// lead to one run, which reads the settings as they are by then.
void InteractiveWiring::scheduleReregistration()
{
    if (m_reregisterPending)
        return;
    m_reregisterPending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the work, so a setting changed while it runs can schedule another run
        // instead of being lost.
        m_reregisterPending = false;
        reregisterAndReport();
    });
}

// Registers the table again and shows one toast for what is worth saying. The three kinds differ:
// keys that could not be registered are reported on every run, keys that are not allowed only when
// new to the list, and the kill switch only when its note changed.
void InteractiveWiring::reregisterAndReport()
{
    const QStringList failed = app::reregisterAllHotkeys(m_hotkeys, m_config);
    // Keys no global hotkey may have are said once, when they first turn up (the key
    // fields refuse them; a file written by hand or an older version can still hold one).
    QStringList newlyRefused;
    const QStringList refused = app::refusedHotkeys(m_config);
    for (const QString &row : refused)
        if (!m_reportedRefused.contains(row))
            newlyRefused.append(row);
    // The present list replaces the old one instead of being added to it. A key that was put right
    // drops out, and is reported again if it is set wrong later.
    m_reportedRefused = refused;
    // What stops automation is said whenever it changes.
    const QString killSwitch = app::killSwitchNote(m_config);
    // Stores the new note and compares it with the old one in one step. A change counts in both
    // directions: from empty to a note, and from a note back to empty once the key works as set.
    const bool killSwitchChanged = std::exchange(m_reportedKillSwitch, killSwitch) != killSwitch;
    if (failed.isEmpty() && newlyRefused.isEmpty() && !killSwitchChanged)
        return;
    QStringList lines;
    // An empty note after a change means the trouble is over, so the line names the key now in
    // force instead.
    if (killSwitchChanged)
        lines.append(killSwitch.isEmpty() ? tr("现在按 %1 急停自动化。").arg(keynames::shown(app::killSwitchInForce()))
                                          : killSwitch);
    if (!failed.isEmpty())
        lines.append(tr("%1 — 可能被别的程序占用了").arg(failed.join(tr("、", "list separator"))));
    if (!newlyRefused.isEmpty())
        lines.append(refusedNote(newlyRefused));
    const QString text = lines.join(u'\n');
    qCWarning(vpCore).noquote() << "Hotkeys not registered ·" << failed.join(QStringLiteral(" · "))
                                << (newlyRefused.isEmpty() ? QString()
                                                           : QStringLiteral("· keys typing or everyday work needs · ")
                                                                 + newlyRefused.join(QStringLiteral(" · ")));
    // The plain kill switch title is used when that is the sole news; otherwise the title speaks
    // of keys not registered. The toast stays 10 seconds instead of 5 while a kill switch note
    // stands, even if this run is about other keys.
    ToastNotification::notify(failed.isEmpty() && newlyRefused.isEmpty() ? tr("自动化急停键") : tr("这些快捷键没能注册"),
                              text, killSwitch.isEmpty() ? 5000 : 10000);
}

QString InteractiveWiring::refusedNote(const QStringList &refused)
{
    return tr("以下快捷键是打字或日常操作要用的键，没有注册成全局热键，请在设置中换一组键：\n%1").arg(refused.join(u'\n'));
}

// Builds the text of the start notices, and also records the kill switch note and the refused keys
// as reported. Without that, the first reregisterAndReport() would tell the user the same again.
// showStartNotice() reads the recorded list right after the call, so the order there matters.
QString InteractiveWiring::failureNote(const QStringList &failedHotkeys)
{
    QStringList parts;
    // Which keys stop automation, when they are not the ones set, comes first.
    m_reportedKillSwitch = app::killSwitchNote(m_config);
    if (!m_reportedKillSwitch.isEmpty()) {
        parts.append(m_reportedKillSwitch);
        qCWarning(vpCore).noquote() << "Kill switch at start ·" << m_reportedKillSwitch;
    }
    if (!failedHotkeys.isEmpty())
        parts.append(tr("以下快捷键被占用，可在设置中改键：\n%1").arg(failedHotkeys.join(u'\n')));
    m_reportedRefused = app::refusedHotkeys(m_config);
    if (!m_reportedRefused.isEmpty()) {
        parts.append(refusedNote(m_reportedRefused));
        qCWarning(vpCore).noquote() << "Hotkeys not registered at start · keys typing or everyday work needs ·"
                                    << m_reportedRefused.join(QStringLiteral(" · "));
    }
    return parts.join(u'\n');
}

// For a start that follows a restart, when the previous instance may still hold the keys. The
// callback runs once: before this method returns if nothing is outstanding, otherwise from the
// timer when the keys are registered or the time is up. It gets the keys that still failed, which
// may be none. If this object is destroyed first, the timer goes with it and the callback does not
// run.
void InteractiveWiring::retryRefusedHotkeys(std::function<void(const QStringList &stillFailed)> settled)
{
    QStringList failed = app::registerMissingHotkeys(m_hotkeys, m_config);
    // The kill switch's own keys, when the previous instance still holds them, are
    // waited for too: meanwhile a stand-in stops automation.
    const auto killSwitchWaits = [this] {
        const QKeySequence set = m_config.killSwitchHotkey();
        // True only for a key that can still come into force. An empty setting or a key the rule
        // does not allow would never match, and waiting for it would always use up the full time.
        return !set.isEmpty() && hotkeyrule::isAllowed(set) && app::killSwitchInForce() != set;
    };
    if (failed.isEmpty() && !killSwitchWaits()) {
        settled(failed);
        return;
    }
    qCInfo(vpCore).noquote() << "Hotkeys refused right after the restart, retrying while the previous instance ends ·"
                             << failed.join(QStringLiteral(" · "));
    auto *timer = new QTimer(this);
    timer->setInterval(kHotkeyRetryMs);
    const qint64 start = nowMs();
    connect(timer, &QTimer::timeout, this, [this, timer, start, killSwitchWaits, settled = std::move(settled)] {
        // Each tick tries the same keys again, so failures are kept out of the log during the
        // attempt, and switched back on right after it for registrations made elsewhere.
        m_hotkeys.setFailuresLogged(false);
        const QStringList still = app::registerMissingHotkeys(m_hotkeys, m_config);
        m_hotkeys.setFailuresLogged(true);
        const qint64 waited = nowMs() - start;
        // Waits on only while something is outstanding and time remains. The time is checked after
        // an attempt, so a last try is made even when the tick comes late.
        if ((!still.isEmpty() || killSwitchWaits()) && waited < kRelaunchHotkeyRetryMs)
            return;
        // Stopped before the callback runs, so no further tick can come if that spins an event
        // loop. The timer is still emitting its signal here, so its deletion is left to the event
        // loop.
        timer->stop();
        timer->deleteLater();
        if (still.isEmpty())
            qCInfo(vpCore) << "Hotkeys registered after the restart · waited" << waited << "ms";
        settled(still);
    });
    timer->start();
}

// Shows at most one tray message. Key problems come first and are shown even on a minimized start,
// in place of the usual greeting; with no problems, a minimized start stays silent.
void InteractiveWiring::showStartNotice(const QStringList &failedHotkeys, bool minimized, int restoredPins,
                                        int hiddenPins)
{
    if (const QString failures = failureNote(failedHotkeys); !failures.isEmpty()) {
        if (!failedHotkeys.isEmpty())
            qCWarning(vpCore).noquote() << "Hotkeys not registered at start ·" << failedHotkeys.join(QStringLiteral(" · "));
        // True when the kill switch note is the whole content, since the text is not empty here
        // and the other two sources are. The title then does not claim that hotkeys failed.
        const bool killSwitchOnly = failedHotkeys.isEmpty() && m_reportedRefused.isEmpty();
        m_tray.showMessage(killSwitchOnly ? tr("Vorpix · 自动化急停键") : tr("Vorpix · 部分热键注册失败"), failures);
        return;
    }
    if (minimized)
        return;
    // From here on the keys are known to be fine, so the capture key can be promised in the
    // greeting.
    const QString key = keynames::shown(m_config.captureRegionHotkey());
    QString text = tr("按 %1 截图，或右键托盘图标。").arg(key);
    // Pins hidden before the quit come back hidden: the notice says so, or the user
    // would look for pins it reports and see none.
    if (restoredPins > 0 && hiddenPins > 0)
        text = tr("按 %1 截图 · 已还原 %n 个钉图 · %2", nullptr, restoredPins)
                   .arg(key, PinManager::hiddenPinsNote(restoredPins, hiddenPins));
    else if (restoredPins > 0)
        text = tr("按 %1 截图 · 已还原 %n 个钉图", nullptr, restoredPins).arg(key);
    m_tray.showMessage(tr("Vorpix · 已启动"), text);
}

// Takes the place of the tray message on a desktop without a tray. It has no quiet case for a
// minimized start, since there is no icon by which the user could find the running program.
void InteractiveWiring::showNoTrayNotice(const QStringList &failedHotkeys, int restoredPins, int hiddenPins)
{
    const QString keys = keynames::shown(m_config.captureRegionHotkey());
    // The text names the capture key only if it is registered and set. Otherwise it gives the
    // command lines alone, so the user is not sent to a key that does nothing.
    const bool regionWorks = m_hotkeys.isRegistered(app::HkCaptureRegion) && !keys.isEmpty();
    QString text = regionWorks ? tr("这个桌面没有托盘区，程序照常在后台运行：按 %1 截图，运行「vorpix --hub」打开控制中心，"
                                    "「vorpix --quit」退出。点这条提示打开控制中心。")
                                     .arg(keys)
                               : tr("这个桌面没有托盘区，程序照常在后台运行：运行「vorpix --hub」打开控制中心，"
                                    "「vorpix --quit」退出。点这条提示打开控制中心。");
    // Pins hidden before the quit come back hidden: said here too, or the user would
    // look for restored pins and see none.
    if (restoredPins > 0 && hiddenPins > 0)
        text += u'\n' + tr("已还原 %n 个钉图 · %1", nullptr, restoredPins)
                            .arg(PinManager::hiddenPinsNote(restoredPins, hiddenPins));
    // Added below the rest, where showStartNotice() puts the problems in place of its greeting:
    // the commands for opening and quitting the program must stay readable here.
    if (const QString failures = failureNote(failedHotkeys); !failures.isEmpty())
        text += u'\n' + failures;
    qCInfo(vpCore).noquote() << "No tray host · notice shown ·" << text;
    // Shown for 20 seconds, longer than the other toasts here, as it is also a way into the
    // program: a click opens the control center.
    ToastNotification::notify(tr("Vorpix · 没有托盘区"), text, 20000, [] {
        if (app::g_openHubAtPage)
            app::g_openHubAtPage(QString());
    });
}

// Single entry for the global hotkeys. Ids from kFirstWorkflowHotkeyId upwards belong to workflows
// and are looked up in a table filled at registration; lower ones are the fixed actions of the
// switch. An action whose manager or callback is absent does nothing.
void InteractiveWiring::dispatchHotkey(int id)
{
    CaptureManager *capture = m_capture;
    if (id >= app::kFirstWorkflowHotkeyId) {
        // The default 0 stands for an id with no entry, so one test covers that and an entry that
        // holds no workflow.
        const qint64 workflow = app::g_workflowHotkeys.value(id, 0);
        if (workflow > 0)
            app::runWorkflowByRef(QString::number(workflow));
        else
            qCWarning(vpCore).noquote() << "Workflow hotkey pressed but no workflow is bound to it · id =" << id;
        return;
    }
    switch (id) {
    case app::HkCaptureRegion:
        if (capture)
            capture->requestRegion();
        break;
    case app::HkCaptureFullscreen:
        if (capture)
            capture->requestFullScreen();
        break;
    case app::HkToggleHistory:
        if (app::g_toggleHistoryPage)
            app::g_toggleHistoryPage();
        break;
    case app::HkRecording:
        // When this handler is set, it decides what the key does. Otherwise the key starts a
        // recording with an empty scope, which in turn only logs if no recording flow is set.
        if (later.recordingHotkey)
            later.recordingHotkey();
        else
            startRecording(QString());
        break;
    case app::HkPasteAsPin:
        pinFromClipboard();
        break;
    case app::HkRestorePins:
        if (m_pins)
            m_pins->restoreAll();
        break;
    case app::HkHidePins:
        if (m_pins)
            m_pins->hideAll();
        break;
    case app::HkKillSwitch: {
        qCInfo(vpCore) << "Kill switch pressed · automation disarmed, running tool calls stopped";
        // The grants go first, so work that asks for arming while the steps below stop what is
        // running no longer finds it.
        AutomationArmer::instance().disarm();
        // Every tool call running now ends, waits included.
        mcptools::stopRunningToolCalls();
        // A replay in progress ends too, not only at its next step that needs arming.
        if (app::g_workflowPlayer.stop)
            app::g_workflowPlayer.stop();
        // The user sees at once that the AI was stopped, whether or not anything ran.
        QString said = tr("AI 对鼠标和键盘的授权已全部收回，正在进行的操作已停止。");
        // What an AI client started on the hidden desktop goes with its grant; a desktop
        // the user started there stays.
        if (HiddenDesktopService::instance().stopForKillSwitch())
            said += u'\n' + tr("AI 开的隔离桌面已关闭，在里面运行的程序都已结束。");
        ToastNotification::notify(tr("已急停"), said, 5000);
        break;
    }
    case app::HkAiChat:
        if (app::g_openEmptyAiChat)
            app::g_openEmptyAiChat();
        break;
    case app::HkScreenAnnotate:
        // The key is a switch: a second press closes the overlay that the first one opened.
        toggleScreenAnnotation();
        break;
    case app::HkActiveWindow:
        if (capture)
            capture->requestActiveWindow();
        break;
    case app::HkScrollCapture:
        startScrollCapture();
        break;
    case app::HkOcr:
        if (capture)
            capture->requestRegionForOcr();
        break;
    case app::HkLastRegion:
        if (capture)
            capture->requestLastRegion();
        break;
    default:
        break; // ids the table never hands out
    }
}

// Shared by the tray row and the pin hotkey. The callback gets the content once the read has
// ended, also when it timed out or was cut, so it must look at the status first;
// clipboardPictureRefusal() does that. When a read is already under way, the new callback is
// dropped and not called.
void InteractiveWiring::readClipboardForPin(std::function<void(const platform::ClipboardContent &)> then)
{
    // One read at a time: a key held down asks again and again meanwhile.
    if (m_clipboardReading) {
        qCInfo(vpCapture) << "F7 pin chain · the clipboard is still being read · press ignored";
        return;
    }
    m_clipboardReading = true;
    // The bounds keep a huge picture or a program that does not answer from holding up the pin;
    // what goes past them is reported by clipboardPictureRefusal().
    platform::ClipboardLimits limits;
    limits.textBytes = 4096; // only whether it holds text
    limits.imageBytes = kPinImageBytes;
    limits.deadlineMs = kPinReadMs;
    ClipboardService::instance().read(limits, this, [this, then = std::move(then)](const platform::ClipboardContent &c) {
        // Cleared before the callback, so that the callback itself may start another read.
        m_clipboardReading = false;
        then(c);
    });
}

// Gives the reason why the content cannot be pinned, or an empty text. Empty does not mean there
// is a picture: a clipboard with text or nothing passes too, and the callers find that out when
// pasteImage() returns false.
QString InteractiveWiring::clipboardPictureRefusal(const platform::ClipboardContent &content)
{
    if (content.offersImage && content.imageCut)
        return tr("剪贴板里的图片超过 %1 MB，太大了，没有钉上").arg(kPinImageBytes / (1024 * 1024));
    if (content.status == platform::ClipboardContent::Status::TimedOut)
        return tr("放进剪贴板的那个程序 %n 秒内没有交出内容（可能正忙或没有响应），没有钉上", nullptr, kPinReadMs / 1000);
    return {};
}

// Start of the pin hotkey's chain. While a capture overlay is open, the key means its selection
// and the clipboard is not read at all.
void InteractiveWiring::pinFromClipboard()
{
    CaptureManager *capture = m_capture;
    if (capture && capture->hasActiveOverlay()) {
        capture->pinCurrentOverlaySelection(); // the chain ends here, pinned or not
        return;
    }
    // Another program's clipboard is read off the GUI thread, within bounds.
    readClipboardForPin([this](const platform::ClipboardContent &content) { pinFromClipboardContent(content); });
}

// Tries the sources in order and stops at the first that pins: the clipboard's picture, the last
// shot, the newest picture in the history. If none does, a toast asks for a capture first. A
// clipboard that was too large or too slow ends the chain at once, so that no older picture is
// pinned in its place.
void InteractiveWiring::pinFromClipboardContent(const platform::ClipboardContent &content)
{
    CaptureManager *capture = m_capture;
    if (const QString refusal = clipboardPictureRefusal(content); !refusal.isEmpty()) {
        qCInfo(vpCapture).noquote() << "F7 pin chain · clipboard not pinned ·" << refusal;
        ToastNotification::notify(tr("Vorpix · 钉图"), refusal, 5000);
        return;
    }
    // The capture manager is asked before the plain paste, since it may know where on the screen
    // the picture came from; the paste is for pictures it does not take.
    if (capture && capture->tryPinImageAtOrigin(content.image))
        return;
    if (m_pins && m_pins->pasteImage(content.image))
        return;
    // What follows pins something other than the clipboard: the user is told what and
    // why, since a pin of an older capture is not what the key promises.
    const auto pinnedInstead = [this, &content](const QString &what) {
        // Blanks alone do not count as text. The reference to the content is valid because this
        // lambda is called only before the method returns; it must not be stored or posted.
        const bool text = !content.text.trimmed().isEmpty();
        const QString why = text ? tr("剪贴板里是文字，钉图只能钉图片") : tr("剪贴板里没有图片");
        qCInfo(vpCapture).noquote() << "F7 pin chain · clipboard" << (text ? "holds text" : "holds no image")
                                    << "· pinned instead ·" << what;
        ToastNotification::notify(tr("Vorpix · 钉图"), why + QStringLiteral(" · ") + what, 5000);
    };
    if (capture && capture->pinLastShot()) {
        pinnedInstead(tr("已钉上这次最近的一张截图"));
        return;
    }
    QString fromHistory;
    // The name is filled in by the call and shown in the toast, so the user knows which older
    // picture was pinned.
    if (m_pins && m_pins->pinLatestFromHistory(&fromHistory)) {
        pinnedInstead(tr("已钉上历史里最新的一张：%1").arg(fromHistory));
        return;
    }
    // With no key set, the advice leaves the key out instead of showing an empty place in the
    // sentence.
    const QString keys = keynames::shown(m_config.pasteAsPinHotkey());
    ToastNotification::notify(tr("Vorpix · 钉图"),
                              keys.isEmpty() ? tr("还没有任何截图记录，先截一张再钉吧")
                                             : tr("还没有任何截图记录，先截一张再按 %1 吧").arg(keys),
                              3500);
}

// For a captured picture that has no file yet, so the editor gets an empty path.
void InteractiveWiring::openEditorWith(const QPixmap &image)
{
    openEditorOn(image, QString());
}

// The editor has no parent, so it is a window of its own and does not close with this object. The
// index matters only along with a playlist that is not empty.
EditorWindow *InteractiveWiring::openEditorOn(const QPixmap &image, const QString &path, const QStringList &playlist,
                                              int index)
{
    auto *editor = new EditorWindow(image, path, nullptr);
    if (!playlist.isEmpty())
        editor->setPlaylist(playlist, index);
    if (m_pins) {
        const QString name = path.isEmpty() ? QString() : QFileInfo(path).fileName();
        // The pin manager is the context of the connection, so a pin request from an editor that
        // outlives it goes nowhere. The file name is copied into the lambda, as the path is gone
        // by the time the user pins.
        connect(editor, &EditorWindow::pinRequested, m_pins,
                [pins = m_pins, name](const QPixmap &pixmap) { pins->createPin(pixmap, tr("编辑器"), name); });
    }
    editor->show();
    editor->raise();
    editor->activateWindow();
    return editor;
}

// Opens an image in the editor or a video in a player. Problems are shown to the user here, so
// callers need the return value only to pass the reason on. An empty path is Missing and is
// returned without a toast. For a video, None says that the file passed the check; trouble
// starting a player is told by toast alone.
fileopencheck::Problem InteractiveWiring::openPath(const QString &path, const QStringList &playlist, int index)
{
    if (path.isEmpty())
        return fileopencheck::Problem::Missing;
    // A missing file is not a damaged one: the notice says which it is.
    const fileopencheck::Result file = fileopencheck::check(path);
    if (file.problem != fileopencheck::Problem::None) {
        qCInfo(vpCore).noquote() << "Open · unreadable ·" << path << "·" << file.readerError;
        ToastNotification::notify(tr("Vorpix · 无法打开"), fileopencheck::noticeText(file.problem, path, file.readerError), 3500);
        return file.problem;
    }
    // Comes after the check, so a video that is gone has already been reported, and before the
    // editor, because the check fills in a picture for images only.
    if (isVideoFile(path)) {
        if (app::g_openVideoPlayer)
            app::g_openVideoPlayer(path, 0);
        else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            ToastNotification::notify(tr("Vorpix · 无法打开"), tr("系统没有可播放 %1 的程序").arg(QFileInfo(path).suffix().toUpper()), 3500);
        return fileopencheck::Problem::None;
    }
    // Uses the picture the check has already read, so the file is not decoded twice. The absolute
    // path keeps naming the same file if the working directory changes later.
    openEditorOn(QPixmap::fromImage(file.image), QFileInfo(path).absoluteFilePath(), playlist, index);
    return fileopencheck::Problem::None;
}

void InteractiveWiring::pickAndOpenImage(QWidget *parent)
{
    const QString path = filechooser::openFile(parent, tr("打开图片"), imageOpenFilter(),
                                               ConfigManager::instance().saveDirFor(ConfigManager::Screenshot));
    if (!path.isEmpty())
        openPath(path);
}

// Swaps the pin for an editor at the same place on the screen and brings the pin back when editing
// ends. The pin is hidden, not closed, so it keeps its position for the return.
void InteractiveWiring::editPin(PinWindow *pin)
{
    if (!pin)
        return;
    // The editor stays open after this method returns, and the pin may be destroyed meanwhile. The
    // QPointer turns null then, where a plain pointer would dangle.
    QPointer<PinWindow> guarded(pin);
    pin->hide();
    auto *editor = new EditorWindow(pin->pixmap(), QString(), nullptr);
    editor->move(pin->frameGeometry().topLeft());
    if (m_pins) {
        connect(editor, &EditorWindow::pinRequested, m_pins,
                [pins = m_pins](const QPixmap &pixmap) { pins->createPin(pixmap, tr("编辑器"), QString()); });
    }
    // The edited image goes back to the pin, which comes back in front.
    connect(editor, &EditorWindow::editingFinished, this, [guarded](const QPixmap &image) {
        if (!guarded)
            return;
        // Set while the pin is still hidden, so the old picture does not flash up first.
        guarded->setPixmap(image);
        guarded->show();
        guarded->raise();
        guarded->activateWindow();
    });
    editor->show();
    editor->raise();
    editor->activateWindow();
}

void InteractiveWiring::toggleScreenAnnotation()
{
    if (m_annotation) {
        m_annotation->close();
        // The overlay need not be gone when close() returns, so the member is cleared here and the
        // next call starts a new one instead of closing again.
        m_annotation = nullptr;
        return;
    }
    m_annotation = new AnnotateOverlay(nullptr);
    m_annotation->startOnScreen(nullptr);
}

// Turns annotation on and leaves it on if it already is. For a request that may be repeated, where
// the toggle would close the overlay.
void InteractiveWiring::startScreenAnnotation()
{
    if (!m_annotation)
        toggleScreenAnnotation();
}

void InteractiveWiring::startRecording(const QString &scope)
{
    callOrLog(later.startRecording, "Recording", scope);
}

void InteractiveWiring::pickAndCaptureWindow(QWidget *anchor)
{
    // The qualifier picks the free function from windowpicker.h; the bare name would find this
    // method.
    vorpix::pickAndCaptureWindow(m_capture, anchor);
}

void InteractiveWiring::startScrollCapture()
{
    // Without this function set, no scrolling capture counts as running. The check comes before
    // the region is picked, so the user does not choose one in vain.
    if (later.scrollCaptureRunning && later.scrollCaptureRunning()) {
        ToastNotification::notify(QStringLiteral("Vorpix"), tr("已在滚动截图中"), 3500);
        return;
    }
    if (m_capture)
        m_capture->requestRegionForScrollCapture();
}

} // namespace vorpix
