// The desktop's colour-scheme preference through the XDG desktop portal.
#include "platform/colorscheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>

namespace vorpix::platform {

namespace {

constexpr auto kPortalService = "org.freedesktop.portal.Desktop";
constexpr auto kPath = "/org/freedesktop/portal/desktop";
constexpr auto kInterface = "org.freedesktop.portal.Settings";
constexpr auto kNamespace = "org.freedesktop.appearance";
constexpr auto kKey = "color-scheme";

std::optional<ColorScheme> g_schemeOverride;
std::optional<ColorScheme> g_portalValue; // last value the portal reported
bool g_portalAsked = false;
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

class PortalListener : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void settingChanged(const QString &ns, const QString &key, const QDBusVariant &value)
    {
        if (ns != QLatin1String(kNamespace) || key != QLatin1String(kKey))
            return;
        g_portalValue = fromPortalValue(unwrap(value.variant()));
        Q_EMIT colorSchemeWatcher()->colorSchemeChanged();
    }
};

void askPortalOnce()
{
    if (g_portalAsked)
        return;
    g_portalAsked = true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(kPortalService), QLatin1String(kPath),
                                                       QLatin1String(kInterface), QStringLiteral("Read"));
    call << QLatin1String(kNamespace) << QLatin1String(kKey);
    const QDBusMessage reply = bus.call(call, QDBus::Block, 500);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        g_portalValue = fromPortalValue(unwrap(reply.arguments().constFirst()));
    static PortalListener listener;
    bus.connect(QLatin1String(kPortalService), QLatin1String(kPath), QLatin1String(kInterface),
                QStringLiteral("SettingChanged"), &listener,
                SLOT(settingChanged(QString, QString, QDBusVariant)));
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
    if (g_portalValue && *g_portalValue != ColorScheme::Unknown)
        return *g_portalValue;
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        const QColor window = g_desktopWindow.value_or(QGuiApplication::palette().color(QPalette::Window));
        return window.lightness() < 128 ? ColorScheme::Dark : ColorScheme::Light;
    }
    return ColorScheme::Unknown;
}

} // namespace vorpix::platform

#include "colorscheme_portal.moc"
