// The start function of vorpix: the composition root. Every service and manager is
// created and connected here, in a fixed order; each flow lives in its own unit.

#include "annotate/editorwindow.h"
#include "app/aiannotateflow.h"
#include "app/aichatwiring.h"
#include "app/appcallbacks.h"
#include "app/application.h"
#include "app/captureflows.h"
#include "app/commandline.h"
#include "app/crashcheck.h"
#include "app/handlewatch.h"
#include "app/hubcallbacks.h"
#include "app/instancecommands.h"
#include "app/interactivewiring.h"
#include "app/languageswitch.h"
#include "base/datapaths.h"
#include "base/localsockets.h"
#include "app/mcpenginehooks.h"
#include "base/logger.h"
#include "app/savedir.h"
#include "app/networkproxy.h"
#include "app/renderdumps.h"
#include "app/singleinstance.h"
#include "app/startcleanup.h"
#include "app/startmodes.h"
#include "app/startup.h"
#include "base/usernotice.h"
#include "app/scrollcaptureflow.h"
#include "app/updateabout.h"
#include "app/updatenotices.h"
#include "app/uploadflow.h"
#include "app/videoplayeropener.h"
#include "app/workflowwiring.h"
#include "capture/capturemanager.h"
#include "capture/input/gesturemanager.h"
#include "capture/input/hotkeyservice.h"
#include "capture/grab/screencaptureservice.h"
#include "config/configmanager.h"
#include "desktop/hiddendesktopservice.h"
#include "desktop/a11y.h"
#include "history/historymanager.h"
#include "history/storageservice.h"
#include "hub/hotkeytable.h"
#include "hub/trayservice.h"
#include "mcp/callbounds.h"
#include "mcp/lockedactivitynotifier.h"
#include "mcp/setup/guidanceupdatemanager.h"
#include "mcp/mcpbridge.h"
#include "mcp/mcptooldispatcher.h"
#include "mcp/tools/toolfamilies.h"
#include "ocr/ocrservice.h"
#include "pins/pinmanager.h"
#include "pins/pinwindow.h"
#include "recording/recordingflow.h"
#include "update/updateservice.h"
#include "platform/childprocess.h"
#include "platform/filereveal.h"
#include "platform/processfunctions.h"
#include "platform/quitsignals.h"
#include "platform/session.h"
#include "widgets/toastnotification.h"
#include "platform/shellintegration.h"
#include "platform/windowfunctions.h"
#include "widgets/aiactionoverlay.h"
#include "widgets/aichat/aichatbubble.h"
#include "widgets/iconfactory.h"

#include <QSystemTrayIcon>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>

using namespace vorpix;

int qMain(int argc, char **argv)
{
    // Phase A: before the application object exists.
    // What whoever started this program left open for it is not handed on to the
    // programs it starts (libraries' starts included).
    platform::closeInheritedOnExec();
    // Room for the program's own descriptors whatever its peers hold open.
    platform::raiseDescriptorLimit();
    // The update check's child reads the manifest and nothing else.
    if (startup::isUpdateManifestRun(argc, argv))
        return startmodes::runUpdateManifest(argc, argv);
    platform::useOneMemoryArena();
    platform::ignoreBrokenPipes();
    const startup::StartClock clock;
    // A one-shot run shows only its result. Any other start may turn out to hand its
    // command to the running instance and end: its lines wait until it knows.
    if (startup::isOneShotRun(argc, argv))
        logger::setConsoleEcho(false);
    else
        logger::holdConsoleEcho();
    const bool scaleSet = startup::applyUiScaleFromSettings(argc > 0 ? argv[0] : nullptr);
    const bool platformOptionSet = platform::preferGrayscaleTextRendering();
    // Without a reachable X display the application object is built on the offscreen
    // platform: the runs that need no screen work, the others say what is missing.
    const startup::PlatformChoice platformChoice = startup::chooseOffscreenWithoutDesktop(argc, argv);

    Application app(argc, argv);
    if (platformOptionSet)
        qunsetenv("QT_QPA_PLATFORM");
    platformChoice.restoreEnvironment();
    clock.mark("QApplication ctor");

    // Phase B: services every run mode needs.
    // A render dump leaves the settings file as it found it, from the first read on.
    if (renderdumps::requested(QCoreApplication::arguments()))
        ConfigManager::instance().setMemoryOnly(true);
    const bool crashHandler = installCrashHandlerEarly(Application::dataPath());
    app.initialize();
    clock.mark("app.initialize");
    // Worker threads the start and a capture used end after 5 s without work (Qt keeps
    // them 30 s, each with its stack): the next capture starts new ones in microseconds.
    QThreadPool::globalInstance()->setExpiryTimeout(5000);
    announceCrashes(Application::dataPath(), crashHandler);
    NetworkProxy::applyFromConfig();
    QObject::connect(&ConfigManager::instance(), &ConfigManager::networkProxyChanged, &app,
                     &NetworkProxy::applyFromConfig);
    app.setWindowIcon(IconFactory::appLogoIcon());
    ScreenCaptureService::instance().dumpScreensToLog();
    // After a wake or unlock the next capture finds duplication freshly set up.
    platform::installSessionWakeWatcher(
        [](const QString &event) { ScreenCaptureService::instance().prewarmCapture(event, 1500); });
    savedir::scheduleScreenshotDirSweep(30000);
    if (const QString dpi = platform::dpiAwarenessDescription(); !dpi.isEmpty()) {
        qCInfo(vpCore).noquote() << "Process DPI awareness · " + dpi;
        ScreenCaptureService::instance().appendDiagLog(dpi);
    }
    // Read by the application object: programs the instance starts get their own scale.
    if (scaleSet)
        qunsetenv("QT_SCALE_FACTOR");

    // Phase C: the command line and its one-shot, dump and headless branches.
    const StartOptions options = parseCommandLine(QCoreApplication::arguments());
    const RunKind run = chooseRun(options);
    // Runs beside the interactive instance write only what they change themselves.
    if (run != RunKind::Interactive) {
        ConfigManager::instance().setWriteMode(ConfigManager::WriteMode::ChangedKeysOnly);
        logger::releaseConsoleEcho(true);
    }
    switch (run) {
    case RunKind::Help:
        return startmodes::runHelp();
    case RunKind::BadOption:
        return startmodes::runBadOption(options);
    case RunKind::Version:
        return startmodes::runVersion();
    case RunKind::Quit:
        return startmodes::runQuit();
    case RunKind::RenderDump:
        return startmodes::runRenderDump(chosenRenderDump(options));
    case RunKind::Screenshot:
        return startmodes::runScreenshot(options, &startmodes::grabVirtualScreen);
    case RunKind::HeadlessMcp:
        return startmodes::runHeadlessMcp();
    case RunKind::UpdateManifest:
        return 1; // it ran before the application object was made
    case RunKind::Interactive:
        break;
    }

    // Phase D: the interactive instance.
    // The elevated restart (skipped for skipsElevatedRelaunch(options)) comes here.
    // A start that only hands its command to the running instance must not write back
    // the settings it loaded: until this run owns the instance it writes only its own
    // changes, like the one-shot runs above.
    ConfigManager::instance().setWriteMode(ConfigManager::WriteMode::ChangedKeysOnly);
    // Without a desktop this process cannot be the instance (no tray, no hotkeys, no
    // overlay): it only hands its command to one that runs on a display.
    const QStringList messages = forwardMessages(options);
    if (!platform::runsOnDesktop()) {
        logger::releaseConsoleEcho(false);
        return startmodes::runForwardOnly(messages);
    }
    SingleInstance guard;
    if (options.elevatedRestart)
        guard.waitForPreviousExit(3000);
    if (options.relaunch)
        guard.waitForPreviousExit(5000);
    const bool instance = guard.tryAcquire(messages);
    // The command went to the running instance: its result is all the terminal shows.
    logger::releaseConsoleEcho(instance);
    if (!instance) {
        // What the instance could not do (a file that does not open, a workflow that is
        // not there) fails this command, with the instance's reason.
        if (guard.messageDelivered())
            return startmodes::reportAnswers(guard);
        startmodes::sayWhyNotDone(guard.notDeliveredReason().isEmpty()
                                      ? QStringLiteral("another Vorpix is running but did not take the command (see its log)")
                                      : guard.notDeliveredReason());
        return 1;
    }
    if (options.ensureRunning && !guard.isOwner()) {
        qCWarning(vpCore).noquote()
            << "--ensure-running · the single-instance lock could not be taken cleanly; not starting in the background";
        return 0;
    }
    ConfigManager::instance().setWriteMode(ConfigManager::WriteMode::AllKeys);
    // Only the start that becomes the running program applies a staged settings import:
    // a start that hands its command on ends above, and the running one would save over it.
    ConfigManager::instance().adoptPendingImport();
    // Commands of later starts that come while this one is still starting wait in the
    // guard for their handler below ("--quit" too: it is obeyed as soon as it is set).
    if (const QString notice = localsockets::socketDirNotice(); !notice.isEmpty()) {
        startup::postPrivateSocketFolderNotice(notice);
    }
    // From here on the run ends through the event loop: logout (SIGTERM), Ctrl+C and a
    // closed terminal quit it like the tray does, so the exit-time saves happen.
    platform::installQuitSignalHandlers([](int signal) {
        qCInfo(vpCore).noquote() << QStringLiteral("Signal %1 · quitting").arg(signal);
        requestGracefulQuit(QStringLiteral("quit"));
    });

    // Without a tray host (common on minimal X11 sessions) the program runs all the
    // same: hotkeys and the command line reach it, and a notice says so once it is up.
    // The icon appears if a tray host comes later.
    const bool trayHost = QSystemTrayIcon::isSystemTrayAvailable();
    if (!trayHost)
        qCWarning(vpCore) << "No tray host on this desktop · running without a tray icon";

    // Quitting stops the hidden desktop while the tray it reports to is still there.
    TrayService &tray = startup::trayAfterHiddenDesktop();
    HiddenDesktopService &hiddenDesktop = HiddenDesktopService::instance();
    usernotice::setSink([&tray](const QString &title, const QString &text) { tray.showMessage(title, text); });
    setRevealFailureHandler(&startup::showRevealFailure);
    setBrowserFailureHandler(&startup::showBrowserFailure);
    clock.mark("Tray initialized");

    // Pins: every pin window belongs to the pin manager. Saved pin sessions come back
    // once the history store is open (below).
    auto *pinManager = new PinManager(&app);
    pinManager->initialize();

    // The on-screen marker of AI desktop actions, driven through the dispatcher's hooks;
    // the hidden desktop and the OCR engine are lent to the tools with it.
    auto *actionOverlay = new AiActionOverlay(nullptr);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, actionOverlay, &QObject::deleteLater);
    mcphooks::install(actionOverlay->dispatcherHooks());

    // Managers (pins, history, capture, gestures, guidance), MCP hooks and bridge,
    // hotkeys, recording, hub wiring and the start actions are created here by
    // their units, in the start order.

    // History database and workflow store, after the bridge, before the capture manager.
    auto *historyManager = new HistoryManager(&app);
    historyManager->initialize();
    clock.mark("History initialized");
    // What a killed run left (temporaries, recording placeholders, frame folders,
    // orphan copies) goes, off the GUI thread.
    startcleanup::scheduleAtStart();
    // Deleting history entries frees their files for the next folder sweep.
    QObject::connect(&StorageService::instance(), &StorageService::historyChanged, &app,
                     [] { savedir::scheduleScreenshotDirSweep(3000); });
    // The saved pins live in the history store, so they can only come back now.
    int hiddenPins = 0;
    const int restoredPins = ConfigManager::instance().pinRestoreOnStart() ? pinManager->restoreSessions(&hiddenPins) : 0;

    // The MCP tools and the bridge outside clients reach them through; it listens
    // once the history (which keeps the audit) is open. Calls an ended run left
    // unfinished read as interrupted first: only the instance makes calls for this data
    // folder, so no other process can still be running them.
    if (guard.isOwner()) {
        if (const int interrupted = StorageService::instance().markUnfinishedMcpAuditInterrupted(); interrupted > 0)
            qCWarning(vpCore).noquote() << "MCP audit ·" << interrupted << "call(s) of an earlier run never ended · marked interrupted";
    }
    McpToolDispatcher::instance().registerBuiltinTools();
    // screenshot_element crops to an element a listing handed out.
    mcptools::setElementCaptureLookup(&a11y::elementCaptureInfoById);
    // pin_shot: a history shot an AI client asks for becomes a pin like any other.
    QObject::connect(&McpToolDispatcher::instance(), &McpToolDispatcher::pinShotRequested, pinManager,
                     [pinManager](qint64 shotId, const QPixmap &pixmap) { pinManager->createPinForAiClient(pixmap, shotId); });
    // Those pins count against pin_shot's bound while they are open.
    callbounds::setLiveCounter(callbounds::Pile::Pins, [pinManager] { return pinManager->aiClientPinCount(); });
    McpBridge::instance().start();
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, [] { McpBridge::instance().stop(); });
    // After an unlock, what remote callers did while the screen was locked; a click on
    // the notice shows those calls in the MCP page's audit.
    LockedActivityNotifier::instance().start();
    platform::setSessionLockListener([](bool locked) {
        if (!locked)
            LockedActivityNotifier::instance().onSessionUnlocked();
    });
    QObject::connect(&LockedActivityNotifier::instance(), &LockedActivityNotifier::lockedRemoteActivity, &app,
                     [](const StorageService::LockedRemoteSummary &summary) {
                         ToastNotification::notify(LockedActivityNotifier::titleFor(summary),
                                                   LockedActivityNotifier::bodyFor(summary), 12000,
                                                   [from = summary.rangeFrom(), to = summary.rangeTo()] {
                                                       app::showLockedActivityInAudit(from, to);
                                                   });
                     });

    // Capture requests and the post-capture pipeline.
    auto *captureManager = new CaptureManager(&app);
    captureManager->setPinManager(pinManager);
    captureManager->setHistoryManager(historyManager);
    captureManager->initialize();
    // Uploads of a capture: the overlay's upload action and the upload after a capture.
    uploadflow::connectCaptureManager(captureManager, &app);
    // Reading, translating and asking the AI about a capture. The engine process ends
    // with the program.
    captureflows::connectCaptureManager(captureManager, &app);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, [] { LocalOcrEngine::instance().shutdown(); });
    // Screen pictures a killed run left for the OCR engine go now, off the GUI thread.
    QThreadPool::globalInstance()->start([] { LocalOcrEngine::removeLeftoverRequests(); });
    // The editor's recognise-text commands read its image as a pin's do.
    EditorWindow::setTextRecognizer(&PinWindow::recognizeImageText);
    // The editor's AI, OCR, translate and upload buttons take the flows of a capture.
    EditorWindow::setImageActions(
        {&captureflows::askAiAbout,
         [](const QPixmap &image) {
             captureflows::recognizeCaptureText(image, true, -1, ConfigManager::instance().ocrAutoCopy());
         },
         [](const QPixmap &image) { captureflows::translateCaptureText(image, -1); },
         [](const QPixmap &image) { uploadflow::uploadCapture(image, true, true); }});
    // A pin's "问 AI" entries: the chat bubble beside the pin, its preset started.
    PinWindow::askAiHandler = [](const QPixmap &image, const QPoint &topLeft, const QString &preset) {
        auto *bubble = new AiChatBubble(image, nullptr);
        bubble->showNextTo(topLeft);
        if (!preset.isEmpty())
            bubble->launchPreset(preset);
    };
    // Mouse gestures (modifier + button) start region captures.
    auto *gestureManager = new GestureManager(&app);
    gestureManager->m_captureManager = captureManager;
    gestureManager->initialize();
    // Shortly after start: offers to renew usage rules that went out of date in the AI
    // clients' instruction files.
    auto *guidanceUpdates = new GuidanceUpdateManager(&app);
    QObject::connect(guidanceUpdates, &GuidanceUpdateManager::notify, &tray, &TrayService::showMessage);
    guidanceUpdates->initialize();

    // Tray rows, global hotkeys and their dispatch.
    auto *wiring = new InteractiveWiring(captureManager, pinManager, tray, HotkeyService::instance(),
                                         ConfigManager::instance(), &app);
    wiring->connectTray();
    // AI annotation of a capture (the overlay's annotate intent, the tray's row): the
    // marks open in a new editor.
    aiannotateflow::connect(captureManager, &tray,
                            [wiring](const QPixmap &image) { return wiring->openEditorOn(image, QString()); }, &app);
    // The AI chat window (created on first use): the tray's row, the AI hotkey,
    // "--ai-chat", the overlay's ask-AI action and the hub's AI page lead to it.
    aichatwiring::install(captureManager, [wiring](const QPixmap &image) { wiring->openEditorWith(image); });
    // The recording flow: the hotkey, the tray's row (which it connects itself), the
    // hub's record buttons and the overlay's record action.
    auto *recordingFlow = new RecordingFlow(captureManager, &app);
    recordingFlow->installMcpHooks();
    wiring->later.startRecording = [recordingFlow](const QString &scope) { recordingFlow->startScoped(scope); };
    wiring->later.recordingHotkey = [recordingFlow] { recordingFlow->toggleFromHotkey(); };
    // The hidden desktop: the tray shows while it runs and stops it on request.
    wiring->later.stopBackgroundMode = [desk = &hiddenDesktop] { desk->stop(); };
    QObject::connect(&hiddenDesktop, &HiddenDesktopService::runningChanged, &tray, [&tray, desk = &hiddenDesktop](bool on) {
        tray.setBackgroundMode(on, desk->startedByAi());
    });
    // Updates: the tray's check and restart rows, the notices, the busy reason (a
    // recording, an open capture) and the automatic checks that follow the setting.
    updatenotices::install(UpdateService::instance(), *wiring, tray, captureManager, recordingFlow, &app);
    // The settings' About group reads the same service, the build facts and the notices.
    UpdateAboutSources::installFor(&app);
    // Scrolling capture: the picked region becomes a session with its bar and preview.
    (new ScrollCaptureFlow(captureManager, &app))->install(*wiring);
    // Workflows: the player behind hotkeys, commands and the kill switch; the
    // recording badge with its step counter and stop-and-save.
    app::installWorkflowWiring(&app);
    const QStringList failedHotkeys = wiring->registerHotkeys();

    // The hub: built on the first request, its pages reaching the flows through these.
    app::HubDeps hubDeps;
    hubDeps.captureManager = captureManager;
    hubDeps.pinManager = pinManager;
    hubDeps.openSettingsTab = [](int tab) {
        if (app::g_openSettingsPage)
            app::g_openSettingsPage(tab);
    };
    hubDeps.startRecording = [wiring] { wiring->startRecording(QString()); };
    hubDeps.startRecordingIn = [wiring](const QString &scope) { wiring->startRecording(scope); };
    hubDeps.startScrollCapture = [wiring] { wiring->startScrollCapture(); };
    hubDeps.startScreenAnnotation = [wiring] { wiring->toggleScreenAnnotation(); };
    hubDeps.pickAndCaptureWindow = [wiring](QWidget *anchor) { wiring->pickAndCaptureWindow(anchor); };
    hubDeps.refreshSummaries = [pinManager] { app::refreshHubSummaries(pinManager); };
    hubDeps.refreshMcpSummary = &app::refreshHubMcpSummary;
    hubDeps.applyCloseAction = &app::applyHubCloseAction;
    hubDeps.pinFromClipboard = [wiring] { wiring->pinFromClipboard(); };
    hubDeps.openEditor = [wiring](const QPixmap &image) { wiring->openEditorWith(image); };
    app::installHubCallbacks(hubDeps);
    // Open windows follow a change of the interface language.
    app::languageswitch::install(hubDeps);

    // Images and videos opened from the hub, the history, the command line and later
    // starts.
    app::sPickAndOpenImage = [wiring](QWidget *parent) { wiring->pickAndOpenImage(parent); };
    app::g_openVideoPlayer = &app::openVideoInPlayer;
    app::sOpenPlaylistInViewer = [wiring](const QStringList &paths, int index) {
        if (index >= 0 && index < paths.size())
            wiring->openPath(paths.at(index), paths, index);
    };

    // Commands of later starts. A workflow is started by reference; without a workflow
    // player it reports that none was found.
    InstanceCommandTargets commandTargets;
    commandTargets.captureRegion = [captureManager] { captureManager->requestRegion(); };
    commandTargets.openFile = [wiring](const QString &path) {
        return fileopencheck::terminalReason(wiring->openPath(path), path);
    };
    commandTargets.startScreenAnnotation = [wiring] { wiring->startScreenAnnotation(); };
    commandTargets.runWorkflow = &app::runWorkflowByRef;
    // Each command a later start hands over is answered with what came of it.
    guard.setCommandHandler(
        [commandTargets](const QString &msg) { return handleInstanceCommand(msg, commandTargets); });
    // What this start names and cannot be done: its terminal says why, beside the notice.
    startmodes::scheduleStartActions(options, ConfigManager::instance().minimizeToTrayOnStart(), commandTargets);

    // The session's autostart entry follows the setting.
    if (ConfigManager::instance().autoStart() != AutoStart::isEnabled())
        AutoStart::setEnabled(ConfigManager::instance().autoStart());

    // Open descriptors against their limit, in the log every five minutes.
    handlewatch::start(&app);

    // Shown also when started minimised: a hotkey that does not work needs saying.
    // After a restart the previous instance may hold its keys a moment longer: those it
    // refused are tried again until it is gone, and only what is still taken is named.
    const bool minimized = startsMinimized(options);
    const auto notice = [wiring, minimized, restoredPins, hiddenPins, trayHost](const QStringList &failed) {
        if (trayHost)
            wiring->showStartNotice(failed, minimized, restoredPins, hiddenPins);
        else
            wiring->showNoTrayNotice(failed, restoredPins, hiddenPins);
    };
    if (options.relaunch)
        wiring->retryRefusedHotkeys(notice);
    else
        notice(failedHotkeys);
    clock.mark("Hotkeys registered");
    qCInfo(vpCore).noquote() << "Vorpix ready · v" + QCoreApplication::applicationVersion() << "· cold-start ="
                             << clock.elapsedMs() << "ms";

    const int code = app.exec();
    // A run that ended because its command could not be done says so in its exit code.
    return code != 0 ? code : requestedExitCode();
}

int main(int argc, char **argv)
{
    datapaths::setProgramVersion(VORPIX_VERSION);
    return qMain(argc, argv);
}
