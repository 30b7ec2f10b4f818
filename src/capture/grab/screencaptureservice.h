#pragma once

#include "base/singleton.h"
#include "capture/grab/screencapturetypes.h"
#include "platform/display.h"

#include <QList>
#include <QObject>
#include <QPixmap>

class QScreen;

namespace vorpix {

// Turns monitors and windows into pixels. Screens come from frame-by-frame
// duplication (globalDxgi()) and, per screen, from a plain read of the screen when
// duplication cannot deliver; windows paint themselves through the compositing
// extension on a bounded worker. GUI thread only.
class ScreenCaptureService : public QObject, public Singleton<ScreenCaptureService> {
    Q_OBJECT
public:
    struct VisibleWindow {
        quint64 hwnd = 0;
        QRect rect; // native pixels, decorations included
    };

    ScreenCaptureService() = default;

    // One snapshot per screen that could be captured: duplication snapshots in Qt's
    // screen order, then the screens read directly. Empty when there are no screens.
    QList<ScreenSnapshot> grabAllScreens(bool lowLatency = false);
    // The screen holding the point. `usedArea` (logical, on that screen) is the part the
    // caller keeps: only excluded windows over it are taken off for the grab, so one
    // elsewhere on the screen is neither hidden nor waited for. Null: the whole screen.
    ScreenGrab grabScreenContaining(const QPoint &logicalPoint, bool lowLatency = false, const QRect &usedArea = {});
    // The screen under the cursor; null when nothing could be captured.
    QPixmap captureFullScreen();
    // A rectangle of the primary screen (logical coordinates).
    QPixmap grabRect(const QRect &rect);
    // Re-initialises duplication after delayMs; a newer request replaces an older one.
    void prewarmCapture(const QString &reason, int delayMs);
    void dumpScreensToLog() const;
    void appendDiagLog(const QString &line) const;

    // The window's own image, also when covered, in physical pixels with the window's
    // device pixel ratio set; null on failure. confidence may be null.
    QPixmap captureWindow(quint64 hwnd, FrameConfidence *confidence = nullptr,
                          FramePolicy policy = FramePolicy::Settle);
    // Top-level windows of other programs worth snapping to, topmost first.
    QList<VisibleWindow> listVisibleWindows() const;
    QList<QRect> listVisibleWindowRects() const;

    // Tests: read "VORPIX_USE_DXGI" again on the next grab.
    static void resetForTesting();
};

namespace screencapture {

// Device name of a screen: the monitor at the centre of its geometry, else QScreen::name().
QString canonicalDeviceName(QScreen *screen);
// Native rectangle of a screen for the direct read: the monitor of that name, else
// the logical geometry scaled by the screen's ratio.
QRect nativeRectForScreen(QScreen *screen, const QList<platform::NativeMonitor> &monitors);
// A native rectangle divided by the ratio (not above 0 counts as 1), each value
// rounded half away from zero; null for an invalid rectangle.
QRect overlayLogicalFromNative(const QRect &native, qreal ratio);
// The logical geometry scaled by ratio (not above 0 counts as 1).
QRect scaledGeometry(const QRect &logical, qreal ratio);
// The whole virtual desktop in one image: every snapshot at its native rectangle, in
// physical pixels, relative to the top-left of all of them; uncovered parts are black.
// Null for an empty list.
QImage composeVirtualDesktop(const QList<ScreenSnapshot> &snapshots);

// Keeps the windows excluded from capture off the screen's picture in a native area
// for as long as it lives.
class ExclusionScope {
public:
    explicit ExclusionScope(const QRect &nativeArea);
    ~ExclusionScope();
    ExclusionScope(const ExclusionScope &) = delete;
    ExclusionScope &operator=(const ExclusionScope &) = delete;

private:
    QList<quint64> m_ids;
};

} // namespace screencapture

} // namespace vorpix
