#pragma once

#include "capture/scroll/scrollcapturehud.h"
#include "capture/scroll/scrollcapturemaskoverlay.h"
#include "capture/scroll/scrollcapturepreview.h"

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRect>

namespace vorpix {

class CaptureManager;
class InteractiveWiring;

// The glue round a scrolling capture: refuses a second session, starts the service
// on the picked rectangle, shows the masks, the preview and the control bar, binds
// Ctrl+Return (finish) and Esc (cancel) while the session runs, turns the service's
// events into hints on the bar, and at the end hands the long image to the
// post-capture pipeline as a "scroll" capture (saying so when nothing was stitched to
// the first frame) or reports the cancel. The control bar
// lives from the first session on and is reused; masks, preview and every
// per-session connection (bound to the preview) die with the session. GUI thread.
class ScrollCaptureFlow : public QObject {
    Q_OBJECT
public:
    // Hotkey ids of a session (between the global table and the workflow hotkeys).
    enum SessionHotkey { HkFinish = 1050, HkCancel = 1051, HkReserved = 1052 };

    explicit ScrollCaptureFlow(CaptureManager *capture, QObject *parent = nullptr);

    // Fills the wiring's scrolling-capture hooks: the start guard asks whether a
    // session runs, the picked region starts one.
    void install(InteractiveWiring &wiring);

    // The session start handler for a logical rectangle: the session opens once the
    // screen has settled (kScreenSettleMs later).
    void startSession(const QRect &rect);
    // A session runs or is about to open.
    bool isRunning() const;

    static constexpr int kScreenSettleMs = 200;

    ScrollCaptureHud *hud() const { return scrollHud; }
    ScrollCapturePreview *preview() const { return scrollPreview; }
    int maskCount() const;

private:
    void openSession(const QRect &rect);
    void endSession(bool finished, const QPixmap &image);
    void releaseHotkeys();
    void dropMasks();

    QPointer<CaptureManager> m_capture;
    QList<QPointer<ScrollCaptureMaskOverlay>> scrollMasks;
    QPointer<ScrollCapturePreview> scrollPreview;
    QPointer<ScrollCaptureHud> scrollHud;
    bool m_startPending = false;
    // Frames the long image holds, the first one included.
    int m_framesKept = 0;
};

} // namespace vorpix
