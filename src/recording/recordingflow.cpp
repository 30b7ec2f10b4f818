/*
 * Takes a recording from the request to its history row and toast, one at a time. The tray, the
 * hotkey, a picked region, the window menu and AI clients all end in launch, which claims a file
 * name and starts the RecordingService. From then on control comes back through the service's
 * signals, connected once in ensureIndicator_: ready for trim, then finished, failed or discarded.
 * m_pendingPath holds the claimed name until one of those last three, so a recording waiting for
 * its trim choice still counts as busy. m_startedByMcp and m_copyChosen carry who started it and
 * what was chosen into the finish handler. mcpStart and mcpStop wrap the same signals in a local
 * event loop, so their callers get a direct answer.
 */
#include "recording/recordingflow.h"

#include "platform/filereveal.h"
#include "base/logger.h"
#include "base/quitwatch.h"
#include "capture/capturemanager.h"
#include "capture/grab/clipboardservice.h"
#include "config/configmanager.h"
#include "desktop/winquery.h"
#include "history/bytesize.h"
#include "history/storageservice.h"
#include "mcp/mcptooldispatcher.h"
#include "mcp/mcptools.h"
#include "hub/controlcenter.h"
#include "hub/trayservice.h"
#include "recording/recordingfiles.h"
#include "recording/recordingindicator.h"
#include "recording/recordingservice.h"
#include "recording/recordingsupport.h"
#include "recording/recordingtrimdialog.h"
#include "recording/recordregion.h"
#include "widgets/menunote.h"
#include "widgets/toastnotification.h"

#include <QCursor>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QUrl>

namespace vorpix {

namespace {

// In pixels, for each side separately: a window of 39 by 600 is not offered.
constexpr int kMinWindowSide = 40;
// How long an AI client's start waits for the recording's file to open.
constexpr int kFileOpenWaitMs = 10000;

RecordingService &recorder()
{
    return RecordingService::instance();
}

void flowToast(const QString &title, const QString &body, int ms = 3500)
{
    ToastNotification::notify(title, body, ms);
}

} // namespace

// Without a capture manager the screen and window scopes still work; startScoped then does nothing
// for a region.
RecordingFlow::RecordingFlow(CaptureManager *capture, QObject *parent) : QObject(parent), m_capture(capture)
{
    if (capture) {
        connect(capture, &CaptureManager::regionPickedForGifRecording, this,
                [this](const QRect &region, const QString &format) { launch(region, format, false, 0); });
    }
    // An empty scope stands for the one set in the configuration.
    connect(&TrayService::instance(), &TrayService::recordingRequested, this, [this] { startScoped(QString()); });
    // Whatever ends the program (the tray, "--quit", a signal, the session), the
    // recording in flight is finished and listed first.
    recorder();
    QuitWatch::instance().addKeeper(this, [] { recorder().finishBeforeExit(); });
}

// The pending path covers the stretch where the recorder has stopped but the trim dialog is still
// open, so a second launch cannot overwrite the first one's claimed name.
bool RecordingFlow::isBusy() const
{
    return recorder().isRecording() || recorder().isFinishing() || !m_pendingPath.isEmpty();
}

// True means refused, and the user has already been told; callers just return.
bool RecordingFlow::refuseWhileBusy_()
{
    if (!isBusy())
        return false;
    flowToast(QStringLiteral("Vorpix"), tr("已在录屏中，先停止再开始新录制"));
    return true;
}

// Accepts "screen", "window" or empty for the configured scope; any other value leads to the
// region picker.
void RecordingFlow::startScoped(const QString &scope)
{
    if (refuseWhileBusy_())
        return;
    const QString effective = scope.isEmpty() ? ConfigManager::instance().recordingScope() : scope;
    if (effective == QLatin1String("screen")) {
        // The screen under the cursor is taken first, then the primary one; both can be missing
        // when no display is connected.
        QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (!screen) {
            flowToast(tr("Vorpix · 录屏"), tr("找不到可录的屏幕"));
            return;
        }
        launch(screen->geometry(), QString(), false, 0);
        return;
    }
    if (effective == QLatin1String("window")) {
        chooseWindow_();
        return;
    }
    // Nothing is launched here. The picked region comes back through the signal connected in the
    // constructor, and launch checks for a running recording again, since picking takes time.
    if (m_capture)
        m_capture->requestRegionForGifRecording();
}

// Stops only a recording the user started. During an AI client's recording, or while a file is
// being finished, it falls through to startScoped, which refuses with the busy toast.
void RecordingFlow::toggleFromHotkey()
{
    if (recorder().isRecording() && !m_startedByMcp && !recorder().isFinishing()) {
        qCInfo(vpService).noquote() << "Recording · stopped by its hotkey";
        recorder().stop();
        return;
    }
    startScoped(QString());
}

// popup() returns at once, so the recording starts later, from the chosen entry's handler.
void RecordingFlow::chooseWindow_()
{
    const QList<winquery::WindowInfo> windows = winquery::listVisibleWindows();
    if (windows.isEmpty()) {
        flowToast(tr("Vorpix · 录屏"), tr("没有找到可录的窗口"));
        return;
    }
    auto *menu = new QMenu;
    menu->setObjectName(QStringLiteral("RecordWindowMenu"));
    // The menu has no parent, so closing it is what frees it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(ControlCenter::hubStyleSheet());
    for (const winquery::WindowInfo &w : windows) {
        if (w.rect.width() < kMinWindowSide || w.rect.height() < kMinWindowSide)
            continue;
        QAction *action = menu->addAction(w.title.left(60));
        action->setToolTip(QStringLiteral("%1 — %2 × %3").arg(w.title).arg(w.rect.width()).arg(w.rect.height()));
        // Copied out because the window list is gone by the time an entry is clicked.
        const quint64 hwnd = w.hwnd;
        connect(action, &QAction::triggered, this, [this, hwnd] {
            winquery::activateWindow(hwnd);
            // The window gets 350 ms to come to the front, and its rectangle is then read afresh,
            // since it may have moved, shrunk or closed after the menu was built. The second size
            // check covers that.
            QTimer::singleShot(350, this, [this, hwnd] {
                const winquery::WindowInfo info = winquery::windowInfo(hwnd);
                if (info.hwnd == 0 || info.rect.width() < kMinWindowSide || info.rect.height() < kMinWindowSide) {
                    flowToast(tr("Vorpix · 录屏"), tr("这个窗口现在读不到有效位置 —— 可能已经关掉了"));
                    return;
                }
                launch(info.rect, QString(), false, 0);
                if (recorder().isRecording())
                    recorder().followWindow(hwnd);
            });
        });
    }
    // Windows were found, but all were too small; the note keeps the menu from opening blank.
    if (menu->actions().isEmpty())
        ui::addMenuNote(menu, tr("没有找到可录的窗口"));
    menu->popup(QCursor::pos());
}

// The one way into a recording. An empty `format` means the configured one, and `maxSeconds`
// counts only with `fromMcp`. `refusal` receives the reasons found here before the service starts;
// a failure of the service itself arrives through recordingFailed.
void RecordingFlow::launch(const QRect &asked, const QString &format, bool fromMcp, int maxSeconds,
                           QString *refusal)
{
    if (refuseWhileBusy_()) {
        if (refusal)
            *refusal = tr("已在录屏中，先停止再开始新录制");
        return;
    }
    // Only what the screens show can be recorded (a region no screen covers would
    // give an encoder of any size and fail only at stop).
    const QRect region = recordregion::clipToScreens(asked, recordregion::screenRects());
    if (region.isEmpty()) {
        qCWarning(vpService).noquote() << "Recording · region" << asked << "covers no screen · refused";
        if (refusal)
            *refusal = tr("这个区域不在任何屏幕上");
        // An AI client's caller gets the reason through `refusal`, so the user is not disturbed
        // for a region they did not choose.
        if (!fromMcp)
            flowToast(tr("Vorpix · 录屏"), tr("这个区域不在任何屏幕上"));
        return;
    }
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    const QString folder = ConfigManager::instance().saveDirFor(ConfigManager::Recording);
    const bool askedMp4 = format.isEmpty() ? ConfigManager::instance().recordingFormatIsMp4()
                                           : format.compare(QLatin1String("mp4"), Qt::CaseInsensitive) == 0;
    // An mp4 request falls back to GIF where mp4 is not supported. The file extension and the
    // encoder format below both derive from this flag, so they cannot disagree.
    const bool mp4 = askedMp4 && mp4RecordingSupported();
    if (region.width() < 1 || region.height() < 1)
        return; // the service refuses it silently; claim no name for it
    // Two recordings within one second must not share a file: the name is claimed now.
    QString why;
    const QString path =
        recordingfiles::reserveRecordingPath(folder, stamp, mp4 ? QStringLiteral("mp4") : QStringLiteral("gif"), &why);
    if (path.isEmpty()) {
        qCWarning(vpService).noquote() << "Recording · no file can be written ·" << why;
        if (refusal)
            *refusal = why;
        flowToast(tr("Vorpix · 录屏失败"), why);
        return;
    }
    // Each recording gets its own number, which lets the time limit below recognise that its
    // recording has been succeeded by another.
    ++m_generation;
    m_startedByMcp = fromMcp;
    // Must come before start(): the first call connects the service's signals, and a failure
    // emitted inside start would otherwise reach no handler.
    ensureIndicator_();
    // Set before the service starts: its failure signals may come from inside start.
    m_pendingPath = path;
    const bool started =
        recorder().start(region, path, mp4 ? RecordingService::Format::Mp4 : RecordingService::Format::Gif,
                        fromMcp ? RecordingService::Audio::ForceOff : RecordingService::Audio::FromSettings,
                        fromMcp ? RecordingService::Origin::AiClient : RecordingService::Origin::User);
    if (!started) {
        m_startedByMcp = false;
        m_pendingPath.clear();
        // The failure handler may have released this name already. Releasing twice does no harm,
        // as only empty files are removed; the local `path` is used because m_pendingPath may be
        // cleared by then.
        recordingfiles::releaseUnusedPath(path);
        return;
    }
    m_indicator->setPaused(false);
    m_indicator->setAudioVisible(mp4 && ConfigManager::instance().recordingAudio() != QLatin1String("none"));
    m_indicator->positionForRegion(region);
    m_indicator->show();
    if (maxSeconds > 0 && fromMcp) {
        // Example: recording 4 has a limit of 60 s and is stopped after 20 s, and recording 5
        // starts at 30 s. When the timer fires at 60 s it holds 4 while m_generation is 5, so
        // recording 5 runs on.
        const int generation = m_generation;
        QTimer::singleShot(maxSeconds * 1000, this, [this, generation] {
            if (generation != m_generation || !m_startedByMcp || !recorder().isRecording())
                return;
            qCInfo(vpService).noquote()
                << "Recording · the AI client's recording reached its time limit · stopped · gen =" << generation;
            recorder().stop();
        });
    }
}

// Builds the bar on the first launch and reuses it afterwards. The early return also guards the
// connections: made twice, they would run each handler twice and list a recording twice.
void RecordingFlow::ensureIndicator_()
{
    if (m_indicator)
        return;
    auto *bar = new RecordingIndicator(nullptr);
    m_indicator = bar;
    ToastNotification::keepClearOf(bar);
    RecordingService *svc = &recorder();
    TrayService *tray = &TrayService::instance();
    connect(bar, &RecordingIndicator::pauseToggleRequested, svc, [svc] {
        if (svc->isPaused())
            svc->resume();
        else
            svc->pause();
    });
    connect(bar, &RecordingIndicator::stopRequested, svc, [svc] { svc->stop(); });
    connect(svc, &RecordingService::recordingRegionMoved, bar, &RecordingIndicator::positionForRegion);
    // The setting is read at each start, so a change applies from the next recording on.
    connect(svc, &RecordingService::recordingStarted, tray,
            [tray] { tray->setRecordingActive(ConfigManager::instance().trayRecordingIndicator()); });
    // A recording can end in three ways, finished, failed or discarded, and each has to clear the
    // tray's mark.
    connect(svc, &RecordingService::recordingFinished, tray, [tray] { tray->setRecordingActive(false); });
    connect(svc, &RecordingService::recordingFailed, tray, [tray] { tray->setRecordingActive(false); });
    connect(svc, &RecordingService::recordingDiscarded, tray, [tray] { tray->setRecordingActive(false); });
    connect(svc, &RecordingService::recordingDiscarded, this, &RecordingFlow::onRecordingDiscarded_);
    connect(svc, &RecordingService::pauseStateChanged, bar, &RecordingIndicator::setPaused);
    connect(svc, &RecordingService::recordingProgress, bar, &RecordingIndicator::updateProgress);
    connect(svc, &RecordingService::audioLevel, bar, &RecordingIndicator::updateAudioLevel);
    // Queued: a sound device that does not open is told while the recording starts,
    // before the bar is up, and a toast placed then would lie under the bar.
    connect(
        svc, &RecordingService::recordingDegraded, this,
        [](const QString &reason) { flowToast(tr("Vorpix · 录屏声音不可用"), reason, 6000); }, Qt::QueuedConnection);
    connect(svc, &RecordingService::recordingFinished, this, &RecordingFlow::onRecordingFinished_);
    connect(svc, &RecordingService::diskNearlyFull, this, [](const QString &folder) {
        flowToast(tr("Vorpix · 磁盘已满"),
                  tr("%1 所在的磁盘快满了，录制已停止，已录下的部分照常保存。").arg(QDir::toNativeSeparators(folder)), 8000);
    });
    connect(svc, &RecordingService::trimProgress, this, &RecordingFlow::showTrimProgress_);
    // Queued, because the handler may open a modal dialog: the service's own code returns first
    // instead of being held inside its signal while the user decides.
    connect(svc, &RecordingService::recordingReadyForTrim, this, &RecordingFlow::onReadyForTrim_,
            Qt::QueuedConnection);
    connect(svc, &RecordingService::recordingFailed, this, &RecordingFlow::onRecordingFailed_);
}

// Shows a toast when the progress enters a new quarter, using integer division. After 0 resets the
// mark to -1, 10 gives 0 against -1 / 25 = 0 and stays quiet; 26 gives 1 and shows; 49 is still 1;
// 50 gives 2 and shows. The end needs no toast, as the finish handler tells the outcome.
void RecordingFlow::showTrimProgress_(int percent)
{
    if (percent == 0) {
        m_lastTrimToast = -1;
        return;
    }
    if (percent >= 100 || percent < 0)
        return;
    if (percent / 25 == m_lastTrimToast / 25)
        return;
    m_lastTrimToast = percent;
    flowToast(tr("Vorpix · 正在裁剪"), QStringLiteral("%1%").arg(percent), 1500);
}

// Decides what becomes of the captured frames: exported without asking, exported as chosen in the
// dialog, or discarded. The outcome then arrives in the finished, failed or discarded handler.
void RecordingFlow::onReadyForTrim_(const QString &framesDir, int frameCount, int fps, const QString &)
{
    if (m_indicator)
        m_indicator->hide();
    // A program that ended meanwhile kept the recording whole already.
    if (!recorder().hasPendingExport())
        return;
    // Cleared first, so the paths that skip the dialog cannot inherit an earlier choice.
    m_copyChosen = false;
    // With fewer than two frames there is nothing to cut, so the dialog is skipped.
    if (frameCount < 2) {
        recorder().exportTrimmed(0, 0);
        return;
    }
    // Nobody may be at the screen to answer a dialog for an AI client's recording, and mcpStop
    // would be waiting on it.
    if (m_startedByMcp || !ConfigManager::instance().recordingOpenTrim()) {
        recorder().exportSegments({});
        return;
    }
    TrimChoice choice;
    // When set, this callback answers in place of the dialog.
    if (m_trimAsker) {
        choice = m_trimAsker(framesDir, frameCount, fps);
    } else {
        RecordingTrimDialog dialog(framesDir, frameCount, fps, nullptr);
        dialog.setFreshRecording(true);
        dialog.exec();
        choice.keptRanges = dialog.keptRanges;
        choice.copy = dialog.copyRequested;
        choice.discard = dialog.discardRequested;
    }
    // The program ended while the dialog was open: the recording was kept whole.
    if (!recorder().hasPendingExport())
        return;
    // Discarding wins over a copy request, and m_copyChosen stays false.
    if (choice.discard) {
        recorder().discardPending();
        return;
    }
    // Set before the export starts, because the finish handler reads it.
    m_copyChosen = choice.copy;
    recorder().exportSegments(choice.keptRanges);
}

// Handles a recording thrown away on purpose: no history row, and the claimed name becomes free
// again.
void RecordingFlow::onRecordingDiscarded_()
{
    if (m_indicator)
        m_indicator->hide();
    // The flag belongs to the recording now running; if the recorder is already busy with another
    // one, it must not be cleared.
    if (!recorder().isRecording())
        m_startedByMcp = false;
    m_lastHistoryId = 0;
    m_copyChosen = false;
    recordingfiles::releaseUnusedPath(m_pendingPath);
    m_pendingPath.clear();
    flowToast(tr("Vorpix · 录屏"), tr("这段录制已丢弃，没有保存"));
}

// Lists the finished recording in the history, then carries out the after-action and tells the
// user. The row comes first because the branches below return early.
void RecordingFlow::onRecordingFinished_(const QString &path, qint64 bytes)
{
    if (m_indicator)
        m_indicator->hide();
    // A recording an AI client (an MCP client or the chat) started is the AI's row:
    // kept among the AI's entries, never pushing out the user's own.
    const bool byAi = m_startedByMcp;
    if (!recorder().isRecording())
        m_startedByMcp = false;
    // Zero means no row; it stays so when no thumbnail can be had, and mcpStop passes it on as it
    // is.
    m_lastHistoryId = 0;
    m_pendingPath.clear();
    // The after-action is the user's choice for their own recordings: one an AI made
    // leaves the user's clipboard and desktop as they are (its caller has the path). A
    // recording finished because the program ends is only listed.
    const bool ending = QuitWatch::instance().quitting();
    // "none" here does not always mean silence: an AI client's recording still gets a toast
    // further down, so the user learns that a file was made.
    const QString act = byAi || ending ? QStringLiteral("none") : ConfigManager::instance().recordingAfterAction();
    if (act == QLatin1String("copy"))
        ClipboardService::instance().setImageFile(path);

    // The recorder's first frame saves decoding the file; reading it back is the fallback.
    QImage thumbnail = recorder().firstFrame();
    // A program that ends because its display went away has lost Qt's image plugins
    // already: the recording is described by what the recorder knows.
    if (thumbnail.isNull() && !ending) {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        thumbnail = reader.read();
    }
    if (!thumbnail.isNull()) {
        StorageService &store = StorageService::instance();
        PreparedShot shot = store.prepareShotBlob(thumbnail, thumbnail.devicePixelRatio(), path, QString(),
                                                  ConfigManager::categoryToken(ConfigManager::Recording));
        shot.byAi = byAi;
        // The id comes from the commit, so duration, frame rate, size and format can only be added
        // afterwards.
        const qint64 id = store.commitPreparedShot(shot);
        m_lastHistoryId = id;
        store.setMediaInfo(id, recorder().lastDurationMs(), recorder().lastFps());
        // The row tells the recording's own size and format, not its thumbnail's.
        const QFileInfo file(path);
        // The image reader gives no valid size for a file it cannot decode, such as a video, and
        // is not asked at all while the program ends; the encoder's size then stands in.
        QSize size = ending ? QSize() : QImageReader(path).size();
        if (!size.isValid())
            size = recorder().encodedSize();
        store.setMediaFile(id, size, file.size(), file.suffix().toLower());
    }

    // Frames the encoder could not keep up with are missing from the file: the user
    // hears it with the outcome, whatever the after-action.
    const int dropped = recorder().framesDropped();
    // Empty when nothing was dropped, so it can be appended to each message without a check.
    const auto droppedNote = [dropped] {
        return dropped > 0 ? u'\n' + tr("电脑编码跟不上，这段录像少了 %n 帧（画面在那几处会跳一下）。可以降低帧率或缩小录制区域。",
                                         nullptr, dropped)
                           : QString();
    };
    if (dropped > 0)
        qCWarning(vpService).noquote() << "Recording · frames dropped while the encoder fell behind =" << dropped << "·"
                                       << path;
    // These two actions return without a toast of their own, so the missing frames are told here,
    // for 10 s instead of the usual 5.
    if (dropped > 0 && (act == QLatin1String("folder") || act == QLatin1String("open")))
        ToastNotification::notify(tr("Vorpix · 录屏完成"), QFileInfo(path).fileName() + droppedNote(), 10000,
                                  [path] { revealFileInManager(path); });
    if (act == QLatin1String("folder")) {
        revealFileInManager(path);
        m_copyChosen = false;
        return;
    }
    if (act == QLatin1String("open")) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
        m_copyChosen = false;
        return;
    }
    if (act == QLatin1String("none")) {
        // Each branch that returns clears the copy choice, so it cannot change the wording for the
        // next recording.
        m_copyChosen = false;
        // While the program ends there is only a log line. Otherwise a toast is shown for an AI
        // client's recording or for dropped frames; a complete recording of the user's own with
        // "none" ends silently.
        if (ending)
            qCInfo(vpService).noquote() << "Recording · finished and listed as the program ends ·" << path;
        else if (byAi || dropped > 0)
            ToastNotification::notify(tr("Vorpix · 录屏完成"),
                                      tr("%1 (%2) · 已存到本地 · 点击打开位置")
                                              .arg(QFileInfo(path).fileName(), bytesize::forDisplay(bytes))
                                          + droppedNote(),
                                      dropped > 0 ? 10000 : 5000, [path] { revealFileInManager(path); });
        return;
    }
    const bool chosen = m_copyChosen;
    m_copyChosen = false;
    const QString name = QFileInfo(path).fileName();
    const QString size = bytesize::forDisplay(bytes);
    // The choice made in the dialog changes only the wording: the title says copied and the text
    // saved, or the title says done and the text copied. `path` is captured by value because the
    // click comes after this function has returned.
    ToastNotification::notify(chosen ? tr("Vorpix · 已复制到剪贴板") : tr("Vorpix · 录屏完成"),
                              (chosen ? tr("%1 (%2) · 已存到本地 · 点击打开位置") : tr("%1 (%2) · 已复制到剪贴板 · 点击打开位置"))
                                      .arg(name, size)
                                  + droppedNote(),
                              dropped > 0 ? 10000 : 5000, [path] { revealFileInManager(path); });
}

// Frees the claimed name if its file is still empty; a working file that already has content is
// left alone by releaseUnusedPath.
void RecordingFlow::onRecordingFailed_(const QString &reason)
{
    if (m_indicator)
        m_indicator->hide();
    if (!recorder().isRecording())
        m_startedByMcp = false;
    m_lastHistoryId = 0;
    recordingfiles::releaseUnusedPath(m_pendingPath);
    m_pendingPath.clear();
    // The state above is cleared either way; only the toast is dropped, since the program is
    // closing.
    if (QuitWatch::instance().quitting()) {
        qCWarning(vpService).noquote() << "Recording · failed as the program ends ·" << reason;
        return;
    }
    flowToast(tr("Vorpix · 录屏失败"), reason);
}

// Each pointer may be null. Values are set even when nothing records, so a caller reads zeros and
// false instead of leftovers.
bool RecordingFlow::mcpStatus(int *elapsedMs, int *frames, bool *paused, bool *startedByMcp) const
{
    const bool recording = recorder().isRecording();
    if (elapsedMs)
        *elapsedMs = 0;
    if (frames)
        *frames = 0;
    if (paused)
        *paused = recording && recorder().isPaused();
    // m_startedByMcp outlives the capture until the file is finished, so it counts only together
    // with `recording`.
    if (startedByMcp)
        *startedByMcp = recording && m_startedByMcp;
    if (recording) {
        if (elapsedMs)
            *elapsedMs = int(recorder().recordedMs());
        if (frames)
            *frames = recorder().framesRecorded();
    }
    return recording;
}

// Returns once the recording is known to run or to have failed. It keeps processing events while
// it waits, so other handlers can run in the meantime.
bool RecordingFlow::mcpStart(const QRect &region, bool mp4, int maxSeconds, QString *error)
{
    if (isBusy()) {
        if (error)
            *error = QStringLiteral("A recording is already running.");
        return false;
    }
    // Why it did not start, as the user is told it: the flow's own refusal, or the
    // service's failure (inside start, or once its encoder tried to open the file).
    RecordingService *svc = &recorder();
    QString reason;
    bool opened = false;
    QEventLoop loop;
    // Connected before launch, as the service may fail inside start. quit() has no effect on a
    // loop that is not running yet, which is why `reason` and `opened` are tested before the wait
    // begins.
    const QMetaObject::Connection failed = connect(svc, &RecordingService::recordingFailed, svc, [&](const QString &r) {
        reason = r;
        loop.quit();
    });
    const QMetaObject::Connection open = connect(svc, &RecordingService::recordingFileOpened, svc, [&] {
        opened = true;
        loop.quit();
    });
    launch(region, mp4 ? QStringLiteral("mp4") : QStringLiteral("gif"), true, maxSeconds, &reason);
    // The file is opened on the encoder's thread, a moment after the start: the answer
    // waits for it, so a file that cannot be written (a full disk) is told here.
    if (svc->isRecording() && reason.isEmpty() && !opened) {
        // If neither signal comes within 10 s the wait just ends, and the recorder's state below
        // decides the answer: still recording counts as started.
        QTimer::singleShot(kFileOpenWaitMs, &loop, &QEventLoop::quit);
        mcptools::execUnlessStopped(loop);
    }
    // Both handlers refer to locals of this function, so they must be gone before it returns.
    disconnect(failed);
    disconnect(open);
    if (svc->isRecording())
        return true;
    if (error) {
        *error = reason.isEmpty()
                     ? QStringLiteral("Recording did not start, and no reason was given; Vorpix's log may tell more.")
                     : QStringLiteral("Recording did not start: ") + reason;
    }
    return false;
}

// Stops the recording and waits for its file. The out pointers may be null and are filled on
// success only.
bool RecordingFlow::mcpStop(int timeoutMs, QString *path, qint64 *bytes, int *durationMs, qint64 *historyId,
                            QString *error)
{
    RecordingService *svc = &recorder();
    if (!svc->isRecording()) {
        if (error)
            *error = QStringLiteral("Not recording.");
        return false;
    }
    bool done = false;
    bool ok = false;
    QString outPath;
    QString reason;
    qint64 size = 0;
    QEventLoop loop;
    // Connected before stop(), because the result may be emitted inside it; `done` is then already
    // true and the wait is skipped.
    const QMetaObject::Connection finished =
        connect(svc, &RecordingService::recordingFinished, svc, [&](const QString &p, qint64 s) {
            done = ok = true;
            outPath = p;
            size = s;
            loop.quit();
        });
    const QMetaObject::Connection failed = connect(svc, &RecordingService::recordingFailed, svc, [&](const QString &r) {
        done = true;
        ok = false;
        reason = r;
        loop.quit();
    });
    svc->stop();
    bool stopped = false;
    if (!done) {
        // The wait is at least one second: a timeout of 200 becomes 1000, while 5000 stays 5000.
        QTimer::singleShot(timeoutMs > 1000 ? timeoutMs : 1000, &loop, &QEventLoop::quit);
        // The kill switch ends the wait at once; the file is still finished and kept.
        stopped = !mcptools::execUnlessStopped(loop) && !done;
    }
    // These lambdas write to locals too, and a result that arrives after a timeout must not reach
    // them.
    disconnect(finished);
    disconnect(failed);
    if (done && ok) {
        if (path)
            *path = outPath;
        if (bytes)
            *bytes = size;
        if (durationMs)
            *durationMs = svc->lastDurationMs();
        // onRecordingFinished_ was connected earlier, in ensureIndicator_, and Qt runs slots in
        // connection order, so the row's id is already set when the wait ends.
        if (historyId)
            *historyId = m_lastHistoryId;
        return true;
    }
    // Three ways to fail: the kill switch, a failure with its reason, and a timeout, which leaves
    // the text empty so the caller can tell it apart.
    if (error)
        *error = stopped ? QStringLiteral("The wait for the file was stopped by the kill switch; the recording is still "
                                          "being finished, and list_recordings shows it once it is saved.")
                 : done  ? QStringLiteral("Recording failed: ") + reason
                         : QString();
    return false;
}

// The hooks hold a plain `this`, so this object has to outlive their use by the dispatcher.
void RecordingFlow::installMcpHooks()
{
    McpToolDispatcher::RecordingHooks hooks;
    hooks.status = [this](int *elapsedMs, int *frames, bool *paused, bool *startedByMcp) {
        return mcpStatus(elapsedMs, frames, paused, startedByMcp);
    };
    hooks.start = [this](const QRect &region, bool mp4, int maxSeconds, QString *error) {
        return mcpStart(region, mp4, maxSeconds, error);
    };
    hooks.stop = [this](int timeoutMs, QString *path, qint64 *bytes, int *durationMs, qint64 *historyId,
                        QString *error) { return mcpStop(timeoutMs, path, bytes, durationMs, historyId, error); };
    McpToolDispatcher::setRecordingHooks(std::move(hooks));
}

} // namespace vorpix
