// Capture requests that need no region overlay, the outcomes of a region overlay,
// and the memory of the last region and the last capture.

#include "capture/capturemanager.h"

#include "base/keynames.h"
#include "base/logger.h"
#include "capture/grab/capturememory.h"
#include "capture/overlay/captureoverlay.h"
#include "capture/grab/screencaptureservice.h"
#include "config/configmanager.h"
#include "desktop/winquery.h"
#include "history/historymanager.h"
#include "pins/pinmanager.h"
#include "pins/pinwindow.h"
#include "platform/windowfunctions.h"
#include "widgets/toastnotification.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <cmath>

namespace vorpix {

namespace {

QString lastRegionTitle()
{
    return CaptureManager::tr("Vorpix · 重复上次区域");
}

QString windowCaptureTitle()
{
    return CaptureManager::tr("Vorpix · 窗口截图");
}

} // namespace

CaptureManager::CaptureManager(QObject *parent)
    : Manager(parent)
{
}

CaptureManager::~CaptureManager() = default;

QString CaptureManager::name() const
{
    return QStringLiteral("CaptureManager");
}

void CaptureManager::setPinManager(PinManager *manager)
{
    pinManager = manager;
}

void CaptureManager::setHistoryManager(HistoryManager *manager)
{
    historyManager = manager;
}

PinManager *CaptureManager::pinManagerPtr() const
{
    return pinManager;
}

HistoryManager *CaptureManager::historyManagerPtr() const
{
    return historyManager;
}

void CaptureManager::adoptOverlay(CaptureOverlay *overlay)
{
    if (!overlay)
        return;
    overlays.append(overlay);
    connect(overlay, &CaptureOverlay::confirmed, this, &CaptureManager::onOverlayConfirmed);
    connect(overlay, &CaptureOverlay::copyAndExitRequested, this, &CaptureManager::onOverlayCopyAndExit);
    connect(overlay, &CaptureOverlay::cancelled, this, &CaptureManager::onOverlayCancelled);
    connect(overlay, &CaptureOverlay::saveRequested, this, &CaptureManager::onOverlaySaveRequested);
    connect(overlay, &CaptureOverlay::pinRequested, this, &CaptureManager::onOverlayPinRequested);
    connect(overlay, &CaptureOverlay::pinRequestedAt, this, &CaptureManager::onOverlayPinRequestedAt);
    connect(overlay, &CaptureOverlay::aiRequested, this, &CaptureManager::onOverlayAiRequested);
    connect(overlay, &CaptureOverlay::ocrRequested, this, &CaptureManager::onOverlayOcrRequested);
    connect(overlay, &CaptureOverlay::translateRequested, this, &CaptureManager::onOverlayTranslateRequested);
    connect(overlay, &CaptureOverlay::uploadRequested, this, &CaptureManager::onOverlayUploadRequested);
    connect(overlay, &CaptureOverlay::regionPickedForRecording, this,
            &CaptureManager::onOverlayRegionPickedForRecording);
    connect(overlay, &CaptureOverlay::recordRequested, this, &CaptureManager::onOverlayRecordRequested);
    connect(overlay, &CaptureOverlay::scrollCaptureRequested, this,
            &CaptureManager::onOverlayScrollCaptureRequested);
    connect(overlay, &CaptureOverlay::destroying, this, [this](CaptureOverlay *gone) {
        overlays.removeIf([gone](const QPointer<CaptureOverlay> &o) { return o.isNull() || o.data() == gone; });
    });
}

void CaptureManager::initialize()
{
    ScreenCaptureService::instance().prewarmCapture(QStringLiteral("start"), 1500);
    // What the first overlay pays for once that takes longest (the font database, the
    // faces of its texts, shaping) is paid here, in idle time after the start, by
    // drawing its hint line off screen. The overlay itself and its tool bar are not
    // built beforehand: they cost a few milliseconds at the first press, and building
    // them here kept about 2 MB more of the program in memory at rest.
    QTimer::singleShot(2000, this, [this] {
        if (!overlays.isEmpty())
            return;
        QElapsedTimer timer;
        timer.start();
        // The screens are read once as well, as a press reads them: the frame memory
        // then has its pages in place for the first press (a read into new memory
        // waits for the system to clear every page of it), and a screen unchanged
        // since is served from this read. Both go back with the other capture buffers
        // once captures pause. Not while a window excluded from captures shows: it
        // would have to be hidden for the read.
        qint64 readMs = -1;
        if (platform::visibleExcludedWindows().isEmpty()) {
            ScreenCaptureService::instance().grabAllScreens(false);
            readMs = timer.elapsed();
        }
        CaptureOverlay::prepareText();
        qCInfo(vpCapture).noquote() << QStringLiteral("Overlay prepared · %1 ms").arg(timer.elapsed())
                                    << (readMs >= 0 ? QStringLiteral("· screens read beforehand in %1 ms").arg(readMs)
                                                    : QStringLiteral("· screens not read"));
        // What the text allocated goes back to the system once things are quiet, and
        // the font faces it opened are let go of then (a press opens them again).
        capturememory::noteActivity();
    });
}

// ---- closing the overlays

void CaptureManager::dismissAllOverlays()
{
    const QList<QPointer<CaptureOverlay>> open = overlays;
    overlays.clear();
    for (const QPointer<CaptureOverlay> &o : open) {
        if (o)
            o->hide();
    }
    // The screen repaints without the overlays before anything else is grabbed or shown:
    // the window system has taken them off before this returns.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    platform::syncWithWindowSystem();
    for (const QPointer<CaptureOverlay> &o : open) {
        if (o)
            o->close();
    }
    // The overlays' frozen screens are let go of: their memory goes back after a moment.
    capturememory::noteActivity();
}

bool CaptureManager::hasActiveOverlay() const
{
    for (const QPointer<CaptureOverlay> &o : overlays) {
        if (o)
            return true;
    }
    return false;
}

void CaptureManager::restorePins()
{
    if (pinManager)
        pinManager->restoreAfterCapture();
}

// ---- overlay outcomes

void CaptureManager::onOverlayConfirmed(const QPixmap &pixmap)
{
    const int mode = intent;
    intent = IntentCapture;
    QElapsedTimer total;
    total.start();

    auto *overlay = qobject_cast<CaptureOverlay *>(sender());
    if (mode == IntentCapture && overlay && overlay->hasSelection())
        rememberLastCapture(pixmap, overlay->selectionDesktopTopLeft());
    recordLastRegionFrom_(sender());
    const qint64 rememberMs = total.elapsed();

    dismissAllOverlays();
    const qint64 closedAt = total.elapsed();
    restorePins();
    const qint64 restoredAt = total.elapsed();

    switch (mode) {
    case IntentOcr:
        handOnRecorded(&CaptureManager::ocrRequested, pixmap, "tray-ocr", tr("文字识别"));
        break;
    case IntentAi:
        handOn(&CaptureManager::aiRequested, pixmap, "tray-ai", true, tr("问 AI"));
        break;
    case IntentAiAttach:
        handOn(&CaptureManager::aiAttachRequested, pixmap, "region", false, tr("AI 对话"));
        break;
    case IntentPin:
        recordForPin(pixmap, pinPixmap(pixmap));
        break;
    case IntentAnnotate:
        handOn(&CaptureManager::annotateRequested, pixmap, "region", false, tr("AI 智能标注"));
        break;
    default:
        handleProducedPixmap(pixmap, "region", true);
        break;
    }
    const qint64 totalMs = total.elapsed();
    qCInfo(vpCapture).noquote()
        << QStringLiteral("Confirm · remember the region %1ms · close the overlay %2ms · show the pins again %3ms · "
                          "hand on %4ms · overlay closed at %5ms / total %6ms")
               .arg(rememberMs)
               .arg(closedAt - rememberMs)
               .arg(restoredAt - closedAt)
               .arg(totalMs - restoredAt)
               .arg(closedAt)
               .arg(totalMs);
}

void CaptureManager::onOverlayCopyAndExit(const QPixmap &pixmap)
{
    if (intent != IntentPin) {
        onOverlayConfirmed(pixmap);
        return;
    }
    dismissAllOverlays();
    restorePins();
    intent = IntentCapture;
    handleProducedPixmap(pixmap, "region", true);
}

void CaptureManager::onOverlayCancelled()
{
    const int mode = intent;
    dismissAllOverlays();
    restorePins();
    qCInfo(vpCapture) << "Capture cancelled by user";
    intent = IntentCapture;
    if (mode == IntentAiAttach)
        emit aiAttachRequested(QPixmap());
}

void CaptureManager::recordForPin(const QPixmap &pixmap, PinWindow *pin)
{
    const qint64 id = historyManager ? historyManager->recordCapture(pixmap, QString(), QStringLiteral("screenshot")) : -1;
    if (pin && id > 0)
        pin->setHistoryShotId(id);
}

void CaptureManager::onOverlayPinRequested(const QPixmap &pixmap)
{
    dismissAllOverlays();
    restorePins();
    recordForPin(pixmap, pinPixmap(pixmap));
    intent = IntentCapture;
}

void CaptureManager::onOverlayPinRequestedAt(const QPixmap &pixmap, const QPoint &topLeft)
{
    dismissAllOverlays();
    restorePins();
    recordForPin(pixmap, pinManager ? pinManager->createPinAt(pixmap, topLeft, tr("区域截图（原位）"), QString()) : nullptr);
    intent = IntentCapture;
}

PinWindow *CaptureManager::pinPixmap(const QPixmap &pixmap)
{
    if (!pinManager) {
        qCWarning(vpCapture) << "PinManager not set, ignore pin request";
        return nullptr;
    }
    return pinManager->createPin(pixmap, tr("截图"), QString());
}

// ---- handing the capture on

void CaptureManager::handOn(void (CaptureManager::*signal)(const QPixmap &), const QPixmap &pixmap,
                            const char *label, bool keep, const QString &action)
{
    if (!hasFlow(signal)) {
        handleProducedPixmap(pixmap, label, false, action);
        return;
    }
    if (!keep) {
        emit(this->*signal)(pixmap);
        return;
    }
    // The flow takes over once the capture is kept, so that its own messages are the
    // last the user sees.
    QPointer<CaptureManager> self(this);
    handleProducedPixmap(pixmap, label, false, QString(), [self, signal, pixmap](qint64) {
        if (self)
            emit(self->*signal)(pixmap);
    });
}

void CaptureManager::handOnRecorded(void (CaptureManager::*signal)(const QPixmap &, qint64), const QPixmap &pixmap,
                                    const char *label, const QString &action)
{
    if (!hasFlow(signal)) {
        handleProducedPixmap(pixmap, label, false, action);
        return;
    }
    // The record is written off the GUI thread: the flow starts once it is there, not
    // with whatever record was the newest when the capture was taken.
    QPointer<CaptureManager> self(this);
    handleProducedPixmap(pixmap, label, false, QString(), [self, signal, pixmap](qint64 historyId) {
        if (self)
            emit(self->*signal)(pixmap, historyId);
    });
}

void CaptureManager::keepPickWithoutFlow(QObject *sender, const QString &action)
{
    // The overlay that picked is still open while its signal is delivered.
    auto *overlay = qobject_cast<CaptureOverlay *>(sender);
    const QPixmap pixmap = overlay ? overlay->composeSelection() : QPixmap();
    dismissAllOverlays();
    restorePins();
    intent = IntentCapture;
    if (!pixmap.isNull()) {
        handleProducedPixmap(pixmap, "region", false, action);
        return;
    }
    qCInfo(vpCapture).noquote() << "Region pick · no flow for" << action << "yet";
    ToastNotification::notify(tr("Vorpix · 暂不可用"), tr("%1还不可用").arg(action), 3500);
}

// The overlay's AI, OCR, translate and upload buttons: the capture is kept (copied,
// saved, recorded) before it is handed on; pins hidden for the capture come back.
void CaptureManager::closeForHandOff()
{
    dismissAllOverlays();
    restorePins();
}

void CaptureManager::onOverlayAiRequested(const QPixmap &pixmap)
{
    closeForHandOff();
    handOn(&CaptureManager::aiRequested, pixmap, "ai", true, tr("问 AI"));
    intent = IntentCapture;
}

void CaptureManager::onOverlayOcrRequested(const QPixmap &pixmap)
{
    closeForHandOff();
    handOnRecorded(&CaptureManager::ocrRequested, pixmap, "ocr", tr("文字识别"));
    intent = IntentCapture;
}

void CaptureManager::onOverlayTranslateRequested(const QPixmap &pixmap)
{
    closeForHandOff();
    handOnRecorded(&CaptureManager::translateRequested, pixmap, "translate", tr("翻译"));
    intent = IntentCapture;
}

void CaptureManager::onOverlayUploadRequested(const QPixmap &pixmap)
{
    // The capture kept and its upload are one action: the upload's failure is not
    // covered by the capture's later "saved".
    const ToastNotification::ActionScope scope(ToastNotification::actionInScope());
    closeForHandOff();
    if (hasFlow(&CaptureManager::uploadRequested)) {
        handleProducedPixmap(pixmap, "upload", false);
        // The upload takes the watermarked image the pipeline just kept.
        emit uploadRequested(lastPixmap.isNull() ? pixmap : lastPixmap);
    } else {
        handleProducedPixmap(pixmap, "upload", false, tr("上传"));
    }
    intent = IntentCapture;
}

void CaptureManager::onOverlayRegionPickedForRecording(const QRect &rect, const QString &format)
{
    const int mode = intent;
    if (mode != IntentScrollCapture && !hasFlow(&CaptureManager::regionPickedForGifRecording)) {
        keepPickWithoutFlow(sender(), tr("录屏"));
        return;
    }
    dismissAllOverlays();
    restorePins();
    intent = IntentCapture;
    if (mode == IntentScrollCapture)
        emit regionPickedForScrollCapture(rect);
    else
        emit regionPickedForGifRecording(rect, format);
}

void CaptureManager::onOverlayRecordRequested(const QRect &rect, const QString &format)
{
    if (!hasFlow(&CaptureManager::regionPickedForGifRecording)) {
        keepPickWithoutFlow(sender(), tr("录屏"));
        return;
    }
    dismissAllOverlays();
    restorePins();
    intent = IntentCapture;
    emit regionPickedForGifRecording(rect, format);
}

void CaptureManager::onOverlayScrollCaptureRequested(const QRect &rect)
{
    dismissAllOverlays();
    restorePins();
    intent = IntentCapture;
    emit regionPickedForScrollCapture(rect);
}

// ---- memory of the last region and the last capture

void CaptureManager::recordLastRegionFrom_(QObject *sender)
{
    auto *overlay = qobject_cast<CaptureOverlay *>(sender);
    if (!overlay || !overlay->hasSelection())
        return;
    const QRect r = overlay->selectionDesktopRect();
    if (r.width() >= 2 && r.height() >= 2)
        ConfigManager::instance().setLastCaptureRegion(r);
}

bool CaptureManager::rememberLastCapture(const QPixmap &pixmap, const QPoint &point)
{
    pendingPinOrigin = point;
    ++lastCaptureSerial;
    lastCaptureHistoryId = -1;
    lastCapture = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    lastCaptureOrigin = point;
    hasLastCapture = !lastCapture.isNull();
    return hasLastCapture;
}

// ---- requests without an overlay

QPixmap CaptureManager::grabScreenUnderCursor()
{
    const bool hide = pinManager && ConfigManager::instance().hidePinsBeforeCapture();
    if (hide) {
        pinManager->hideForCapture();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    const QPixmap pixmap = ScreenCaptureService::instance().captureFullScreen();
    if (hide)
        restorePins();
    return pixmap;
}

void CaptureManager::requestFullScreen()
{
    const QPixmap pixmap = grabScreenUnderCursor();
    if (pixmap.isNull()) {
        qCWarning(vpCapture) << "Full screen capture failed";
        return;
    }
    handleProducedPixmap(pixmap, "fullscreen", true);
}

void CaptureManager::requestFullScreenForAiAttach()
{
    const QPixmap pixmap = grabScreenUnderCursor();
    if (pixmap.isNull())
        qCWarning(vpCapture) << "Full screen capture for AI attach failed";
    emit aiAttachRequested(pixmap);
}

void CaptureManager::requestActiveWindow()
{
    if (!overlays.isEmpty())
        return;
    const winquery::WindowInfo fg = winquery::foregroundWindow();
    if (!fg.hwnd) {
        ToastNotification::notify(windowCaptureTitle(),
                                  tr("没有拿到前台窗口 —— 先点一下要截的窗口，再按热键"), 3500);
        return;
    }
    const QPixmap pixmap = ScreenCaptureService::instance().captureWindow(fg.hwnd, nullptr, FramePolicy::Settle);
    if (pixmap.isNull()) {
        ToastNotification::notify(windowCaptureTitle(), tr("这个窗口抓不到画面 —— 它可能拒绝被截取"), 3500);
        return;
    }
    handleProducedPixmap(pixmap, "window", true);
}

void CaptureManager::requestLastRegion()
{
    if (!overlays.isEmpty())
        return;
    const QRect r = ConfigManager::instance().lastCaptureRegion();
    if (r.isEmpty()) {
        ToastNotification::notify(lastRegionTitle(), tr("还没有可重复的区域 —— 先用区域截图截一次"), 3500);
        return;
    }
    const QPoint centre((r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2);
    if (!QGuiApplication::screenAt(centre)) {
        ToastNotification::notify(lastRegionTitle(), tr("上次的区域所在的屏幕现在不在了 —— 请重新框选"), 3500);
        return;
    }
    if (pinManager)
        pinManager->hideForCapture();
    // The hidden pins leave the screen before it is grabbed.
    QTimer::singleShot(120, Qt::PreciseTimer, this, [this, r, centre] { grabLastRegion(r, centre); });
}

void CaptureManager::grabLastRegion(const QRect &r, const QPoint &centre)
{
    const ScreenGrab grab = ScreenCaptureService::instance().grabScreenContaining(centre, false);
    const qreal d = grab.dpr > 0 ? grab.dpr : 1.0;
    QPixmap pixmap;
    const QRect part = r.intersected(grab.geometry);
    if (!grab.image.isNull() && !part.isEmpty()) {
        const QRect crop = QRect(int(std::lround((part.left() - grab.geometry.left()) * d)),
                                 int(std::lround((part.top() - grab.geometry.top()) * d)),
                                 int(std::lround(part.width() * d)), int(std::lround(part.height() * d)))
                               .intersected(grab.image.rect());
        if (!crop.isEmpty()) {
            pixmap = QPixmap::fromImage(grab.image.copy(crop));
            pixmap.setDevicePixelRatio(d);
        }
    }
    restorePins();
    if (pixmap.isNull()) {
        ToastNotification::notify(lastRegionTitle(), tr("没有截到画面，请重试"), 3500);
        return;
    }
    rememberLastCapture(pixmap, r.topLeft());
    handleProducedPixmap(pixmap, "region", true);
}

// ---- the pin shortcut

bool CaptureManager::pinCurrentOverlaySelection()
{
    for (const QPointer<CaptureOverlay> &o : std::as_const(overlays)) {
        if (o && o->hasSelection()) {
            o->pinSelection();
            return true;
        }
    }
    return false;
}

bool CaptureManager::tryPinClipboardAtOrigin()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    return hasLastCapture && pinManager && clipboard && tryPinImageAtOrigin(clipboard->image());
}

bool CaptureManager::tryPinImageAtOrigin(const QImage &image)
{
    if (!hasLastCapture || !pinManager)
        return false;
    if (image.isNull() || image.size() != lastCapture.size())
        return false;
    if (image.convertToFormat(QImage::Format_ARGB32) != lastCapture)
        return false;
    const QString keys = keynames::shown(ConfigManager::instance().pasteAsPinHotkey());
    PinWindow *pin = pinManager->createPinAt(QPixmap::fromImage(lastCapture), lastCaptureOrigin,
                                             keys.isEmpty() ? tr("剪贴板钉图（原位）") : tr("剪贴板钉图 %1（原位）").arg(keys),
                                             QString());
    if (pin && lastCaptureHistoryId > 0)
        pin->setHistoryShotId(lastCaptureHistoryId);
    qCInfo(vpCapture).noquote() << QStringLiteral("F7 pin-at-origin · clipboard matched last capture · (%1,%2)")
                                       .arg(lastCaptureOrigin.x())
                                       .arg(lastCaptureOrigin.y());
    return true;
}

bool CaptureManager::pinLastShot()
{
    if (lastCapture.isNull() || !pinManager)
        return false;
    const QString keys = keynames::shown(ConfigManager::instance().pasteAsPinHotkey());
    PinWindow *pin = pinManager->createPinAt(QPixmap::fromImage(lastCapture), lastCaptureOrigin,
                                             keys.isEmpty() ? tr("本会话最近截图") : tr("本会话最近截图 %1").arg(keys),
                                             QString());
    if (pin && lastCaptureHistoryId > 0)
        pin->setHistoryShotId(lastCaptureHistoryId);
    qCInfo(vpCapture).noquote()
        << QStringLiteral("Paste as pin · no overlay and no picture on the clipboard · pinned this session's last "
                          "capture at (%1,%2)")
               .arg(lastCaptureOrigin.x())
               .arg(lastCaptureOrigin.y());
    return true;
}

// ---- images produced elsewhere

void CaptureManager::publishCapturedPixmap(const QPixmap &pixmap, const QString &source)
{
    const QByteArray label = source.toLatin1();
    handleProducedPixmap(pixmap, label.constData(), true);
}

} // namespace vorpix
