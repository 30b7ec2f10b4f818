#pragma once

#include <QRect>

class QWidget;

// Where the program's windows may lie. Every window the program opens or grows lies
// wholly on the screen that holds it, and a question it asks (a modal window) is
// never under a pin while it waits for the answer. One watcher on the application
// does both for every window, whoever made it; the functions below are its parts.
namespace vorpix::windowkeeper {

// Where a frame goes so that it lies wholly in `area`: cut to the area's size where it
// is larger, then moved the least it must. `area` itself when it is empty.
QRect fitInto(const QRect &frame, const QRect &area);

// The available area (without panels and docks) of the screen that holds `frame`: the
// one under its centre, else the nearest, else the primary screen. Empty without one.
QRect availableAreaFor(const QRect &frame);

// Whether the program keeps this window on its screen: a top-level main window or
// dialog that is shown on a screen, not maximised or full-screen. Menus, tool tips and
// tool windows place themselves (pins, overlays, bars, toasts).
bool keptOnScreen(const QWidget *window);

// Moves the window, and shrinks it as far as its minimum size allows, so that its frame
// lies wholly on its screen; true when it changed anything.
bool fitOnScreen(QWidget *window);

// Whether the window is a question the program waits on: a modal window.
bool isQuestion(const QWidget *window);

// Installs the watcher on the application (once; later calls do nothing): windows are
// fitted when shown, when they grow and when the window manager's frame around them
// becomes known; questions are kept above every pin, and one is raised again when
// another window of the program shows while it waits.
void install();

} // namespace vorpix::windowkeeper
