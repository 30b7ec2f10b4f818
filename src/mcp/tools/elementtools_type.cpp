// Typing into other programs' fields: type_text (into whatever has the keyboard
// focus, after activating a window or clicking a point) and type_into_element (into
// one element, by its value first, keystrokes last), both read back afterwards.
#include "mcp/tools/elementtools_p.h"

#include "capture/input/automation.h"
#include "mcp/keyboardguards.h"
#include "mcp/mcptargets.h"
#include "mcp/mcptools.h"

namespace vorpix::mcptools {

namespace {

NativeEditWriter &nativeEditWriter()
{
    static NativeEditWriter writer;
    return writer;
}

bool writeNativeEdit(const QString &id, const QString &text, bool selectAll, QString *error, bool *timedOut)
{
    if (const NativeEditWriter &w = nativeEditWriter())
        return w(id, text, selectAll, error, timedOut);
    return a11y::replaceTextInNativeEdit(id, text, selectAll, error, timedOut);
}

constexpr int kTypeTextMaxUnits = 1000;

QString enterNotSentNote()
{
    return QStringLiteral("\n\n⚠ Enter was NOT sent: the key press was refused (synthetic keyboard input is blocked, "
                          "e.g. while the screen is locked). The text is in the field but not submitted — press Enter "
                          "with press_key, or click the app's send/OK button with click_element_by_id.");
}

} // namespace

void setNativeEditWriterForTesting(NativeEditWriter writer)
{
    nativeEditWriter() = std::move(writer);
}

namespace elementtools {

QJsonObject toolTypeText(const QJsonObject &args)
{
    const QString text = args.value(QStringLiteral("text")).toString();
    if (text.isEmpty())
        return mcpError(QStringLiteral("text is required and must be non-empty"));
    const bool submit = argBool(args, "submit", false);
    if (args.contains(QStringLiteral("id")) || args.contains(QStringLiteral("automation_id"))
        || args.contains(QStringLiteral("name"))) {
        QJsonObject field = args;
        if (!field.contains(QStringLiteral("clear")))
            field.insert(QStringLiteral("clear"), false);
        return toolTypeIntoElement(field);
    }
    if (text.size() > kTypeTextMaxUnits)
        return mcpError(QStringLiteral("text is %1 characters; type_text sends at most %2 per call — nothing was typed. "
                                       "Either split it and call type_text repeatedly (focus stays in the same field), "
                                       "pass the field as id / automation_id / name (that path has no length limit), "
                                       "or put it on the clipboard with clipboard_set and paste with press_key "
                                       "{key:\"v\", modifiers:[\"ctrl\"]}.")
                            .arg(text.size())
                            .arg(kTypeTextMaxUnits));
    QJsonObject refusal;
    QString note;
    if (!prepareKeyboardTarget(args, QStringLiteral("type_text"), &refusal, &note))
        return refusal;
    QString clickNote;
    if (args.contains(QStringLiteral("x")) && args.contains(QStringLiteral("y"))) {
        const QJsonObject click = toolClick(
            {{QStringLiteral("x"), args.value(QStringLiteral("x"))},
             {QStringLiteral("y"), args.value(QStringLiteral("y"))},
             {QStringLiteral("origin"),
              args.value(QStringLiteral("origin")).toString(defaultOriginFor(QStringLiteral("type_text")))},
             {QStringLiteral("verify"), false},
             {QStringLiteral("refuse_host_for"), QStringLiteral("type_text")}});
        if (click.value(QStringLiteral("isError")).toBool())
            return click;
        clickNote = QStringLiteral(" (clicked (%1, %2) first to focus it)").arg(argInt(args, "x", 0)).arg(argInt(args, "y", 0));
        // Whatever the click brought to the front must not be the caller's own window.
        if (!prepareKeyboardTarget({}, QStringLiteral("type_text"), &refusal, nullptr))
            return refusal;
    } else if (refuseIfFocusMayHaveMoved(args, QStringLiteral("type_text"), &refusal)) {
        return refusal;
    }
    if (!typeTextWithFocusGuard(text, &refusal))
        return refusal;
    QString message = QStringLiteral("Typed %1 character(s) into the focused control%2").arg(text.size()).arg(clickNote);
    const QString warning = readBackWarning(
        text, [](QString *value) { return a11y::focusedElementValue(value, nullptr); }, QStringLiteral("the focused control"),
        400);
    if (submit) {
        if (!automation::pressEnter())
            return mcpError(QStringLiteral("typed OK but pressEnter failed"));
        message += QStringLiteral(", then pressed Enter");
    }
    return mcpOkText(message + note + warning);
}

QJsonObject toolTypeIntoElement(const QJsonObject &args)
{
    const QString text = args.value(QStringLiteral("text")).toString();
    const bool clear = argBool(args, "clear", true);
    const bool submit = argBool(args, "submit", false);
    QString id, label, error;
    if (!resolveTypeTarget(args, &id, &label, &error))
        return mcpError(error);
    const quint64 cachedRoot = a11y::cachedRootWindow();
    if (cachedRoot != 0 && !a11y::targetWindowResponsive(cachedRoot, 2000))
        return mcpError(QStringLiteral("The target window is not responding right now — nothing was typed. Wait a few "
                                       "seconds and retry (the element id stays valid)."));
    quint64 window = 0;
    QRect inWindow;
    if (!a11y::elementCaptureInfoById(id, &window, &inWindow, nullptr) || window == 0)
        window = winquery::foregroundWindow().hwnd;
    const winquery::WindowInfo windowInfo = winquery::windowInfo(window);
    if (isCallerHostWindow(windowInfo))
        return hostWindowRefusal(windowInfo, QStringLiteral("type_into_element"), true);

    QString focusError;
    const bool focused = a11y::focusElementById(id, &focusError);
    QStringList attempts;
    QString method;
    bool written = false;
    bool timedOut = false;
    if (clear) {
        QString valueError;
        const bool ok = a11y::setElementValueById(id, text, &valueError, &timedOut);
        method = QStringLiteral("ValueSetValue");
        if (timedOut)
            return mcpOkText(unconfirmedActionText(label, method));
        if (ok) {
            written = true;
        } else {
            attempts << QStringLiteral("editable text: %1").arg(valueError);
            method = QStringLiteral("direct text insert (select-all + replace)");
        }
    } else {
        method = QStringLiteral("direct text insert (at caret)");
    }
    if (!written) {
        QString editError;
        const bool ok = writeNativeEdit(id, text, clear, &editError, &timedOut);
        if (timedOut)
            return mcpOkText(unconfirmedActionText(label, method));
        if (ok)
            written = true;
        else
            attempts << QStringLiteral("native edit: %1").arg(editError);
    }
    if (!written) {
        QString reason;
        if (automation::syntheticInputBlocked(&reason))
            return mcpError(QStringLiteral("Automation rejected: %1. %2 has no writable text over the accessibility "
                                           "bus, so the only way left is real keystrokes, which is not possible "
                                           "while the screen is locked. Nothing was typed. (%3)")
                                .arg(reason, label, attempts.join(QStringLiteral("; "))));
        if (!focused)
            return mcpError(QStringLiteral("focus failed: %1 (%2)").arg(focusError, attempts.join(QStringLiteral("; "))));
        QJsonObject refusal;
        if (!typeTextWithFocusGuard(text, &refusal))
            return refusal;
        method = clear ? QStringLiteral("keystrokes (append — no editable text, clear not applied)")
                       : QStringLiteral("keystrokes");
    }

    // A password field is never read back: its value is not for the client.
    bool readOne = false;
    QString lastValue;
    const auto reader = [&id, &readOne, &lastValue](QString *value) {
        a11y::UiElementState state;
        QString stateError;
        if (!a11y::getElementState(id, &state, &stateError) || !state.hasValue || state.password)
            return false;
        readOne = true;
        lastValue = state.value;
        *value = state.value;
        return true;
    };
    QString warning;
    const quint64 root = a11y::cachedRootWindow();
    if (root == 0 || a11y::targetWindowResponsive(root, 1500))
        warning = readBackWarning(text, reader, label, 400);
    else
        warning = QStringLiteral("\n\nNOTE — the text was written, but %1's app is not responding right now, so it was "
                                 "not read back. Check it with get_element_state / read_window_text before typing again.")
                      .arg(label);
    QString enter;
    QString enterNote;
    if (submit) {
        if (automation::pressEnter())
            enter = QStringLiteral(" + Enter");
        else
            enterNote = enterNotSentNote();
    }
    const QString readBack =
        readOne ? QStringLiteral(" Read-back value: \"%1\".").arg(lastValue.left(200)) : QString();
    return mcpOkText(QStringLiteral("Typed into %1 via %2%3.%4%5%6").arg(label, method, enter, readBack, warning, enterNote));
}

} // namespace elementtools

} // namespace vorpix::mcptools
