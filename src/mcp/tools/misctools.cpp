// The misc tools: read and set the clipboard, press keys, report the cursor and the
// virtual desktop, and launch a program, file or web address (or bring a running
// instance forward).

#include "mcp/tools/toolfamilies.h"

#include "capture/grab/clipboardservice.h"
#include "capture/input/automation.h"
#include "mcp/automationnotice.h"
#include "mcp/clientbounds.h"
#include "mcp/clienttext.h"
#include "mcp/keyboardguards.h"
#include "mcp/lastshot.h"
#include "mcp/mcptools.h"
#include "platform/session.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include <algorithm>

namespace vorpix::mcptools {

namespace miscfamily {

// The form of arg() that takes several values at once accepts strings only, so numbers are turned
// into text here first. The 64-bit parameter also holds widths worked out beyond the range of int.
QString num(qint64 n)
{
    return QString::number(n);
}

// An empty clipboard is a valid finding, so it is reported as a normal result and not as an error.
QJsonObject emptyClipboard()
{
    return mcpOkText(QStringLiteral("Clipboard is empty (or unsupported format)."));
}

// What clipboard_get takes of another program's clipboard: far more text than it shows,
// from an owner that hands it over within a few seconds.
constexpr qint64 kClipboardTextBytes = 1024 * 1024;
// In milliseconds, while the timeout message divides by 1000 in whole numbers: 3000 reads as "3
// s", but 3500 would read as "3 s" too.
constexpr int kClipboardDeadlineMs = 3000;

// Works in three stages: refuse if the screen is private just now, read the content by one of two
// routes, then describe it twice, as a sentence built from parts and as JSON. Each kind of content
// found has to be added to both.
QJsonObject toolClipboardGet(const QJsonObject &)
{
    QJsonObject refusal;
    // The switch that stops screenshots stops this tool as well, and it is asked before anything
    // is read.
    if (refuseWhenScreenshotsOff(QStringLiteral("clipboard_get"), &refusal))
        return refusal;
    // What the user copied stays theirs while nobody is at the screen.
    if (platform::isSessionLocked())
        return mcpRefused(QStringLiteral("Refused: the screen is locked — clipboard_get hands over what the user copied, "
                                         "which is not read while nobody is at the screen. Wait for the user to unlock "
                                         "it; do not retry before that."));
    // Both routes below get the same limits, so the amount of text and the waiting time asked for
    // don't depend on the route.
    platform::ClipboardLimits limits;
    limits.textBytes = kClipboardTextBytes;
    limits.deadlineMs = kClipboardDeadlineMs;
    platform::ClipboardContent content;
    // The toolkit route returns its content directly, while the other one delivers it later
    // through a callback. Both fill the same variable, so the code after this block needn't know
    // which one ran.
    if (ClipboardService::readsThroughToolkit()) {
        content = ClipboardService::readToolkit(limits);
    } else {
        // Another program's clipboard is read on a worker; the GUI runs meanwhile, and no
        // other call starts inside this one.
        const BusyWaitScope busy;
        QEventLoop wait;
        // The callback writes to this block's variables by reference, so it is valid only while
        // the block runs. context ends with the block and gives read() an object to tie the
        // callback to.
        QObject context;
        bool done = false;
        ClipboardService::instance().read(limits, &context, [&](const platform::ClipboardContent &read) {
            content = read;
            done = true;
            wait.quit();
        });
        // The first test covers a callback that already ran inside read(): its quit() came before
        // the loop started and would have no effect, so the loop would wait for an end already
        // past. The second covers content that arrived although the wait was stopped; it is then
        // used instead of being reported as lost.
        if (!done && !execUnlessStopped(wait) && !done)
            return mcpError(QStringLiteral("clipboard_get was stopped before the clipboard was read."));
    }
    using Status = platform::ClipboardContent::Status;
    if (content.status == Status::Failed)
        return mcpError(QStringLiteral("The clipboard could not be read (no connection to the display)."));
    // A timeout is an error only if no text came at all. If some arrived, the code goes on and
    // hands over that start, labelled as incomplete.
    if (content.status == Status::TimedOut && content.text.isEmpty())
        return mcpError(QStringLiteral("The program that holds the clipboard did not hand its contents over within %1 s "
                                       "(it may be busy or not responding). Nothing was read; call clipboard_get again "
                                       "later, or ask the user to copy again.")
                            .arg(kClipboardDeadlineMs / 1000));
    QJsonObject json;
    QStringList parts;
    const QString &text = content.text;
    if (!text.isEmpty()) {
        // For a secret only the fact that there is one is passed on. The text must stay out of the
        // JSON here and out of the preview further down, which makes its own check of the same
        // flag.
        if (content.secret) {
            json.insert(QStringLiteral("secret"), true);
            parts.append(QStringLiteral("a password manager's secret (not shown)"));
        } else {
            json.insert(QStringLiteral("text"), text.left(4000));
            // The timeout is looked at before the size limit because its message tells how many
            // characters came through. For the size limit the figure is worked out from the
            // constant: 1048576 / 1048576 gives "more than 1 MB".
            if (content.status == Status::TimedOut)
                parts.append(QStringLiteral("text (only its start: the program that holds the clipboard stopped handing "
                                            "it over after %1 characters)")
                                 .arg(text.size()));
            else if (content.textCut)
                parts.append(QStringLiteral("text (too large: more than %1 MB; only its start was read)")
                                 .arg(kClipboardTextBytes / (1024 * 1024)));
            else
                parts.append(QStringLiteral("text"));
            if (content.textCut || content.status == Status::TimedOut)
                json.insert(QStringLiteral("truncated"), true);
        }
    }
    // Only the presence of an image is reported; the picture itself is not part of the answer.
    if (content.offersImage) {
        json.insert(QStringLiteral("hasImage"), true);
        parts.append(QStringLiteral("image"));
    }
    // Copied files arrive as URLs. Only those with a file scheme are turned into paths, and a web
    // link in the list is passed over. std::as_const keeps the loop from detaching the shared list
    // and copying it.
    QJsonArray files;
    for (const QUrl &url : std::as_const(content.urls))
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    // The key appears only if there is at least one path, so the client can test for its presence,
    // as with hasImage.
    if (!files.isEmpty()) {
        json.insert(QStringLiteral("files"), files);
        parts.append(QStringLiteral("%1 file(s)").arg(files.size()));
    }
    // Each branch above that found something added a part, so an empty list means that there is
    // nothing to describe. That includes a clipboard whose only content is a web link in the URL
    // list.
    if (parts.isEmpty())
        return emptyClipboard();
    // The preview is one line of the result: the text's own line breaks are written as
    // escapes, so nothing in it reads as a line of the answer (the JSON holds it as it is).
    const QString preview = content.secret ? QString() : clientbounds::clipped(text.left(500), 1000);
    // All three values are filled in by one call, so a "%3" within the copied text is not replaced
    // by the JSON. The compact form keeps the JSON on a single line, with line breaks inside
    // strings written as escapes.
    return mcpOkText(QStringLiteral("Clipboard has: %1.%2\nJSON: %3")
                         .arg(parts.join(QStringLiteral(", ")),
                              preview.isEmpty() ? QString() : QStringLiteral("\nText: ") + preview,
                              QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact))));
}

QJsonObject toolClipboardSet(const QJsonObject &args)
{
    // Tests for the key and not for its content: an empty string is a valid text to set, while a
    // call without the key is turned down before the clipboard is touched.
    if (!args.contains(QStringLiteral("text")))
        return mcpError(QStringLiteral("Missing 'text'"));
    const QString text = args.value(QStringLiteral("text")).toString();
    ClipboardService::instance().setText(text);
    return mcpOkText(QStringLiteral("Clipboard set to text (%1 chars). Paste it with "
                                    "press_key{key:\"v\",modifiers:[\"ctrl\"]}.")
                         .arg(text.size()));
}

// The order of the steps is the point here: tidy the arguments, refuse Vorpix's own hotkeys, bring
// the target forward, check the focus, and press only then. Each step can end the call with its
// own answer, and no key is sent before the last one.
QJsonObject toolPressKey(const QJsonObject &args)
{
    const QJsonValue keyValue = args.value(QStringLiteral("key"));
    // Spaces around the name are dropped, so " enter " works. A bare number is treated as missing:
    // the digit key has to be given as the string "5", not as 5.
    QString key = keyValue.isString() ? keyValue.toString().trimmed() : QString();
    if (key.isEmpty())
        return mcpError(QStringLiteral("Missing 'key'"));
    QStringList modifiers;
    const QJsonValue mods = args.value(QStringLiteral("modifiers"));
    // Takes a list or a single string, so "ctrl" and ["ctrl"] mean the same. Entries that are
    // empty or not strings are left out: ["ctrl", "", 3] gives just ctrl.
    if (mods.isArray()) {
        for (const QJsonValue &m : mods.toArray()) {
            const QString name = m.toString().trimmed();
            if (!name.isEmpty())
                modifiers.append(name);
        }
    } else if (mods.isString() && !mods.toString().trimmed().isEmpty()) {
        modifiers.append(mods.toString().trimmed());
    }
    const int repeat = argInt(args, "repeat", 1);
    // Takes apart a combination written into the key, so "ctrl+a" becomes the key a with the
    // modifier ctrl. This has to come before the hotkey check, which compares the key and its
    // modifiers separately.
    splitKeyCombo(&key, &modifiers);
    // Done before any window is activated, so this refusal leaves the foreground window as it was.
    if (const QString own = automation::ownHotkeyFor(key, modifiers); !own.isEmpty())
        return mcpError(QStringLiteral("Refused: %1 is one of Vorpix's own global hotkeys — pressed from here it would "
                                       "reach Vorpix itself, not the window in front. Nothing was pressed. Do it "
                                       "another way (a menu, a button, an element tool).")
                            .arg(own));
    // out receives the finished answer of whichever guard below stops the call; note is added to
    // the end of the success message.
    QJsonObject out;
    QString note;
    if (!prepareKeyboardTarget(args, QStringLiteral("press_key"), &out, &note))
        return out;
    // Asked after the target was prepared and right before the press, so that it judges the focus
    // the key would really meet. A client that has verified the focus can pass focus_confirmed to
    // get past it.
    if (refuseIfFocusMayHaveMoved(args, QStringLiteral("press_key"), &out))
        return out;
    // The repeat count comes straight from the client: 0 or a negative number still presses once,
    // and 50 presses 20 times.
    const int count = std::clamp(repeat, 1, 20);
    if (!automation::pressKey(key, modifiers, count)) {
        // pressKey reports just true or false, so the held keys are asked for here to tell the
        // causes apart. With keys held down the same call can simply be sent again, whereas a
        // wrong key name has to be corrected first.
        if (const QStringList held = automation::keysHeldByUser(); !held.isEmpty())
            return mcpError(QStringLiteral("pressKey stopped: keys are held down on this computer (%1) and the press "
                                           "would combine with them. Re-send this call once they are up.")
                                .arg(clientbounds::clipped(held.join(u'+'), 200)));
        return mcpError(QStringLiteral("pressKey failed — unknown key name '%1'? (valid: "
                                       "enter/tab/esc/space/backspace/delete/home/end/pageup/pagedown/up/down/left/"
                                       "right/f1..f12/a..z/0..9), or platform unsupported. Modifiers go in "
                                       "'modifiers', e.g. {key:\"a\", modifiers:[\"ctrl\"]} (\"ctrl+a\" in 'key' is "
                                       "also accepted).")
                            .arg(key));
    }
    // Shows the number of presses made, not the number asked for: a repeat of 50 reads " x20", and
    // a single press has no suffix. With two modifiers the line reads like "Pressed ctrl+shift+tab
    // x3".
    return mcpOkText(QStringLiteral("Pressed %1%2%3%4")
                         .arg(modifiers.isEmpty() ? QString() : modifiers.join(u'+') + QLatin1Char('+'), key,
                              repeat > 1 ? QStringLiteral(" x%1").arg(count) : QString(), note));
}

QJsonObject toolCursorPosition(const QJsonObject &)
{
    const QPoint cursor = automation::cursorPos();
    const QRect desktop = automation::virtualScreenGeometry();
    // QRect::right() is the last column inside the rectangle, left + width - 1, so one is added to
    // get the width back: from -1920 to 1919 it is 1919 + 1 + 1920 = 3840. The sum is done in 64
    // bits so that extreme coordinates can't overflow. left and top may be negative, with a screen
    // to the left of or above the origin.
    return mcpOkText(QStringLiteral("Cursor at (%1, %2). Virtual desktop: (%3,%4 %5x%6)")
                         .arg(num(cursor.x()), num(cursor.y()), num(desktop.left()), num(desktop.top()),
                              num(qint64(desktop.right()) + 1 - desktop.left()),
                              num(qint64(desktop.bottom()) + 1 - desktop.top())));
}

// Web and file addresses go to their handler; anything else that exists at the path
// and is not a program (no exec bit) is a document.
bool opensWithHandler(const QString &target)
{
    // Upper or lower case makes no difference to a scheme. Other schemes are not matched and go on
    // to the file test below.
    for (const char *scheme : {"http://", "https://", "file://"})
        if (target.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
            return true;
    // A bare name such as "chromium" is looked up relative to the working directory. Normally
    // nothing is there, so it counts as a program and not as a document.
    const QFileInfo info(target);
    // Folders need their own test because they usually carry the exec bit, which for them means
    // permission to enter, and would otherwise pass for programs.
    return info.exists() && (info.isDir() || !info.isExecutable());
}

// First tries to bring a running instance forward and starts something new only if that doesn't
// apply or finds nothing. Both outcomes are successes, so the wording of the answer is what tells
// the client which one happened.
QJsonObject toolLaunchApp(const QJsonObject &args)
{
    const QString target = args.value(QStringLiteral("target")).toString().trimmed();
    if (target.isEmpty())
        return mcpError(QStringLiteral("Missing 'target'"));
    QStringList arguments;
    const QJsonValue list = args.value(QStringLiteral("args"));
    if (list.isArray())
        for (const QJsonValue &a : list.toArray())
            arguments.append(a.toString());
    const bool forceNew = argBool(args, "force_new", false);
    // All three conditions are needed. Arguments would be lost if a window were merely brought
    // forward, and an address or document has to reach its handler even if that program is already
    // running.
    if (!forceNew && arguments.isEmpty() && !opensWithHandler(target)) {
        // The message of a failed attempt is dropped: finding no window to activate is no error
        // here, it just leads on to the launch.
        QString ignored;
        if (automation::activateExistingApp(target, &ignored)) {
            // Restoring the window still works behind a locked screen, but it can't come to the
            // front. The answer says so and points to the element tools, which address the window
            // by its handle and not by focus.
            if (platform::isSessionLocked())
                return mcpOkText(
                    QStringLiteral("'%1' is already running — its window was restored (no new instance opened). The "
                                   "screen is locked, so it could NOT be brought to the foreground; drive it with "
                                   "list_ui_elements{hwnd} + click_element_by_id / type_into_element.")
                        .arg(target));
            return mcpOkText(QStringLiteral("Focused existing window for '%1' (already running — restored from "
                                            "tray/minimized, no new instance opened).")
                                 .arg(target));
        }
    }
    QString error;
    // Filled with the program and arguments actually started, which can differ from the request,
    // for example when the target is a desktop entry.
    automation::StartedProgram started;
    // The arguments reach the program one by one, as given: nothing joins or parses them.
    if (!automation::launchApp(target, arguments, &error, &started)) {
        // The prefix is the only thing that tells a deliberate refusal from a failed start. The
        // texts set by launchApp have to keep it, or a refusal would reach the client as an
        // ordinary error.
        if (error.startsWith(QLatin1String("Refused:")))
            return mcpRefused(error);
        // The error may be empty, in which case fixed words stand in so that the client never gets
        // a blank message.
        return mcpError(error.isEmpty() ? QStringLiteral("launch failed") : clientText(error));
    }
    // The user, the audit and the client learn exactly what was started.
    const QString commandLine = commandLineForDisplay(started.program, started.arguments);
    // Comes after the launch has succeeded, so the user gets no notice of a program that did not
    // start.
    noteProgramLaunched(callerOfCurrentCall(), commandLine);
    // Gives the request and the outcome on separate lines: target "xedit" with the arguments a and
    // b reads "Launched: xedit a b", followed by the command line that was really run.
    QJsonObject result = mcpOkText(QStringLiteral("Launched: %1%2\nStarted: %3")
                                       .arg(target, arguments.isEmpty() ? QString() : QLatin1Char(' ') + arguments.join(u' '),
                                            commandLine));
    // Carries the same command line in the result under its own key for the audit. The explicit
    // QString makes the joined text a real string whatever type the + yields, so that it converts
    // to a JSON value.
    result.insert(QLatin1String(kAuditDetailKey), QString(QStringLiteral("Started: ") + commandLine));
    return result;
}

} // namespace miscfamily

// Registers the family in the same way as the history tools: 0 for the two that only read, 2 for
// the three that act on the desktop.
void registerMiscTools(McpToolDispatcher &dispatcher)
{
    using namespace miscfamily;
    const auto str = [](const QString &description) {
        return objType({{"type", QStringLiteral("string")}, {"description", description}});
    };

    // Registered without the readsScreen mark used for the history tools; the handler asks about
    // the screenshot switch itself. That call in toolClipboardGet therefore has to stay.
    dispatcher.registerTool(toolSpec(
        QStringLiteral("clipboard_get"), 0,
        QStringLiteral("Read the system clipboard: returns its text, whether it holds an image, and any file paths. Use "
                       "to see what an app just copied (Ctrl+C), or to grab selected text (select then Ctrl+C then "
                       "clipboard_get)."),
        schemaNoProps(), toolClipboardGet));

    // Replacing what the user copied acts on the user's desktop: the grant, the user's
    // notice and the marker are those of the other acting tools.
    dispatcher.registerTool(toolSpec(
        QStringLiteral("clipboard_set"), 2,
        QStringLiteral("Set the system clipboard to a text string (it replaces what the user copied). Pair with "
                       "press_key{key:'v',modifiers:['ctrl']} for RELIABLE long-text input (more robust than type_text "
                       "for large or special-character text). Gated like click (armed automation, opt-in)."),
        objectSchema({{QStringLiteral("text"), str(QStringLiteral("Text to place on the clipboard"))}},
                     {QStringLiteral("text")}),
        toolClipboardSet));

    // The schema only advises the client. The range of repeat is given in words and enforced by
    // the clamp in toolPressKey, and modifier names outside the listed four are not filtered there
    // but handed on to pressKey. Only the key is required; without a window given, it goes to
    // whatever has the focus.
    dispatcher.registerTool(toolSpec(
        QStringLiteral("press_key"), 2,
        QStringLiteral("Press a key or key combination (what type_text can't do): e.g. Ctrl+R / F5 reload, Esc, Tab to "
                       "move focus, Ctrl+A then Delete to clear, arrow keys, Alt+F4 to close. 'key' is one key name "
                       "(enter, tab, esc, space, backspace, delete, home, end, pageup, pagedown, up, down, left, "
                       "right, f1..f12, a..z, 0..9); 'modifiers' holds any of ctrl, alt, shift and win, held while the "
                       "key is pressed. Keys go to the currently focused window: focus it first (activate_window or a "
                       "click), or pass hwnd / title_contains to have the target activated first. Refused when the "
                       "foreground window is the terminal or host app you yourself run in, and when the user clicked "
                       "or pressed a key elsewhere since your previous action (focus may have moved) — then re-focus "
                       "the target, or pass focus_confirmed:true after verifying. Gated like click (armed automation, "
                       "opt-in, secure focus)."),
        objectSchema(
            {{QStringLiteral("hwnd"),
              objType({{"type", QStringLiteral("integer")},
                       {"description", QStringLiteral("Optional target window (from list_visible_windows): it is "
                                                      "activated before the key is pressed. Omit = the current "
                                                      "foreground window.")}})},
             {QStringLiteral("title_contains"),
              str(QStringLiteral("Optional title substring to pick the target window (alt to hwnd)."))},
             {QStringLiteral("key"),
              str(QStringLiteral("One key name: enter/tab/esc/space/backspace/delete/insert/home/end/pageup/pagedown/"
                                 "up/down/left/right/f1..f12/a..z/0..9"))},
             {QStringLiteral("modifiers"),
              objType({{"type", QStringLiteral("array")},
                       {"items", objType({{"type", QStringLiteral("string")},
                                          {"enum", QJsonArray{QStringLiteral("ctrl"), QStringLiteral("alt"),
                                                              QStringLiteral("shift"), QStringLiteral("win")}}})},
                       {"description", QStringLiteral("Modifier keys held while pressing (e.g. [\"ctrl\"])")}})},
             {QStringLiteral("repeat"),
              objType({{"type", QStringLiteral("integer")},
                       {"description", QStringLiteral("Times to press the key, 1..20 (default 1)")}})},
             {QStringLiteral("focus_confirmed"),
              objType({{"type", QStringLiteral("boolean")},
                       {"description", QStringLiteral("Set true ONLY after verifying focus is on the right control, to "
                                                      "bypass the 'user clicked since your last action' refusal. "
                                                      "Default false.")}})}},
            {QStringLiteral("key")}),
        toolPressKey));

    dispatcher.registerTool(toolSpec(QStringLiteral("cursor_position"), 0,
                                     QStringLiteral("Get current mouse cursor position and virtual desktop bounds. "
                                                    "Read-only, does NOT require armed automation."),
                                     schemaNoProps(), toolCursorPosition));

    // The text tells the client not to check for a running instance because toolLaunchApp does
    // that itself. The stated default of force_new has to match the false that the handler falls
    // back to.
    dispatcher.registerTool(toolSpec(
        QStringLiteral("launch_app"), 2,
        QStringLiteral("Launch a LOCAL APPLICATION, or open a local file, by name or path — e.g. target='qq', "
                       "'xedit', 'chromium', a full program path, a desktop entry, or a file path. WEB PAGES GO TO A BROWSER MCP SERVER "
                       "FIRST: when the user wants to open a website or URL (e.g. \"打开百度官网\"), PREFER a "
                       "browser-automation MCP server, if the session has one, and pass an http(s) URL here ONLY when "
                       "there is none or the user explicitly asks for the system / external browser. The "
                       "tool AUTOMATICALLY detects whether the program is already running (also when its windows are "
                       "minimised or closed to the tray) and, if so, restores and focuses the existing window instead "
                       "of opening a second instance — so do NOT check first, just call launch_app once. Set "
                       "force_new:true ONLY when the user explicitly wants a brand-new separate instance. Registered "
                       "application names are resolved the way the desktop resolves them (programs on PATH, the "
                       "desktop entries of installed applications); a desktop entry is started only from the installed "
                       "applications' folders, also when a launcher such as gio or gtk-launch is asked to start it. With "
                       "the user's automation grant it starts the program with the arguments given, as the user could. "
                       "Prefer this over clicking taskbar or desktop icons by coordinates."),
        objectSchema({{QStringLiteral("target"), str(QStringLiteral("App name (qq/xedit/chromium), program or file path, desktop entry, or URL"))},
                      {QStringLiteral("args"),
                       objType({{"type", QStringLiteral("array")},
                                {"items", objType({{"type", QStringLiteral("string")}})},
                                {"description", QStringLiteral("Optional command-line arguments")}})},
                      {QStringLiteral("force_new"),
                       objType({{"type", QStringLiteral("boolean")},
                                {"description", QStringLiteral("Default false. When false, an already-running instance "
                                                               "is focused instead of launching a new one. Set true "
                                                               "ONLY to force a new instance.")}})}},
                     {QStringLiteral("target")}),
        toolLaunchApp));
}

} // namespace vorpix::mcptools
