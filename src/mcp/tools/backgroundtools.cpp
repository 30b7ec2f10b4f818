// The background tools: start and stop the hidden desktop (a private display the
// program owns), launch programs there, list, capture and read their windows, and
// click, scroll, type and press keys in them, without touching the user's pointer,
// keyboard focus or screen. They reach the desktop only through the hook record the
// main program installs; without it (the headless mode) every tool says background
// mode is unavailable. Every hook call is bounded by the service, so a program that
// stops answering there costs one error, never the bridge. Answers are English; a
// failure the desktop wrote for the user reaches the client in English too.

#include "mcp/tools/toolfamilies.h"

#include "mcp/clienttext.h"
#include "mcp/mcptooldispatcher.h"
#include "mcp/mcptools.h"
#include "platform/vdesk.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <optional>

namespace vorpix::mcptools {

namespace backgroundfamily {

using Hooks = McpToolDispatcher::BackgroundHooks;

// What the service sends at most in one call (the answers say what was sent).
constexpr int kMaxScrollSteps = 30;
// Used for the wording of the answer: toolBackgroundPressKey hands the requested count on
// unchanged and clamps just the number it reports. The limit is also spelled out as 20 in the
// tool's schema, which must change along with it.
constexpr int kMaxKeyRepeat = 20;
// The number of elements listed when the client names none or one below 1. The schema of
// background_elements repeats 120 as a literal, so the two have to be kept equal.
constexpr int kDefaultElements = 120;

// The record is asked for on each use and not kept, so hooks installed after the tools were
// registered are found too. Any member may be unset, which is why callers test a hook before
// calling it.
const Hooks &hooks()
{
    return McpToolDispatcher::backgroundHooks();
}

// Turns numbers into strings so that they fit the arg() overload taking several strings. That
// overload replaces all markers in one pass, so a window title or recognised text that happens to
// contain "%2" is not filled in by a later argument.
QString num(qint64 n)
{
    return QString::number(n);
}

// What keeps the programs of a background desktop from the user's own session, as it
// holds on this computer: a desktop started now gets it.
vdesk::Isolation isolationNow()
{
    // The sharing setting counts as off when it is not stored. It is read again on each call, so
    // the answer follows a change the user made since the last one.
    return vdesk::plannedIsolation(McpToolDispatcher::readConfigBool("background/shareUserSession", false));
}

// Words the isolation for the AI client, from the strongest case to the weakest. Every branch
// names what stays reachable, so the client is not promised more than the system gives. The text
// appears both in the description of background_start and in its answer.
QString isolationText(const vdesk::Isolation &i)
{
    // Without a session of its own, none of the finer distinctions below apply, so this case is
    // answered first and completely.
    if (!i.ownSession)
        return QStringLiteral("The user chose to let programs started there share the user's session: they get the "
                              "user's home folder, runtime folder, session bus and accessibility bus, and nothing keeps "
                              "them from the user's own display.");
    QString t = QStringLiteral("Programs started there run as the user and may open the user's files by full path and use "
                               "the network, but they get a home folder of their own (%1), their own runtime folder, "
                               "session bus and accessibility bus, and no address or credentials of the user's display "
                               "or buses.")
                    .arg(i.home);
    // The combined case has to be tested before the two partial ones. A system with both
    // protections would otherwise stop at the folder branch and be described as leaving abstract
    // sockets open.
    if (i.userDisplayUnreachable())
        return t + QStringLiteral(" They cannot reach the user's display, session bus or accessibility bus: the user's X "
                                  "sockets, runtime folder and X credential files are hidden from them, and sockets and "
                                  "programs outside the background desktop can be neither reached nor signalled (only an X "
                                  "display offered over TCP would still be reachable).");
    // Here the folders are covered but abstract sockets are not. Such sockets have names instead
    // of file paths, so hiding folders does not hide them.
    if (i.foldersCovered)
        return t + QStringLiteral(" The user's X sockets, runtime folder and X credential files are hidden from them, but "
                                  "this system (Linux before 6.12) cannot block sockets in the abstract namespace: a "
                                  "program there that connects to the user's display or a bus by such a name still "
                                  "reaches it.");
    // The reverse case: abstract sockets are blocked, while sockets that have a file path remain
    // visible through the unchanged view of the folders.
    if (i.abstractSocketsBlocked)
        return t + QStringLiteral(" Sockets and programs outside the background desktop in the abstract namespace can be "
                                  "neither reached nor signalled, but this system gives no private view of folders (no "
                                  "unprivileged user namespaces): a program there that connects to the user's X socket or "
                                  "bus by its file path still reaches it.");
    return t + QStringLiteral(" This system offers no way to keep a program there that seeks out the user's display or "
                              "buses from reaching them (no unprivileged user namespaces, Linux before 6.12).");
}

// Returns nothing when the tools may go on and a finished error result otherwise, so each handler
// can open with a test and return the result as it is. An unset hook counts as unavailable, the
// same as one that answers no.
std::optional<QJsonObject> bgUnavailable()
{
    if (hooks().available && hooks().available())
        return std::nullopt;
    return mcpError(QStringLiteral("Background mode is unavailable: the hidden desktop is a private display that the "
                                   "Vorpix program in the tray creates with Xvfb — this mode (the headless --mcp server) "
                                   "has no access to it, or Xvfb is not installed on this computer."));
}

// The opening of every tool that works on the running desktop: available, then running.
std::optional<QJsonObject> notOnRunningDesktop()
{
    // Availability comes first: without it, the advice to call background_start would send the
    // client to a tool that cannot work either.
    if (auto r = bgUnavailable())
        return r;
    if (hooks().running && hooks().running())
        return std::nullopt;
    // A desktop that ended by itself may have left a reason, and that tells the client more than
    // the general hint below. An unset hook or an empty reason leads on to the hint.
    if (const QString lost = hooks().lostReason ? hooks().lostReason() : QString(); !lost.isEmpty())
        return mcpError(clientText(lost));
    return mcpError(QStringLiteral("Background mode is not running — call background_start first."));
}

// "hwnd" only as a JSON number; a string, 0 or anything else counts as missing.
quint64 handleArg(const QJsonObject &args)
{
    // JSON numbers are held as doubles, which carry whole numbers up to 2^53 exactly, so a handle
    // copied from background_windows comes back unchanged. Negative values count as missing like 0
    // does, and a fraction is cut off: 7.9 becomes 7.
    const QJsonValue v = args.value(QStringLiteral("hwnd"));
    if (!v.isDouble() || v.toDouble() < 1)
        return 0;
    return quint64(v.toDouble());
}

// Strict on purpose of the type: the string "true" or the number 1 counts as false, so a modifier
// key or a double-click needs a real JSON boolean.
bool isTrue(const QJsonObject &args, const char *key)
{
    const QJsonValue v = args.value(QLatin1String(key));
    return v.isBool() && v.toBool();
}

QString compactJson(const QJsonArray &a)
{
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

// The window a tool acts on; the error result when "hwnd" counts as missing.
std::optional<QJsonObject> missingWindow(const QJsonObject &args, quint64 *hwnd)
{
    *hwnd = handleArg(args);
    // The handle is written in both cases, and 0 stands for missing. Callers use it after this
    // function has returned nothing, and it is then at least 1.
    if (*hwnd)
        return std::nullopt;
    return mcpError(QStringLiteral("Missing 'hwnd' (from background_windows)"));
}

// Shared by the screenshot and OCR tools. A null image means failure, but the error can still be
// empty, for example when the hook is unset; captureFailure has a general sentence for that case.
QImage capture(quint64 hwnd, QString *error)
{
    return hooks().screenshot ? hooks().screenshot(hwnd, error) : QImage();
}

QJsonObject captureFailure(const QString &error)
{
    return mcpError(error.isEmpty() ? QStringLiteral("Capture failed (the window may have closed; background_windows "
                                                     "lists those still there).")
                                    : QStringLiteral("Capture failed: %1").arg(clientText(error)));
}

// Checks availability, then whether a desktop is already running, and only then starts one. A
// second call is answered as a success that changed nothing, so a client that repeats the call
// neither gets an error nor loses the programs already running there.
QJsonObject toolBackgroundStart(const QJsonObject &)
{
    if (auto r = bgUnavailable())
        return *r;
    if (hooks().running && hooks().running())
        return mcpOkText(QStringLiteral("Background mode is already running (this call changed nothing)."));
    QString error;
    // The isolation is worked out anew for this answer. The description given at registration may
    // be older than the user's current setting, while this text describes a desktop started now.
    if (hooks().start && hooks().start(&error))
        return mcpOkText(QStringLiteral("Background mode started — a separate desktop was created; what the background "
                                        "tools do there never touches the user's mouse, keyboard or focus. %1\n"
                                        "Next: background_launch the app → background_windows to find its window → "
                                        "background_screenshot to see it. Call background_stop when you are done.")
                             .arg(isolationText(isolationNow())));
    return mcpError(QStringLiteral("Could not start background mode: %1").arg(clientText(error)));
}

// Tests for availability alone and not with notOnRunningDesktop: stopping a desktop that is not
// running is a success, so a client can call this as cleanup without knowing the state.
QJsonObject toolBackgroundStop(const QJsonObject &)
{
    if (auto r = bgUnavailable())
        return *r;
    if (!(hooks().running && hooks().running()))
        return mcpOkText(QStringLiteral("Background mode was not running."));
    if (hooks().stop)
        hooks().stop();
    return mcpOkText(QStringLiteral("Background mode stopped: the processes started on its desktop (with their child "
                                    "processes) were ended and the desktop was closed."));
}

// Needs just an available service at this point. Whether the desktop can take the program is left
// to the launch hook, whose reason goes into the error answer.
QJsonObject toolBackgroundLaunch(const QJsonObject &args)
{
    if (auto r = bgUnavailable())
        return *r;
    // A missing path, or one that is not a string, becomes an empty string here and is reported as
    // missing, as is one made of spaces.
    const QString path = args.value(QStringLiteral("path")).toString().trimmed();
    if (path.isEmpty())
        return mcpError(QStringLiteral("Missing 'path' (the program to start: an absolute path, or a name on PATH)"));
    // The list goes on as it is, one argument each: never joined into one string.
    QStringList arguments;
    // Without "args" the array is empty and the program starts with no arguments. Keeping the
    // elements apart means that an argument with spaces needs no quoting and is not split.
    for (const QJsonValue &a : args.value(QStringLiteral("args")).toArray())
        arguments.append(a.toString());
    QString error;
    // A process id of 0 stands for failure, and an unset hook gives the same result.
    const quint64 pid = hooks().launch ? hooks().launch(path, arguments, &error) : 0;
    // Just the file name is shown in the answer. Backslashes are turned into slashes on a copy for
    // that purpose; the hook was given the path as the client wrote it.
    if (pid)
        return mcpOkText(QStringLiteral("Started \"%1\" on the background desktop (pid=%2).\nGUI apps take a few seconds "
                                        "to show a window — poll background_windows.")
                             .arg(QFileInfo(QString(path).replace(u'\\', u'/')).fileName(), num(qint64(pid))));
    // It did not start at all: the reason says why (a program that hands its request to a
    // copy already running on the user's desktop starts, and the window list shows it).
    return mcpError(QStringLiteral("Could not start it on the background desktop: %1").arg(clientText(error)));
}

// Answers twice in one text: readable lines first, then the same windows as compact JSON. The
// handles listed here are what the other tools expect as "hwnd".
QJsonObject toolBackgroundWindows(const QJsonObject &)
{
    if (auto r = notOnRunningDesktop())
        return *r;
    const QList<McpToolDispatcher::BgWindow> windows = hooks().windows ? hooks().windows()
                                                                        : QList<McpToolDispatcher::BgWindow>();
    // An empty list is a normal answer and not an error, because clients poll this tool while a
    // program is still starting.
    if (windows.isEmpty())
        return mcpOkText(QStringLiteral("No top-level windows on the background desktop yet. The app may still be "
                                        "starting (a GUI cold start often takes a few seconds): wait and retry. If it "
                                        "stays empty, the process has most likely exited (single-instance protection)."));
    QString text = QStringLiteral("%1 window(s) on the background desktop:\n").arg(windows.size());
    QJsonArray json;
    for (const McpToolDispatcher::BgWindow &w : windows) {
        // The readable line passes the title through quotedName, since it stands between quotation
        // marks there. The JSON part takes the title as it is, because the JSON writer does its
        // own escaping.
        text += QStringLiteral("  · \"%1\"  %2x%3  hwnd=%4 pid=%5\n")
                    .arg(quotedName(w.title), num(w.rect.width()), num(w.rect.height()), num(qint64(w.hwnd)),
                         num(qint64(w.pid)));
        // Handles and process ids are written as JSON numbers, which is the form handleArg
        // accepts; a handle written as a string would be refused when the client sends it back.
        json.append(QJsonObject{{QStringLiteral("hwnd"), double(w.hwnd)},
                                {QStringLiteral("title"), w.title},
                                {QStringLiteral("w"), w.rect.width()},
                                {QStringLiteral("h"), w.rect.height()},
                                {QStringLiteral("pid"), double(w.pid)}});
    }
    return mcpOkText(text + QStringLiteral("\nNote: sizes are **physical pixels** (that desktop has no DPI scaling). See "
                                           "a window with background_screenshot{hwnd}.\nJSON: ")
                     + compactJson(json));
}

// Checks the desktop first and the handle second, the order most tools here follow, so a client
// without a running desktop hears about that before its arguments.
QJsonObject toolBackgroundScreenshot(const QJsonObject &args)
{
    if (auto r = notOnRunningDesktop())
        return *r;
    quint64 hwnd = 0;
    if (auto r = missingWindow(args, &hwnd))
        return *r;
    QString error;
    const QImage image = capture(hwnd, &error);
    if (image.isNull())
        return captureFailure(error);
    // The answer holds the image alone. Its pixels are window pixels, which background_click takes
    // without conversion.
    return {{QStringLiteral("content"), QJsonArray{pixmapToImageContent(QPixmap::fromImage(image))}}};
}

// Lists the controls of one window with the ids that background_click and background_type use. An
// empty list is an error here, unlike in background_windows, because the client has to switch to
// another way of working.
QJsonObject toolBackgroundElements(const QJsonObject &args)
{
    if (auto r = notOnRunningDesktop())
        return *r;
    quint64 hwnd = 0;
    if (auto r = missingWindow(args, &hwnd))
        return *r;
    // Within the foreground listing's bounds: below 1 the default, above it the cap.
    int max = args.contains(QStringLiteral("max")) ? argInt(args, "max", kDefaultElements) : kDefaultElements;
    // A request for 0 or -5 gives the default of 120, one for 80 stays 80, and one above
    // kMaxListedElements is cut to that cap. The hook therefore never gets a limit below 1.
    max = max < 1 ? kDefaultElements : std::min(max, kMaxListedElements);
    QString error;
    const QList<McpToolDispatcher::BgElement> elements =
        hooks().elements ? hooks().elements(hwnd, max, &error) : QList<McpToolDispatcher::BgElement>();
    // Two cases end here: a failed lookup, which brings its own reason, and a window that
    // publishes no controls, where the client is pointed to the screenshot instead.
    if (elements.isEmpty()) {
        if (!error.isEmpty())
            return mcpError(clientText(error));
        return mcpError(QStringLiteral("No interactive elements in this window (custom-drawn or canvas UIs may publish no "
                                       "controls on the accessibility bus); look at it with background_screenshot "
                                       "instead."));
    }
    QString text = QStringLiteral("%1 interactive element(s):\n").arg(elements.size());
    QJsonArray json;
    for (const McpToolDispatcher::BgElement &e : elements) {
        // Disabled controls stay in the list and are marked, so that the client can see why a
        // click on one may do nothing.
        text += QStringLiteral("  [%1] %2 \"%3\"%4\n")
                    .arg(e.id, e.controlType, quotedName(e.name), e.enabled ? QString() : QStringLiteral(" (disabled)"));
        json.append(QJsonObject{{QStringLiteral("id"), e.id},
                                {QStringLiteral("name"), e.name},
                                {QStringLiteral("controlType"), e.controlType},
                                {QStringLiteral("enabled"), e.enabled},
                                {QStringLiteral("patterns"), QJsonArray::fromStringList(e.patterns)}});
    }
    return mcpOkText(text + QStringLiteral("\nClick one with background_click{id} — it uses the control's own "
                                           "accessibility action (AT-SPI) and moves no pointer (the background desktop "
                                           "has its own cursor).\nJSON: ")
                     + compactJson(json));
}

// An element id wins over coordinates: when both are sent, "hwnd", "x" and "y" are ignored. A
// failed id click is reported and does not fall back to coordinates, so no click lands in a place
// the client did not choose in that call.
QJsonObject toolBackgroundClick(const QJsonObject &args)
{
    if (auto r = notOnRunningDesktop())
        return *r;
    const QString id = args.value(QStringLiteral("id")).toString().trimmed();
    // Both coordinates have to be present. One alone counts as none, since a point at an assumed 0
    // would click the window's edge.
    const bool point = args.contains(QStringLiteral("x")) && args.contains(QStringLiteral("y"));
    const quint64 hwnd = handleArg(args);
    if (!id.isEmpty()) {
        QString action, error;
        // The hook reports which action it ran, as one control may be pressed and another toggled.
        // The answer passes that on, or says "the default action" when no name was given.
        if (hooks().clickElement && hooks().clickElement(id, &action, &error))
            return mcpOkText(QStringLiteral("Ran %1 on element %2 on the background desktop. Confirm the change with "
                                            "background_screenshot.")
                                 .arg(action.isEmpty() ? QStringLiteral("the default action") : action, id));
        return mcpError(QStringLiteral("Click failed: %1 (element ids expire when background_elements runs again; list "
                                       "them again if needed)")
                            .arg(clientText(error)));
    }
    // The missing pieces are reported one at a time: first that neither mode is complete, then,
    // with a point given, that the window is missing. The client thus learns what to add to the
    // call it already made.
    if (!point)
        return mcpError(QStringLiteral("Needs 'id' (from background_elements, preferred) or 'hwnd' + 'x' + 'y' "
                                       "(coordinates, the fallback)."));
    if (!hwnd)
        return mcpError(QStringLiteral("Coordinate mode also needs 'hwnd' (from background_windows) — the coordinates "
                                       "are relative to that window's top-left corner."));
    const int x = argInt(args, "x", 0), y = argInt(args, "y", 0);
    const QJsonValue b = args.value(QStringLiteral("button"));
    const QString button = (b.isString() ? b.toString() : QStringLiteral("left")).toLower();
    // Maps the name to 0 for left, 1 for right and 2 for middle. A missing or unknown name, or a
    // value that is not a string, gives a left click. Case does not matter: "Right" is lowered
    // first and gives 1.
    const int code = button == QLatin1String("right") ? 1 : button == QLatin1String("middle") ? 2 : 0;
    const bool twice = isTrue(args, "double");
    QString error;
    if (!(hooks().clickPoint && hooks().clickPoint(hwnd, x, y, code, twice, &error)))
        return mcpError(QStringLiteral("Click at the point failed: %1").arg(clientText(error)));
    // The order must match the codes above, because the answer picks its word with the same number
    // that went to the hook. An unknown name is therefore reported as the left click that was
    // really sent.
    static const QString kButtonWords[] = {QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("middle")};
    return mcpOkText(QStringLiteral("Sent a %3 %4 to the background window at (%1,%2).\n⚠️ This is **synthetic mouse "
                                    "input** on the hidden desktop's private display: it is certain to reach the window, "
                                    "**not that the app reacted**. **Always confirm with background_screenshot that the "
                                    "screen really changed.**\nTip: when background_elements gives you an id, prefer the "
                                    "id mode — a programmatic call over the accessibility interface (AT-SPI) whose "
                                    "success is definite.")
                         .arg(num(x), num(y), kButtonWords[code],
                              twice ? QStringLiteral("double-click") : QStringLiteral("click")));
}

// Turns the wheel over a point in the window. The point matters because it decides which
// scrollable area receives the steps, so the answer names the one that was used.
QJsonObject toolBackgroundScroll(const QJsonObject &args)
{
    if (auto r = notOnRunningDesktop())
        return *r;
    quint64 hwnd = 0;
    if (auto r = missingWindow(args, &hwnd))
        return *r;
    // Required explicitly, since a missing value would otherwise read as 0 and be answered as a
    // success that moved nothing.
    if (!args.contains(QStringLiteral("steps")))
        return mcpError(QStringLiteral("Missing 'steps' (positive scrolls up, negative down)"));
    const int steps = argInt(args, "steps", 0);
    const bool horizontal = isTrue(args, "horizontal");
    int x = argInt(args, "x", 0), y = argInt(args, "y", 0);
    // If either coordinate is missing, both are replaced by the window's centre. With just x=10 in
    // a window of 800 by 600, the point becomes (400,300) and not (10,300). A handle that is not
    // in the list keeps the values read above.
    if (!(args.contains(QStringLiteral("x")) && args.contains(QStringLiteral("y"))) && hooks().windows) {
        for (const McpToolDispatcher::BgWindow &w : hooks().windows()) {
            if (w.hwnd == hwnd) {
                x = w.rect.width() / 2;
                y = w.rect.height() / 2;
                break;
            }
        }
    }
    QString error;
    if (!(hooks().scroll && hooks().scroll(hwnd, x, y, steps, horizontal, &error)))
        return mcpError(QStringLiteral("Scrolling failed: %1").arg(clientText(error)));
    // The hook was given the full number; this repeats the service's limit to report what went
    // out. A request for -50 gives -30, and as the two differ, the note about the limit is added.
    // The sign is kept, because it is the direction.
    const int sent = std::clamp(steps, -kMaxScrollSteps, kMaxScrollSteps);
    return mcpOkText(QStringLiteral("Sent %3 %4 wheel step(s) to the background window at (%1,%2).\n⚠️ As with "
                                    "background_click's coordinate mode, only delivery is certain, not that the app "
                                    "scrolled — confirm with background_screenshot.")
                         .arg(num(x), num(y), num(sent), horizontal ? QStringLiteral("horizontal") : QStringLiteral("vertical"))
                     + (sent != steps ? QStringLiteral("\nNote: at most %1 steps go out per call; %2 were asked for.")
                                            .arg(kMaxScrollSteps)
                                            .arg(steps)
                                      : QString()));
}

// Two ways to enter text: an id replaces the control's whole value, a handle types key by key into
// whatever has the focus. The id wins when both are given.
QJsonObject toolBackgroundType(const QJsonObject &args)
{
    if (auto r = notOnRunningDesktop())
        return *r;
    const QString id = args.value(QStringLiteral("id")).toString().trimmed();
    // Tests that the member is present, not that it has content, so an empty text is allowed. In
    // id mode that is the way to clear a field.
    if (!args.contains(QStringLiteral("text")))
        return mcpError(QStringLiteral("Missing 'text'"));
    const QString text = args.value(QStringLiteral("text")).toString();
    // The answer repeats at most the first 60 characters, while the hook always gets the whole
    // text. This keeps the reply short after a long text.
    const QString preview = text.left(60);
    QString error;
    if (!id.isEmpty()) {
        if (hooks().setElementText && hooks().setElementText(id, text, &error))
            return mcpOkText(QStringLiteral("Set the value of element %1 to \"%2\".\nNote: this **replaces the whole "
                                            "value** (the control's editable text, through AT-SPI); it is not typed key by "
                                            "key, so per-keystroke autocomplete does not fire. Confirm with "
                                            "background_elements or background_screenshot.")
                                 .arg(id, preview));
        // A failure here does not switch to typing by itself. Keystrokes go to the focused
        // control, which need not be the element with this id, so the client is told to click the
        // field first and call again.
        return mcpError(QStringLiteral("Setting the value failed: %1\nThe control may have no editable text (common in "
                                       "rich-text or custom-drawn editors). Use keystroke mode instead: background_click "
                                       "it first, then background_type{hwnd, text}.")
                            .arg(clientText(error)));
    }
    const quint64 hwnd = handleArg(args);
    // Reached when no id was given. Without a handle there is no window to type into, and the
    // message explains both modes.
    if (!hwnd)
        return mcpError(QStringLiteral("Needs 'id' (from background_elements: the value is set through AT-SPI, preferred) "
                                       "or 'hwnd' (from background_windows: typed key by key, the fallback)."));
    if (!(hooks().typeText && hooks().typeText(hwnd, text, &error)))
        return mcpError(QStringLiteral("Typing failed: %1").arg(clientText(error)));
    return mcpOkText(QStringLiteral("Typed \"%1\" key by key into the **focused control** of the background window.\n"
                                    "Prerequisite: the input field must **already have the focus** — usually "
                                    "background_click it once first.\nUnlike the id mode this types key by key, so "
                                    "input/change events, autocomplete and live validation fire, whereas the id mode "
                                    "replaces the control's text as a whole.\nNote: these are real key presses on the "
                                    "hidden desktop's private display (each key goes down and up), so UIs driven by "
                                    "key-down events receive them too.\n⚠️ Only delivery is certain: confirm with "
                                    "background_screenshot that the text arrived.")
                         .arg(preview));
}

// Sends one key, with optional modifiers, to the control that has the focus in the given window.
// There is no parameter for the control itself, so the focus has to be set beforehand, for
// instance with background_click.
QJsonObject toolBackgroundPressKey(const QJsonObject &args)
{
    if (auto r = notOnRunningDesktop())
        return *r;
    quint64 hwnd = 0;
    if (auto r = missingWindow(args, &hwnd))
        return *r;
    const QString key = args.value(QStringLiteral("key")).toString().trimmed();
    // The key name is tested for being empty and nothing more; a name the service does not know
    // comes back as an error from the hook.
    if (key.isEmpty())
        return mcpError(QStringLiteral("Missing 'key' (e.g. enter/tab/esc/f5/a)"));
    const bool ctrl = isTrue(args, "ctrl"), shift = isTrue(args, "shift"), alt = isTrue(args, "alt");
    const int repeat = args.contains(QStringLiteral("repeat")) ? argInt(args, "repeat", 1) : 1;
    QString error;
    if (!(hooks().pressKey && hooks().pressKey(hwnd, key, ctrl, shift, alt, repeat, &error)))
        return mcpError(QStringLiteral("Key press failed: %1").arg(clientText(error)));
    // Mirrors the service's limits for the wording, as in the scroll tool: a request for 50 is
    // reported as 20 and one for 0 as 1. The hook received the count as it was asked for.
    const int sent = std::clamp(repeat, 1, kMaxKeyRepeat);
    // The modifiers are put in a fixed order, Ctrl, Shift, Alt, before the key, so ctrl and alt
    // with "a" read "Ctrl+Alt+a". The count is added from two presses upwards.
    QString text = QStringLiteral("Sent the key %1%2%3 to the focused control of the background window.\n⚠️ Only "
                                  "delivery is certain, not that the app reacted — confirm with background_screenshot.")
                       .arg(ctrl ? QStringLiteral("Ctrl+") : QString(),
                            (shift ? QStringLiteral("Shift+") : QString()) + (alt ? QStringLiteral("Alt+") : QString()) + key,
                            sent > 1 ? QStringLiteral(" ×%1").arg(sent) : QString());
    // The second test keeps the note away from requests below 1. Those also differ from the
    // reported count, but they were raised to 1 and did not exceed the maximum.
    if (sent != repeat && repeat > 1)
        text += QStringLiteral("\nNote: at most %1 presses go out per call; %2 were asked for.").arg(kMaxKeyRepeat).arg(repeat);
    if (ctrl || shift || alt)
        text += QStringLiteral("\nNote: modifier keys are really pressed on the hidden desktop (keyboard input on its "
                               "private display), so shortcuts such as Ctrl+S take effect as if the user pressed them — "
                               "know what it will do before you press it.");
    return mcpOkText(text);
}

// Captures the window, runs the OCR hook on the image and returns the centre of each piece of
// text. As the image shows just this window, the positions are already relative to its top-left
// corner, the frame background_click works in.
QJsonObject toolBackgroundOcr(const QJsonObject &args)
{
    if (auto r = notOnRunningDesktop())
        return *r;
    const McpToolDispatcher::OcrHook &ocr = McpToolDispatcher::ocrHook();
    // OCR has a hook of its own, apart from the background ones, so it can be missing while the
    // hidden desktop works. Testing it before the capture avoids taking an image nobody could
    // read.
    if (!ocr)
        return mcpError(QStringLiteral("OCR is unavailable (no text recognition is installed in this process)."));
    quint64 hwnd = 0;
    if (auto r = missingWindow(args, &hwnd))
        return *r;
    // An empty filter, also one made of spaces, keeps all the text.
    const QString filter = args.value(QStringLiteral("text")).toString().trimmed();
    QString error;
    const QImage image = capture(hwnd, &error);
    if (image.isNull())
        return captureFailure(error);
    QList<McpToolDispatcher::OcrTextBox> boxes;
    if (!ocr(QPixmap::fromImage(image), &boxes, &error, 20000))
        return mcpError(QStringLiteral("OCR failed: %1").arg(clientText(error)));
    // No text at all is a successful answer, because recognition worked and found nothing. The
    // case of text that does not match the filter is told apart further down.
    if (boxes.isEmpty())
        return mcpOkText(QStringLiteral("No text was recognised in the background window (a purely graphical UI? Look at "
                                        "it with background_screenshot)."));
    QString lines;
    int taken = 0;
    for (const McpToolDispatcher::OcrTextBox &b : boxes) {
        if (!filter.isEmpty() && !b.text.contains(filter, Qt::CaseInsensitive))
            continue;
        // The edges are added as 64-bit numbers, so the sum cannot overflow before it is halved. A
        // box from 100 to 139 across gives 119, and one from 20 to 39 down gives 29.
        const qint64 cx = (qint64(b.rect.left()) + b.rect.right()) / 2;
        const qint64 cy = (qint64(b.rect.top()) + b.rect.bottom()) / 2;
        lines += QStringLiteral("  \"%1\" → (%2,%3)\n").arg(quotedName(b.text), num(cx), num(cy));
        ++taken;
    }
    // Says how many pieces were recognised in all, so the client can tell a filter that does not
    // match from a window without text.
    if (taken == 0)
        return mcpOkText(QStringLiteral("Recognised %1 piece(s) of text, but none contains \"%2\". Leave out the text "
                                        "argument to see them all.")
                             .arg(num(boxes.size()), filter));
    // All four values go in through one arg() call. The recognised text and the filter come from
    // outside and may contain "%" followed by a digit; with chained calls, a later value would be
    // put into them. The handle is repeated so that the suggested click can be sent as it stands.
    return mcpOkText(QStringLiteral("%2 piece(s) of text%1 in the background window (coordinates = the text's centre, "
                                    "already what background_click takes — pass them **without any conversion**):\n%3\n"
                                    "Click one: background_click{hwnd:%4, x:…, y:…} — that is synthetic input, certain "
                                    "only to be delivered; confirm with background_screenshot afterwards.")
                         .arg(filter.isEmpty() ? QString() : QStringLiteral(" matching \"%1\"").arg(filter), num(taken),
                              lines, num(qint64(hwnd))));
}

} // namespace backgroundfamily

// Describes the ten background tools to the dispatcher and ties each to its handler above. The
// number after a tool's name is 0 for those that look, 1 for background_stop and 2 for those that
// start something or send input; a new tool has to be placed in the same way. The descriptions
// repeat limits and defaults that the handlers apply, so a change there has to be made here too.
void registerBackgroundTools(McpToolDispatcher &dispatcher)
{
    using namespace backgroundfamily;
    // Worked out once, at registration, and used in the descriptions of background_start and
    // background_launch. These texts stay as they are when the setting changes later; the answer
    // of background_start gives the current state.
    const vdesk::Isolation isolation = isolationNow();
    const auto prop = [](const char *type, const QString &description) {
        return objType({{"type", QLatin1String(type)}, {"description", description}});
    };
    // The default is information for the client. Nothing here fills it in, so each handler has to
    // apply the same value itself when the member is missing.
    const auto withDefault = [](const char *type, const QJsonValue &def, const QString &description) {
        return objType({{"type", QLatin1String(type)}, {"default", def}, {"description", description}});
    };
    // One schema fragment shared by the tools whose handle needs no further explanation; the
    // others write their own text.
    const QJsonObject fromWindows = prop("integer", QStringLiteral("From background_windows"));

    // The scope is stated at length because the tool's name does not show it: a client might
    // otherwise expect to reach windows the user already has open.
    dispatcher.registerTool(toolSpec(
        QStringLiteral("background_start"), 2,
        QStringLiteral("Start BACKGROUND MODE: creates a separate, private desktop (its own display) that has its OWN "
                       "cursor and input queue: what the background tools do there never touches the user's mouse, "
                       "keyboard or window focus, so you get a private workspace. %1 IMPORTANT SCOPE: it can drive only "
                       "apps that you "
                       "yourself launch into it with background_launch — it cannot reach windows the user already has "
                       "open; for those use the normal foreground tools (click, type, screenshot_window). Needs the "
                       "desktop program (in the tray) and Xvfb on this computer. Like the other mouse/keyboard tools, "
                       "background_start, background_launch and the acting background tools need the user's automation "
                       "grant; what has the focus on the user's own display never refuses them. Call background_stop "
                       "when done. When the user presses the kill switch, background mode you started stops at once and "
                       "the programs you launched into it end.")
            .arg(isolationText(isolation)),
        schemaNoProps(), toolBackgroundStart));

    // Ending what an AI started needs no grant: a client whose grant ran out can still
    // clean up after itself.
    dispatcher.registerTool(destructive(toolSpec(
        QStringLiteral("background_stop"), 1,
        QStringLiteral("Stop background mode: terminates every process launched into the hidden desktop (including "
                       "child process trees) and destroys the desktop. Always call this when finished — otherwise those "
                       "processes keep running on a desktop the user cannot see or close. It needs no automation grant, "
                       "so it works also after the user's grant has ended."),
        schemaNoProps(), toolBackgroundStop)));

    // The second half depends on the isolation. With a session of its own, a program does not meet
    // a running copy of itself, and the client needs to know where its files are kept. With the
    // shared session it can hand over to that copy and exit, so the client gets a way around that.
    // Just the path is required.
    dispatcher.registerTool(toolSpec(
        QStringLiteral("background_launch"), 2,
        QStringLiteral("Launch an application INSIDE the hidden desktop (call background_start first). The app's windows "
                       "never appear on the user's screen.")
            + (isolation.ownSession
                   ? QStringLiteral(" It starts with the background desktop's own home folder and buses, so it does not "
                                    "find a copy of itself running on the user's desktop; its settings and files stay in "
                                    "that home folder (%1) between runs.")
                         .arg(isolation.home)
                   : QStringLiteral(" GOTCHA: an app with single-instance protection that is already running on the "
                                    "user's desktop hands the new process off to the existing instance, which then exits, "
                                    "and nothing shows up in the background desktop — ask the user to close it first or, "
                                    "for Chromium-based apps, pass a --user-data-dir argument pointing to some temporary "
                                    "folder in args.")),
        objectSchema({{QStringLiteral("path"), prop("string", QStringLiteral("The program: an absolute path, or a name found on PATH"))},
                      {QStringLiteral("args"),
                       objType({{"type", QStringLiteral("array")},
                                {"items", objType({{"type", QStringLiteral("string")}})},
                                {"description", QStringLiteral("Command-line arguments")}})}},
                     {QStringLiteral("path")}),
        toolBackgroundLaunch));

    // Takes no arguments and tells the client to poll, which fits the handler: it answers an empty
    // list as a success with the advice to wait.
    dispatcher.registerTool(toolSpec(
        QStringLiteral("background_windows"), 0,
        QStringLiteral("List top-level windows on the hidden desktop. Poll it after background_launch: GUI apps take a "
                       "few seconds to show a window. Sizes are PHYSICAL pixels, because that desktop has no DPI "
                       "scaling context; the coordinates mean something only within background mode."),
        schemaNoProps(), toolBackgroundWindows));

    ToolSpec screenshot = toolSpec(
        QStringLiteral("background_screenshot"), 0,
        QStringLiteral("Capture a window on the hidden desktop (hwnd from background_windows). The window draws itself "
                       "into the capture, which is the only way that works there: the hidden desktop never renders to "
                       "the user's screen, so ordinary screen capture returns nothing. Its pixels are the coordinates "
                       "background_click and background_scroll take."),
        objectSchema({{QStringLiteral("hwnd"), prop("integer", QStringLiteral("Window handle from background_windows"))}},
                     {QStringLiteral("hwnd")}),
        toolBackgroundScreenshot);
    // Set for the two tools that read a window's pixels, this one and background_ocr. The listing
    // tools hand out names and sizes and leave it alone.
    screenshot.screen = true;
    // The spec is given away by the move and must not be used after this line, so the flag has to
    // be set before it.
    dispatcher.registerTool(withImageOutput(std::move(screenshot)));

    dispatcher.registerTool(toolSpec(
        QStringLiteral("background_elements"), 0,
        QStringLiteral("List interactive UI elements inside a background-desktop window (hwnd from background_windows) "
                       "over the accessibility bus (AT-SPI) — the same idea as list_ui_elements, for background mode. Prefer it over "
                       "reading the screenshot and guessing coordinates, then call background_click with an id. It "
                       "returns nothing for canvas or custom-drawn UIs that publish no accessible controls; then fall "
                       "back to background_screenshot."),
        objectSchema({{QStringLiteral("hwnd"), fromWindows},
                      {QStringLiteral("max"), withDefault("integer", 120, QStringLiteral("Max elements (default 120)"))}},
                     {QStringLiteral("hwnd")}),
        toolBackgroundElements));

    // No member is marked as required, because either an id or a handle with two coordinates will
    // do and the schema does not express that choice. The handler checks the combination and names
    // what is missing.
    dispatcher.registerTool(toolSpec(
        QStringLiteral("background_click"), 2,
        QStringLiteral("Click in the background desktop. Two modes.\n"
                       "(1) PREFERRED: pass 'id' from background_elements — the element is acted on through its own "
                       "accessibility action (press, toggle or select), a programmatic call whose success is definite.\n"
                       "(2) FALLBACK: pass 'hwnd', 'x' and 'y' when the target publishes no accessible controls (canvas, "
                       "custom-drawn or legacy UIs); x and y are pixels relative to the window's top-left, exactly the "
                       "pixel coordinates read off the background_screenshot image, with no scaling.\n"
                       "Mode 2 sends a synthetic click on the hidden desktop's own pointer, so it guarantees only "
                       "delivery, not that the app reacted: always verify with background_screenshot afterwards.\n"
                       "Either way the user's real mouse never moves, because the background desktop has its own cursor "
                       "and input queue; element ids expire when background_elements runs again."),
        objectSchema(
            {{QStringLiteral("id"), prop("string", QStringLiteral("PREFERRED: element id from background_elements"))},
             {QStringLiteral("hwnd"), prop("integer", QStringLiteral("Coordinate mode: window handle from background_windows"))},
             {QStringLiteral("x"),
              prop("integer", QStringLiteral("Coordinate mode: X relative to the window's top-left (= pixel X in the "
                                             "background_screenshot image)"))},
             {QStringLiteral("y"), prop("integer", QStringLiteral("Coordinate mode: Y relative to the window's top-left"))},
             {QStringLiteral("button"),
              objType({{"type", QStringLiteral("string")},
                       {"enum", QJsonArray{QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("middle")}},
                       {"default", QStringLiteral("left")},
                       {"description", QStringLiteral("Coordinate mode only")}})},
             {QStringLiteral("double"), withDefault("boolean", false, QStringLiteral("Coordinate mode only: double-click"))}}),
        toolBackgroundClick));

    // The description promises coordinates that need no scaling. That holds because the handler
    // recognises the text on the same window capture that background_screenshot returns.
    ToolSpec ocr = toolSpec(
        QStringLiteral("background_ocr"), 0,
        QStringLiteral("OCR the text inside a background-desktop window (hwnd from background_windows) and get "
                       "coordinates you can feed straight into background_click. This is the way to act on background "
                       "apps that publish no accessible controls (canvas, custom-drawn or legacy UIs) — the role "
                       "click_ocr_text plays for foreground windows. The returned x and y are the CENTRE of each text "
                       "box, already in the frame background_click expects (pixels relative to the window's top-left, "
                       "the frame of the background_screenshot image) — do not scale them. Pass 'text' to keep only "
                       "matching strings. Prefer background_elements when the app does publish accessible controls: "
                       "that path is programmatic and its success definite."),
        objectSchema({{QStringLiteral("hwnd"), fromWindows},
                      {QStringLiteral("text"),
                       prop("string", QStringLiteral("Optional substring filter (case-insensitive); omit for all text"))}},
                     {QStringLiteral("hwnd")}),
        toolBackgroundOcr);
    ocr.screen = true;
    dispatcher.registerTool(std::move(ocr));

    // The limit of 30 is written into the text and has to follow kMaxScrollSteps. The handle and
    // the steps are required; leaving out x or y makes the handler use the window's centre.
    dispatcher.registerTool(toolSpec(
        QStringLiteral("background_scroll"), 2,
        QStringLiteral("Scroll inside a background-desktop window (hwnd from background_windows) with synthetic wheel "
                       "steps on the hidden desktop's own pointer. steps above 0 scroll up, below 0 down, one step being "
                       "one wheel notch (at most 30 per call). x and y are optional pixels relative to the window's "
                       "top-left (the frame of the background_screenshot image) that pick which scrollable area "
                       "receives the wheel — the window centre when omitted. Like background_click's coordinate mode it "
                       "guarantees only that the input was delivered, not that the app scrolled: verify with "
                       "background_screenshot."),
        objectSchema({{QStringLiteral("hwnd"), fromWindows},
                      {QStringLiteral("steps"), prop("integer", QStringLiteral("Wheel notches; positive = up, negative = down"))},
                      {QStringLiteral("x"), prop("integer", QStringLiteral("Optional X relative to window top-left (default: centre)"))},
                      {QStringLiteral("y"), prop("integer", QStringLiteral("Optional Y relative to window top-left (default: centre)"))},
                      {QStringLiteral("horizontal"), withDefault("boolean", false, QStringLiteral("Horizontal wheel instead"))}},
                     {QStringLiteral("hwnd"), QStringLiteral("steps")}),
        toolBackgroundScroll));

    // Just the text is required, since the target may be an id or a handle; the handler refuses a
    // call with neither. The two modes are described with their side effects because they differ
    // in more than the target: one fires no key events, the other depends on the focus.
    dispatcher.registerTool(toolSpec(
        QStringLiteral("background_type"), 2,
        QStringLiteral("Put text into an input in the background desktop. Two modes.\n"
                       "(1) PREFERRED: 'id' from background_elements — written as the control's editable text over "
                       "AT-SPI, which REPLACES the whole value, generates no keystrokes and needs neither focus nor the "
                       "desktop's input queue; as a side effect per-keystroke autocomplete and validation do not fire; "
                       "it works only on controls with editable text (Edit, ComboBox and the like).\n"
                       "(2) FALLBACK: 'hwnd' from background_windows — typed key by key on the hidden desktop's own "
                       "keyboard into whatever control currently has focus; this is the way into web input fields and "
                       "custom-drawn editors; click the field first with background_click so that it holds focus, then "
                       "type; being real keystrokes, it does fire autocomplete and validation.\n"
                       "Mode 2 guarantees only delivery; verify with background_screenshot."),
        objectSchema(
            {{QStringLiteral("id"), prop("string", QStringLiteral("PREFERRED: element id from background_elements"))},
             {QStringLiteral("hwnd"),
              prop("integer", QStringLiteral("Keystroke mode: window from background_windows; types into its focused control"))},
             {QStringLiteral("text"), prop("string", QStringLiteral("Text to enter ('\\n' becomes Enter in keystroke mode)"))}},
            {QStringLiteral("text")}),
        toolBackgroundType));

    // Lists the key names so that the client need not guess them; the handler itself checks no
    // name. The maximum of 20 in the repeat text has to agree with kMaxKeyRepeat, and its default
    // of 1 with the value the handler uses when the member is missing.
    dispatcher.registerTool(toolSpec(
        QStringLiteral("background_press_key"), 2,
        QStringLiteral("Press a key in the background desktop — sent to the window's currently FOCUSED control (hwnd from "
                       "background_windows). Use it for Enter to submit, Tab to move focus, Esc to dismiss, arrows or "
                       "PageDown to move through a list, F5 to refresh; key names enter, tab, esc, space, backspace, "
                       "delete, insert, home, end, pageup, pagedown, up, down, left, right, f1 to f12, or a single "
                       "letter or digit.\n"
                       "MODIFIERS (ctrl, shift, alt) are pressed for real on the hidden desktop's own keyboard, so "
                       "shortcuts such as Ctrl+S take effect there as if a person pressed them — mean them.\n"
                       "Like every synthetic-input tool it only guarantees delivery; confirm with background_screenshot."),
        objectSchema({{QStringLiteral("hwnd"), fromWindows},
                      {QStringLiteral("key"),
                       prop("string", QStringLiteral("e.g. \"enter\", \"tab\", \"esc\", \"down\", \"f5\", \"a\""))},
                      {QStringLiteral("ctrl"), withDefault("boolean", false, QStringLiteral("Hold Ctrl while pressing"))},
                      {QStringLiteral("shift"), withDefault("boolean", false, QStringLiteral("Hold Shift while pressing"))},
                      {QStringLiteral("alt"), withDefault("boolean", false, QStringLiteral("Hold Alt while pressing"))},
                      {QStringLiteral("repeat"), withDefault("integer", 1, QStringLiteral("Press N times (max 20)"))}},
                     {QStringLiteral("hwnd"), QStringLiteral("key")}),
        toolBackgroundPressKey));
}

} // namespace vorpix::mcptools
