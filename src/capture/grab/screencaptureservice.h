#pragma once

#include "base/singleton.h"
#include "capture/grab/screencapturetypes.h"
#include "platform/display.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPixmap>

#include <functional>

class QScreen;

namespace vorpix {

// Turns monitors and windows into pixels. Screens come from frame-by-frame
// duplication (globalMonitorReader()) and, per screen, from a plain read of the screen when
// duplication cannot deliver; windows paint themselves through the compositing
// extension on a bounded worker. GUI thread only.
class ScreenCaptureService : public QObject, public Singleton<ScreenCaptureService> {
    Q_OBJECT
public:
    struct VisibleWindow {
        quint64 hwnd = 0;
        QRect rect; // native pixels, decorations included
    };

    // How a grab keeps the windows excluded from capture out of its picture.
    enum class Exclusion {
        // Taken off the screen for the moment of the grab: one still picture.
        Hide,
        // The frames of a recording: taken off at most once a second. In between they
        // stay on the screen (a recording bar must not flicker out of sight at every
        // frame) and what lay under them at the last such grab is painted over them.
        Patch,
    };

    ScreenCaptureService() = default;

    // One snapshot per screen that could be captured: duplication snapshots in Qt's
    // screen order, then the screens read directly. Empty when there are no screens.
    QList<ScreenSnapshot> grabAllScreens(bool lowLatency = false);
    // The screen holding the point. `usedArea` (logical, on that screen) is the part the
    // caller keeps: only excluded windows over it are taken off for the grab, so one
    // elsewhere on the screen is neither hidden nor waited for. Null: the whole screen.
    ScreenGrab grabScreenContaining(const QPoint &logicalPoint, bool lowLatency = false, const QRect &usedArea = {},
                                    Exclusion exclusion = Exclusion::Hide);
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

    // Tests: read "VORPIX_USE_MONITOR_READER" again on the next grab.
    static void resetForTesting();

    // How long what lies under an excluded window stands for it in patched frames.
    static constexpr qint64 kPatchLifetimeMs = 1000;
    // Tests: the clock of patched frames (milliseconds); null for the wall clock.
    void setPatchClockForTesting(std::function<qint64()> now) { m_patchClock = std::move(now); }

private:
    // What lay under an excluded window at the last grab that took it off the screen.
    struct Underneath {
        QRect nativeRect;
        QImage pixels;
        qint64 takenMs = 0;
    };
    using UnderneathKey = QPair<quint64, QPoint>; // window, its screen's native origin
    QHash<UnderneathKey, Underneath> m_underneath;
    std::function<qint64()> m_patchClock;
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
