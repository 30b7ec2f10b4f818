/*
 * Answers the calls of an accessibility backend from a tree kept in memory. Elements live in one
 * flat table keyed by path ("/1", "/2", …) and name their parent and children by path; a second
 * table maps window ids to root paths. A test builds the tree with addWindow() and addElement(),
 * scripts failures through serviceCode, subtreeCode and the results of a node, and reads the log
 * afterwards. One non-recursive mutex guards this state, so a method that holds it must not call
 * another that locks it.
 */
#include "platform/fake/fakeaccessibility.h"

#include <QMutexLocker>

namespace vorpix::platform::fake {

namespace {

const char *actName(AccessibilityBackend::Act a)
{
    using Act = AccessibilityBackend::Act;
    switch (a) {
    case Act::Invoke: return "Invoke";
    case Act::Toggle: return "Toggle";
    case Act::Select: return "Select";
    case Act::Expand: return "Expand";
    case Act::Collapse: return "Collapse";
    case Act::DefaultAction: return "DefaultAction";
    case Act::Focus: return "Focus";
    }
    return "?";
}

// The ability bit an element needs for the action; 0 means act() checks none. Expand and Collapse
// share one bit.
quint32 abilityFor(AccessibilityBackend::Act a)
{
    using Act = AccessibilityBackend::Act;
    switch (a) {
    case Act::Invoke: return AbilityInvoke;
    case Act::Toggle: return AbilityToggle;
    case Act::Select: return AbilitySelectionItem;
    case Act::Expand:
    case Act::Collapse: return AbilityExpandCollapse;
    case Act::DefaultAction: return AbilityDefaultAction;
    case Act::Focus: return 0;
    }
    return 0;
}

} // namespace

quint32 FakeAccessibility::connectService()
{
    QMutexLocker lock(&mutex);
    return serviceCode;
}

void FakeAccessibility::clear()
{
    QMutexLocker lock(&mutex);
    nodes.clear();
    windows.clear();
    log.clear();
    serviceCode = kCallOk;
    subtreeCode = kCallOk;
    setTimeouts(2000, 5000);
    // Paths start over at "/1", so an ElementRef kept from before a clear can name a new element
    // afterwards.
    nextId = 1;
}

QString FakeAccessibility::addWindow(quint64 window, const ElementProps &props)
{
    // addElement() locks the mutex itself, so the lock here is taken only after it has returned.
    const QString path = addElement(QString(), props);
    QMutexLocker lock(&mutex);
    windows.insert(window, path);
    return path;
}

QString FakeAccessibility::addElement(const QString &parent, const ElementProps &props)
{
    QMutexLocker lock(&mutex);
    const QString path = QStringLiteral("/%1").arg(nextId++);
    Node n;
    n.props = props;
    n.props.ref = refOf(path);
    n.parent = parent;
    nodes.insert(path, n);
    // The node is stored even under an unknown parent, but then no child list names it and a walk
    // from a root does not reach it.
    if (!parent.isEmpty() && nodes.contains(parent))
        nodes[parent].children.append(path);
    return path;
}

void FakeAccessibility::removeElement(const QString &path)
{
    QMutexLocker lock(&mutex);
    const auto it = nodes.constFind(path);
    if (it == nodes.constEnd())
        return;
    // Copied first, because removing the node below invalidates the iterator.
    const QStringList kids = it->children;
    if (nodes.contains(it->parent))
        nodes[it->parent].children.removeAll(path);
    nodes.remove(path);
    for (const QString &k : kids) {
        // The recursive call locks the mutex again and would deadlock if it were still held here.
        // The parent is gone from the table by then, so the child skips the unlinking step.
        lock.unlock();
        removeElement(k);
        lock.relock();
    }
}

ElementRef FakeAccessibility::windowElement(const WindowProps &window, quint32 *code)
{
    QMutexLocker lock(&mutex);
    const QString path = windows.value(window.id);
    // A failing service outranks a missing window: with both, the code is serviceCode. A window
    // whose root was removed still has its entry in windows, hence the check of nodes.
    if (serviceCode != kCallOk || path.isEmpty() || !nodes.contains(path)) {
        if (code)
            *code = serviceCode != kCallOk ? serviceCode : kElementGone;
        return {};
    }
    if (code)
        *code = kCallOk;
    return refOf(path);
}

// Parents come before their children, siblings in the order they were added. The caller holds the
// mutex.
void FakeAccessibility::appendSubtree(const QString &path, QList<ElementProps> &out) const
{
    const Node &n = nodes[path];
    out.append(n.props);
    for (const QString &k : n.children)
        appendSubtree(k, out);
}

// The timeout is ignored: a failing bulk read is scripted through subtreeCode, which leaves
// describe() working on the same elements.
QList<ElementProps> FakeAccessibility::subtree(const ElementRef &root, int, quint32 *code)
{
    QMutexLocker lock(&mutex);
    if (subtreeCode != kCallOk || !nodes.contains(root.path)) {
        if (code)
            *code = subtreeCode != kCallOk ? subtreeCode : kElementGone;
        return {};
    }
    QList<ElementProps> out;
    appendSubtree(root.path, out);
    if (code)
        *code = kCallOk;
    return out;
}

std::optional<ElementProps> FakeAccessibility::describe(const ElementRef &element, quint32 *code)
{
    QMutexLocker lock(&mutex);
    ++describes;
    const auto it = nodes.constFind(element.path);
    if (code)
        *code = it == nodes.constEnd() ? kElementGone : kCallOk;
    if (it == nodes.constEnd())
        return std::nullopt;
    return it->props;
}

// The rectangle of the window itself is not tested, so a point outside its children gives back the
// window's element. An offscreen child hides its whole branch. With children /2 and /3 both under
// the point, /3 is entered, and /2 is not looked at even if nothing inside /3 matches.
ElementRef FakeAccessibility::elementAt(const ElementRef &window, const QPoint &screen, quint32 *code)
{
    QMutexLocker lock(&mutex);
    if (!nodes.contains(window.path)) {
        if (code)
            *code = kElementGone;
        return {};
    }
    // The deepest element containing the point; later siblings are on top.
    QString current = window.path;
    for (bool descended = true; descended;) {
        descended = false;
        const QStringList kids = nodes[current].children;
        for (auto it = kids.crbegin(); it != kids.crend(); ++it) {
            const ElementProps &p = nodes[*it].props;
            if (!p.offscreen && p.rect.contains(screen)) {
                current = *it;
                descended = true;
                break;
            }
        }
    }
    if (code)
        *code = kCallOk;
    return refOf(current);
}

ElementRef FakeAccessibility::parent(const ElementRef &element)
{
    QMutexLocker lock(&mutex);
    const auto it = nodes.constFind(element.path);
    if (it == nodes.constEnd() || it->parent.isEmpty())
        return {};
    return refOf(it->parent);
}

quint32 FakeAccessibility::act(const ElementRef &element, Act action)
{
    QMutexLocker lock(&mutex);
    const auto it = nodes.find(element.path);
    if (it == nodes.end())
        return kElementGone;
    const quint32 need = abilityFor(action);
    if (need && !(it->props.abilities & need))
        return kNotSupported;
    // Scripted per action, kCallOk if nothing is set. A timed-out action is logged like a
    // successful one but changes no state; other failures are not logged.
    const quint32 result = it->results.value(int(action), kCallOk);
    if (result == kCallOk || result == kCallTimedOut)
        log.append(QStringLiteral("%1 %2").arg(QLatin1String(actName(action)), element.path));
    if (result == kCallOk) {
        // 1 turns to 0 and every other state to 1, so a 2 becomes 1.
        if (action == Act::Toggle && it->values.hasToggle)
            it->values.toggle = it->values.toggle == 1 ? 0 : 1;
        if (action == Act::Focus)
            it->props.focused = true;
    }
    return result;
}

quint32 FakeAccessibility::readValues(const ElementRef &element, ElementValues *values)
{
    QMutexLocker lock(&mutex);
    const auto it = nodes.constFind(element.path);
    if (it == nodes.constEnd())
        return kElementGone;
    // Key -1 scripts this read in the table that act() indexes by int(action); setValue() uses -2
    // and scrollIntoView() -3.
    const quint32 result = it->results.value(-1, kCallOk);
    if (result != kCallOk)
        return result;
    // Reports what it was given, password fields included: the callers must not pass it on.
    if (values)
        *values = it->values;
    return kCallOk;
}

quint32 FakeAccessibility::setValue(const ElementRef &element, const QString &value)
{
    QMutexLocker lock(&mutex);
    const auto it = nodes.find(element.path);
    if (it == nodes.end())
        return kElementGone;
    if (!(it->props.abilities & AbilityValue))
        return kNotSupported;
    const quint32 result = it->results.value(-2, kCallOk);
    // Logged whatever the scripted result is, unlike in act(), so a failed write shows in the log
    // while the value stays as it was.
    log.append(QStringLiteral("SetValue %1 %2").arg(element.path, value));
    if (result == kCallOk)
        it->values.value = value;
    return result;
}

quint32 FakeAccessibility::replaceSelection(const ElementRef &element, const QString &text)
{
    QMutexLocker lock(&mutex);
    const auto it = nodes.find(element.path);
    if (it == nodes.end())
        return kElementGone;
    if (!(it->props.abilities & AbilityValue) || it->props.readOnly)
        return kNotSupported;
    log.append(QStringLiteral("ReplaceSelection %1 %2").arg(element.path, text));
    // No selection is kept, so the text goes to the end: "c" on "ab" gives "abc".
    it->values.value += text;
    return kCallOk;
}

quint32 FakeAccessibility::selectText(const ElementRef &element, const QString &needle)
{
    QMutexLocker lock(&mutex);
    const auto it = nodes.constFind(element.path);
    if (it == nodes.constEnd())
        return kElementGone;
    if (!(it->props.abilities & AbilityText) || it->props.password)
        return kNotSupported;
    // Nothing is marked as selected: a match only makes the call succeed and be logged, and
    // selectedText() returns the whole value either way. An empty needle matches.
    if (!it->values.value.contains(needle, Qt::CaseInsensitive))
        return kCallFailed;
    log.append(QStringLiteral("SelectText %1 %2").arg(element.path, needle));
    return kCallOk;
}

QString FakeAccessibility::selectedText(const ElementRef &element, quint32 *code)
{
    QMutexLocker lock(&mutex);
    const auto it = nodes.constFind(element.path);
    // Password elements are refused as if they had no text ability; the code tells a missing
    // element from an unsupported one.
    const bool ok = it != nodes.constEnd() && (it->props.abilities & AbilityText) && !it->props.password;
    if (code)
        *code = it == nodes.constEnd() ? kElementGone : ok ? kCallOk : kNotSupported;
    return ok ? it->values.value : QString();
}

bool FakeAccessibility::scrollsVertically(const ElementRef &element)
{
    QMutexLocker lock(&mutex);
    const auto it = nodes.constFind(element.path);
    return it != nodes.constEnd() && it->scrollRoom != 0;
}

quint32 FakeAccessibility::scrollStep(const ElementRef &element, bool up)
{
    QMutexLocker lock(&mutex);
    const auto it = nodes.find(element.path);
    if (it == nodes.end())
        return kElementGone;
    if (it->scrollRoom == 0)
        return kNotSupported;
    // scrollRoom > 0: that many steps down are left; steps up are unbounded.
    if (!up && it->scrolled >= it->scrollRoom)
        return kCallFailed;
    // With scrollRoom 2, two steps down take scrolled to 2 and a third fails; one step up makes it
    // 1, and a step down works again.
    it->scrolled += up ? -1 : 1;
    log.append(QStringLiteral("Scroll %1 %2").arg(element.path, up ? QStringLiteral("up") : QStringLiteral("down")));
    return kCallOk;
}

quint32 FakeAccessibility::scrollIntoView(const ElementRef &element)
{
    QMutexLocker lock(&mutex);
    if (!nodes.contains(element.path))
        return kElementGone;
    // Unlike the other scripted calls, this one is unsupported until key -3 is set.
    const quint32 result = nodes[element.path].results.value(-3, kNotSupported);
    if (result == kCallOk)
        log.append(QStringLiteral("ScrollIntoView %1").arg(element.path));
    return result;
}

FakeAccessibility &accessibility()
{
    // Built on first use and shared by all callers, so elements and log entries carry over from
    // one test to the next until clear().
    static FakeAccessibility instance;
    return instance;
}

} // namespace vorpix::platform::fake
