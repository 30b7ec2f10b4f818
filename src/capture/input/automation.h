#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

namespace vorpix::automation {

// ---- synthetic mouse and keyboard input

// Virtual-key codes of the keys the program presses (the values of the Windows API
// the tools were defined with; the platform maps them to its own keys).
namespace vk {
inline constexpr int Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18, Escape = 27,
                     Space = 32, Prior = 33, Next = 34, End = 35, Home = 36, Left = 37, Up = 38, Right = 39,
                     Down = 40, Insert = 45, Delete = 46, LWin = 91, F1 = 112, F12 = 123;
} // namespace vk

// Where the cursor was before an action borrowed it, and where the action put it.
struct CursorBorrow {
    QPoint savedPosition;
    QPoint placedPosition;
    bool active = false;
};

struct GuardedTypeResult {
    bool ok = false;
    int typed = 0;  // UTF-16 code units injected
    int total = 0;  // code units to type (after the 1000-unit cap)
    QString reason; // why typing stopped; empty on success
    quint64 startForeground = 0;
    quint64 endForeground = 0;
};

inline constexpr int kMaxTypedUnits = 1000;

QPoint cursorPos();
bool moveCursorTo(int x, int y);
CursorBorrow borrowCursor(int x, int y);
// Puts the cursor back unless the user moved it since the borrow.
void returnCursor(const CursorBorrow &borrow);
QRect virtualScreenGeometry();
QPoint clampToVirtualDesktop(int x, int y);

// Each of these injects nothing and returns false while the session is locked.
bool clickAtCursor(const QString &button, bool doubleClick);
bool drag(int x1, int y1, int x2, int y2, const QString &button, int durationMs, int steps);
bool scrollWheel(int delta);
bool typeText(const QString &text);
// Types in chunks of 8 code units and stops when the guard returns a reason, the
// active window changes or the keyboard focus moves.
GuardedTypeResult typeTextGuarded(const QString &text, const std::function<QString()> &guard);
// Refused (false) for a combination the program holds as one of its own hotkeys.
bool pressKey(const QString &key, const QStringList &modifiers, int repeat);
// The program's own hotkey that pressing the key with the modifiers would be, as it
// is written ("Ctrl+Alt+H"); empty when it is none. Such a press would reach the
// program, not the window in front.
QString ownHotkeyFor(const QString &key, const QStringList &modifiers);
bool pressEnter();

// The key-name table of pressKey (trimmed, any case); 0 for an unknown name.
int virtualKeyForName(const QString &name);
// The modifier keys of pressKey's names: each once, in first-seen order; unknown
// names are skipped.
QList<int> modifierKeysForNames(const QStringList &names);

// ---- refusals

// True while the session is locked; fills why.
bool syntheticInputBlocked(QString *why);
// The keys and mouse buttons the user (or another program) holds down now, by name
// ("Ctrl", "Alt", "Y", "mouse button 1"); empty when none is. Input sent meanwhile
// would combine with them (typed letters with a held Ctrl+Alt are the program's own
// hotkeys, say): the injector sends no press while a modifier is held.
QStringList keysHeldByUser();
// True when the active window is a lock screen, a greeter or a credential prompt, by
// its class or its program. No active window (the bare desktop) and a window that
// names neither are not sensitive. Updates lastSecureReason/Kind.
bool isSecureContext();
QString lastSecureReason();
// 0 nothing found, 1 lock or logon screen, 2 another secure prompt, 3 the system's
// launcher surface.
int lastSecureKind();
// The window belongs to a credential, elevation, lock or logon program.
bool isProtectedSystemWindow(quint64 hwnd);
// The point (native pixels) lies on the bare desktop, a desktop window or a panel.
bool pointOverDesktopShell(const QPoint &nativePoint);
bool cursorOverDesktopShell();
// The top-level window under a native point; 0 for none.
quint64 rootWindowAtPoint(const QPoint &nativePoint);
// "title \"…\", process …, pid …" or "no title/process info".
QString describeForegroundWindow(quint64 hwnd);

// The tables the refusals use: the Windows names the tools were defined with and
// their Linux counterparts, kept as data so tests (and packagers) can extend them.
struct RefusalTable {
    QStringList lockProcesses;   // the lock or logon screen's program (kind 1)
    QStringList promptProcesses; // credential and elevation prompts (kind 2)
    QStringList lockClasses;     // window classes of lock screens (kind 1)
    QStringList promptClasses;   // window classes of secure prompts (kind 2)
    QStringList launcherClasses; // the system's launcher surface (kind 3)
    QStringList shellClasses;    // the desktop and its panels
    QStringList shellWindowTypes;
};
const RefusalTable &refusalTable();
// Tests: replace the table (nullptr restores the built-in one).
void setRefusalTableForTesting(const RefusalTable *table);

// ---- launching

// What a launch started: the program and its arguments as the system got them (a
// desktop entry's Exec line, the desktop's opener for a document or address).
struct StartedProgram {
    QString program;
    QStringList arguments;
};
// Starts a program, a desktop entry or a document (with its default application);
// the arguments go to the program as they are, never through a shell. A desktop entry
// is started only from the desktop's application folders (installed applications):
// one anywhere else is refused, by path as well as when it would be opened as a
// document.
bool launchApp(const QString &target, const QStringList &args, QString *error, StartedProgram *started = nullptr);
// The folders whose desktop entries launchApp starts.
QStringList applicationFolders();
// Brings a running window of the target program to the front.
bool activateExistingApp(const QString &target, QString *error);

// The app name of a path: its file name, lower-cased, without a trailing ".exe".
QString exeBaseLower(const QString &path);

} // namespace vorpix::automation
