#include "app/networkproxy.h"

#include "base/logger.h"

#include <QNetworkProxyFactory>

namespace vorpix {

QNetworkProxy NetworkProxy::manualProxy(const ConfigManager::NetworkProxySettings &settings, const QString &password)
{
    const QString host = settings.host.trimmed();
    if (host.isEmpty() || settings.port <= 0 || settings.port > 65535)
        return QNetworkProxy(QNetworkProxy::NoProxy);
    const auto type = settings.type == QLatin1String("socks5") ? QNetworkProxy::Socks5Proxy : QNetworkProxy::HttpProxy;
    QNetworkProxy proxy(type, host, quint16(settings.port));
    if (!settings.user.isEmpty()) {
        proxy.setUser(settings.user);
        proxy.setPassword(password);
    }
    return proxy;
}

QString NetworkProxy::describe(const ConfigManager::NetworkProxySettings &settings)
{
    if (settings.mode == QLatin1String("none"))
        return QStringLiteral("direct (no proxy)");
    if (settings.mode == QLatin1String("manual")) {
        const QString host = settings.host.trimmed();
        if (host.isEmpty() || settings.port <= 0 || settings.port > 65535)
            return QStringLiteral("manual (address incomplete, connecting directly)");
        return QStringLiteral("manual %1://%2:%3%4")
            .arg(settings.type == QLatin1String("socks5") ? QStringLiteral("socks5") : QStringLiteral("http"), host)
            .arg(settings.port)
            .arg(settings.user.isEmpty() ? QString() : QStringLiteral(" (with sign-in)"));
    }
    return QStringLiteral("the system's proxy");
}

void NetworkProxy::apply(const ConfigManager::NetworkProxySettings &settings, const QString &password)
{
    if (settings.mode == QLatin1String("none")) {
        QNetworkProxyFactory::setUseSystemConfiguration(false);
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    } else if (settings.mode == QLatin1String("manual")) {
        QNetworkProxyFactory::setUseSystemConfiguration(false);
        QNetworkProxy::setApplicationProxy(manualProxy(settings, password));
    } else {
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::DefaultProxy));
        QNetworkProxyFactory::setUseSystemConfiguration(true);
    }
    qCInfo(vpCore).noquote() << "Network proxy applied ·" << describe(settings);
}

void NetworkProxy::applyFromConfig()
{
    const ConfigManager &config = ConfigManager::instance();
    apply(config.networkProxy(), config.networkProxyPassword());
}

} // namespace vorpix
