// The desktop's colour-scheme preference through the XDG desktop portal.
#include "platform/colorscheme.h"

#include "platform/linux/busgate.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>

#include <atomic>

namespace vorpix::platform {

namespace {

constexpr auto kPortalService = "org.freedesktop.portal.Desktop";
constexpr auto kPath = "/org/freedesktop/portal/desktop";
constexpr auto kInterface = "org.freedesktop.portal.Settings";
constexpr auto kNamespace = "org.freedesktop.appearance";
constexpr auto kKey = "color-scheme";

// How often a change of the desktop's preference reaches the windows at most: a program
// on the session bus may send "changed" without end, and each change re-colours every
// window.
constexpr int kChangeIntervalMs = 1000;

std::optional<ColorScheme> g_schemeOverride;
// The last value the portal reported (-1: none yet); written on the bus thread.
std::atomic<int> g_portalValue{-1};
std::atomic<bool> g_portalAsked{false};
std::optional<QColor> g_desktopWindow; // the desktop's palette, before the program's own

ColorScheme fromPortalValue(uint value)
{
    switch (value) {
    case 1: return ColorScheme::Dark;
    case 2: return ColorScheme::Light;
    default: return ColorScheme::Unknown; // 0: no preference
    }
}

// The portal wraps the value in one or two variants depending on its version.
uint unwrap(QVariant v)
{
    while (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    return v.toUInt();
}

// A new value of the portal: the windows hear of it only when it changes what they
// show, and through the gate.
void notePortalValue(ColorScheme scheme)
{
    if (g_portalValue.exchange(int(scheme)) == int(scheme))
        return;
    busgate::post(QStringLiteral("colour scheme"), kChangeIntervalMs,
                  [] { Q_EMIT colorSchemeWatcher()->colorSchemeChanged(); });
}

// Lives on the bus thread: the portal's signals never reach the GUI thread.
class PortalListener : public QObject {
    Q_OBJECT
public Q_SLOTS:
    // The whole message: QtDBus connects no slot that takes a variant argument.
    void settingChanged(const QDBusMessage &message)
    {
        const QList<QVariant> args = message.arguments();
        if (args.size() < 3 || args.at(0).toString() != QLatin1String(kNamespace)
            || args.at(1).toString() != QLatin1String(kKey))
            return;
        notePortalValue(fromPortalValue(unwrap(args.at(2))));
    }
    // Asks the portal for the value it has now.
    void readNow()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(kPortalService), QLatin1String(kPath),
                                                           QLatin1String(kInterface), QStringLiteral("Read"));
        call << QLatin1String(kNamespace) << QLatin1String(kKey);
        const QDBusMessage reply = bus.call(call, QDBus::Block, 500);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            notePortalValue(fromPortalValue(unwrap(reply.arguments().constFirst())));
    }
};

// The portal is listened to and asked on the bus thread: until it answers, the
// desktop's palette says.
void askPortalOnce()
{
    if (g_portalAsked.exchange(true))
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Connected here, then moved: the bus delivers its signals to the thread the
    // listener lives in.
    auto *listener = new PortalListener;
    bus.connect(QLatin1String(kPortalService), QLatin1String(kPath), QLatin1String(kInterface),
                QStringLiteral("SettingChanged"), listener, SLOT(settingChanged(QDBusMessage)));
    listener->moveToThread(busgate::thread());
    QMetaObject::invokeMethod(listener, &PortalListener::readNow, Qt::QueuedConnection);
}

} // namespace

ColorSchemeWatcher *colorSchemeWatcher()
{
    static ColorSchemeWatcher watcher;
    return &watcher;
}

void setColorSchemeOverride(std::optional<ColorScheme> scheme)
{
    g_schemeOverride = scheme;
    Q_EMIT colorSchemeWatcher()->colorSchemeChanged();
}

void noteDesktopPalette()
{
    if (!g_desktopWindow && qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        g_desktopWindow = QGuiApplication::palette().color(QPalette::Window);
}

ColorScheme systemColorScheme()
{
    if (g_schemeOverride)
        return *g_schemeOverride;
    askPortalOnce();
    const int portal = g_portalValue.load();
    if (portal >= 0 && ColorScheme(portal) != ColorScheme::Unknown)
        return ColorScheme(portal);
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        const QColor window = g_desktopWindow.value_or(QGuiApplication::palette().color(QPalette::Window));
        return window.lightness() < 128 ? ColorScheme::Dark : ColorScheme::Light;
    }
    return ColorScheme::Unknown;
}

} // namespace vorpix::platform

#include "colorscheme_portal.moc"
