/*
 * Turns the arguments of a tool call into a window or a desktop point, and recognises windows that
 * belong to the caller's own host. resolveLogicalPoint asks resolveTargetWindow when the call
 * names a window and otherwise takes the foreground window; resolveOrigin instead shifts
 * coordinates the caller has already read. The resolvers return false on failure and, if given a
 * place for it, leave a text written for the client. screenTextAllowed decides how much of the
 * screen's text may go into such answers. For the host guard, isCallerHostWindow makes the test
 * and hostWindowRefusal builds the matching answer.
 */
#include "mcp/mcptargets.h"

#include "base/logger.h"
#include "desktop/a11y.h"
#include "mcp/hostguard.h"
#include "mcp/mcpelements.h"
#include "mcp/mcptooldispatcher.h"
#include "mcp/mcptools.h"

#include <QHash>
#include <QVariant>

#include <algorithm>
#include <limits>

namespace vorpix::mcptools {

namespace {

// Built once, on first use. Of the tools listed, only element_from_point counts from the active
// window by default.
const QHash<QString, QString> &defaultOriginTable()
{
    static const QHash<QString, QString> kTable{
        {QStringLiteral("click"), QLatin1String(kOriginDesktop)},
        {QStringLiteral("mouse_move"), QLatin1String(kOriginDesktop)},
        {QStringLiteral("scroll"), QLatin1String(kOriginDesktop)},
        {QStringLiteral("drag"), QLatin1String(kOriginDesktop)},
        {QStringLiteral("element_from_point"), QLatin1String(kOriginActiveWindow)},
        {QStringLiteral("type_text"), QLatin1String(kOriginDesktop)},
    };
    return kTable;
}

// A string in the call wins over the default, whatever it says; a missing or non-string origin
// gives the default. Lower-casing lets "Desktop" match "desktop".
QString originOf(const QJsonObject &args, const QString &defaultOrigin)
{
    const QJsonValue v = args.value(QStringLiteral("origin"));
    return (v.isString() ? v.toString() : defaultOrigin).toLower();
}

// A coordinate plus a window's offset, held to the range of int: a point far off
// every screen stays far off instead of wrapping round to negative numbers.
int offsetCoordinate(int value, int offset)
{
    // The sum is made in 64 bits because overflow of a signed int is undefined. 2147483647 plus an
    // offset of 100 stays 2147483647.
    return int(std::clamp<qint64>(qint64(value) + offset, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

// QRect's right edge is left + width - 1, so a width of 1 gives right == left and passes, while a
// width of 0 at left 10 gives right 9 and fails.
bool rectUsable(const QRect &r)
{
    return r.right() >= r.left() && r.bottom() >= r.top() && !r.isNull();
}

// " Closest open windows: \"a\", \"b\"." for a title search that found nothing, so the
// client can retry with a title that exists; empty when nothing comes near.
QString closestTitlesText(const QList<winquery::WindowInfo> &windows, const QString &title)
{
    // The suggestions would name windows the call did not mention, so they are left out while the
    // user's switch is off.
    if (!screenTextAllowed())
        return {};
    QList<QString> titles;
    titles.reserve(windows.size());
    for (const winquery::WindowInfo &w : windows)
        titles.append(w.title);
    QStringList quoted;
    // At most three names are asked for, and each is cut to 60 characters to keep the error short.
    for (const QString &near : a11y::nearestNames(titles, title, 3))
        quoted.append(QLatin1Char('"') + (near.size() > 60 ? near.left(60) : near) + QLatin1Char('"'));
    if (quoted.isEmpty())
        return {};
    return QStringLiteral(" Closest open windows: %1.").arg(quoted.join(QStringLiteral(", ")));
}

} // namespace

// A tool missing from the table gets an empty string. resolveOrigin then shifts nothing, whereas
// resolveLogicalPoint takes any origin other than "desktop" as relative to a window.
QString defaultOriginFor(const QString &tool)
{
    return defaultOriginTable().value(tool);
}

// Changes x and y in place, and only on success. With the foreground window at left 200, top 100,
// the point 15,20 becomes 215,120. A "hwnd" or title in the call is not looked at here.
bool resolveOrigin(const QJsonObject &args, int &x, int &y, QString *err, const QString &defaultOrigin)
{
    const QString origin = originOf(args, defaultOrigin);
    if (origin != QLatin1String(kOriginActiveWindow) && origin != QLatin1String("window"))
        return true;
    const winquery::WindowInfo fg = winquery::foregroundWindow();
    // An empty rectangle is refused like a missing window, since its corner is no usable starting
    // point.
    if (fg.hwnd == 0 || !rectUsable(fg.rect)) {
        if (err)
            *err = QStringLiteral("origin=active_window but no foreground window available");
        return false;
    }
    x = offsetCoordinate(x, fg.rect.left());
    y = offsetCoordinate(y, fg.rect.top());
    return true;
}

// Writes *out only on success. For a desktop origin the point is taken as it is, and no window is
// looked up even if the call names one.
bool resolveLogicalPoint(const QJsonObject &args, QPoint *out, QString *err, const QString &defaultOrigin)
{
    // A coordinate left out counts as 0, so a call without both means the origin's own top-left
    // corner.
    const int x = argInt(args, "x", 0);
    const int y = argInt(args, "y", 0);
    if (originOf(args, defaultOrigin) == QLatin1String(kOriginDesktop)) {
        *out = QPoint(x, y);
        return true;
    }
    winquery::WindowInfo window;
    // The presence of the key decides, not its value. A call with "hwnd": 0 and no title therefore
    // fails in resolveTargetWindow instead of quietly using the foreground window.
    if (args.contains(QStringLiteral("hwnd")) || args.contains(QStringLiteral("title_contains"))) {
        // With no place for a note, a stale handle that is recovered by title is not reported from
        // here.
        if (!resolveTargetWindow(args, &window, err, nullptr))
            return false;
    } else {
        window = winquery::foregroundWindow();
        if (window.hwnd == 0) {
            if (err)
                *err = QStringLiteral("origin=active_window but no foreground window");
            return false;
        }
    }
    // Checked for both sources, because resolveTargetWindow itself does not look at the rectangle.
    if (!rectUsable(window.rect)) {
        if (err)
            *err = QStringLiteral("target window has empty rect");
        return false;
    }
    *out = QPoint(offsetCoordinate(x, window.rect.left()), offsetCoordinate(y, window.rect.top()));
    return true;
}

// A live handle wins and the title is then ignored. A dead handle falls back to the title, and
// with neither the call fails. *out is written only on success, and *note only when a dead handle
// was replaced.
bool resolveTargetWindow(const QJsonObject &args, winquery::WindowInfo *out, QString *err, QString *note)
{
    const QString title = args.value(QStringLiteral("title_contains")).toString().trimmed();
    quint64 handle = 0;
    if (args.contains(QStringLiteral("hwnd"))) {
        const QJsonValue v = args.value(QStringLiteral("hwnd"));
        // The variant accepts 1234 as well as "1234". Text that is no number becomes 0, which
        // counts as no handle given.
        if (v.isDouble() || v.isBool() || v.isString())
            handle = v.toVariant().toULongLong();
    }
    quint64 stale = 0;
    if (handle != 0) {
        const winquery::WindowInfo info = winquery::windowInfo(handle);
        if (info.hwnd != 0) {
            *out = info;
            return true;
        }
        if (title.isEmpty()) {
            if (err)
                *err = QStringLiteral(
                           "hwnd %1 is not a valid window (closed, or recreated by a hot-reload). Call "
                           "list_visible_windows to get a current hwnd. TIP: pass 'title_contains' alongside 'hwnd' and "
                           "this tool will re-resolve by title automatically when the handle goes stale — worth doing "
                           "whenever the app restarts often (dev servers, hot reload).")
                           .arg(handle);
            return false;
        }
        // From here on a non-zero value means that a handle was given but is dead; it selects the
        // note on success and the wording on failure.
        stale = handle;
    } else if (title.isEmpty()) {
        if (err)
            *err = QStringLiteral("Provide either 'hwnd' (from list_visible_windows) or 'title_contains' (a substring "
                                  "of the window title).");
        return false;
    }
    // Minimized windows are searched too, so the window found need not be visible on screen.
    const QList<winquery::WindowInfo> windows = winquery::listWindowsIncludingMinimized();
    for (const winquery::WindowInfo &w : windows) {
        // A case-blind substring test, and the first match in list order is taken: "log" also
        // finds "Catalog". A longer title in the call narrows the choice.
        if (!w.title.contains(title, Qt::CaseInsensitive))
            continue;
        *out = w;
        if (stale != 0 && note)
            *note = QStringLiteral("\n\nNOTE — stale handle recovered: hwnd %1 no longer exists (the window was closed "
                                   "or recreated, e.g. by a hot reload), so the target was re-resolved by title to hwnd "
                                   "%2. USE %2 FROM NOW ON; the old handle will keep failing.")
                        .arg(stale)
                        .arg(w.hwnd);
        return true;
    }
    if (err) {
        // The handle is turned into a string so that both values fit one arg() call; a "%1" inside
        // the title then stays as written.
        if (stale != 0)
            *err = QStringLiteral("hwnd %1 is stale AND no current window's title contains \"%2\". The app may have "
                                  "exited. Call list_visible_windows to see what is actually open.")
                       .arg(QString::number(stale), title);
        else
            *err = QStringLiteral("No window whose title contains \"%1\". Call list_visible_windows to see available "
                                  "titles.%2%3")
                       .arg(title, closestTitlesText(windows, title),
                            looksLikeFileDialogTitle(title)
                                ? QStringLiteral(" If you are waiting for a file picker to appear, call "
                                                 "handle_file_dialog{path} instead — it waits for the dialog and fills "
                                                 "it in one call.")
                                : QString());
    }
    return false;
}

// Read again on each call, so a change of the switch needs no state here to be refreshed. It is
// the same key that governs the screenshot resources, and it counts as on when unset.
bool screenTextAllowed()
{
    return McpToolDispatcher::readConfigBool("ai/mcpAllowScreenshot", true);
}

QString windowForAnswer(const winquery::WindowInfo &info)
{
    if (screenTextAllowed())
        return QLatin1Char('"') + info.title + QLatin1Char('"');
    return QStringLiteral("the window hwnd=%1").arg(info.hwnd);
}

// Answers false whenever there is too little to compare: no known host chain, no window or no
// process id. Callers then treat the window as an ordinary target.
bool isCallerHostWindow(const winquery::WindowInfo &info)
{
    const QList<hostguard::HostProc> &chain = callerHostChain();
    if (chain.isEmpty() || info.hwnd == 0 || info.pid == 0)
        return false;
    QString path;
    hostguard::HostProc target = hostguard::processEntry(info.pid, &path);
    // When the process lookup yields no id, the window's own one is filled in, so that the match
    // still has something to compare.
    if (target.pid == 0)
        target.pid = info.pid;
    // The name reported with the window takes precedence over the one from the process lookup.
    if (!info.exeName.isEmpty())
        target.exe = info.exeName;
    return hostguard::matchHost(chain, target, path) != 0;
}

QJsonObject hostWindowRefusal(const winquery::WindowInfo &info, const QString &tool, bool explicitTarget)
{
    const QString desc =
        QStringLiteral("\"%1\" (%2, pid %3, hwnd %4)").arg(info.title, info.exeName).arg(info.pid).arg(info.hwnd);
    // The log line gets the full description, while the answer gets only the handle when screen
    // text is switched off.
    const QString named = screenTextAllowed() ? desc : QStringLiteral("hwnd %1").arg(info.hwnd);
    qCWarning(vpService).noquote()
        << QStringLiteral("MCP host guard · refused %1 · the target %2 is the caller's own host · %3 · host chain %4")
               .arg(tool, explicitTarget ? QStringLiteral("(named by the call)") : QStringLiteral("(in front)"), desc,
                    hostguard::describeChain(callerHostChain()));
    // The advice depends on how the window was chosen: a window named by the call has to be
    // replaced by another, while one that was merely in front calls for activating the real target
    // first.
    if (explicitTarget)
        return mcpRefused(QStringLiteral("Refused: the target window %1 is the terminal/host app that YOU (the AI) are "
                                         "running in — %2 would type into your own input box (e.g. '/exit' + Enter ends "
                                         "your own session). Pick the window you actually mean from list_visible_windows.")
                              .arg(named, tool));
    return mcpRefused(QStringLiteral("Refused: the foreground window %1 is the terminal/host app that YOU (the AI) are "
                                     "running in — %2 sends keys to the foreground, so they would land in your own input "
                                     "box (e.g. '/exit' + Enter ends your own session). First switch to the target with "
                                     "activate_window{hwnd|title_contains}, or pass hwnd / title_contains to %2 so it "
                                     "activates the target before typing.")
                          .arg(named, tool));
}

} // namespace vorpix::mcptools
