// The per-thread session of the element functions and the record helpers.
#include "desktop/a11y_p.h"

#include "base/logger.h"
#include "platform/backend.h"

#include <QCoreApplication>

namespace vorpix::a11y {

namespace detail {

Session &session()
{
    thread_local Session s;
    return s;
}

platform::AccessibilityBackend &backend()
{
    platform::AccessibilityBackend *own = session().view.accessibility;
    return own ? *own : platform::accessibility();
}

QString failureReason(quint32 code)
{
    switch (code) {
    case platform::kCallTimedOut: return QStringLiteral("the program did not answer in time");
    case platform::kElementGone: return QStringLiteral("the element or its program is gone");
    case platform::kNotSupported: return QStringLiteral("the element does not offer this");
    case platform::kServiceMissing: return QStringLiteral("the accessibility bus is not reachable");
    case platform::kAnswerTooLarge:
        return QStringLiteral("the program answered with more than is taken from the accessibility bus (%1 MB)")
            .arg(platform::kMaxMessageBytes / (1024 * 1024));
    default: return QStringLiteral("the program refused or failed the call");
    }
}

bool ensureAccessibility(QString *err)
{
    Session &s = session();
    platform::AccessibilityBackend &b = backend();
    const quint32 code = b.connectService();
    if (code != platform::kCallOk) {
        s.ready = false;
        if (err)
            *err = QStringLiteral("No controls can be read or acted on: %1").arg(failureReason(code));
        return false;
    }
    if (!s.ready) {
        const int oldConnection = b.connectionTimeout();
        const int oldTransaction = b.transactionTimeout();
        b.setTimeouts(kConnectionTimeoutMs, kTransactionTimeoutMs);
        s.ready = true;
        if (vpService().isInfoEnabled()) {
            qCInfo(vpService).noquote() << "a11y: timeouts connection" << oldConnection << "→" << kConnectionTimeoutMs
                                        << "ms, transaction" << oldTransaction << "→" << kTransactionTimeoutMs << "ms";
        }
    }
    return true;
}

std::optional<platform::WindowProps> windowProps(quint64 hwnd)
{
    const Session &s = session();
    if (s.view.window)
        return s.view.window(hwnd);
    if (!platform::windows().isWindow(hwnd))
        return std::nullopt;
    return platform::windows().properties(hwnd);
}

quint64 windowAtPoint(const QPoint &pt)
{
    const Session &s = session();
    return s.view.windowAt ? s.view.windowAt(pt) : platform::windows().windowAt(pt);
}

quint64 foregroundWindow()
{
    const Session &s = session();
    return s.view.foreground ? s.view.foreground() : platform::windows().activeWindow();
}

platform::ElementRef rootForTarget(quint64 hwnd, QString *err, quint64 *outHwnd)
{
    if (hwnd == 0)
        hwnd = foregroundWindow();
    if (hwnd == 0) {
        if (err)
            *err = QStringLiteral("No target window (foreground is null)");
        return {};
    }
    if (outHwnd)
        *outHwnd = hwnd;
    const std::optional<platform::WindowProps> props = windowProps(hwnd);
    quint32 code = platform::kElementGone;
    platform::ElementRef root;
    if (props) {
        platform::WindowProps p = *props;
        p.id = hwnd;
        root = backend().windowElement(p, &code);
    }
    if (root.isNull() && err)
        *err = QStringLiteral("The window's controls cannot be read: %1")
                   .arg(code == platform::kCallOk ? QStringLiteral("the program publishes none on the accessibility bus")
                                                  : failureReason(code));
    return root;
}

void clearCache()
{
    Session &s = session();
    s.cache.clear();
    s.rootWindow = 0;
}

std::optional<platform::ElementRef> lookup(const QString &id)
{
    const Session &s = session();
    const auto it = s.cache.constFind(id);
    if (it == s.cache.constEnd() || it->isNull())
        return std::nullopt;
    return *it;
}

std::optional<platform::ElementRef> sessionElement(const QString &id, QString *err, const QString &unknownText)
{
    if (!ensureAccessibility(err))
        return std::nullopt;
    const std::optional<platform::ElementRef> element = lookup(id);
    if (!element && err)
        *err = unknownText.arg(id);
    return element;
}

bool finishWrite(quint32 code, QString *err, bool *timedOut, const QString &timeoutText, const QString &failureText)
{
    if (code == platform::kCallOk)
        return true;
    if (code == platform::kCallTimedOut && timedOut)
        *timedOut = true;
    if (err)
        *err = code == platform::kCallTimedOut             ? timeoutText
               : failureText.contains(QLatin1String("%1")) ? failureText.arg(failureReason(code))
                                                           : failureText;
    return false;
}

QStringList patternNames(quint32 a, bool withRange)
{
    QStringList out;
    if (a & platform::AbilityInvoke)
        out << QStringLiteral("Invoke");
    if (a & platform::AbilityToggle)
        out << QStringLiteral("Toggle");
    if (a & platform::AbilitySelectionItem)
        out << QStringLiteral("SelectionItem");
    if (a & platform::AbilityExpandCollapse)
        out << QStringLiteral("ExpandCollapse");
    if (a & platform::AbilityValue)
        out << QStringLiteral("Value");
    if (withRange && (a & platform::AbilityRangeValue))
        out << QStringLiteral("RangeValue");
    if (a & platform::AbilityDefaultAction)
        out << QStringLiteral("Legacy");
    return out;
}

bool isInteractiveType(int t)
{
    using namespace platform::controltype;
    switch (t) {
    case Button:
    case CheckBox:
    case ComboBox:
    case Edit:
    case Hyperlink:
    case ListItem:
    case MenuItem:
    case RadioButton:
    case TabItem:
    case TreeItem:
    case SplitButton:
        return true;
    default:
        return false;
    }
}

void fillElementGeometry(const platform::ElementProps &props, UiElement &el)
{
    if (props.rect.isValid())
        el.rect = props.rect;
    // The toolkit names no clickable point: the centre of the rectangle serves.
    if (el.rect.left() <= el.rect.right() && el.rect.top() <= el.rect.bottom()) {
        const qint64 x = (qint64(el.rect.left()) + el.rect.right()) / 2;
        const qint64 y = (qint64(el.rect.top()) + el.rect.bottom()) / 2;
        el.clickPoint = QPoint(int(x), int(y));
        el.hasClickPoint = true;
    }
}

bool buildElementAny(const platform::ElementRef &element, UiElement &el, std::optional<platform::ElementProps> *read)
{
    if (element.isNull())
        return false;
    const std::optional<platform::ElementProps> props = backend().describe(element, nullptr);
    if (read)
        *read = props;
    if (!props) {
        el.controlType = controlTypeName(0);
        return false;
    }
    el.controlType = controlTypeName(props->controlType);
    el.patterns += patternNames(props->abilities, false);
    el.name = props->name.trimmed();
    el.automationId = props->automationId;
    el.className = props->className;
    el.enabled = props->enabled;
    fillElementGeometry(*props, el);
    return true;
}

bool isAncestorOf(const platform::ElementRef &element, const platform::ElementRef &ancestor, int maxDepth)
{
    // "Up to the root" is up to the deepest tree that is read: a program may name
    // parents that lead round in a circle.
    if (maxDepth <= 0 || maxDepth > platform::kMaxTreeDepth)
        maxDepth = platform::kMaxTreeDepth;
    platform::ElementRef current = element;
    int steps = 0;
    while (true) {
        current = backend().parent(current);
        if (current.isNull())
            return false;
        ++steps;
        if (current == ancestor)
            return true;
        if (steps == maxDepth)
            return false;
    }
}

platform::ElementRef elementAtPoint(const QPoint &pt, quint32 *code, quint64 *window)
{
    const quint64 w = windowAtPoint(pt);
    if (window)
        *window = w;
    const std::optional<platform::WindowProps> props = w ? windowProps(w) : std::nullopt;
    if (!props) {
        if (code)
            *code = platform::kElementGone;
        return {};
    }
    platform::WindowProps p = *props;
    p.id = w;
    const platform::ElementRef root = backend().windowElement(p, code);
    if (root.isNull())
        return {};
    return backend().elementAt(root, pt, code);
}

platform::ElementRef focusedElement(quint64 hwnd)
{
    const platform::ElementRef root = rootForTarget(hwnd, nullptr, nullptr);
    if (root.isNull())
        return {};
    platform::ElementRef found;
    // The deepest focused element: a focused control inside a focused container wins.
    for (const platform::ElementProps &p : backend().subtree(root, kTransactionTimeoutMs, nullptr)) {
        if (p.focused)
            found = p.ref;
    }
    return found;
}

QString shortLabel(int controlType, const QString &name)
{
    const QString simple = name.simplified();
    if (simple.isEmpty())
        return controlTypeName(controlType);
    return QStringLiteral("%1 \"%2\"").arg(controlTypeName(controlType), simple.left(40));
}

} // namespace detail

using namespace detail;

void releaseThreadState()
{
    clearCache();
    session().ready = false;
}

quint64 cachedRootWindow()
{
    return session().rootWindow;
}

bool targetWindowResponsive(quint64 hwnd, int timeoutMs)
{
    if (hwnd == 0)
        return true;
    const Session &s = session();
    if (s.view.responsive)
        return s.view.responsive(hwnd, std::max(1, timeoutMs));
    if (!platform::windows().isWindow(hwnd))
        return false;
    return !platform::windows().isHung(hwnd, std::max(1, timeoutMs));
}

QRect topLevelWindowRectAt(const QPoint &pt)
{
    const quint64 w = windowAtPoint(pt);
    if (!w)
        return {};
    const std::optional<platform::WindowProps> props = windowProps(w);
    return props ? props->frameRect : QRect();
}

void setThreadDesktopView(const DesktopView &view)
{
    session().view = view;
}

QString controlTypeName(int id)
{
    using namespace platform::controltype;
    switch (id) {
    case Button: return QStringLiteral("Button");
    case CheckBox: return QStringLiteral("CheckBox");
    case ComboBox: return QStringLiteral("ComboBox");
    case Edit: return QStringLiteral("Edit");
    case Hyperlink: return QStringLiteral("Hyperlink");
    case Image: return QStringLiteral("Image");
    case ListItem: return QStringLiteral("ListItem");
    case Menu: return QStringLiteral("Menu");
    case MenuItem: return QStringLiteral("MenuItem");
    case RadioButton: return QStringLiteral("RadioButton");
    case Slider: return QStringLiteral("Slider");
    case Tab: return QStringLiteral("Tab");
    case TabItem: return QStringLiteral("TabItem");
    case Text: return QStringLiteral("Text");
    case TreeItem: return QStringLiteral("TreeItem");
    case Group: return QStringLiteral("Group");
    case Document: return QStringLiteral("Document");
    case SplitButton: return QStringLiteral("SplitButton");
    case Window: return QStringLiteral("Window");
    case Pane: return QStringLiteral("Pane");
    default: return QStringLiteral("Ctrl#%1").arg(id);
    }
}

QString elementLabel(const UiElement &el)
{
    if (el.name.isEmpty())
        return el.controlType;
    return QStringLiteral("%1 \"%2\"").arg(el.controlType, el.name.left(40));
}

} // namespace vorpix::a11y
