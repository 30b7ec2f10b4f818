#pragma once

#include "base/singleton.h"
#include "platform/globalinput.h"

#include <QObject>
#include <QPoint>

namespace vorpix {

// The one system-wide mouse watch. While the modifier key is held, a left, middle or
// right press starts a gesture: the press is withheld from the application under the
// cursor and reported, and so is the matching release. Wheel turns are reported
// everywhere and never withheld. The watch exists while at least one client holds it.
class GlobalMouseService : public QObject, public Singleton<GlobalMouseService> {
    Q_OBJECT
public:
    enum class Client : quint8 { Gesture = 1, ScrollCapture = 2 };
    enum Modifier { Alt = 0, Ctrl = 1, Shift = 2, Win = 3 };
    Q_ENUM(Modifier)

    GlobalMouseService();
    ~GlobalMouseService() override;

    // False when the watch cannot be set up (the client then holds nothing).
    bool acquire(Client c);
    void release(Client c);
    void setModifier(Modifier m);
    bool isModifierDownPublic() const;

    bool isHooked() const { return m_hooked; }
    quint8 clients() const { return m_clients; }

Q_SIGNALS:
    void gestureTriggered(Qt::MouseButton button, QPoint screenPos);
    void gestureReleased(Qt::MouseButton button, QPoint screenPos);
    void globalWheel(int delta, QPoint screenPos);

private:
    bool installHook();
    void uninstallHook();
    void updateCapture();
    void handleEvent(const platform::MouseHookBackend::Event &event);
    void commitGesture(Qt::MouseButton button, const QPoint &pos);
    void commitGestureEnd(Qt::MouseButton button, const QPoint &pos);

    bool m_hooked = false;
    quint8 m_clients = 0;
    Modifier m_modifier = Alt;
    bool m_inGesture = false;
    Qt::MouseButton m_gestureButton = Qt::NoButton;
};

} // namespace vorpix
