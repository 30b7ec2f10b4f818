// An element's full state, scrolling, and the short descriptions of an element by id.
#include "desktop/a11y_p.h"

#include <algorithm>
#include <cstdlib>

namespace vorpix::a11y {

using namespace detail;

namespace {

const QString kUnknownStateId = QStringLiteral("Unknown elementId '%1' (call list_ui_elements/element_from_point first)");

QString toggleText(int state)
{
    return state == 0 ? QStringLiteral("Off") : state == 1 ? QStringLiteral("On") : QStringLiteral("Indeterminate");
}

QString expandText(int state)
{
    switch (state) {
    case 0: return QStringLiteral("Collapsed");
    case 1: return QStringLiteral("Expanded");
    case 2: return QStringLiteral("PartiallyExpanded");
    default: return QStringLiteral("LeafNode");
    }
}

QString nameOrType(const platform::ElementProps &p)
{
    const QString n = p.name.trimmed();
    return (n.isEmpty() ? controlTypeName(p.controlType) : n).left(40);
}

} // namespace

bool getElementState(const QString &id, UiElementState *state, QString *err)
{
    const std::optional<platform::ElementRef> element = sessionElement(id, err, kUnknownStateId);
    if (!element)
        return false;
    quint32 code = platform::kCallOk;
    const std::optional<platform::ElementProps> props = backend().describe(*element, &code);
    platform::ElementValues v;
    if (props)
        code = backend().readValues(*element, &v);
    if (code == platform::kCallTimedOut) {
        if (err)
            *err = QStringLiteral("The target app is not answering on the accessibility bus (timed out after %1 ms)")
                       .arg(kTransactionTimeoutMs);
        return false;
    }
    if (!props) {
        if (err)
            *err = QStringLiteral("Element is no longer available: %1").arg(failureReason(code));
        return false;
    }
    if (code != platform::kCallOk) {
        if (err)
            *err = QStringLiteral("The element's state could not be read: %1").arg(failureReason(code));
        return false;
    }
    UiElementState s;
    s.found = true;
    s.enabled = props->enabled;
    s.focused = props->focused;
    s.offscreen = props->offscreen;
    s.password = props->password;
    s.rect = props->rect;
    s.patterns = patternNames(props->abilities, true);
    if (v.hasValue || (props->abilities & platform::AbilityValue)) {
        s.hasValue = true;
        // A password field shows that it has a value, never what it is.
        s.value = props->password ? QString() : v.value;
        s.valueLength = props->password ? 0 : std::max<qint64>(v.valueLength, s.value.size());
    }
    if (v.hasToggle) {
        s.hasToggle = true;
        s.toggle = toggleText(v.toggle);
    }
    if (v.hasExpand) {
        s.hasExpand = true;
        s.expand = expandText(v.expand);
    }
    if (v.hasSelected) {
        s.hasSelected = true;
        s.selected = v.selected;
    }
    if (v.hasRangeValue) {
        s.hasRangeValue = true;
        s.rangeValue = v.rangeValue;
    }
    *state = s;
    return true;
}

bool scrollElementIntoView(const QString &id, QString *err)
{
    const std::optional<platform::ElementRef> element = sessionElement(id, err, kUnknownStateId);
    if (!element)
        return false;
    const QString refusal = protectedElementRefusal(*element);
    if (!refusal.isEmpty()) {
        if (err)
            *err = refusal;
        return false;
    }
    const quint32 code = backend().scrollIntoView(*element);
    if (code == platform::kNotSupported) {
        if (err)
            *err = QStringLiteral("Element cannot be scrolled into view (its container may not support programmatic "
                                  "scroll — use the scroll tool after moving the mouse over the container).");
        return false;
    }
    const QString failed = QStringLiteral("Scrolling the element into view failed: %1");
    return finishWrite(code, err, nullptr, failed.arg(failureReason(code)), failed);
}

bool scrollAtPoint(const QPoint &physicalPoint, int wheelDelta, QString *label, QString *err)
{
    if (!ensureAccessibility(err))
        return false;
    if (wheelDelta == 0) {
        if (err)
            *err = QStringLiteral("wheelDelta is 0");
        return false;
    }
    quint32 code = platform::kCallOk;
    platform::ElementRef current = elementAtPoint(physicalPoint, &code, nullptr);
    if (current.isNull()) {
        if (err)
            *err = QStringLiteral("No control can be read at physical (%1,%2)").arg(physicalPoint.x()).arg(physicalPoint.y());
        return false;
    }
    platform::AccessibilityBackend &b = backend();
    platform::ElementRef container;
    for (int i = 0; i < 12 && !current.isNull(); ++i) {
        if (b.scrollsVertically(current)) {
            container = current;
            break;
        }
        current = b.parent(current);
    }
    if (container.isNull()) {
        if (err)
            *err = QStringLiteral("No vertically-scrollable accessible container under the point");
        return false;
    }
    if (label) {
        const std::optional<platform::ElementProps> p = b.describe(container, nullptr);
        if (p)
            *label = shortLabel(p->controlType, p->name.trimmed());
    }
    const int steps = std::clamp(std::abs(wheelDelta) / 120, 1, 10);
    const bool up = wheelDelta > 0;
    for (int i = 0; i < steps; ++i) {
        if (b.scrollStep(container, up) != platform::kCallOk) {
            if (i == 0) {
                if (err)
                    *err = QStringLiteral("Scrolling the container failed (already at the end?)");
                return false;
            }
            break;
        }
    }
    return true;
}

bool elementBriefById(const QString &id, QRect *rect, quint64 *hwnd, QString *label)
{
    if (!ensureAccessibility(nullptr))
        return false;
    const std::optional<platform::ElementRef> element = lookup(id);
    if (!element)
        return false;
    const std::optional<platform::ElementProps> p = backend().describe(*element, nullptr);
    if (!p || !p->rect.isValid())
        return false;
    if (rect)
        *rect = p->rect;
    if (label)
        *label = nameOrType(*p);
    if (hwnd) {
        const QRect r = p->rect;
        *hwnd = windowAtPoint(QPoint((2 * r.left() + r.width()) / 2, (2 * r.top() + r.height()) / 2));
    }
    return true;
}

QString elementLabelById(const QString &id)
{
    if (!ensureAccessibility(nullptr))
        return {};
    const std::optional<platform::ElementRef> element = lookup(id);
    if (!element)
        return {};
    const std::optional<platform::ElementProps> p = backend().describe(*element, nullptr);
    return p ? nameOrType(*p) : QString();
}

bool elementCaptureInfoById(const QString &id, quint64 *hwnd, QRect *rectInWindow, QString *err)
{
    const std::optional<platform::ElementRef> element = sessionElement(id, err, kUnknownStateId);
    if (!element)
        return false;
    const std::optional<platform::ElementProps> p = backend().describe(*element, nullptr);
    if (!p || !p->rect.isValid()) {
        if (err)
            *err = QStringLiteral("Element has no bounding rectangle");
        return false;
    }
    const quint64 window = windowAtPoint(p->rect.center());
    if (!window) {
        if (err)
            *err = QStringLiteral("Cannot resolve element's top-level window");
        return false;
    }
    const std::optional<platform::WindowProps> props = windowProps(window);
    if (!props || !props->frameRect.isValid()) {
        if (err)
            *err = QStringLiteral("Cannot get window frame bounds");
        return false;
    }
    *hwnd = window;
    *rectInWindow = p->rect.translated(-props->frameRect.topLeft());
    return true;
}

bool isPasswordField(const QString &id)
{
    if (!ensureAccessibility(nullptr))
        return false;
    const std::optional<platform::ElementRef> element =
        id.isEmpty() ? std::optional<platform::ElementRef>(focusedElement(0)) : lookup(id);
    if (!element || element->isNull())
        return false;
    const std::optional<platform::ElementProps> p = backend().describe(*element, nullptr);
    return p && p->password;
}

} // namespace vorpix::a11y
