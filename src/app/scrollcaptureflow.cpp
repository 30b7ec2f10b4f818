// The scrolling-capture flow of the interactive instance.
#include "app/scrollcaptureflow.h"

#include "app/interactivewiring.h"
#include "base/logger.h"
#include "capture/capturemanager.h"
#include "capture/input/hotkeyservice.h"
#include "capture/scroll/scrollcapturehud.h"
#include "capture/scroll/scrollcapturemaskoverlay.h"
#include "capture/scroll/scrollcapturepreview.h"
#include "capture/scroll/scrollcaptureservice.h"
#include "widgets/toastnotification.h"

#include <QGuiApplication>
#include <QKeySequence>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace vorpix {

ScrollCaptureFlow::ScrollCaptureFlow(CaptureManager *capture, QObject *parent)
    : QObject(parent)
    , m_capture(capture)
{
}

// Both hooks capture this flow, so they may only be called while it is alive.
void ScrollCaptureFlow::install(InteractiveWiring &wiring)
{
    wiring.later.scrollCaptureRunning = [this] { return isRunning(); };
    wiring.later.runScrollCapture = [this](const QRect &rect) { startSession(rect); };
}

// Counts the masks that still exist, not the list entries: a QPointer turns null when its overlay
// is destroyed, so three entries with one overlay gone give 2.
int ScrollCaptureFlow::maskCount() const
{
    int n = 0;
    for (const QPointer<ScrollCaptureMaskOverlay> &m : scrollMasks)
        n += m ? 1 : 0;
    return n;
}

void ScrollCaptureFlow::releaseHotkeys()
{
    HotkeyService &hotkeys = HotkeyService::instance();
    for (const int id : {HkFinish, HkCancel, HkReserved})
        hotkeys.unregisterHotkey(id);
}

// Hiding takes the masks off the screen at once, while the deletion waits for the event loop. The
// list is emptied here, so maskCount() is 0 right after the call. An empty list is fine, as on the
// first session.
void ScrollCaptureFlow::dropMasks()
{
    for (const QPointer<ScrollCaptureMaskOverlay> &m : std::as_const(scrollMasks)) {
        if (m) {
            m->hide();
            m->deleteLater();
        }
    }
    scrollMasks.clear();
}

// The pending flag covers the settle delay, when the service is not active yet. Without it a
// second request within those 200 ms would pass the guard and queue another session.
bool ScrollCaptureFlow::isRunning() const
{
    return m_startPending || ScrollCaptureService::instance().isActive();
}

void ScrollCaptureFlow::startSession(const QRect &rect)
{
    if (isRunning()) {
        ToastNotification::notify(QStringLiteral("Vorpix"), tr("已在滚动截图中"), 3500);
        return;
    }
    // The region overlay has only just been asked to go: on X11 its windows leave the
    // screen, and the windows below repaint, a moment later. Grabbing the first frame
    // at once can catch the overlay's picture (its hint text, its selection frame).
    m_startPending = true;
    // With this as the context object, the timer does nothing if the flow is destroyed before it
    // fires. The rectangle is copied, since the caller's reference may be gone by then.
    QTimer::singleShot(kScreenSettleMs, this, [this, rect] {
        // Cleared before the session opens: from here the service's own state answers isRunning(),
        // and a failed start leaves the flow ready for the next request.
        m_startPending = false;
        openSession(rect);
    });
}

void ScrollCaptureFlow::openSession(const QRect &rect)
{
    ScrollCaptureService &service = ScrollCaptureService::instance();
    // The service starts before any mask, preview or bar is created, so a failure needs no
    // clean-up beyond the toast, and the later calls can read its frame count and size.
    if (!service.start(rect)) {
        ToastNotification::notify(tr("Vorpix · 滚动截图"), tr("无法开始 · 区域太小或抓帧失败"), 3500);
        return;
    }
    dropMasks();
    releaseHotkeys();

    // One mask for each screen; every one gets the same capture rectangle, also when that lies on
    // another screen.
    for (QScreen *screen : QGuiApplication::screens()) {
        auto *mask = new ScrollCaptureMaskOverlay(screen->geometry(), rect);
        // winId() forces the native window into being. Before that windowHandle() is null for a
        // new top-level widget, and the mask could not be assigned to its screen ahead of show().
        mask->winId();
        if (QWindow *handle = mask->windowHandle()) {
            handle->setScreen(screen);
            // Set again after the screen change, so the mask covers this screen whatever the move
            // did to its geometry.
            mask->setGeometry(screen->geometry());
        }
        mask->show();
        scrollMasks.append(mask);
    }

    if (scrollPreview)
        scrollPreview->deleteLater();
    // A new preview for each session, because it is the context object of the lambdas below: when
    // it goes, they go. It has no parent, so endSession() has to delete it.
    auto *preview = new ScrollCapturePreview(nullptr);
    scrollPreview = preview;
    preview->setAnchorRect(rect);
    preview->show();

    if (!scrollHud)
        scrollHud = new ScrollCaptureHud(nullptr);
    ScrollCaptureHud *hud = scrollHud;
    // The reused bar still shows the last session's state, so count, size, position, undo and auto
    // scroll are all set afresh before it appears.
    hud->setStatus(service.framesTaken(), service.accumulatedSize());
    hud->setAnchorRect(rect);
    hud->setUndoEnabled(service.canUndo());
    hud->setAutoScrollAvailable(ScrollCaptureService::autoScrollSupported());
    hud->setAutoScrolling(false);
    hud->show();
    const QPushButton *autoButton = hud->autoScrollButton();
    const QPushButton *captureButton = hud->captureFrameButton();
    qCInfo(vpService).noquote() << "ScrollCapture · control bar at" << hud->geometry() << "· auto scroll button at"
                                << QRect(autoButton->mapToGlobal(QPoint(0, 0)), autoButton->size())
                                << "· capture button at"
                                << QRect(captureButton->mapToGlobal(QPoint(0, 0)), captureButton->size());

    // What the bar asks and what the session reports. Rows to or from the reused bar
    // are unique connections; the others end with the session's preview.
    const auto unique = Qt::UniqueConnection;
    // Bar and service both outlive the session. Without the unique flag the second session would
    // add a second connection, and one click would call finish() twice. The flag does not work
    // with lambdas, which is why those are tied to the preview instead.
    connect(hud, &ScrollCaptureHud::finishClicked, &service, &ScrollCaptureService::finish, unique);
    connect(hud, &ScrollCaptureHud::cancelClicked, &service, &ScrollCaptureService::cancel, unique);
    connect(hud, &ScrollCaptureHud::undoClicked, &service, &ScrollCaptureService::undoLastFrame, unique);
    // Only the two results that need the user to scroll further set a hint; the others are just
    // logged here.
    connect(hud, &ScrollCaptureHud::captureClicked, preview, [this, &service] {
        const ScrollCaptureService::StitchResult r = service.captureNow();
        qCInfo(vpService) << "ScrollCapture · capture button · result =" << int(r);
        if (!scrollHud)
            return;
        if (r == ScrollCaptureService::NoMotion)
            scrollHud->setHint(tr("画面和上一帧一样 · 先滚一屏再点「捕获」"));
        else if (r == ScrollCaptureService::TooLittleMotion)
            scrollHud->setHint(tr("滚得太少 · 再往下滚一点再点「捕获」"));
    });
    connect(&service, &ScrollCaptureService::frameStitched, hud, &ScrollCaptureHud::setStatus, unique);
    // Seeded by hand because frames taken inside start() were reported before the connection below
    // existed. If nothing more is stitched, this value is what endSession() tests.
    m_framesKept = service.framesTaken();
    connect(&service, &ScrollCaptureService::frameStitched, preview, [this](int frames) { m_framesKept = frames; });
    // One button toggles: it stops a running auto scroll, otherwise tries to start one and shows
    // the hint only when the start is refused.
    connect(hud, &ScrollCaptureHud::autoScrollClicked, preview, [this, &service] {
        if (service.isAutoRunning()) {
            service.stopAutoScroll();
        } else if (!service.startAutoScroll() && scrollHud) {
            scrollHud->setHint(tr("没法开始自动滚动 · 请手动滚动"));
        }
    });
    connect(&service, &ScrollCaptureService::autoScrollRunningChanged, preview, [this, &service](bool running) {
        if (!scrollHud)
            return;
        scrollHud->setAutoScrolling(running);
        if (running)
            scrollHud->setHint(tr("自动滚动中 · 滚一下鼠标滚轮或点「停止滚动」可接手"));
        else
            scrollHud->setUndoEnabled(service.canUndo());
    });
    connect(&service, &ScrollCaptureService::autoScrollStopped, preview, [this](int reason) {
        if (!scrollHud)
            return;
        QString hint;
        switch (reason) {
        case ScrollCaptureService::ReachedEnd:
            hint = tr("已滚到底 · 按 Ctrl+Enter 或点「完成」保存");
            break;
        case ScrollCaptureService::NothingMoved:
            hint = tr("画面没有动 · 页面可能已在底部，或这个窗口不接受自动滚动，请手动滚");
            break;
        case ScrollCaptureService::LostTrack:
            hint = tr("自动滚动对不上画面 · 往回滚一点，再手动接着滚");
            break;
        case ScrollCaptureService::CannotInjectOrCapture:
            hint = tr("抓不到画面 · 自动滚动已停止");
            break;
        case ScrollCaptureService::StepLimit:
            hint = tr("已自动滚了很久 · 可以接着手动滚，或点「完成」保存");
            break;
        // A reason without a text of its own leaves the hint on the bar as it is.
        default:
            return;
        }
        scrollHud->setHint(hint);
    });
    connect(&service, &ScrollCaptureService::frameStitched, preview, [this, &service] {
        if (scrollHud)
            scrollHud->setUndoEnabled(service.canUndo());
    });
    HotkeyService &hotkeys = HotkeyService::instance();
    hotkeys.registerHotkey(HkFinish, QKeySequence(Qt::CTRL | Qt::Key_Return));
    hotkeys.registerSessionKey(HkCancel, QKeySequence(Qt::Key_Escape));
    // The signal carries the id of whichever hotkey was pressed, so ids outside this session's two
    // are ignored.
    connect(&hotkeys, &HotkeyService::hotkeyPressed, preview, [this, &service](int id) {
        if (id != HkFinish && id != HkCancel)
            return;
        qCInfo(vpService).noquote() << "ScrollCapture · session hotkey · id =" << id
                                    << "· active =" << (service.isActive() ? "true" : "false");
        // A press that arrives once the service is no longer active is logged and goes no further.
        if (!service.isActive())
            return;
        if (id == HkCancel) {
            if (scrollHud)
                scrollHud->requestCancel();
            else
                service.cancel();
        } else {
            if (scrollHud)
                scrollHud->hide();
            service.finish();
        }
    });
    connect(&service, &ScrollCaptureService::previewUpdated, preview, &ScrollCapturePreview::setPreview, unique);
    // Ends the session at most once. The matching cancel connection is still there after a finish,
    // and the other way round; endSession() removes it by disconnecting the preview.
    connect(&service, &ScrollCaptureService::finishedWithImage, preview,
            [this](const QPixmap &image) { endSession(true, image); }, Qt::SingleShotConnection);
    connect(&service, &ScrollCaptureService::cancelled, preview, [this] { endSession(false, {}); },
            Qt::SingleShotConnection);
    connect(&service, &ScrollCaptureService::autoIdle, preview, [this] {
        if (scrollHud)
            scrollHud->setHint(tr("画面没再变化 · 已到底部？点「完成」保存"));
    });
    // Silent during auto scroll, where losing track is reported through the stop reason LostTrack
    // with its own text.
    connect(&service, &ScrollCaptureService::trackingLost, preview, [this, &service] {
        if (scrollHud && !service.isAutoRunning())
            scrollHud->setHint(tr("跟丢了 · 往回滚一点，让上次拼到的内容重新出现在框里"));
    });
    connect(&service, &ScrollCaptureService::frameUndone, preview, [this] {
        if (scrollHud)
            scrollHud->setHint(tr("已撤销一帧 · 往回滚一点接上，或直接点「完成」"));
    });
    connect(&service, &ScrollCaptureService::limitReached, preview, [this] {
        if (scrollHud)
            scrollHud->setHint(tr("长图已到尺寸上限 · 点「完成」保存，再长就打不开了"));
    });
}

// Everything on screen and both hotkeys are taken down before the result is published or a toast
// appears.
void ScrollCaptureFlow::endSession(bool finished, const QPixmap &image)
{
    if (finished)
        qCInfo(vpService).noquote() << "main · finishedWithImage handler · result =" << image.size()
                                    << "isNull =" << (image.isNull() ? "true" : "false");
    else
        qCInfo(vpService) << "main · cancelled handler";
    if (scrollHud)
        scrollHud->hide();
    dropMasks();
    releaseHotkeys();
    if (scrollPreview) {
        scrollPreview->hide();
        // Deleted later, not at once: this runs inside a connection whose receiver is the preview
        // itself.
        scrollPreview->deleteLater();
        // The session's connections end with it now, not at the next turn of the loop.
        ScrollCaptureService::instance().disconnect(scrollPreview);
        HotkeyService::instance().disconnect(scrollPreview);
        if (scrollHud)
            scrollHud->disconnect(scrollPreview);
    }
    // The object lives until the event loop deletes it, so the pointer is cleared by hand;
    // preview() is null from here on.
    scrollPreview = nullptr;

    if (!finished) {
        ToastNotification::notify(tr("Vorpix · 滚动截图"), tr("已取消"), 3500);
    } else if (image.isNull()) {
        ToastNotification::notify(tr("Vorpix · 滚动截图"), tr("没有有效内容 · 请重新滚动"), 3500);
    } else if (m_capture) {
        m_capture->publishCapturedPixmap(image, QStringLiteral("scroll"));
        // Nothing scrolled after the first frame was stitched on: the saved image is no
        // longer than the rectangle, which the user must not have to find out later.
        if (m_framesKept <= 1) {
            // A count of 1 is the first frame alone; from 2 on something was stitched and no
            // notice appears. The image is published in both cases.
            qCInfo(vpService) << "ScrollCapture · only the first frame was kept";
            ToastNotification::notify(tr("Vorpix · 滚动截图只有一屏"),
                                      tr("后面滚到的画面一帧也没有拼上，保存的只是开始时框里的画面"), 6000);
        }
    }
}

} // namespace vorpix
