#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

namespace vorpix::platform {

// One monitor as the window system lists it: its rectangle in native (physical)
// pixels of the whole desktop and its device name. On X11 the name is the RandR
// monitor's name, the same text QScreen::name() reports.
struct NativeMonitor {
    QRect rect;
    QString deviceName;
};

// The desktop as pixels: the monitor list and plain reads of the screen.
class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;

    virtual QList<NativeMonitor> monitors() = 0;
    // Device name of the monitor that contains the native point; empty when none does.
    virtual QString monitorAt(const QPoint &nativePoint) = 0;
    // The rectangle of the desktop as it shows now (native pixels). An empty rectangle
    // gives a null image; pixels that cannot be read leave the image black, so a
    // failed read still has the requested size.
    virtual QImage readScreenRect(const QRect &nativeRect) = 0;

    // Takes windows off the screen's picture (they keep their place and state) until
    // restoreWindows(). What lay below them is exposed and drawn again by its programs.
    virtual void hideWindows(const QList<quint64> &ids) = 0;
    virtual void restoreWindows(const QList<quint64> &ids) = 0;
};

// How a duplicated output answers a request for its next frame. Unchanged comes only
// from a backend that reads at once (below): nothing changed since the frame it
// delivered last, so that frame still shows what the output shows, and no time was
// spent waiting.
enum class FrameStatus { Frame, WaitTimeout, Unchanged, AccessLost, Failed };

struct AcquiredFrame {
    FrameStatus status = FrameStatus::Failed;
    QImage image;     // Format_RGB32, in the output's native orientation (Frame only)
    qint64 error = 0; // the system's code (Failed only)
};

// Frame-by-frame duplication of whole monitors: tells whether a monitor changed
// since its previous frame, waiting a bounded time for a change, and reads it.
class DuplicationBackend {
public:
    struct Adapter {
        quint32 vendorId = 0;
        QString description;
    };
    struct Output {
        QString deviceName;
        QRect desktopRect; // native pixels
        int rotation = 1;  // 1 identity, 2 = 90°, 3 = 180°, 4 = 270° (frames come unrotated)
    };

    virtual ~DuplicationBackend() = default;

    // Drops every duplication made so far and lists the adapters afresh. False (with
    // the system's code) when nothing can be listed.
    virtual bool restart(qint64 *errorCode) = 0;
    virtual QList<Adapter> adapters() const = 0;
    // Prepares an adapter for duplication; false with the system's code.
    virtual bool openAdapter(int adapter, qint64 *errorCode) = 0;
    virtual QList<Output> outputs(int adapter) const = 0;
    // Starts duplicating one output; a handle of 0 or more, or -1 with the code.
    virtual int duplicate(int adapter, int output, qint64 *errorCode) = 0;
    // Waits at most waitMs for the output to change since its last delivered frame
    // (the first call after duplicate() always delivers one) and reads it. A backend
    // that reads at once never waits: it answers Unchanged when nothing changed.
    virtual AcquiredFrame acquireNextFrame(int handle, int waitMs) = 0;

    // True when the backend learns of every change as it happens and can read an
    // output as it shows now at any moment (X11: XDamage and MIT-SHM). Desktop
    // duplication cannot: it hands out changes only, so a static screen makes it wait.
    virtual bool readsAtOnce() const { return false; }
    // The output as it shows now, delivered as its next frame, without waiting. Only
    // where readsAtOnce(); elsewhere it fails.
    virtual AcquiredFrame readCurrentFrame(int /*handle*/) { return {}; }
    // Only where readsAtOnce(): true when the output changed since its last delivered
    // frame, so the next request will read it again. A caller holding that frame can
    // let go of it first, and the read may then reuse its memory. False when the
    // backend cannot tell.
    virtual bool changedSinceLastFrame(int /*handle*/) { return false; }
    // Gives the memory of the buffers kept between frames back to the system (the
    // next frame pays for touching them again). Frames already delivered are not
    // affected.
    virtual void releaseBuffers() {}
};

} // namespace vorpix::platform
