// The three listings that issue element ids, the window text, and the element
// rectangles of the region overlay.
#include "desktop/a11y_p.h"

#include "base/logger.h"
#include "platform/backend.h"

#include <QSet>

#include <algorithm>

namespace vorpix::a11y {

using namespace detail;

namespace {

// The bulk read of a window's descendants (the window element itself excluded).
bool scanDescendants(const platform::ElementRef &root, QList<platform::ElementProps> *out, QString *err)
{
    quint32 code = platform::kCallOk;
    QList<platform::ElementProps> all = backend().subtree(root, kBulkTimeoutMs, &code);
    if (code != platform::kCallOk || all.isEmpty()) {
        if (err)
            *err = QStringLiteral("The window's controls cannot be listed: %1")
                       .arg(failureReason(code == platform::kCallOk ? platform::kCallFailed : code));
        return false;
    }
    all.removeFirst();
    *out = std::move(all);
    return true;
}

UiElement listedRecord(const platform::ElementProps &p, const QStringList &patterns)
{
    UiElement el;
    el.name = p.name.trimmed();
    el.automationId = p.automationId;
    el.className = p.className;
    el.controlType = controlTypeName(p.controlType);
    el.patterns = patterns;
    el.enabled = p.enabled;
    if (p.rect.isValid()) {
        el.rect = p.rect;
        el.clickPoint = el.rect.center();
        el.hasClickPoint = true;
    }
    return el;
}

} // namespace

QList<UiElement> listClickableElements(quint64 hwnd, int limit, QString *err)
{
    if (!ensureAccessibility(err))
        return {};
    clearCache();
    if (limit <= 0)
        limit = 200;
    quint64 target = 0;
    const platform::ElementRef root = rootForTarget(hwnd, err, &target);
    if (root.isNull())
        return {};
    Session &s = session();
    s.rootWindow = target;
    QList<platform::ElementProps> elements;
    QList<UiElement> list;
    int scanned = -1;
    if (scanDescendants(root, &elements, err)) {
        scanned = int(elements.size());
        for (const platform::ElementProps &p : std::as_const(elements)) {
            if (list.size() >= limit)
                break;
            if (p.offscreen)
                continue;
            const QStringList patterns = patternNames(p.abilities, false);
            if (!isInteractiveType(p.controlType) && patterns.isEmpty())
                continue;
            if (p.name.trimmed().isEmpty() && p.automationId.isEmpty())
                continue;
            UiElement el = listedRecord(p, patterns);
            el.id = QStringLiteral("el_%1").arg(list.size());
            s.cache.insert(el.id, p.ref);
            list.append(el);
        }
    }
    if (vpService().isInfoEnabled()) {
        qCInfo(vpService).noquote() << "a11y: listClickableElements (BuildCache) scanned" << scanned << "→ collected"
                                    << list.size() << "interactive elements";
    }
    return list;
}

QList<UiElement> findElements(quint64 hwnd, const QString &name, const QString &automationId,
                              const QString &controlType, int max, QString *err)
{
    if (!ensureAccessibility(err))
        return {};
    clearCache();
    if (max < 1)
        max = 100;
    Session &s = session();
    const platform::ElementRef root = rootForTarget(hwnd, err, &s.rootWindow);
    if (root.isNull())
        return {};
    QList<platform::ElementProps> elements;
    if (!scanDescendants(root, &elements, err))
        return {};
    QList<UiElement> out;
    for (const platform::ElementProps &p : std::as_const(elements)) {
        if (out.size() >= max)
            break;
        if (p.offscreen)
            continue;
        const QString trimmed = p.name.trimmed();
        const QString type = controlTypeName(p.controlType);
        if (!name.isEmpty() && !trimmed.contains(name, Qt::CaseInsensitive))
            continue;
        if (!automationId.isEmpty() && p.automationId.compare(automationId, Qt::CaseInsensitive) != 0)
            continue;
        if (!controlType.isEmpty() && type.compare(controlType, Qt::CaseInsensitive) != 0)
            continue;
        if (trimmed.isEmpty() && p.automationId.isEmpty() && controlType.isEmpty())
            continue;
        UiElement el;
        el.name = trimmed;
        el.automationId = p.automationId;
        el.className = p.className;
        el.controlType = type;
        el.enabled = p.enabled;
        if (p.rect.isValid())
            el.rect = p.rect;
        el.id = QStringLiteral("f_%1").arg(out.size());
        s.cache.insert(el.id, p.ref);
        out.append(el);
    }
    return out;
}

bool elementFromPoint(const QPoint &pt, UiElement *out, QList<QString> *ancestors, QString *err)
{
    if (!ensureAccessibility(err))
        return false;
    clearCache();
    Session &s = session();
    quint32 code = platform::kCallOk;
    quint64 window = 0;
    const platform::ElementRef element = elementAtPoint(pt, &code, &window);
    s.rootWindow = window;
    if (element.isNull()) {
        if (err)
            *err = QStringLiteral("No control can be read at physical (%1,%2): %3")
                       .arg(pt.x())
                       .arg(pt.y())
                       .arg(failureReason(code == platform::kCallOk ? platform::kElementGone : code));
        return false;
    }
    UiElement el;
    buildElementAny(element, el);
    el.id = QStringLiteral("pt_0");
    s.cache.insert(el.id, element);
    if (out)
        *out = el;
    if (ancestors) {
        platform::ElementRef current = element;
        for (int i = 0; i < 6; ++i) {
            current = backend().parent(current);
            if (current.isNull())
                break;
            const std::optional<platform::ElementProps> p = backend().describe(current, nullptr);
            if (!p)
                break;
            const QString n = p->name.trimmed();
            const QString type = controlTypeName(p->controlType);
            ancestors->append(n.isEmpty() ? type : QStringLiteral("%1 '%2'").arg(type, n.left(40)));
        }
    }
    return true;
}

QString readWindowText(quint64 hwnd, int maxLines, QString *err)
{
    if (!ensureAccessibility(err))
        return {};
    const platform::ElementRef root = rootForTarget(hwnd, err, nullptr);
    if (root.isNull())
        return {};
    if (maxLines <= 0)
        maxLines = 300;
    QList<platform::ElementProps> elements;
    if (!scanDescendants(root, &elements, err))
        return {};
    QStringList lines;
    QSet<QString> seen;
    for (const platform::ElementProps &p : std::as_const(elements)) {
        if (lines.size() >= maxLines)
            break;
        if (p.offscreen)
            continue;
        QString value;
        // A password field is read by its name only, never by its content.
        if ((p.abilities & platform::AbilityValue) && !p.password) {
            platform::ElementValues v;
            if (backend().readValues(p.ref, &v) == platform::kCallOk && v.hasValue)
                value = v.value.trimmed();
        }
        const QString text = value.isEmpty() ? p.name.trimmed() : value;
        if (text.isEmpty())
            continue;
        const QString line = QStringLiteral("%1: %2").arg(controlTypeName(p.controlType), text.left(200));
        if (seen.contains(line))
            continue;
        seen.insert(line);
        lines.append(line);
    }
    if (vpService().isInfoEnabled()) {
        qCInfo(vpService).noquote() << "a11y: readWindowText scanned" << elements.size() << "→" << lines.size()
                                    << "text lines";
    }
    return lines.join(QLatin1Char('\n'));
}

QList<QRect> regionRectsOfWindow(quint64 hwnd)
{
    QList<QRect> out;
    if (hwnd == 0)
        return out;
    platform::AccessibilityBackend &b = backend();
    if (b.connectService() != platform::kCallOk)
        return out;
    std::optional<platform::WindowProps> props = platform::windows().properties(hwnd);
    if (!props)
        return out;
    props->id = hwnd;
    const platform::ElementRef root = b.windowElement(*props, nullptr);
    if (root.isNull())
        return out;
    for (const platform::ElementProps &p : b.subtree(root, kBulkTimeoutMs, nullptr)) {
        if (out.size() >= 3000)
            break;
        if (p.offscreen || !p.rect.isValid())
            continue;
        if (std::min(p.rect.width(), p.rect.height()) > 79)
            out.append(p.rect);
    }
    return out;
}

} // namespace vorpix::a11y
