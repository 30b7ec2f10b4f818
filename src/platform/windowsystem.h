#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace vorpix::platform {

// What the program reads of one top-level window of the desktop. Window ids are the
// window system's handles (on X11 the client window, as the window manager lists it).
struct WindowProps {
    quint64 id = 0;
    QString title;
    QString className;   // empty when the window names none
    quint32 pid = 0;     // 0 when unknown
    quint64 owner = 0;   // the window it is a dialog or pop-up of; 0 for none
    QRect frameRect;     // native pixels, decorations included; null when unknown
    bool mapped = false; // shown on the screen (not minimised, not on another desktop)
    bool minimized = false;
    bool maximized = false;    // in both directions
    bool above = false;        // kept above other windows (topmost)
    bool toolWindow = false;   // a palette, tool bar, menu or window kept off the task bar
    QStringList windowTypes;   // "DESKTOP", "DOCK", "NORMAL", "DIALOG", ...
};

// The sizes a window keeps to, as its program asks the window manager: a terminal
// sizes itself in whole character cells. Empty sizes where the window names none.
struct SizeSteps {
    QSize increment; // one step; 0 or 1: any size
    QSize base;      // the size the steps count from
    QSize minimum;
    QSize maximum;
};
// The client size a window manager gives for `asked`: held within the least and
// largest sizes, then rounded down to a whole number of steps above the base, and never
// below one pixel.
QSize steppedSize(const QSize &asked, const SizeSteps &steps);

// The top-level windows of the desktop and the few things done to them.
class WindowBackend {
public:
    virtual ~WindowBackend() = default;

    // Every managed top-level window, topmost first.
    virtual QList<quint64> topLevelWindows() = 0;
    virtual bool isWindow(quint64 id) = 0;
    virtual std::optional<WindowProps> properties(quint64 id) = 0;
    // The active (foreground) window and the window holding keyboard focus; 0 for none.
    virtual quint64 activeWindow() = 0;
    virtual quint64 focusWindow() = 0;
    // Asks the window manager to raise and activate the window (restoring it when
    // minimised). The change happens asynchronously.
    virtual void requestActivate(quint64 id) = 0;
    // Asks the window manager to change the window's state; false when the request
    // could not be sent (the change itself happens asynchronously). Close asks the
    // window's program, which may decline.
    enum class StateRequest { Maximize, Minimize, Restore, Close, TopmostOn, TopmostOff };
    virtual bool requestState(quint64 id, StateRequest request) = 0;
    // Asks the window manager to move and size the window's frame (native pixels).
    // `expected` (when given) receives the frame the window will get: a window with
    // size steps (a terminal) is rounded to them.
    virtual bool requestMoveResize(quint64 id, const QRect &frame, QRect *expected) = 0;
    // The top-level window under a native point: 0 for the bare desktop.
    virtual quint64 windowAt(const QPoint &nativePoint) = 0;
    // True when the window's program does not answer the window manager's ping
    // within the time. Windows that cannot be pinged count as responsive.
    virtual bool isHung(quint64 id, int timeoutMs) = 0;
    // The window's own image with decorations, also where it is covered (native
    // pixels, Format_RGB32); null when it cannot be painted. May block while the
    // program repaints; safe to call from any thread.
    virtual QImage paintWindow(quint64 id) = 0;
};

} // namespace vorpix::platform
