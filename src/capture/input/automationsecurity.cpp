// The checks that keep automation away from lock screens, credential and elevation
// prompts and the bare desktop.
#include "capture/input/automation.h"

#include "base/logger.h"
#include "desktop/winquery.h"
#include "platform/backend.h"
#include "platform/process.h"
#include "platform/session.h"
#include "platform/windowsystem.h"

#include <QCursor>
#include <QFileInfo>

namespace vorpix::automation {

namespace {

// Entries must follow how they are looked up. Program names are compared after lower-casing the
// running one, so a name with a capital letter would never match. Window classes are compared with
// their case, which is why "Pinentry" stands among the classes and "pinentry" among the programs.
RefusalTable builtInTable()
{
    RefusalTable t;
    // The Windows names, as the tools were defined.
    t.lockProcesses = {QStringLiteral("lockapp.exe"), QStringLiteral("logonui.exe")};
    t.promptProcesses = {QStringLiteral("consent.exe"), QStringLiteral("credentialuibroker.exe")};
    t.lockClasses = {QStringLiteral("LockAppHost")};
    t.promptClasses = {QStringLiteral("Credential Dialog Xaml Host"), QStringLiteral("ConsentUI"),
                       QStringLiteral("$$$Secure UAP Frame$$$")};
    t.launcherClasses = {QStringLiteral("Windows.UI.Core.CoreWindow")};
    t.shellClasses = {QStringLiteral("Progman"),       QStringLiteral("WorkerW"),
                      QStringLiteral("Shell_TrayWnd"), QStringLiteral("Shell_SecondaryTrayWnd"),
                      QStringLiteral("SysListView32"), QStringLiteral("NotifyIconOverflowWindow")};
    // Their Linux counterparts: screen lockers and greeters, polkit agents, pinentry
    // and askpass helpers (program file names, and the classes their windows carry).
    t.lockProcesses << QStringLiteral("i3lock") << QStringLiteral("slock") << QStringLiteral("xlock")
                    << QStringLiteral("xsecurelock") << QStringLiteral("xscreensaver")
                    << QStringLiteral("xscreensaver-auth") << QStringLiteral("light-locker")
                    << QStringLiteral("gnome-screensaver") << QStringLiteral("cinnamon-screensaver")
                    << QStringLiteral("mate-screensaver") << QStringLiteral("xfce4-screensaver")
                    << QStringLiteral("xfce4-screensaver-dialog") << QStringLiteral("kscreenlocker_greet")
                    << QStringLiteral("lightdm-gtk-greeter") << QStringLiteral("slick-greeter")
                    << QStringLiteral("gdm-session-worker") << QStringLiteral("sddm-greeter");
    t.promptProcesses << QStringLiteral("pinentry") << QStringLiteral("pinentry-gtk-2")
                      << QStringLiteral("pinentry-gnome3") << QStringLiteral("pinentry-qt")
                      << QStringLiteral("pinentry-x11") << QStringLiteral("pinentry-fltk")
                      << QStringLiteral("ssh-askpass") << QStringLiteral("x11-ssh-askpass")
                      << QStringLiteral("ksshaskpass") << QStringLiteral("gcr-prompter")
                      << QStringLiteral("polkit-gnome-authentication-agent-1")
                      << QStringLiteral("polkit-kde-authentication-agent-1")
                      << QStringLiteral("polkit-mate-authentication-agent-1") << QStringLiteral("lxpolkit")
                      << QStringLiteral("lxqt-policykit-agent") << QStringLiteral("xfce-polkit")
                      << QStringLiteral("mate-polkit");
    t.lockClasses << QStringLiteral("i3lock") << QStringLiteral("XScreenSaver") << QStringLiteral("xsecurelock")
                  << QStringLiteral("Light-locker") << QStringLiteral("kscreenlocker_greet");
    t.promptClasses << QStringLiteral("Gcr-prompter") << QStringLiteral("Pinentry") << QStringLiteral("Pinentry-gtk-2")
                    << QStringLiteral("Pinentry-qt") << QStringLiteral("Ssh-askpass") << QStringLiteral("Ksshaskpass")
                    << QStringLiteral("Polkit-gnome-authentication-agent-1")
                    << QStringLiteral("Polkit-kde-authentication-agent-1") << QStringLiteral("Lxpolkit")
                    << QStringLiteral("Lxqt-policykit-agent");
    // Matching by type also catches panels and desktop windows whose class is not listed above.
    t.shellWindowTypes = {QStringLiteral("DESKTOP"), QStringLiteral("DOCK")};
    return t;
}

// Not owned: a table set by a test must outlive its use, until nullptr is set again.
const RefusalTable *g_testTable = nullptr;

// Both values describe the latest isSecureContext() call only, so they have to be read before the
// next one.
QString g_lastSecureReason;
int g_lastSecureKind = 0;

// The program file's name, lower-cased ("lockapp.exe", "i3lock"); empty when unreadable.
QString processNameOf(quint32 pid)
{
    return QFileInfo(platform::processImagePath(pid)).fileName().toLower();
}

} // namespace

const RefusalTable &refusalTable()
{
    // Built once, on first use, and kept for the life of the program, so references to it stay
    // valid.
    static const RefusalTable builtIn = builtInTable();
    return g_testTable ? *g_testTable : builtIn;
}

void setRefusalTableForTesting(const RefusalTable *table)
{
    g_testTable = table;
}

bool syntheticInputBlocked(QString *why)
{
    if (!platform::isSessionLocked())
        return false;
    // Filled only on a refusal; when the session is not locked the caller's text stays as it was.
    // Null is accepted by callers that need no reason.
    if (why)
        *why = QStringLiteral("the screen is locked — synthetic mouse/keyboard input is blocked while the session is "
                              "locked (it would go to the lock screen itself)");
    qCWarning(vpService) << "synthetic input refused: session is locked";
    return true;
}

bool isSecureContext()
{
    // Cleared first, so a call that returns false leaves an empty reason and kind 0 instead of an
    // earlier finding.
    g_lastSecureReason.clear();
    g_lastSecureKind = 0;
    platform::WindowBackend &windows = platform::windows();
    // No active window is the bare desktop (a fresh session, everything minimised, the
    // last window closed): nothing sensitive is in front. What acts on the desktop
    // itself is refused by the tools' own desktop checks.
    const quint64 fg = windows.activeWindow();
    if (!fg)
        return false;
    // A window is sensitive by its class or by its program; one that names neither
    // (many X programs set no class) is an ordinary window.
    const std::optional<platform::WindowProps> props = windows.properties(fg);
    // If the properties cannot be read, both names stay empty, nothing below matches and the
    // window counts as ordinary.
    const QString cls = props ? props->className : QString();
    const QString process = props ? processNameOf(props->pid) : QString();
    const RefusalTable &t = refusalTable();
    const bool lockProcess = !process.isEmpty() && t.lockProcesses.contains(process);
    const bool lockClass = !cls.isEmpty() && t.lockClasses.contains(cls);
    const bool launcher = !cls.isEmpty() && t.launcherClasses.contains(cls);
    // Classes are tested before programs, so the reason names the class when both match.
    if (lockClass || launcher || (!cls.isEmpty() && t.promptClasses.contains(cls))) {
        g_lastSecureReason = QStringLiteral("sensitive window class %1 — %2").arg(cls, describeForegroundWindow(fg));
        // A lock program outranks the class it shows. lockapp.exe with the class
        // Windows.UI.Core.CoreWindow gives 1, the same class from an unlisted program gives 3, and
        // ConsentUI gives 2.
        g_lastSecureKind = (lockClass || lockProcess) ? 1 : launcher ? 3 : 2;
    } else if (lockProcess || (!process.isEmpty() && t.promptProcesses.contains(process))) {
        g_lastSecureReason = QStringLiteral("sensitive process: %1 — %2").arg(process, describeForegroundWindow(fg));
        // Reached when the class told nothing: i3lock without a class gives 1, pinentry without
        // one gives 2.
        g_lastSecureKind = lockProcess ? 1 : 2;
    } else {
        return false;
    }
    qCWarning(vpService).noquote() << "automation rejected:" << g_lastSecureReason;
    return true;
}

QString lastSecureReason()
{
    return g_lastSecureReason;
}

int lastSecureKind()
{
    return g_lastSecureKind;
}

// Judges any given window, not just the active one, and leaves lastSecureReason() and
// lastSecureKind() untouched.
bool isProtectedSystemWindow(quint64 hwnd)
{
    platform::WindowBackend &windows = platform::windows();
    // 0 and windows that no longer exist count as not protected.
    if (!hwnd || !windows.isWindow(hwnd))
        return false;
    const std::optional<platform::WindowProps> props = windows.properties(hwnd);
    const RefusalTable &t = refusalTable();
    const QString process = props ? processNameOf(props->pid) : QString();
    // The program must be tested before the launcher class below: lockapp.exe is protected even
    // when its window carries that class.
    if (!process.isEmpty() && (t.lockProcesses.contains(process) || t.promptProcesses.contains(process)))
        return true;
    // Without a class the program decides (above): many X programs set no class.
    if (!props || props->className.isEmpty())
        return false;
    // Unlike in isSecureContext(), the launcher surface alone is not protected here. The built-in
    // lists share no class, so this line changes the result only for a table that names one class
    // both as launcher and as lock or prompt.
    if (t.launcherClasses.contains(props->className))
        return false;
    return t.lockClasses.contains(props->className) || t.promptClasses.contains(props->className);
}

bool pointOverDesktopShell(const QPoint &nativePoint)
{
    platform::WindowBackend &windows = platform::windows();
    const quint64 w = windows.windowAt(nativePoint);
    if (!w)
        return true; // the bare root window
    const std::optional<platform::WindowProps> props = windows.properties(w);
    // Something does cover the desktop here, even if its properties cannot be read, so the point
    // is not taken for the bare desktop.
    if (!props)
        return false;
    const RefusalTable &t = refusalTable();
    if (t.shellClasses.contains(props->className))
        return true;
    // A window can carry several types; one listed type is enough.
    for (const QString &type : props->windowTypes) {
        if (t.shellWindowTypes.contains(type))
            return true;
    }
    return false;
}

bool cursorOverDesktopShell()
{
    // Qt reports the cursor in logical coordinates while the window lookup takes native pixels; on
    // a scaled screen the unconverted point could hit a different window.
    return pointOverDesktopShell(winquery::logicalToPhysical(QCursor::pos()));
}

quint64 rootWindowAtPoint(const QPoint &nativePoint)
{
    return platform::windows().windowAt(nativePoint);
}

QString describeForegroundWindow(quint64 hwnd)
{
    QStringList parts;
    // For 0 nothing is looked up, and the text ends as "no title/process info".
    const std::optional<platform::WindowProps> props = hwnd ? platform::windows().properties(hwnd) : std::nullopt;
    if (props) {
        // Each part is left out on its own when unknown: an untitled window may read "process
        // xterm, pid 4242". Titles are cut to 255 characters.
        if (!props->title.isEmpty())
            parts << QStringLiteral("title \"%1\"").arg(props->title.left(255));
        // Keeps the letter case of the file name, as this text is for reading; the table lookups
        // use processNameOf() instead.
        const QString image = QFileInfo(platform::processImagePath(props->pid)).fileName();
        if (!image.isEmpty())
            parts << QStringLiteral("process %1").arg(image);
        if (props->pid)
            parts << QStringLiteral("pid %1").arg(props->pid);
    }
    return parts.isEmpty() ? QStringLiteral("no title/process info") : parts.join(QStringLiteral(", "));
}

} // namespace vorpix::automation
