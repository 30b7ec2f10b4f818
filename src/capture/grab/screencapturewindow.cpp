// Window capture: the window paints itself through the compositing extension on a
// bounded worker; blank, black or still-changing frames are caught by sampling, and a
// window that gives nothing usable is brought forward and read from the screen.
#include "capture/grab/screencaptureservice.h"

#include "base/logger.h"
#include "capture/grab/boundedcall.h"
#include "capture/grab/capturediag.h"
#include "capture/grab/framestats.h"
#include "desktop/winquery.h"
#include "platform/backend.h"
#include "platform/display.h"
#include "platform/windowsystem.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>

namespace vorpix {

namespace {

constexpr int kPaintTimeoutMs = 3000;
constexpr int kPingTimeoutMs = 500;

// Calls that have not come back, keyed by window. Never destroyed: workers that
// outlive their callers, or the process's static destruction, still use it.
std::shared_ptr<boundedcall::StuckKeys> stuckWindowPaints()
{
    static auto *registry = new std::shared_ptr<boundedcall::StuckKeys>(std::make_shared<boundedcall::StuckKeys>());
    return *registry;
}

bool isRegisteredStuck(quint64 hwnd)
{
    const auto registry = stuckWindowPaints();
    std::lock_guard lock(registry->mutex);
    return registry->active.count(hwnd) != 0;
}

QString handleText(quint64 hwnd)
{
    return QStringLiteral("0x") + QString::number(hwnd, 16);
}

QImage printWindowToImage(quint64 hwnd)
{
    if (platform::windows().isHung(hwnd, kPingTimeoutMs)) {
        qCWarning(vpService).noquote() << "captureWindow: target window is hung, skip the window paint" << handleText(hwnd);
        return {};
    }
    QImage image;
    const boundedcall::Outcome outcome = boundedcall::runBounded(
        stuckWindowPaints(), hwnd, kPaintTimeoutMs, [hwnd] { return platform::windows().paintWindow(hwnd); }, &image);
    if (outcome == boundedcall::Outcome::TimedOut) {
        qCWarning(vpService).noquote() << "captureWindow: window paint" << "timed out after" << kPaintTimeoutMs
                                       << "ms — target window not responding" << handleText(hwnd);
        return {};
    }
    if (outcome == boundedcall::Outcome::StillStuck) {
        qCWarning(vpService).noquote() << "captureWindow: window paint" << "still stuck from an earlier call,"
                                       << kPaintTimeoutMs << "ms — target window not responding" << handleText(hwnd);
        return {};
    }
    return image;
}

bool printWindowStuck(quint64 hwnd)
{
    return platform::windows().isHung(hwnd, kPingTimeoutMs) || isRegisteredStuck(hwnd);
}

// X11 has no per-window density: the ratio of the screen under the window's centre.
qreal dprForWindow(const QRect &nativeRect)
{
    const QPoint centre((nativeRect.left() + nativeRect.right()) / 2, (nativeRect.top() + nativeRect.bottom()) / 2);
    const QList<platform::NativeMonitor> monitors = platform::display().monitors();
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screencapture::nativeRectForScreen(screen, monitors).contains(centre) && screen->devicePixelRatio() > 0)
            return screen->devicePixelRatio();
    }
    QScreen *primary = QGuiApplication::primaryScreen();
    return primary && primary->devicePixelRatio() > 0 ? primary->devicePixelRatio() : 1.0;
}

void sleepMs(int ms)
{
    QThread::msleep(ulong(ms));
}

const char *confidenceText(FrameConfidence c)
{
    switch (c) {
    case FrameConfidence::Stable: return "0";
    case FrameConfidence::Unconfirmed: return "1";
    case FrameConfidence::Blank: return "2";
    }
    return "2";
}

} // namespace

QPixmap ScreenCaptureService::captureWindow(quint64 hwnd, FrameConfidence *confidence, FramePolicy policy)
{
    FrameConfidence conf = FrameConfidence::Blank;
    if (confidence)
        *confidence = conf;
    platform::WindowBackend &windows = platform::windows();
    std::optional<platform::WindowProps> props = hwnd ? windows.properties(hwnd) : std::nullopt;
    if (!props) {
        qCWarning(vpService).noquote() << "captureWindow: no such window" << handleText(hwnd);
        return {};
    }
    // Read-only callers leave the window as they found it.
    const bool inPlace = policy != FramePolicy::Settle;
    if (props->minimized && inPlace) {
        qCInfo(vpService).noquote() << "captureWindow: window is minimised, left as it is" << handleText(hwnd);
        return {};
    }
    if (props->minimized) {
        windows.requestActivate(hwnd);
        sleepMs(120);
        props = windows.properties(hwnd);
        if (!props)
            return {};
    }
    const qreal ratio = dprForWindow(props->frameRect);

    QImage image;
    if (policy == FramePolicy::SingleFrame) {
        image = printWindowToImage(hwnd);
        conf = framestats::isNearlyUniform(image) ? FrameConfidence::Blank : FrameConfidence::Unconfirmed;
    } else {
        image = printWindowToImage(hwnd);
        if (image.isNull() || framestats::isNearlyBlack(image)) {
            conf = FrameConfidence::Blank;
        } else {
            quint64 previousHash = framestats::aHashOfImage(image);
            int regrabsLeft = 3;
            bool uniform = framestats::isNearlyUniform(image);
            bool agreed = false;
            for (;;) {
                if (agreed && !uniform)
                    break;
                if (printWindowStuck(hwnd))
                    break;
                sleepMs(uniform ? 220 : 90);
                const QImage next = printWindowToImage(hwnd);
                if (next.isNull())
                    break;
                const quint64 hash = framestats::aHashOfImage(next);
                agreed = framestats::framesAgree(image, previousHash, next, hash);
                image = next;
                if (--regrabsLeft <= 0)
                    break;
                previousHash = hash;
                uniform = framestats::isNearlyUniform(image);
            }
            if (framestats::isNearlyUniform(image))
                conf = FrameConfidence::Blank;
            else
                conf = agreed ? FrameConfidence::Stable : FrameConfidence::Unconfirmed;
        }
    }

    const bool black = framestats::isNearlyBlack(image);
    capturediag::append(QStringLiteral("captureWindow window=0x%1 printWindow=%2x%3 black=%4 conf=%5 dpr=%6")
                            .arg(QString::number(hwnd, 16))
                            .arg(image.width())
                            .arg(image.height())
                            .arg(black ? 1 : 0)
                            .arg(QLatin1String(confidenceText(conf)))
                            .arg(ratio));

    if (image.isNull() && printWindowStuck(hwnd)) {
        qCWarning(vpService).noquote() << "captureWindow: target window not responding, giving up on window"
                                       << handleText(hwnd);
        return {};
    }

    if ((image.isNull() || black) && !inPlace) {
        // Nothing usable painted: bring the window forward and read the screen.
        const quint64 previousForeground = windows.activeWindow();
        winquery::activateWindow(hwnd);
        sleepMs(160);
        const std::optional<platform::WindowProps> now = windows.properties(hwnd);
        const QRect rect = now ? now->frameRect : QRect();
        QImage blit;
        if (rect.width() >= 1 && rect.height() >= 1) {
            const screencapture::ExclusionScope exclusion(rect);
            blit = platform::display().readScreenRect(rect);
        }
        if (!blit.isNull() && (!framestats::isNearlyBlack(blit) || image.isNull())) {
            image = blit;
            conf = framestats::isNearlyUniform(image) ? FrameConfidence::Blank : FrameConfidence::Unconfirmed;
        }
        if (previousForeground && previousForeground != hwnd && windows.isWindow(previousForeground))
            winquery::activateWindow(previousForeground);
        capturediag::append(QStringLiteral("captureWindow fallback direct read phys=(%1,%2 %3x%4) → img=%5x%6")
                                .arg(rect.x())
                                .arg(rect.y())
                                .arg(rect.width())
                                .arg(rect.height())
                                .arg(image.width())
                                .arg(image.height()));
    }

    if (image.isNull()) {
        qCWarning(vpService).noquote() << "captureWindow: all paths failed for window" << handleText(hwnd);
        return {};
    }
    if (confidence)
        *confidence = conf;
    QPixmap pixmap = QPixmap::fromImage(image);
    if (ratio > 0)
        pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

QList<ScreenCaptureService::VisibleWindow> ScreenCaptureService::listVisibleWindows() const
{
    // The Linux counterparts of the shell's own windows are the desktop and panels.
    static const QStringList kShellTypes{QStringLiteral("DESKTOP"), QStringLiteral("DOCK")};
    QList<VisibleWindow> out;
    platform::WindowBackend &windows = platform::windows();
    const quint32 self = quint32(QCoreApplication::applicationPid());
    for (quint64 id : windows.topLevelWindows()) {
        const std::optional<platform::WindowProps> w = windows.properties(id);
        if (!w || !w->mapped || w->owner != 0 || w->pid == self)
            continue;
        bool shell = false;
        for (const QString &t : kShellTypes)
            shell = shell || w->windowTypes.contains(t);
        if (shell || w->frameRect.width() <= 31 || w->frameRect.height() <= 31)
            continue;
        out.append({id, w->frameRect});
    }
    return out;
}

QList<QRect> ScreenCaptureService::listVisibleWindowRects() const
{
    QList<QRect> out;
    for (const VisibleWindow &w : listVisibleWindows())
        out.append(w.rect);
    return out;
}

} // namespace vorpix
