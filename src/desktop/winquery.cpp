#include "desktop/winquery.h"

#include "base/logger.h"
#include "base/outsidetext.h"
#include "capture/grab/screencaptureservice.h"
#include "platform/backend.h"
#include "platform/display.h"
#include "platform/process.h"
#include "platform/windowsystem.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorpix::winquery {

namespace {

// Rounded half away from zero, and held to the range of int: a point far off every
// screen stays far off instead of wrapping round to the other side.
int roundAway(double v)
{
    const double r = v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
    return int(std::clamp(r, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

bool fuzzyIsOne(qreal s)
{
    return std::abs(s - 1.0) * 1e12 <= std::min(std::abs(s), 1.0);
}

QString hex(quint64 v)
{
    return QString::number(v, 16);
}

// The native monitor that holds the point, else the nearest one.
platform::NativeMonitor monitorNearest(const QPoint &p)
{
    const QList<platform::NativeMonitor> monitors = platform::display().monitors();
    platform::NativeMonitor best;
    qint64 bestDistance = -1;
    for (const platform::NativeMonitor &m : monitors) {
        if (m.rect.contains(p))
            return m;
        const qint64 dx = p.x() < m.rect.left() ? m.rect.left() - p.x() : std::max(0, p.x() - m.rect.right());
        const qint64 dy = p.y() < m.rect.top() ? m.rect.top() - p.y() : std::max(0, p.y() - m.rect.bottom());
        const qint64 d = dx * dx + dy * dy;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = m;
        }
    }
    return best;
}

WindowInfo fromProps(const platform::WindowProps &w)
{
    WindowInfo info;
    info.hwnd = w.id;
    info.title = w.title;
    info.className = w.className;
    info.rect = physicalRectToLogical(w.id, w.frameRect);
    info.minimized = w.minimized;
    info.maximized = w.maximized;
    info.topmost = w.above;
    info.visible = w.mapped || w.minimized;
    info.shown = w.mapped;
    info.pid = w.pid;
    // A program file's name is whatever its owner called it: kept like any other name.
    info.exeName = outsidetext::name(QFileInfo(platform::processImagePath(w.pid)).fileName());
    info.dialog = w.owner != 0 || w.windowTypes.contains(QStringLiteral("DIALOG"));
    return info;
}

// The windows of the listing, in the window system's order (topmost first).
QList<WindowInfo> listWindows(bool includeMinimized)
{
    platform::WindowBackend &windows = platform::windows();
    const quint64 active = windows.activeWindow();
    QList<WindowInfo> out;
    const QList<quint64> ids = windows.topLevelWindows();
    for (const quint64 id : ids) {
        const std::optional<platform::WindowProps> props = windows.properties(id);
        if (!props || !(props->mapped || props->minimized))
            continue;
        if (props->minimized && !includeMinimized)
            continue;
        if (props->toolWindow || props->windowTypes.contains(QStringLiteral("DESKTOP"))
            || props->windowTypes.contains(QStringLiteral("DOCK")))
            continue;
        if (props->title.isEmpty())
            continue;
        WindowInfo info = fromProps(*props);
        if (!(props->minimized && includeMinimized) && (info.rect.width() <= 0 || info.rect.height() <= 0))
            continue;
        info.visible = true;
        info.foreground = id == active;
        out.append(info);
    }
    return out;
}

} // namespace

QList<WindowInfo> listVisibleWindows()
{
    return listWindows(false);
}

QList<WindowInfo> listWindowsIncludingMinimized()
{
    return listWindows(true);
}

WindowInfo windowInfo(quint64 hwnd)
{
    if (!hwnd)
        return {};
    const std::optional<platform::WindowProps> props = platform::windows().properties(hwnd);
    if (!props)
        return {};
    WindowInfo info = fromProps(*props);
    info.foreground = platform::windows().activeWindow() == hwnd;
    return info;
}

WindowInfo foregroundWindow()
{
    const quint64 active = platform::windows().activeWindow();
    const std::optional<platform::WindowProps> props = active ? platform::windows().properties(active) : std::nullopt;
    if (!props)
        return {};
    WindowInfo info = fromProps(*props);
    info.foreground = true;
    info.visible = true;
    return info;
}

bool activateWindow(quint64 hwnd)
{
    platform::WindowBackend &windows = platform::windows();
    if (!hwnd || !windows.isWindow(hwnd)) {
        qCWarning(vpService) << "activateWindow: no such window" << hwnd;
        return false;
    }
    windows.requestActivate(hwnd);
    // The window manager answers the request asynchronously.
    const QDeadlineTimer deadline(300);
    quint64 now = windows.activeWindow();
    while (now != hwnd && !deadline.hasExpired()) {
        QThread::msleep(10);
        now = windows.activeWindow();
    }
    const bool ok = now == hwnd;
    qCInfo(vpService).noquote() << QStringLiteral("activateWindow window=0x%1 → foreground now=0x%2 · ok=%3")
                                       .arg(hex(hwnd), hex(now), ok ? QStringLiteral("yes") : QStringLiteral("no"));
    return ok;
}

namespace {

bool requestState(quint64 hwnd, platform::WindowBackend::StateRequest request, const char *what)
{
    platform::WindowBackend &windows = platform::windows();
    if (!hwnd || !windows.isWindow(hwnd)) {
        qCWarning(vpService) << what << ": no such window" << hwnd;
        return false;
    }
    return windows.requestState(hwnd, request);
}

} // namespace

bool maximizeWindow(quint64 hwnd)
{
    return requestState(hwnd, platform::WindowBackend::StateRequest::Maximize, "maximizeWindow");
}

bool minimizeWindow(quint64 hwnd)
{
    return requestState(hwnd, platform::WindowBackend::StateRequest::Minimize, "minimizeWindow");
}

bool restoreWindow(quint64 hwnd)
{
    return requestState(hwnd, platform::WindowBackend::StateRequest::Restore, "restoreWindow");
}

bool closeWindow(quint64 hwnd)
{
    return requestState(hwnd, platform::WindowBackend::StateRequest::Close, "closeWindow");
}

bool setWindowTopmost(quint64 hwnd, bool on)
{
    return requestState(hwnd, on ? platform::WindowBackend::StateRequest::TopmostOn
                                 : platform::WindowBackend::StateRequest::TopmostOff,
                        "setWindowTopmost");
}

bool moveResizeWindow(quint64 hwnd, const QRect &logical, QRect *expected)
{
    if (logical.isEmpty() || !restoreWindow(hwnd))
        return false;
    const QPoint topLeft = logicalToPhysical(logical.topLeft());
    const QPoint bottomRight = logicalToPhysical(logical.bottomRight() + QPoint(1, 1));
    QRect native;
    if (!platform::windows().requestMoveResize(hwnd, QRect(topLeft, bottomRight - QPoint(1, 1)), &native))
        return false;
    if (expected)
        *expected = native.isValid() ? physicalRectToLogical(hwnd, native) : logical;
    return true;
}

QPoint logicalToPhysical(const QPoint &p)
{
    QScreen *screen = QGuiApplication::screenAt(p);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return p;
    qreal s = screen->devicePixelRatio();
    if (s <= 0)
        s = 1.0;
    const QPoint g = screen->geometry().topLeft();
    if (g.isNull() && fuzzyIsOne(s))
        return p;
    QPoint origin(roundAway(g.x() * s), roundAway(g.y() * s));
    const QString dev = screencapture::canonicalDeviceName(screen);
    for (const platform::NativeMonitor &m : platform::display().monitors()) {
        if (m.deviceName == dev)
            origin = m.rect.topLeft();
    }
    return {roundAway(origin.x() + (double(p.x()) - g.x()) * s), roundAway(origin.y() + (double(p.y()) - g.y()) * s)};
}

QRect physicalRectToLogical(quint64 hwnd, const QRect &rect)
{
    if (!hwnd || rect.right() < rect.left() || rect.bottom() < rect.top())
        return rect;
    // X11 has no per-window density: the primary screen's ratio scales.
    QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        return rect;
    const qreal s = primary->devicePixelRatio();
    if (s <= 0 || fuzzyIsOne(s))
        return rect;
    const platform::NativeMonitor monitor = monitorNearest(rect.center());
    const QPoint phys = monitor.rect.topLeft();
    QPoint logicalOrigin;
    bool matched = false;
    for (QScreen *screen : QGuiApplication::screens()) {
        if (!monitor.deviceName.isEmpty() && screencapture::canonicalDeviceName(screen) == monitor.deviceName) {
            logicalOrigin = screen->geometry().topLeft();
            matched = true;
            break;
        }
    }
    if (!matched)
        logicalOrigin = QGuiApplication::screens().size() < 2 ? QPoint()
                                                              : QPoint(roundAway(phys.x() / s), roundAway(phys.y() / s));
    const auto mx = [&](int x) { return logicalOrigin.x() + roundAway((x - phys.x()) / s); };
    const auto my = [&](int y) { return logicalOrigin.y() + roundAway((y - phys.y()) / s); };
    return QRect(QPoint(mx(rect.left()), my(rect.top())), QPoint(mx(rect.right()), my(rect.bottom())));
}

} // namespace vorpix::winquery
