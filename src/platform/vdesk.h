#pragma once

#include "platform/windowsystem.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

// A second, invisible desktop of the program's own: programs started there show
// nothing on the user's screen, and what is done to their windows never touches the
// user's cursor, keyboard or active window. On X11 it is a private X server (Xvfb)
// with a window manager, which the program starts, owns and ends; only programs it
// started there (and their descendants) hold the key to connect to it. Its programs
// run as the user, with the user's files; what keeps them from the user's own display,
// buses and X credentials is their Isolation (below).
//
// A thread is bound to one desktop (bindCurrentThread); the window functions act on
// the calling thread's desktop, so they run on the thread that was bound. Functions
// that can fail take an optional error text, written only on failure.
namespace vorpix::vdesk {

// The opaque desktop handle that create() returns; null means none.
using DeskHandle = void *;

// One top-level window of a desktop. The rectangle is in pixels of that desktop,
// decorations included; (x, y) of a capture is the point (x, y) the posting
// functions take.
struct DeskWindow {
    quint64 hwnd = 0;
    QString title; // at most 254 UTF-16 units
    QRect rect;
    quint64 pid = 0;
};

enum MouseButton { LeftButton = 0, RightButton = 1, MiddleButton = 2 };

// What keeps the programs of a desktop from the user's own session.
struct Isolation {
    // A home folder, runtime folder, session bus and accessibility bus of their own (the
    // user's environment names none of the user's). False when the user asked them to
    // share the user's session ("background/shareUserSession").
    bool ownSession = false;
    // The user's X sockets, runtime folder (where the user's buses and credentials
    // lie) and X credential files are covered by empty ones (a user and mount namespace
    // of their own).
    bool foldersCovered = false;
    // Sockets in the abstract namespace made by programs outside (the user's X server
    // and buses listen there too) cannot be reached, nor can other programs be signalled
    // (Landlock, Linux 6.12 and later).
    bool abstractSocketsBlocked = false;
    QString home; // their home folder when it is their own
    // Nothing of the user's display can be reached but what it offers over TCP.
    bool userDisplayUnreachable() const { return foldersCovered && abstractSocketsBlocked; }
};

// True when a private desktop can be made here (the X server program is installed).
bool isSupported();
// What a desktop started now would keep from the user's session: as the system allows,
// and as the user asked (`shareUserSession`).
Isolation plannedIsolation(bool shareUserSession);

// Starts a desktop under the name; null with the reason when it cannot start. Its
// programs share the user's home and buses only when `shareUserSession`.
DeskHandle create(const QString &name, QString *err = nullptr, bool shareUserSession = false);
// What keeps the desktop's programs from the user's session.
Isolation isolationOf(DeskHandle desk);
// The address of the desktop's own session bus, through which its accessibility bus is
// found (where its programs publish their controls); empty when it has none.
QString sessionBusAddress(DeskHandle desk);
// Ends the desktop's server (and with it the connections of every program on it).
void destroy(DeskHandle desk);

// Binds the calling thread to the desktop; `previous` receives what it was bound to.
bool bindCurrentThread(DeskHandle desk, DeskHandle *previous, QString *err = nullptr);
void restoreCurrentThread(DeskHandle previous);
// The desktop the calling thread is bound to; null when none.
DeskHandle currentDesk();
// The windows of the calling thread's desktop, for code that reads them through the
// window seam (the element functions); null when the thread is not bound. Valid while
// the thread stays bound.
platform::WindowBackend *currentDeskWindows();

// Starts `exe` with `args` (an argument vector: nothing is parsed or joined) on the
// named desktop, in a process group of its own whose id is the returned process id.
// 0 on failure. The program is looked up on PATH when the name has no slash. It gets
// a clean environment: the private display and its cookie, the desktop's own home,
// runtime folder and buses, never the user's display, buses or cookie file; and it is
// kept from them as the desktop's Isolation says. Everything it starts stays below a
// keeper process of the launch, also when a parent in between exits.
quint64 launchIn(const QString &desktopName, const QString &exe, const QStringList &args, QString *err = nullptr);

// The desktop's visible top-level windows of at least 120 × 120 pixels, topmost first.
QList<DeskWindow> topLevelWindows(DeskHandle desk);

// The whole window (frame included) also where it is covered; a null image on failure.
// A window reaching past the desktop's screen gives only its part on the screen (it is
// raised first), so no capture is larger than the screen.
QImage captureWindow(quint64 hwnd, QString *err = nullptr);

// Input at window-relative pixels. The window is raised and activated inside its own
// desktop first, so the input reaches it even where another window covered it.
bool postClick(quint64 hwnd, int x, int y, int button, bool doubleClick, QString *err = nullptr);
bool postScroll(quint64 hwnd, int x, int y, int steps, bool horizontal, QString *err = nullptr);
bool postText(quint64 hwnd, const QString &text, QString *err = nullptr);
bool postKey(quint64 hwnd, const QString &key, bool ctrl, bool shift, bool alt, int repeat, QString *err = nullptr);

// Ends a program started by launchIn and everything descending from it, also what a
// parent in between left behind when it exited. A process id that launchIn did not
// hand out is left alone (a reused id never ends an unrelated program).
void terminateProcessTree(quint64 pid);
// True when the process is one that launchIn started on the desktop or descends from
// such a program.
bool isStartedThere(DeskHandle desk, quint64 pid);

// How the desktop's X server ended: the signal that ended it, or its exit code.
struct ServerEnd {
    int signal = 0;
    int exitCode = 0;
};
// False once the desktop's X server has ended (killed for memory, crashed), with how
// it ended in `end`; the desktop is then useless and should be destroyed. Its memory
// is bounded, so a program asking it for too much is refused, not the user's machine.
bool serverRunning(DeskHandle desk, ServerEnd *end = nullptr);

// False when either is 0; true when equal or when `root` is an ancestor of `hwnd` on
// the calling thread's desktop.
bool isDescendantOf(quint64 hwnd, quint64 root);

// The virtual-key code for a key name of postKey ("enter", "f5", "a", …) and whether
// it is an extended key; 0 for a name it does not know.
int virtualKeyForName(const QString &name, bool *extended = nullptr);
// The key-name error text for a name as the caller wrote it.
QString unknownKeyText(const QString &key);

// The display name (":N") of a desktop, for diagnostics and tests; empty for null.
QString displayName(DeskHandle desk);

} // namespace vorpix::vdesk
