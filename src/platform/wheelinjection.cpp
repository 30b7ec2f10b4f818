// Wheel injection for the scrolling capture: the window search and the input
// sequence; how events reach a window is the back-end's.
#include "platform/wheelinjection.h"

#include "base/logger.h"
#include "desktop/winquery.h"
#include "platform/backend.h"
#include "platform/inputinjector.h"
#include "platform/session.h"
#include "platform/windowsystem.h"

#include <QCoreApplication>
#include <QCursor>

#include <algorithm>

namespace vorpix::platform {

namespace {

constexpr int kMaxNotches = 20;

QString pointText(const QPoint &p)
{
    return QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y());
}

// The topmost shown window of another program whose frame holds the point.
quint64 topLevelAt(const QPoint &point)
{
    const quint32 self = quint32(QCoreApplication::applicationPid());
    WindowBackend &windows = platform::windows();
    for (const quint64 id : windows.topLevelWindows()) {
        const std::optional<WindowProps> p = windows.properties(id);
        if (!p || !p->mapped || p->minimized || p->pid == self || !p->frameRect.contains(point))
            continue;
        return id;
    }
    return 0;
}

} // namespace

bool wheelInjectionSupported()
{
    return true;
}

bool postWheelAt(const QPoint &physicalPoint, int notches)
{
    if (notches == 0)
        return false;
    // A locked session takes no wheel from the program, posted or real.
    if (isSessionLocked()) {
        qCWarning(vpCore) << "WheelInject · refused: session is locked";
        return false;
    }
    const int n = std::clamp(notches, -kMaxNotches, kMaxNotches);
    const quint64 target = topLevelAt(physicalPoint);
    if (!target) {
        qCWarning(vpCore).noquote() << "WheelInject · no window under" << pointText(physicalPoint);
        return false;
    }
    return wheelPoster().postWheel(target, physicalPoint, n);
}

bool sendWheelAt(const QPoint &physicalPoint, int notches)
{
    if (notches == 0)
        return false;
    if (isSessionLocked()) {
        qCWarning(vpCore) << "WheelInject · refused: session is locked";
        return false;
    }
    const QPoint saved = winquery::logicalToPhysical(QCursor::pos());
    InputBackend &input = platform::input();
    const QRect v = input.virtualScreen();
    const int width = std::max(2, v.width()), height = std::max(2, v.height());
    const int n = std::abs(std::clamp(notches, -kMaxNotches, kMaxNotches));
    const auto moveTo = [&](const QPoint &p) {
        return InputEvent::move(normaliseAbsolute(p.x(), v.x(), width), normaliseAbsolute(p.y(), v.y(), height));
    };
    QList<InputEvent> events;
    events.reserve(n + 2);
    events.append(moveTo(physicalPoint));
    for (int i = 0; i < n; ++i)
        events.append(InputEvent::wheel(notches > 0 ? 120 : -120));
    events.append(moveTo(saved));
    const int sent = input.send(events);
    if (sent == events.size())
        return true;
    qCWarning(vpCore).noquote() << "WheelInject · sent" << sent << "of" << events.size() << "input events"
                                << "· error =" << (sent < events.size() ? 1 : 0);
    return false;
}

} // namespace vorpix::platform
