/*
 * Decides whether a tool call may run while the screen is locked, and words the refusal or the
 * warning the client gets. The decision is made from the facts in Input alone, with the tool and
 * its arguments judged last; the resulting Decision is then turned into text separately. The
 * origin of the current call is held in one file-wide variable that a scope object sets and
 * restores; the decision does not read it, so the caller has to pass it in through Input. That
 * variable has no locking, so scopes and readers belong on one thread.
 */
#include "mcp/mcplock.h"

#include "mcp/mcptools.h"

#include <algorithm>

namespace vorpix::mcplock {

namespace {

// Outside any scope a call counts as Local, which is refused while the screen is locked.
CallerOrigin g_origin = CallerOrigin::Local;

// Reads a flag leniently, as clients may send true, "TRUE" or 1. A missing key, null or any other
// string, "1" included, is false.
bool argTrue(const QJsonObject &args, const char *key)
{
    const QJsonValue v = args.value(QLatin1String(key));
    if (v.isBool())
        return v.toBool();
    if (v.isString())
        return v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    if (v.isDouble())
        return v.toDouble() != 0;
    return false;
}

const char kAlternatives[] =
    "While the screen is locked these still work: list_visible_windows / list_ui_elements{hwnd} / get_element_state / "
    "read_window_text (read), click_element_by_id (the element's own action over AT-SPI, no mouse), "
    "type_into_element (the field's editable text, no keyboard), launch_app, and background mode (background_start → background_launch → background_click / "
    "background_type / background_press_key / background_scroll). Do not retry this call until the user has unlocked "
    "the screen.";

} // namespace

QString originKey(CallerOrigin origin)
{
    // There is no default label, so a compiler can warn here when an origin is added. Unknown
    // leaves the switch and shares the final return.
    switch (origin) {
    case CallerOrigin::Local:
        return QStringLiteral("local");
    case CallerOrigin::Remote:
        return QStringLiteral("remote");
    case CallerOrigin::Unknown:
        break;
    }
    return QStringLiteral("unknown");
}

CallerOrigin classifyOrigin(bool peerKnown, quint32 peerSession, quint32 ownSession)
{
    // 0xFFFFFFFF on either side makes the origin Unknown. Without this test two such values would
    // compare equal and give Local, and a single one would give Remote, the one origin allowed to
    // act while locked.
    if (!peerKnown || peerSession == 0xFFFFFFFFu || ownSession == 0xFFFFFFFFu)
        return CallerOrigin::Unknown;
    return peerSession == ownSession ? CallerOrigin::Local : CallerOrigin::Remote;
}

CallerOrigin currentOrigin()
{
    return g_origin;
}

// Keeps the previous origin, so scopes can nest: an inner one gives the outer its value back. They
// must end in reverse order of creation, as local variables do.
CallerOriginScope::CallerOriginScope(CallerOrigin origin)
    : m_saved(g_origin)
{
    g_origin = origin;
}

CallerOriginScope::~CallerOriginScope()
{
    g_origin = m_saved;
}

// Being listed here is necessary but not sufficient: usableWhileLocked still refuses some of these
// tools for certain arguments.
QStringList toolsUsableWhileLocked()
{
    return {QStringLiteral("launch_app"),          QStringLiteral("click_element_by_id"),
            QStringLiteral("click_text"),          QStringLiteral("click_mark"),
            QStringLiteral("type_into_element"),   QStringLiteral("scroll_element_into_view"),
            QStringLiteral("background_start"),    QStringLiteral("background_stop"),
            QStringLiteral("background_launch"),   QStringLiteral("background_click"),
            QStringLiteral("background_type"),     QStringLiteral("background_press_key"),
            QStringLiteral("background_scroll")};
}

// Checks the name first, then the arguments that would turn an allowed tool into real input. The
// reason may be null, and is written only on refusal.
bool usableWhileLocked(const QString &tool, const QJsonObject &args, QString *reason)
{
    auto no = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (!toolsUsableWhileLocked().contains(tool))
        return no(QStringLiteral("%1 needs real mouse/keyboard input (or the foreground window), which the screen "
                                 "locker holds while the session is locked")
                      .arg(tool));
    if ((tool == QLatin1String("click_element_by_id") || tool == QLatin1String("click_mark")) && argTrue(args, "raw"))
        return no(QStringLiteral("raw:true sends a real pixel click, which is not possible while the screen is locked "
                                 "— call it without raw (an element action through the accessibility bus)"));
    if (tool == QLatin1String("type_into_element") && argTrue(args, "submit"))
        return no(QStringLiteral("submit:true presses a real Enter key, which is not possible while the screen is "
                                 "locked — type without submit, then click the app's send/OK button with "
                                 "click_element_by_id"));
    if (tool == QLatin1String("click_text")) {
        const QJsonValue h = args.value(QStringLiteral("hwnd"));
        // A handle may come as a string, which keeps all 64 bits, or as a number, exact only up to
        // 2^53. Strings are read as decimal, and one that does not parse gives 0. Negative numbers
        // are raised to 0 because converting them to an unsigned type is undefined.
        const quint64 hwnd = h.isString() ? h.toString().toULongLong() : quint64(std::max(0.0, h.toDouble()));
        // Either a handle or a title that is not blank is enough to name the target.
        if (hwnd == 0 && args.value(QStringLiteral("title_contains")).toString().trimmed().isEmpty())
            return no(QStringLiteral("click_text without hwnd/title_contains searches the FOREGROUND window, which is "
                                     "the lock screen while locked — pass the target app's hwnd (from "
                                     "list_visible_windows)"));
    }
    return true;
}

// The order of the tests sets which refusal is reported when several apply: a call from the local
// desktop with the switch off gets SwitchOff, not CallerNotRemote.
Decision decide(const Input &input)
{
    if (!input.locked)
        return Decision::Unlocked;
    // Tested before the switch and the origin, so neither can permit a call in these two cases.
    if (input.secureKind == 2 || input.secureKind == 5)
        return Decision::SecureContext;
    if (!input.allowWhileLocked)
        return Decision::SwitchOff;
    // Unknown is refused together with Local: an origin that could not be established gains
    // nothing.
    if (input.origin != CallerOrigin::Remote)
        return Decision::CallerNotRemote;
    // The reason is not collected here. To explain a ToolNotAllowed, call usableWhileLocked again
    // with a reason string and hand that to rejectionText.
    return usableWhileLocked(input.tool, input.args) ? Decision::AllowedWhileLocked : Decision::ToolNotAllowed;
}

QString rejectionText(Decision decision, const QString &tool, const QString &reason)
{
    switch (decision) {
    case Decision::SwitchOff:
        return QStringLiteral(
            "Automation rejected: the screen is locked (the session's screen locker is up). Operating apps while the screen is "
            "locked is OFF on this computer. The user can turn on %1 on Vorpix's %2 "
            "page (%3 section) — it can only be changed in Vorpix's own window on that computer, not by any tool. "
            "Until then only read-only tools work (list_visible_windows, screenshot_window, list_ui_elements{hwnd}, "
            "read_window_text); screenshot_fullscreen only shows the lock screen. Nobody can unlock the screen through "
            "Vorpix — do not ask for or type a password.")
            .arg(mcptools::mcpPageLabel("锁屏时允许后台操作（远程协同用）"), mcptools::mcpPageName(),
                 mcptools::mcpPageLabel("鼠键自动化"));
    case Decision::CallerNotRemote:
        return QStringLiteral(
            "Automation rejected: the screen is locked, and operating apps while locked is only allowed for REMOTE "
            "callers (an MCP client whose vorpix-mcp runs in another login session, e.g. launched over SSH). This "
            "call came from this computer's own desktop session (or its session could not be verified), so it is refused "
            "while nobody is at the screen. Read-only tools still work. Wait for the user to unlock; do not ask for or "
            "type a password.");
    case Decision::ToolNotAllowed:
        // Both values go into a single arg() call, so a "%2" inside the tool name or reason is not
        // taken for a placeholder. Without a reason the bare tool name stands in.
        return QStringLiteral("Automation rejected: the screen is locked — %1. %2")
            .arg(reason.isEmpty() ? tool : reason, QString::fromUtf8(kAlternatives));
    // SecureContext also ends here with an empty text, so an empty string does not mean the call
    // was allowed.
    default:
        return {};
    }
}

// The caller must already know that the screen is locked, as this does not check it. An empty
// string means the tool needs no note.
QString readOnlyNoteWhileLocked(const QString &tool)
{
    static const QStringList fullScreen{QStringLiteral("screenshot_fullscreen"), QStringLiteral("screenshot_with_marks"),
                                        QStringLiteral("screenshot_region"), QStringLiteral("screenshot_active_window"),
                                        QStringLiteral("screen_preview")};
    if (fullScreen.contains(tool))
        return QStringLiteral("NOTE — the screen is locked: this image shows the screen locker, not the desktop. "
                              "To see an app, use list_visible_windows then screenshot_window{hwnd}.");
    if (tool == QLatin1String("screenshot_window") || tool == QLatin1String("screenshot_element"))
        return QStringLiteral("NOTE — the screen is locked: windows drawn with the GPU (browsers / games / OpenGL programs) "
                              "may come back blank or stale while locked. Confirm state with get_element_state or "
                              "read_window_text rather than trusting the picture.");
    return {};
}

} // namespace vorpix::mcplock
