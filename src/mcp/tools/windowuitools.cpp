// The window tools that work through the controls inside a window: read its text and
// selection, select a text, wait for an element, press a dialog's button and fill an
// Open or Save dialog. Waits keep the event loop running (sleepResponsive), so the
// bridge and timers are served while a tool waits for the UI.

#include "mcp/tools/toolfamilies.h"
#include "mcp/tools/windowfamily.h"

#include "base/logger.h"
#include "capture/input/automation.h"
#include "desktop/a11y.h"
#include "desktop/winquery.h"
#include "mcp/mcpelements.h"
#include "mcp/mcpproto.h"
#include "mcp/mcptargets.h"
#include "mcp/mcptools.h"
#include "platform/accessibility.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <algorithm>

namespace vorpix::mcptools::windowfamily {

namespace {

// A missing key and a value that is not a string both come back as an empty string, so callers
// test for empty and need no separate check for presence or type.
QString stringArg(const QJsonObject &args, const char *key)
{
    return args.value(QLatin1String(key)).toString();
}

// Resolves the window a text tool names; 0 (the focus, or the foreground window)
// when it names none.
bool namedWindowOrZero(const QJsonObject &args, quint64 *hwnd, QJsonObject *failure)
{
    *hwnd = 0;
    // The test is for the key, not its value: an hwnd or title that matches nothing is reported as
    // a failure instead of quietly falling back to the foreground window.
    if (!args.contains(QStringLiteral("hwnd")) && !args.contains(QStringLiteral("title_contains")))
        return true;
    winquery::WindowInfo window;
    QString error;
    if (!resolveTargetWindow(args, &window, &error, nullptr)) {
        *failure = mcpError(error);
        return false;
    }
    *hwnd = window.hwnd;
    return true;
}

// True once the window is gone or hidden.
bool windowGone(quint64 hwnd)
{
    // The window is queried afresh on each call, so this can be polled. Hidden counts as gone
    // because a program may hide a dialog instead of destroying it.
    const winquery::WindowInfo now = winquery::windowInfo(hwnd);
    return now.hwnd == 0 || !now.visible;
}

bool isFieldType(const a11y::UiElement &e)
{
    return e.controlType == QLatin1String("Edit");
}

} // namespace

// The captions tried when the client names no button. They include affirmative answers such as
// "Yes", which is why toolDismissDialog first checks with isDecliningCaption whether the dialog
// offers a refusal.
QStringList defaultDialogButtons()
{
    return {QStringLiteral("确定"), QStringLiteral("OK"),    QStringLiteral("好的"),         QStringLiteral("好"),
            QStringLiteral("是"),   QStringLiteral("Yes"),   QStringLiteral("明白"),         QStringLiteral("我知道了"),
            QStringLiteral("知道了"), QStringLiteral("Got it"), QStringLiteral("I understand"), QStringLiteral("完成"),
            QStringLiteral("Done"), QStringLiteral("关闭"),  QStringLiteral("Close")};
}

// Compares the whole cleaned caption, not a part of it: "&Cancel" becomes "Cancel" and matches,
// "取消(C)" becomes "取消" and matches, while "Notes" does not match "No".
bool isDecliningCaption(const QString &caption)
{
    // "_No", "&Cancel", "否(N)", "取消(C)": mnemonic marks and accelerators aside.
    static const QRegularExpression kAccelerator(QStringLiteral("\\s*[(（][^)）]*[)）]\\s*$"));
    QString c = caption;
    // The marks are removed wherever they stand, since a mnemonic can sit inside the word, as in
    // "Ca&ncel".
    c.remove(u'&').remove(u'_');
    // The pattern is anchored at the end and takes ASCII and full-width parentheses, so a group in
    // the middle of a caption stays.
    c.remove(kAccelerator);
    c = c.trimmed();
    for (const char *word : {"No", "Cancel"})
        if (c.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return true;
    return c == QStringLiteral("否") || c == QStringLiteral("取消");
}

// Returns the id of the entry that takes the file name, or an empty string. The passes run from
// the most specific evidence to the weakest, each over the whole list, so a weak match early in
// the list cannot win over a strong one further down.
QString fileNameField(const QList<a11y::UiElement> &edits, bool inFileChooser)
{
    for (const a11y::UiElement &e : edits)
        if (isFieldType(e) && e.automationId == QLatin1String("1148"))
            return e.id;
    // A substring match, so that labels with extra characters such as "File name:" are accepted.
    for (const a11y::UiElement &e : edits)
        if (isFieldType(e)
            && (e.name.contains(QStringLiteral("文件名")) || e.name.contains(QLatin1String("File name"), Qt::CaseInsensitive)))
            return e.id;
    // GTK's file chooser: the name entry of a save dialog, the location entry of an
    // open dialog (shown after Ctrl+L). Named where the label is its name, else the
    // one text entry the chooser shows.
    QStringList shown;
    // One loop does two jobs: it returns at once on a known label and meanwhile collects every
    // text entry for the count after the loop.
    for (const a11y::UiElement &e : edits) {
        if (!isFieldType(e))
            continue;
        shown.append(e.id);
        const QString name = e.name.trimmed().remove(u':');
        // Here the whole name must match. "Name" is too common a word for a substring test:
        // "Username" would pass it.
        if (name.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("Location"), Qt::CaseInsensitive) == 0 || name == QStringLiteral("名称")
            || name == QStringLiteral("位置"))
            return e.id;
    }
    // Two unlabelled entries cannot be told apart, so the result is empty. Outside a file chooser
    // even a single entry is refused, otherwise any dialog with one text box would pass for a file
    // dialog.
    return inFileChooser && shown.size() == 1 ? shown.first() : QString();
}

QJsonObject toolReadWindowText(const QJsonObject &args)
{
    // The refusal is decided before a window is resolved, so with reading switched off no window
    // is looked up at all.
    QJsonObject refusal;
    if (refuseWhenScreenshotsOff(QStringLiteral("read_window_text"), &refusal))
        return refusal;
    quint64 target = 0;
    QJsonObject failure;
    if (!namedWindowOrZero(args, &target, &failure))
        return failure;
    // Out-of-range requests are pulled to the nearest bound instead of being rejected: 5 becomes
    // 10, 5000 becomes 1000, and no value gives 300.
    const int max = std::clamp(argInt(args, "max", 300), 10, 1000);
    QString error;
    const QString text = a11y::readWindowText(target, max, &error);
    // Any text found wins over an error reported beside it. Both values go into one arg() call,
    // which fills the places in a single pass, so a "%2" inside the title or text is not taken for
    // a placeholder.
    if (!text.isEmpty())
        return mcpOkText(QStringLiteral("Text in %1:\n%2")
                             .arg(target ? QStringLiteral("window hwnd=%1").arg(target)
                                         : QStringLiteral("foreground window"),
                                  text));
    // An empty result has two meanings that are kept apart: the read failed and says why, or it
    // worked and the window had no text.
    if (!error.isEmpty())
        return mcpError(error);
    return mcpError(QStringLiteral("No readable text in target window"));
}

QJsonObject toolGetSelectedText(const QJsonObject &args)
{
    QJsonObject refusal;
    if (refuseWhenScreenshotsOff(QStringLiteral("get_selected_text"), &refusal))
        return refusal;
    quint64 target = 0;
    QJsonObject failure;
    if (!namedWindowOrZero(args, &target, &failure))
        return failure;
    QString error;
    const QString text = a11y::getSelectedText(target, &error);
    // The count is that of the whole selection, while the text is cut: for 6000 selected
    // characters the answer says 6000 and carries the first 4000, which lets the client see that
    // something is left out.
    if (!text.isEmpty())
        return mcpOkText(QStringLiteral("Selected text (%1 chars):\n%2").arg(QString::number(text.size()), text.left(4000)));
    // The reason is passed on as an ordinary answer, whereas toolReadWindowText returns its error
    // through mcpError.
    if (!error.isEmpty())
        return mcpOkText(error);
    return mcpOkText(QStringLiteral("No text is currently selected."));
}

QJsonObject toolSelectText(const QJsonObject &args)
{
    // Trimming serves just the emptiness test. The search gets the text as sent, so leading or
    // trailing spaces stay part of what has to be selected.
    const QString text = stringArg(args, "text");
    if (text.trimmed().isEmpty())
        return mcpError(QStringLiteral("Missing 'text'"));
    quint64 target = 0;
    QJsonObject failure;
    if (!namedWindowOrZero(args, &target, &failure))
        return failure;
    QString error;
    if (!a11y::selectText(target, text, &error))
        return mcpError(error);
    return mcpOkText(QStringLiteral("Selected \"%1\". Copy it with press_key{key:\"c\",modifiers:[\"ctrl\"]} then "
                                    "clipboard_get.")
                         .arg(text.left(80)));
}

// Works in two phases under one time limit: first the named window is resolved, waiting for it if
// it is given by title, then its elements are looked up repeatedly until the condition holds. With
// no window named, the first phase is skipped and the target stays 0.
QJsonObject toolWaitForElement(const QJsonObject &args)
{
    // "text" has priority; "name" is read as a substitute when "text" is missing or blank.
    QString text = stringArg(args, "text").trimmed();
    if (text.isEmpty())
        text = stringArg(args, "name").trimmed();
    const QString automationId = stringArg(args, "automation_id").trimmed();
    const QString controlType = stringArg(args, "control_type").trimmed();
    if (text.isEmpty() && automationId.isEmpty() && controlType.isEmpty())
        return mcpError(QStringLiteral("Provide at least one of: text/name, automation_id, control_type"));
    const QJsonValue conditionValue = args.value(QStringLiteral("condition"));
    const QString condition =
        (conditionValue.isString() ? conditionValue.toString() : QStringLiteral("appear")).toLower();
    const int timeout = std::clamp(argInt(args, "timeout_ms", 5000), 200, 30000);
    const int poll = std::clamp(argInt(args, "poll_ms", 200), 50, 2000);
    // Started before the window is resolved, so both phases share the limit: with 5000 ms, a
    // window that turns up after 3000 ms leaves 2000 ms for its element.
    QElapsedTimer clock;
    clock.start();
    const auto gone = [&] {
        return mcpOkText(QStringLiteral("Condition 'disappear' met after %1ms — the target window itself is gone.")
                             .arg(clock.elapsed()));
    };

    quint64 target = 0;
    if (args.contains(QStringLiteral("hwnd")) || args.contains(QStringLiteral("title_contains"))) {
        const QString title = stringArg(args, "title_contains").trimmed();
        for (;;) {
            winquery::WindowInfo window;
            QString error;
            if (resolveTargetWindow(args, &window, &error, nullptr)) {
                target = window.hwnd;
                break;
            }
            // This comes before the title and timeout tests, so a wait for disappearance ends with
            // success on the first attempt that resolves no window.
            if (condition == QLatin1String("disappear"))
                return gone();
            // Without a title the window was given by hwnd alone. Waiting can bring up a window
            // with a matching title, but is not used for a handle, so the error is returned at
            // once.
            if (title.isEmpty())
                return mcpError(error);
            if (clock.elapsed() >= timeout)
                return mcpError(error + QStringLiteral(" (waited %1 ms for that window to appear)").arg(clock.elapsed()));
            sleepResponsive(poll);
        }
    }

    // The look comes before the timeout test, so at least one look is made even if the first phase
    // used up the whole limit.
    for (;;) {
        QString error;
        QList<a11y::UiElement> found;
        {
            // Each look gets the time the wait has left, however slow the window's
            // program is to answer.
            const platform::AccessibilityTimeLimit left(int(std::max<qint64>(1, timeout - clock.elapsed())));
            // The braces end the limit right after this call, so it does not stretch over the
            // sleep below. Its floor of 1 ms covers the case where the time is already used up and
            // the difference would be zero or negative.
            found = a11y::findElements(target, text, automationId, controlType, 20, &error);
        }
        // A look that could not be made shows neither an element nor its absence.
        const bool looked = error.isEmpty();
        // This is the test for "appear", and the two branches below replace it for "disappear" and
        // "enabled". A failed look must not count for "disappear", because its empty list would
        // look like success.
        bool met = looked && !found.isEmpty();
        if (condition == QLatin1String("disappear"))
            met = looked && found.isEmpty();
        else if (condition == QLatin1String("enabled"))
            met = std::any_of(found.begin(), found.end(), [](const a11y::UiElement &e) { return e.enabled; });
        if (met) {
            // The list is empty when "disappear" is met, so first() may not be called then and the
            // detail is left out.
            const QString matched = found.isEmpty() ? QString()
                                                    : QStringLiteral(" (matched %1 \"%2\", id=%3)")
                                                          .arg(found.first().controlType, found.first().name,
                                                               found.first().id);
            return mcpOkText(
                QStringLiteral("Condition '%1' met after %2ms%3.").arg(condition, QString::number(clock.elapsed()), matched));
        }
        // A timeout is an ordinary answer marked TIMEOUT, not an error. It tells whether the last
        // look worked and how many matches it saw, or why it failed.
        if (clock.elapsed() >= timeout)
            return mcpOkText(QStringLiteral("TIMEOUT: condition '%1' NOT met after %2ms (%3).")
                                 .arg(condition, QString::number(clock.elapsed()),
                                      looked ? QStringLiteral("%1 match(es) now").arg(found.size())
                                             : QStringLiteral("the last look failed: %1").arg(error)));
        // The last sleep is cut to the time left: at 4900 of 5000 ms with a poll of 200 it lasts
        // 100 ms, so one more look happens close to the deadline.
        sleepResponsive(int(std::min<qint64>(poll, std::max<qint64>(1, timeout - clock.elapsed()))));
    }
}

// Presses one button and then watches whether the dialog reacts. Everything that can refuse, that
// is the host window check and the question check, runs before the click, so a refusal leaves the
// dialog untouched.
QJsonObject toolDismissDialog(const QJsonObject &args)
{
    winquery::WindowInfo target;
    QString error;
    bool explicitTarget = false;
    if (!targetOrForeground(args, &target, &error, QStringLiteral("No foreground window (the dialog should be focused)."),
                            &explicitTarget))
        return mcpError(error);
    if (isCallerHostWindow(target))
        return hostWindowRefusal(target, QStringLiteral("dismiss_dialog"), explicitTarget);
    const QString buttonText = stringArg(args, "button_text").trimmed();
    // A button named by the client is the sole candidate; the defaults are not tried if it is
    // missing.
    const QStringList names = buttonText.isEmpty() ? defaultDialogButtons() : QStringList{buttonText};
    // Confirming is only a default for a dialog that merely informs: one that also
    // offers to decline is asking, and the client has to choose.
    if (buttonText.isEmpty()) {
        const QStringList captions = dialogButtonNames(target.hwnd);
        // With "Yes" and "No" the second caption declines and nothing is clicked; with a lone "OK"
        // the default goes ahead. A given button_text skips this check, as the client has then
        // chosen.
        if (std::any_of(captions.begin(), captions.end(), isDecliningCaption)) {
            // When screen text may not be passed on, the answer leaves out the captions and the
            // title and names the window through windowForAnswer.
            if (!screenTextAllowed())
                return mcpError(QStringLiteral("%1 asks a question (it also offers to decline), so nothing was clicked: "
                                               "confirming it by default could do what the user did not want. Ask the "
                                               "user which button to press, then call dismiss_dialog again with "
                                               "button_text set to it.")
                                    .arg(windowForAnswer(target)));
            QStringList quoted;
            for (const QString &c : captions)
                quoted.append(QLatin1Char('"') + c + QLatin1Char('"'));
            return mcpError(QStringLiteral("\"%1\" asks a question — its buttons are %2 — so nothing was clicked: "
                                           "confirming it by default could do what the user did not want. Decide, "
                                           "then call dismiss_dialog again with button_text set to the button you "
                                           "mean.")
                                .arg(target.title, quoted.join(QStringLiteral(", "))));
        }
    }
    // The baseline for the check after the click, so it has to be taken first. If two buttons
    // matched before and one does now, 1 < 2 counts as dismissed even though the window remains,
    // as with a dialog drawn inside its parent window.
    const int before = countButtonsByNames(target.hwnd, names);
    const QString clicked = invokeButtonByNames(target.hwnd, names);
    if (clicked.isEmpty())
        return mcpError(QStringLiteral("No matching button in %1 (tried: %2). Use list_ui_elements + "
                                       "click_element_by_id instead.")
                            .arg(windowForAnswer(target), names.join(QStringLiteral(", "))));
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() <= 1499) {
        if (windowGone(target.hwnd) || countButtonsByNames(target.hwnd, names) < before)
            return mcpOkText(QStringLiteral("Dismissed dialog %1 by clicking \"%2\" — confirmed it went away.")
                                 .arg(windowForAnswer(target), clicked));
        sleepResponsive(150);
    }
    // The click did happen, so this is not an error, but the wording keeps the client from taking
    // it for a confirmed result.
    return mcpOkText(QStringLiteral("Clicked \"%1\" in %2, but could NOT confirm the dialog went away: the window is "
                                    "still open and the matching button(s) are still there after 1.5 s. Treat this as "
                                    "unverified — check with screenshot_window{hwnd:%3} before moving on.")
                         .arg(clicked, windowForAnswer(target), QString::number(qint64(target.hwnd))));
}

namespace {

struct FileDialog {
    winquery::WindowInfo window;
    // A ready-made suffix for the final answer, with its own leading space. It stays empty when
    // the dialog was already in front.
    QString note;
};

// The window's file-name field: its text entries are looked up by control type,
// which also finds an entry whose label is not its accessible name.
QString locateFileNameField(quint64 hwnd)
{
    // Errors are collected but not evaluated: a failed lookup looks like a missing field, and the
    // callers answer that by polling again.
    QString error;
    // The second title is searched only if the first finds nothing. The result lets fileNameField
    // accept a single unlabelled entry.
    const bool chooser = !a11y::findElements(hwnd, QStringLiteral("File Chooser"), {}, {}, 1, &error).isEmpty()
                         || !a11y::findElements(hwnd, QStringLiteral("文件选择"), {}, {}, 1, &error).isEmpty();
    return fileNameField(a11y::findElements(hwnd, {}, {}, QStringLiteral("Edit"), 50, &error), chooser);
}

// The file-name field of the window, revealing a GTK open chooser's location entry
// with Ctrl+L once when the dialog is in front and shows no field yet.
QString findFileNameField(const winquery::WindowInfo &window, bool *askedForLocation)
{
    const QString id = locateFileNameField(window.hwnd);
    // Key presses go to the window in front, so the shortcut is held back unless that is this
    // dialog. The flag belongs to the caller and is shared by all dialogs and polls of one tool
    // call, which keeps Ctrl+L from being sent repeatedly.
    if (!id.isEmpty() || *askedForLocation || !window.dialog || winquery::foregroundWindow().hwnd != window.hwnd)
        return id;
    *askedForLocation = true;
    automation::pressKey(QStringLiteral("l"), {QStringLiteral("ctrl")}, 1);
    // Gives the location entry time to show up before the second lookup.
    sleepResponsive(200);
    return locateFileNameField(window.hwnd);
}

// A dialog with a file-name field: the foreground dialog, else a visible dialog
// titled like a file dialog, brought forward.
bool findFileDialog(FileDialog *found, bool *askedForLocation)
{
    const winquery::WindowInfo fg = winquery::foregroundWindow();
    // For the foreground dialog the field is proof enough and the title does not matter. The
    // others must also have a fitting title, because testing them brings them forward.
    if (fg.hwnd != 0 && fg.dialog && !findFileNameField(fg, askedForLocation).isEmpty()) {
        found->window = fg;
        return true;
    }
    for (const winquery::WindowInfo &w : winquery::listVisibleWindows()) {
        if (!w.dialog || !looksLikeFileDialogTitle(w.title) || w.hwnd == fg.hwnd)
            continue;
        // Activation comes before the field lookup because findFileNameField sends Ctrl+L just to
        // the window in front.
        winquery::activateWindow(w.hwnd);
        if (findFileNameField(w, askedForLocation).isEmpty())
            continue;
        found->window = w;
        found->note = QStringLiteral(" (the dialog was behind other windows — brought %1 forward first)").arg(windowForAnswer(w));
        return true;
    }
    return false;
}

// Writes the path into the field: through its value, else by typing — but only while
// the field holds the keyboard focus in the dialog that is in front.
bool writePath(const QString &fieldId, const QString &path, quint64 dialog, QString *failure)
{
    QString error;
    // The result is not checked here. Focus matters for the typing fallback alone, and that asks
    // for the element's actual state first.
    a11y::focusElementById(fieldId, &error);
    if (a11y::setElementValueById(fieldId, path, &error, nullptr))
        return true;
    a11y::UiElementState state;
    QString stateError;
    if (!a11y::getElementState(fieldId, &state, &stateError) || !state.focused
        || winquery::foregroundWindow().hwnd != dialog) {
        *failure = QStringLiteral("The filename field of the dialog could not be set directly, and it does not hold the "
                                  "keyboard focus, so nothing was typed (the keys would have gone elsewhere). Click "
                                  "the field, then call again.");
        return false;
    }
    // Selects the old content so that the typed path replaces it instead of being added to it.
    automation::pressKey(QStringLiteral("a"), {QStringLiteral("ctrl")}, 1);
    if (!automation::typeText(path)) {
        *failure = QStringLiteral("Focused filename field but couldn't set the path.");
        return false;
    }
    // True means the path was sent, not that the field holds it; toolHandleFileDialog reads it
    // back.
    return true;
}

} // namespace

// Runs in four steps: find the dialog, write the path until it reads back unchanged, press the
// confirming button, and wait for the window to go. The button is not pressed unless the read-back
// matched, so a wrong file name is not confirmed.
QJsonObject toolHandleFileDialog(const QJsonObject &args)
{
    const QString path = stringArg(args, "path");
    if (path.isEmpty())
        return mcpError(QStringLiteral("Missing 'path'"));
    const QString action = stringArg(args, "action").toLower();
    // Kept unclamped because it is limited twice, with different lower bounds. A timeout_ms of 0
    // means a single search attempt, yet still gives 2000 ms for writing.
    const int requested = argInt(args, "timeout_ms", 3000);
    const int wait = std::clamp(requested, 0, mcpproto::kFileDialogMaxWaitMs);

    FileDialog dialog;
    bool askedForLocation = false;
    QElapsedTimer searching;
    searching.start();
    while (!findFileDialog(&dialog, &askedForLocation)) {
        if (searching.elapsed() >= wait)
            return mcpError(QStringLiteral("No file dialog found within %1 ms (a dialog with a filename field, in front "
                                           "or titled like \"Open\"/\"Save As\"). Nothing was typed. Make sure the "
                                           "action that opens the picker actually ran, then call again (timeout_ms "
                                           "waits longer).")
                                .arg(wait));
        sleepResponsive(150);
    }
    // Checked before the path is written or a button is pressed.
    if (isCallerHostWindow(dialog.window))
        return hostWindowRefusal(dialog.window, QStringLiteral("handle_file_dialog"), false);

    // std::clamp requires the lower bound not to exceed the upper one, so kFileDialogMaxWaitMs
    // must stay at 2000 or more.
    const int budget = std::clamp(requested, 2000, mcpproto::kFileDialogMaxWaitMs);
    QElapsedTimer writing;
    writing.start();
    bool writtenOnce = false;
    QString readBack;
    const auto didNotStick = [&] {
        // What the field holds instead is the screen's: named only while it may be read.
        return mcpError(QStringLiteral("Wrote '%1' into the filename field of %2 but reading it back gives %3 — "
                                       "the path did not stick, so the dialog was NOT confirmed. Look with "
                                       "screenshot_window{hwnd:%4}; you can type the path yourself with "
                                       "type_into_element and press Enter.")
                            .arg(path, windowForAnswer(dialog.window),
                                 screenTextAllowed() ? QLatin1Char('"') + readBack + QLatin1Char('"')
                                                     : QStringLiteral("something else"),
                                 QString::number(qint64(dialog.window.hwnd))));
    };
    for (;;) {
        // Taken once at the start of the round and used for both limit tests. With a budget of
        // 3000, a mismatch in a round begun at 2900 ms still leads to one more round, and that one
        // gives up if the path does not stick.
        const qint64 elapsed = writing.elapsed();
        // The id is looked up anew each round, so a field that was replaced since the last write
        // is found again.
        const QString field = locateFileNameField(dialog.window.hwnd);
        if (field.isEmpty()) {
            if (elapsed < budget) {
                sleepResponsive(150);
                continue;
            }
            // If the field vanished after a write, the honest answer is that the path did not
            // stick, not that there was no field.
            if (writtenOnce)
                return didNotStick();
            return mcpError(
                QStringLiteral("Could not find the filename field in the dialog (is it a native Open/Save dialog?)."));
        }
        QString failure;
        // A failed write ends the call without another round, whereas a missing field or a
        // mismatch is retried.
        if (!writePath(field, path, dialog.window.hwnd, &failure))
            return mcpError(failure);
        // Leaves the dialog time to process the new value; an immediate read could miss a change
        // it makes to the text.
        sleepResponsive(200);
        readBack = a11y::getElementValueById(field).trimmed();
        if (readBack == path.trimmed())
            break;
        if (elapsed >= budget)
            return didNotStick();
        writtenOnce = true;
        sleepResponsive(150);
    }

    static const QStringList kOpen{QStringLiteral("打开"), QStringLiteral("Open"), QStringLiteral("确定"),
                                   QStringLiteral("OK")};
    static const QStringList kSave{QStringLiteral("保存"), QStringLiteral("Save"), QStringLiteral("确定"),
                                   QStringLiteral("OK")};
    QString clicked;
    if (action == QLatin1String("save")) {
        clicked = invokeButtonByNames(dialog.window.hwnd, kSave);
    } else if (action == QLatin1String("open")) {
        clicked = invokeButtonByNames(dialog.window.hwnd, kOpen);
    } else {
        // With no action, or one that is neither "save" nor "open", the open captions are tried
        // first and the save captions only if none was pressed.
        clicked = invokeButtonByNames(dialog.window.hwnd, kOpen);
        if (clicked.isEmpty())
            clicked = invokeButtonByNames(dialog.window.hwnd, kSave);
    }
    if (clicked.isEmpty())
        return mcpError(QStringLiteral("Set filename to '%1' but couldn't find the %2 button — click it manually via "
                                       "list_ui_elements.")
                            .arg(path, action.isEmpty() ? QStringLiteral("Open/Save") : action));

    QElapsedTimer confirming;
    confirming.start();
    while (confirming.elapsed() < mcpproto::kFileDialogConfirmMs) {
        if (windowGone(dialog.window.hwnd))
            return mcpOkText(QStringLiteral("File dialog: set path to '%1', clicked \"%2\" — the dialog closed.%3")
                                 .arg(path, clicked, dialog.note));
        sleepResponsive(100);
    }
    // Unlike toolDismissDialog, a window that stays open is an error here, since the file
    // operation was then not seen to complete.
    return mcpError(QStringLiteral("Set filename to '%1' and clicked \"%2\", but the dialog %3 is still open after 2 s "
                                   "— the path may not exist (the dialog then shows its own message box), or the click "
                                   "did not confirm. Look with screenshot_window{hwnd:%4} before retrying.%5")
                        .arg(path, clicked, windowForAnswer(dialog.window), QString::number(qint64(dialog.window.hwnd)),
                             dialog.note));
}

} // namespace vorpix::mcptools::windowfamily
