#pragma once

#include <QImage>
#include <QList>

#include <functional>
#include <QPoint>
#include <QRect>

class QWidget;

namespace vorpix::platform {

// The rectangle of a top-level window of ours with the frame the window manager put
// round it, as the window system knows it now (the window's own rectangle while it has
// none). QWidget::frameGeometry() keeps the frame it saw at the widget's last move or
// resize: a frame that came after it, the window not moving, stays unseen there.
QRect frameOf(const QWidget *window);

// Asks the window system to round a top-level window's corners. X11 window managers
// decide that themselves, so this does nothing here.
void applyRoundedCorners(QWidget *window);

// On Windows this selects grey-scale text rendering through a platform option. Qt's
// X11 platform has no such option: nothing to set, returns false.
bool preferGrayscaleTextRendering();

// Whether the desktop's window system answers at `displayName` (empty: the display
// the environment names). Asked before any Qt GUI object exists, over a connection
// of its own that is closed again at once.
bool desktopReachable(const QByteArray &displayName = {});
// Whether this process runs on the desktop (Qt on X11), rather than on the
// "offscreen" platform the start function chooses when no desktop answers.
bool runsOnDesktop();

// Keeps a window out of what the program captures (recording indicators, the
// scrolling capture's heads-up display). X11 has no such window attribute: the
// program's own capture paths take excluded windows off the screen's picture for the
// moment of a grab. Nothing for a null window.
void setExcludedFromCapture(QWidget *window, bool exclude);
struct ExcludedWindow {
    quint64 id = 0;
    QRect nativeRect;
};
// The excluded windows that are on the screen now.
QList<ExcludedWindow> visibleExcludedWindows();

// Whether a compositing manager runs on the desktop: only then do translucent
// windows show what lies below them. Without one, a translucent window shows black
// where it paints nothing, so overlays show a frozen copy of the screen or a shape.
bool hasCompositingManager();

// Waits until the window system has carried out every request this process sent
// (windows hidden, moved, shaped), so that a screen read from now on no longer sees
// a window that was just hidden. Nothing without a desktop.
void syncWithWindowSystem();

// Asks the window manager to keep a top-level window of the program above every other
// window, those kept on top (the pins) included. A window not shown yet is marked so
// before it shows (the window system keeps the mark as the window maps); a shown one
// is asked for by a message. Nothing for a window without a native window.
void keepAboveOthers(QWidget *window);

// Calls `changed` from the event loop each time the window manager restacks the
// desktop's windows (a click raised one, a window came or went). Installing another
// replaces it; an empty function stops the calls. Nothing without a desktop.
void watchStacking(std::function<void()> changed);

// Of the given top-level windows of this program, those the window manager stacks
// among the desktop's topmost windows, from the bottom up; a window it does not list
// there (not shown, or far below) is left out. Reads a bounded part of the window
// manager's list, never the whole of it.
QList<QWidget *> stackingOrder(const QList<QWidget *> &windows);

// Lets mouse input pass through the window to what lies below it. Nothing for a null
// window or one without a native window.
void setMousePassthrough(QWidget *window, bool on);

// True while a mouse button is held anywhere on the desktop, as when the user drags a
// window by its frame (the window manager moves it). False when that cannot be read.
bool isPointerButtonDown();

// The mouse cursor as an image with its hotspot and true alpha.
struct CursorImage {
    QImage image;        // ARGB32 premultiplied; null unless rendered
    QPoint hotspot;      // in image pixels
    quintptr handle = 0; // the cursor's identity (on X11 its serial number)
    bool ok = false;     // currentCursorHandle: a cursor shows; renderCursor: rendered
};
// Which cursor shows now; no image. Safe on any thread.
CursorImage currentCursorHandle();
// The image of a cursor returned by currentCursorHandle(). Cursors larger than
// 256 pixels in either direction are not rendered. Safe on any thread.
CursorImage renderCursor(quintptr handle);

// A cursor drawn once on opaque black and once on opaque white, turned back into
// an image with alpha: where it inverts the background (white comes out darker than
// black) the pixel is opaque black; elsewhere alpha = 255 - (white - black) on the
// green channel and the colour is the one drawn on black, limited to alpha.
QImage cursorFromBlackAndWhite(const QImage &onBlack, const QImage &onWhite);

} // namespace vorpix::platform
