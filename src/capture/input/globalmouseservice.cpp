/*
 * Shares one platform mouse hook between clients, each a bit in m_clients, and turns its raw
 * events into gesture and wheel signals. The first acquire() installs the hook and the last
 * release() removes it; changes in between only tell the backend whether to withhold presses and
 * for which modifier. Events enter through handleEvent(), which converts the position to logical
 * coordinates and pairs each reported press with the release of the same button through
 * m_inGesture and m_gestureButton.
 */
#include "capture/input/globalmouseservice.h"

#include "base/logger.h"
#include "capture/grab/screencaptureservice.h"
#include "platform/backend.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMetaEnum>
#include <QScreen>

namespace vorpix {

namespace {

using HookEvent = platform::MouseHookBackend::Event;

// Converts by number, so both enums must give the same value to the same modifier; reordering one
// of them would silently select another key.
platform::MouseHookBackend::GestureModifier toBackend(GlobalMouseService::Modifier m)
{
    return platform::MouseHookBackend::GestureModifier(int(m));
}

QString modifierName(GlobalMouseService::Modifier m)
{
    return QString::fromLatin1(QMetaEnum::fromType<GlobalMouseService::Modifier>().valueToKey(m));
}

// Names the clients in a bit set for the log: 3 gives {Gesture,ScrollCapture} and 0 gives {}. A
// new client needs its own test here to show up.
QString clientText(quint8 set)
{
    QStringList names;
    if (set & quint8(GlobalMouseService::Client::Gesture))
        names << QStringLiteral("Gesture");
    if (set & quint8(GlobalMouseService::Client::ScrollCapture))
        names << QStringLiteral("ScrollCapture");
    return QStringLiteral("{") + names.join(u',') + u'}';
}

} // namespace

GlobalMouseService::GlobalMouseService() = default;

// The installed callback captures this, so the hook must be gone before the object is.
GlobalMouseService::~GlobalMouseService()
{
    uninstallHook();
}

// Holding is a bit, not a count: a second acquire by the same client returns true without effect,
// and one release undoes both.
bool GlobalMouseService::acquire(Client c)
{
    const quint8 bit = quint8(c);
    if (m_clients & bit)
        return true;
    if (!m_hooked && !installHook())
        return false;
    // Set only once the hook stands, so a failed install leaves the client holding nothing.
    m_clients |= bit;
    updateCapture();
    qCInfo(vpService).noquote() << "GlobalMouseService · acquire" << clientText(bit) << "· clients =" << clientText(m_clients);
    return true;
}

void GlobalMouseService::release(Client c)
{
    const quint8 bit = quint8(c);
    if (!(m_clients & bit))
        return;
    // ~ works on int, so the result is cast back to eight bits. With clients 3, releasing Gesture
    // (1) leaves 3 & 0xFE = 2, and the hook stays for ScrollCapture.
    m_clients &= quint8(~bit);
    qCInfo(vpService).noquote() << "GlobalMouseService · release" << clientText(bit) << "· clients =" << clientText(m_clients);
    if (!m_clients)
        uninstallHook();
    else
        updateCapture();
}

// Without a hook the new modifier is just stored; the next successful acquire passes it on through
// updateCapture().
void GlobalMouseService::setModifier(Modifier m)
{
    if (m == m_modifier)
        return;
    m_modifier = m;
    qCInfo(vpService).noquote() << "GlobalMouseService modifier changed ·" << modifierName(m);
    if (m_hooked)
        updateCapture();
}

bool GlobalMouseService::isModifierDownPublic() const
{
    return platform::mouseHook().isModifierDown(toBackend(m_modifier));
}

// Installs the hook once. On failure the backend's error goes to the log as text and m_hooked
// stays false, so a later acquire tries again.
bool GlobalMouseService::installHook()
{
    if (m_hooked)
        return true;
    qint64 error = 0;
    if (!platform::mouseHook().install([this](const HookEvent &e) { handleEvent(e); }, &error)) {
        qCWarning(vpService).noquote() << "GlobalMouseService · the mouse cannot be watched ·"
                                       << platform::mouseWatchFailureText(error);
        return false;
    }
    m_hooked = true;
    qCInfo(vpService).noquote() << "GlobalMouseService enabled · modifier =" << modifierName(m_modifier);
    return true;
}

void GlobalMouseService::uninstallHook()
{
    if (!m_hooked)
        return;
    platform::mouseHook().uninstall();
    m_hooked = false;
    // A gesture cut off here gets no release event, and a flag left set would make the next hook
    // ignore presses until that button's release arrived.
    m_inGesture = false;
    m_gestureButton = Qt::NoButton;
    qCInfo(vpService) << "GlobalMouseService disabled";
}

// Presses are withheld (by the window system, before they reach us) only while the
// gesture client holds the watch.
void GlobalMouseService::updateCapture()
{
    // Sends the flag and the modifier together, so this must run after either changes. With
    // ScrollCapture alone, 2 & 1 is 0 and presses pass through.
    platform::mouseHook().setGestureCapture(m_clients & quint8(Client::Gesture), toBackend(m_modifier));
}

namespace {

// A point in a screen's own pixels as Qt's logical desktop places it; null when no
// screen holds it.
QPoint logicalFromNative(const QPoint &native)
{
    const QList<platform::NativeMonitor> monitors = platform::display().monitors();
    for (QScreen *screen : QGuiApplication::screens()) {
        const QRect rect = screencapture::nativeRectForScreen(screen, monitors);
        if (!rect.contains(native))
            continue;
        // Guards the division below against a zero or negative ratio.
        const qreal ratio = screen->devicePixelRatio() > 0 ? screen->devicePixelRatio() : 1.0;
        // The offset inside the screen is scaled, not the whole point. With ratio 1.5 and both top
        // left corners at (1920, 0), native (2220, 150) has offset (300, 150), scaled to (200,
        // 100), and gives logical (2120, 100).
        const QPointF offset = QPointF(native - rect.topLeft()) / ratio;
        return screen->geometry().topLeft() + offset.toPoint();
    }
    return {};
}

} // namespace

void GlobalMouseService::handleEvent(const HookEvent &e)
{
    // Where the button went down or up, not where the pointer is by the time the event
    // is handled: a quick drag has moved on by then.
    QPoint pos = e.nativePos ? logicalFromNative(*e.nativePos) : QPoint();
    // Without a native position, or when the conversion yields a null point, the current cursor
    // position stands in.
    if (!e.nativePos || pos.isNull())
        pos = QCursor::pos();
    switch (e.kind) {
    case HookEvent::Kind::Press:
        // Only a press made with the modifier held arrives here, and it is withheld
        // already; a press of another button during a gesture does not end it.
        if (!m_inGesture && (m_clients & quint8(Client::Gesture))) {
            // The state is set before the signal goes out, since directly connected slots run
            // inside the emit and must find the gesture already begun.
            m_inGesture = true;
            m_gestureButton = e.button;
            if (vpService().isDebugEnabled())
                qCDebug(vpService) << "Gesture · DOWN · emit immediately · btn =" << e.button;
            commitGesture(e.button, pos);
        }
        break;
    case HookEvent::Kind::Release:
        // Only the starting button ends the gesture: in a left drag, a right press and its release
        // are both passed over, and the left release is reported.
        if (m_inGesture && e.button == m_gestureButton) {
            if (vpService().isDebugEnabled())
                qCDebug(vpService) << "Gesture · UP · intercept (overlay handles drag end)";
            // Cleared before the signal, so that slots running inside the emit see the gesture as
            // over.
            m_inGesture = false;
            m_gestureButton = Qt::NoButton;
            commitGestureEnd(e.button, pos);
        }
        break;
    case HookEvent::Kind::Wheel:
        // Sent whatever clients are held, during a gesture too.
        Q_EMIT globalWheel(e.delta, pos);
        break;
    }
}

void GlobalMouseService::commitGesture(Qt::MouseButton button, const QPoint &pos)
{
    qCInfo(vpService) << "Gesture started · btn =" << button << "· pos =" << pos;
    Q_EMIT gestureTriggered(button, pos);
}

void GlobalMouseService::commitGestureEnd(Qt::MouseButton button, const QPoint &pos)
{
    qCInfo(vpService) << "Gesture ended · btn =" << button << "· pos =" << pos;
    Q_EMIT gestureReleased(button, pos);
}

} // namespace vorpix
