// Focus, values, text replacement and text selection of elements.
#include "desktop/a11y_p.h"

namespace vorpix::a11y {

using namespace detail;
using Act = platform::AccessibilityBackend::Act;

namespace {

bool refuseProtected(const QString &refusal, QString *err)
{
    if (refusal.isEmpty())
        return false;
    if (err)
        *err = refusal;
    return true;
}

bool refuseProtected(const platform::ElementRef &element, QString *err)
{
    return refuseProtected(protectedElementRefusal(element), err);
}

bool refuseProtected(const platform::ElementRef &element, const std::optional<platform::ElementProps> &props, QString *err)
{
    return refuseProtected(protectedElementRefusal(element, props), err);
}

} // namespace

bool focusElementById(const QString &id, QString *err)
{
    const auto element =
        sessionElement(id, err, QStringLiteral("Unknown elementId '%1' (call list_ui_elements/element_from_point first)"));
    if (!element || refuseProtected(*element, err))
        return false;
    const QString failed = QStringLiteral("Focusing the element failed: %1");
    const quint32 code = backend().act(*element, Act::Focus);
    return finishWrite(code, err, nullptr, failed.arg(failureReason(code)), failed);
}

bool setElementValueById(const QString &id, const QString &value, QString *err, bool *timedOut)
{
    const auto element = sessionElement(id, err, QStringLiteral("Unknown elementId '%1'"));
    if (!element)
        return false;
    quint32 code = platform::kCallOk;
    const std::optional<platform::ElementProps> props = backend().describe(*element, &code);
    if (refuseProtected(*element, props, err))
        return false;
    if (!props || !(props->abilities & platform::AbilityValue)) {
        if (err)
            *err = code == platform::kCallTimedOut
                       ? QStringLiteral("The new text was sent but the target app did not answer within %1 ms")
                             .arg(kTransactionTimeoutMs)
                       : QStringLiteral("Element has no editable text (type it with keystrokes instead)");
        if (code == platform::kCallTimedOut && timedOut)
            *timedOut = true;
        return false;
    }
    if (props->readOnly) {
        if (err)
            *err = QStringLiteral("The element's text is read-only");
        return false;
    }
    return finishWrite(backend().setValue(*element, value), err, timedOut,
                       QStringLiteral("The new text was sent but the target app did not answer within %1 ms")
                           .arg(kTransactionTimeoutMs),
                       QStringLiteral("Setting the element's text failed: %1"));
}

QString getElementValueById(const QString &id)
{
    if (!ensureAccessibility(nullptr))
        return {};
    const std::optional<platform::ElementRef> element = lookup(id);
    if (!element)
        return {};
    const std::optional<platform::ElementProps> props = backend().describe(*element, nullptr);
    // A password field's content is never read back.
    if (!props || props->password || !(props->abilities & platform::AbilityValue))
        return {};
    platform::ElementValues v;
    if (backend().readValues(*element, &v) != platform::kCallOk)
        return {};
    return v.value;
}

bool replaceTextInNativeEdit(const QString &id, const QString &text, bool selectAll, QString *err, bool *timedOut)
{
    Q_UNUSED(text);
    Q_UNUSED(selectAll);
    Q_UNUSED(timedOut);
    const auto element = sessionElement(id, err, QStringLiteral("Unknown elementId '%1'"));
    if (!element)
        return false;
    if (refuseProtected(*element, err))
        return false;
    // Toolkits here keep their text fields inside the program's own window: there is no
    // edit control of the window system to send a replace-selection message to. Writing
    // goes through the element's value, or through keystrokes.
    if (err)
        *err = QStringLiteral("no direct text insert on this desktop (text fields are written through their editable text)");
    return false;
}

bool focusedElementValue(QString *value, QString *label)
{
    if (!ensureAccessibility(nullptr))
        return false;
    const platform::ElementRef focused = focusedElement(0);
    if (focused.isNull())
        return false;
    const std::optional<platform::ElementProps> props = backend().describe(focused, nullptr);
    // A password field has no readable value.
    if (!props || props->password || !(props->abilities & platform::AbilityValue))
        return false;
    platform::ElementValues v;
    if (backend().readValues(focused, &v) != platform::kCallOk || !v.hasValue)
        return false;
    if (value)
        *value = v.value;
    if (label)
        *label = shortLabel(props->controlType, props->name);
    return true;
}

namespace {

platform::ElementRef textTarget(quint64 hwnd, QString *err)
{
    const platform::ElementRef focused = focusedElement(hwnd);
    if (!focused.isNull())
        return focused;
    return rootForTarget(hwnd, err, nullptr);
}

} // namespace

bool selectText(quint64 hwnd, const QString &needle, QString *err)
{
    if (needle.isEmpty()) {
        if (err)
            *err = QStringLiteral("empty needle");
        return false;
    }
    if (!ensureAccessibility(err))
        return false;
    const platform::ElementRef element = textTarget(hwnd, err);
    if (element.isNull())
        return false;
    if (backend().selectText(element, needle) == platform::kCallOk)
        return true;
    if (err && err->isEmpty())
        *err = QStringLiteral("Text not found, or the focused control has no accessible text to select.");
    return false;
}

QString getSelectedText(quint64 hwnd, QString *err)
{
    if (!ensureAccessibility(err))
        return {};
    const platform::ElementRef element = textTarget(hwnd, nullptr);
    if (element.isNull())
        return {};
    quint32 code = platform::kCallOk;
    const QString text = backend().selectedText(element, &code);
    if (code == platform::kNotSupported && err)
        *err = QStringLiteral("Focused control has no accessible text (select then Ctrl+C, then clipboard_get).");
    return text;
}

} // namespace vorpix::a11y
