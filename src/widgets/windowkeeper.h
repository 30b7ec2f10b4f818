#pragma once

#include <QRect>

class QWidget;

// Where the program's windows may lie. Every window the program opens or grows lies
// wholly on the screen that holds it, and a window that waits for the user's answer
// (a question, a prompt, a message box, modal or not) is never under a pin or any
// other window of the program while it waits: not when it shows, not after a click
// on a pin raised the pin. One watcher on the application does both for every window,
// whoever made it; the functions below are its parts.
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

// Whether the window is a question the program waits on: a modal window, or any
// message box or input dialog, modal or not.
bool isQuestion(const QWidget *window);

// Raises the questions that show above every other window of the program, when one
// of those lies above one of them; true when it raised them.
bool keepQuestionsOnTop();

// Installs the watcher on the application (once; later calls do nothing): windows are
// fitted when shown, when they grow and when the window manager's frame around them
// becomes known; questions are kept above every pin, and raised again when another
// window of the program shows while they wait or the window manager puts one of the
// program's windows over them (a click on a pin).
void install();

} // namespace vorpix::windowkeeper
