#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

namespace vorpix::winquery {

// One top-level window of the desktop.
struct WindowInfo {
    quint64 hwnd = 0;   // 0 when the record describes no window
    QString title;
    QRect rect;         // logical pixels; null when unknown
    QString className;
    quint64 pid = 0;
    QString exeName;    // file name of the program, empty when unreadable
    bool minimized = false;
    bool maximized = false;
    bool topmost = false;
    bool foreground = false;
    bool visible = true;
    bool shown = false;  // on the screen now (mapped); a minimised window is not
    bool dialog = false; // a dialog box: declared as one, or transient for another window
};

// The application windows of the desktop, topmost first: shown, titled, not tool
// windows, docks or the desktop itself, and with a size (minimised ones are left out).
QList<WindowInfo> listVisibleWindows();
// The same with minimised windows, whatever bounds they report.
QList<WindowInfo> listWindowsIncludingMinimized();
// A full record of one window; a default record for 0 or a window that is gone.
WindowInfo windowInfo(quint64 hwnd);
// The active window; a default record when there is none.
WindowInfo foregroundWindow();
// Brings the window to the front (restoring it when minimised) and reports whether
// it is the active window afterwards. The window manager acts asynchronously, so
// this waits briefly for its answer.
bool activateWindow(quint64 hwnd);

// Ask the window manager to maximise, minimise, restore (from either) or close the
// window, or to keep it above others (topmost) or not. False for a stale handle or
// when the request could not be sent; the change follows asynchronously, and a
// window may decline to close.
bool maximizeWindow(quint64 hwnd);
bool minimizeWindow(quint64 hwnd);
bool restoreWindow(quint64 hwnd);
bool closeWindow(quint64 hwnd);
bool setWindowTopmost(quint64 hwnd, bool on);
// Moves and sizes the window to a logical rectangle (restoring it first when it is
// maximised or minimised). False for an empty rectangle or a stale handle. `expected`
// (when given) receives the logical rectangle the window will get: a window that sizes
// itself in steps (a terminal's character cells) is rounded to them.
bool moveResizeWindow(quint64 hwnd, const QRect &logical, QRect *expected = nullptr);

// A logical point of the virtual desktop in native (physical) pixels.
QPoint logicalToPhysical(const QPoint &logical);
// A native rectangle of a window in logical pixels.
QRect physicalRectToLogical(quint64 hwnd, const QRect &rect);

} // namespace vorpix::winquery
