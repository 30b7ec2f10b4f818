// Acting on an element: by id, at a point, or by its text, through one engine that
// tries the element's actions in a fixed order and may end with one real click.
#include "desktop/a11y_p.h"

#include "base/logger.h"
#include "capture/input/automation.h"

#include <QCoreApplication>

namespace vorpix::a11y {

using namespace detail;
using Act = platform::AccessibilityBackend::Act;

namespace {

const QStringList &invocablePatterns()
{
    static const QStringList names{QStringLiteral("Invoke"), QStringLiteral("Toggle"), QStringLiteral("SelectionItem")};
    return names;
}

qint64 inclusiveArea(const QRect &r)
{
    return qint64(r.right() - r.left() + 1) * qint64(r.bottom() - r.top() + 1);
}

// `props`: the element's properties as the caller has just read them.
bool performDefaultAction(const platform::ElementRef &element, const std::optional<platform::ElementProps> &props,
                          const UiElement &info, QString *method, QString *err, bool allowClickFallback, bool *timedOut)
{
    const QString refusal = protectedElementRefusal(element, props);
    if (!refusal.isEmpty()) {
        if (err)
            *err = refusal;
        return false;
    }
    platform::AccessibilityBackend &b = backend();
    if (b.act(element, Act::Focus) == platform::kCallTimedOut) {
        if (err)
            *err = QStringLiteral("The target app is not responding (setting the focus over the accessibility bus timed out after %1 ms) — "
                                  "nothing was clicked. Wait a few seconds and retry, or check the app is not frozen.")
                       .arg(kTransactionTimeoutMs);
        return false;
    }
    struct Step {
        Act act;
        QString name;
    };
    QList<Step> steps{{Act::Invoke, QStringLiteral("Invoke")},
                      {Act::Toggle, QStringLiteral("Toggle")},
                      {Act::Select, QStringLiteral("Select")}};
    {
        platform::ElementValues v;
        const quint32 code = b.readValues(element, &v);
        if (code == platform::kCallOk && v.hasExpand) {
            if (v.expand == 1 || v.expand == 2)
                steps.append({Act::Collapse, QStringLiteral("Collapse")});
            else if (v.expand != 3)
                steps.append({Act::Expand, QStringLiteral("Expand")});
        } else if (code != platform::kCallOk) {
            // The state cannot be read: expanding is the guess.
            steps.append({Act::Expand, QStringLiteral("Expand")});
        }
    }
    steps.append({Act::DefaultAction, QStringLiteral("DoDefaultAction")});
    for (const Step &step : std::as_const(steps)) {
        const quint32 code = b.act(element, step.act);
        if (code == platform::kCallOk) {
            if (method)
                *method = step.name;
            return true;
        }
        if (code == platform::kCallTimedOut) {
            if (method)
                *method = step.name;
            if (timedOut)
                *timedOut = true;
            if (err)
                *err = QStringLiteral("%1 was sent, but the target app did not answer within %2 ms — it may already "
                                      "have taken effect. Do not repeat it; read back first.")
                           .arg(step.name)
                           .arg(kTransactionTimeoutMs);
            qCWarning(vpService).noquote() << "a11y:" << step.name << "timed out on" << info.controlType << info.name;
            return false;
        }
    }
    if (!allowClickFallback) {
        if (err)
            *err = QStringLiteral("Element exposes a pattern but no action succeeded (coordinate fallback disabled for "
                                  "this call)");
        return false;
    }
    if (info.hasClickPoint) {
        QString reason;
        if (automation::syntheticInputBlocked(&reason)) {
            if (err)
                *err = QStringLiteral("Automation rejected: %1. None of this element's accessibility actions (Invoke "
                                      "/ Toggle / Select / ExpandCollapse / DoDefaultAction) worked, and the remaining "
                                      "option — a real mouse click — is not possible while the screen is locked. Try "
                                      "another element that exposes Invoke, or wait for the user to unlock.")
                           .arg(reason);
            return false;
        }
        if (automation::moveCursorTo(info.clickPoint.x(), info.clickPoint.y())
            && automation::clickAtCursor(QStringLiteral("left"), false)) {
            if (method)
                *method = QStringLiteral("ClickFallback");
            return true;
        }
    }
    if (err)
        *err = QStringLiteral("Element supports no actionable pattern and has no clickable point");
    return false;
}

// Something else of the same window at the element's click point hides it.
bool occluded(const platform::ElementRef &target, const std::optional<platform::ElementProps> &t, const UiElement &info,
              quint64 root, QString *err)
{
    QPoint point;
    if (info.hasClickPoint)
        point = info.clickPoint;
    else if (info.rect.isValid())
        point = info.rect.center();
    else
        return false;
    const quint64 under = windowAtPoint(point);
    if (under != root)
        return false; // another top-level window is in front (or the program's own)
    const std::optional<platform::WindowProps> props = windowProps(under);
    if (!props || props->pid == quint32(QCoreApplication::applicationPid()))
        return false;
    quint32 code = platform::kCallOk;
    const platform::ElementRef hit = elementAtPoint(point, &code, nullptr);
    if (hit.isNull() || hit == target)
        return false;
    if (isAncestorOf(hit, target, 10))
        return false;
    if (isAncestorOf(target, hit, 6)) {
        const std::optional<platform::ElementProps> h = backend().describe(hit, nullptr);
        if (!t || !h || !h->rect.isValid())
            return false;
        const qint64 targetArea = t->rect.isValid() ? qint64(t->rect.width()) * t->rect.height() : 0;
        const qint64 hitArea = qint64(h->rect.width()) * h->rect.height();
        if (targetArea > 0 && hitArea <= 6 * targetArea)
            return false;
    }
    UiElement cover;
    buildElementAny(hit, cover);
    QString coverLabel = elementLabel(cover);
    if (coverLabel.isEmpty())
        coverLabel = QStringLiteral("another element");
    qCInfo(vpService).noquote() << "a11y: refusing invoke —" << info.controlType << info.name << "is occluded by"
                                << coverLabel << "at" << point.x() << point.y();
    if (err)
        *err = QStringLiteral(
                   "Refused: %1 is covered by %2 at its click point — an overlay (modal mask / popup / drawer) sits on "
                   "top of it inside the SAME window. An element action bypasses hit-testing, so going ahead would silently "
                   "fire the HIDDEN element: the classic trap is a web modal being open while list_ui_elements still "
                   "lists the page underneath, and 'clicking' one of those opens something the user never sees. Do one "
                   "of these instead: (a) act on the topmost layer — call list_ui_elements again and pick an element "
                   "from the dialog itself; (b) pass raw:true to send a REAL pixel click at that point, which lands on "
                   "%2 exactly like a human click would; (c) close the overlay first (dismiss_dialog, or press_key "
                   "Escape).")
                   .arg(elementLabel(info), coverLabel);
    return true;
}

int pointInvokeImpl(const QPoint &pt, UiElement *out, QString *method, QString *err, bool invoke)
{
    if (!ensureAccessibility(err))
        return 1;
    quint32 code = platform::kCallOk;
    const platform::ElementRef element = elementAtPoint(pt, &code, nullptr);
    if (element.isNull()) {
        if (err)
            *err = QStringLiteral("No control can be read at physical (%1,%2): %3")
                       .arg(pt.x())
                       .arg(pt.y())
                       .arg(failureReason(code == platform::kCallOk ? platform::kElementGone : code));
        return 1;
    }
    UiElement el;
    std::optional<platform::ElementProps> props;
    buildElementAny(element, el, &props);
    if (out)
        *out = el;
    if (!el.enabled) {
        if (err)
            *err = QStringLiteral("Element at point is disabled: %1 \"%2\"").arg(el.controlType, el.name);
        return 2;
    }
    const bool invocable = std::any_of(el.patterns.cbegin(), el.patterns.cend(),
                                       [](const QString &p) { return invocablePatterns().contains(p); });
    if (!invocable) {
        if (err)
            *err = QStringLiteral("Element at point exposes no invocable pattern");
        return 1;
    }
    if (el.rect.isValid() && !el.rect.contains(pt)) {
        if (err)
            *err = QStringLiteral("Element rect %1 does not contain the point — not upgrading")
                       .arg(QStringLiteral("(%1,%2 %3x%4)")
                                .arg(el.rect.left())
                                .arg(el.rect.top())
                                .arg(el.rect.width())
                                .arg(el.rect.height()));
        return 1;
    }
    const QRect window = topLevelWindowRectAt(pt);
    if (el.rect.isValid() && window.isValid()) {
        const qint64 windowArea = inclusiveArea(window);
        const qint64 elementArea = inclusiveArea(el.rect);
        if (windowArea > 0 && 2 * elementArea > windowArea) {
            if (err)
                *err = QStringLiteral("Element covers %1% of its window — looks like a container, not a control; not "
                                      "upgrading")
                           .arg(elementArea * 100 / windowArea);
            return 1;
        }
    }
    if (!invoke)
        return 0;
    bool timedOut = false;
    if (performDefaultAction(element, props, el, method, err, false, &timedOut))
        return 0;
    if (timedOut) {
        if (method)
            *method += QStringLiteral(" (sent; the app did not confirm in time — read back)");
        return 0;
    }
    return 1;
}

} // namespace

bool invokeElementById(const QString &id, QString *method, QString *err, bool *timedOut)
{
    const std::optional<platform::ElementRef> element = sessionElement(
        id, err, QStringLiteral("Unknown elementId '%1' (call list_ui_elements first; ids expire on re-list)"));
    if (!element)
        return false;
    const quint64 root = cachedRootWindow();
    if (root != 0 && !targetWindowResponsive(root, 2000)) {
        if (err)
            *err = QStringLiteral("The target window is not responding right now — nothing was clicked. Wait a few "
                                  "seconds and retry (the element id stays valid).");
        return false;
    }
    UiElement info;
    quint32 code = platform::kCallOk;
    const std::optional<platform::ElementProps> props = backend().describe(*element, &code);
    if (props) {
        if (!props->offscreen) {
            const QStringList patterns = patternNames(props->abilities, false);
            if (isInteractiveType(props->controlType) || !patterns.isEmpty()) {
                info.name = props->name.trimmed();
                info.automationId = props->automationId;
                info.className = props->className;
                if (!info.name.isEmpty() || !info.automationId.isEmpty()) {
                    info.controlType = controlTypeName(props->controlType);
                    info.patterns = patterns;
                    info.enabled = props->enabled;
                }
            }
        }
        fillElementGeometry(*props, info);
    } else if (code == platform::kCallTimedOut) {
        if (err)
            *err = QStringLiteral("The target window is not responding right now — nothing was clicked. Wait a few "
                                  "seconds and retry (the element id stays valid).");
        return false;
    }
    if (root != 0 && occluded(*element, props, info, root, err))
        return false;
    return performDefaultAction(*element, props, info, method, err, true, timedOut);
}

int invokeAtPoint(const QPoint &physicalPoint, UiElement *out, QString *method, QString *err)
{
    return pointInvokeImpl(physicalPoint, out, method, err, true);
}

int probeAtPoint(const QPoint &physicalPoint, UiElement *out, QString *err)
{
    return pointInvokeImpl(physicalPoint, out, nullptr, err, false);
}

bool clickByText(const QString &text, bool contains, quint64 hwnd, UiElement *out, QList<UiElement> *candidates,
                 QString *err)
{
    const QString wanted = text.trimmed();
    if (wanted.isEmpty()) {
        if (err)
            *err = QStringLiteral("Empty text");
        return false;
    }
    QString listErr;
    const QList<UiElement> elements = listClickableElements(hwnd, 400, &listErr);
    if (elements.isEmpty()) {
        if (err)
            *err = listErr.isEmpty() ? QStringLiteral("No interactive elements in target window") : listErr;
        return false;
    }
    QList<UiElement> matches;
    for (const UiElement &e : elements) {
        if (nameMatches(e.name, wanted, contains))
            matches.append(e);
    }
    if (matches.isEmpty()) {
        QList<QString> names;
        for (const UiElement &e : elements)
            names.append(e.name);
        QStringList quoted;
        for (const QString &n : nearestNames(names, wanted, 3))
            quoted.append(QStringLiteral("'%1'").arg(n.left(40)));
        const QString hint =
            quoted.isEmpty() ? QString() : QStringLiteral(" Closest names in this window: %1.").arg(quoted.join(QStringLiteral(", ")));
        if (err)
            *err = QStringLiteral("No element matching text '%1'.%2").arg(wanted, hint);
        return false;
    }
    UiElement target = matches.first();
    if (matches.size() > 1) {
        QList<UiElement> exact;
        for (const UiElement &e : std::as_const(matches)) {
            if (nameMatches(e.name, wanted, false))
                exact.append(e);
        }
        if (exact.size() != 1) {
            if (candidates)
                *candidates = matches;
            if (err)
                *err = QStringLiteral("Ambiguous: %1 elements match '%2' — pick one via click_element_by_id")
                           .arg(matches.size())
                           .arg(wanted);
            return false;
        }
        target = exact.first();
    }
    if (out)
        *out = target;
    QString method;
    return invokeElementById(target.id, &method, err, nullptr);
}

} // namespace vorpix::a11y
