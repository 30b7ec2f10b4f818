#pragma once

#include "config/configmanager.h"

#include <QNetworkProxy>

namespace vorpix {

// Turns the proxy settings into Qt's process-wide proxy configuration: every request
// started afterwards goes directly, through the manual proxy, or through the
// system's proxy (on Linux: the http_proxy, https_proxy, all_proxy and no_proxy
// environment variables, as Qt reads them).
class NetworkProxy {
public:
    // The manual proxy, or NoProxy when the address is incomplete.
    static QNetworkProxy manualProxy(const ConfigManager::NetworkProxySettings &settings, const QString &password);
    // The text the log shows for the settings.
    static QString describe(const ConfigManager::NetworkProxySettings &settings);
    static void apply(const ConfigManager::NetworkProxySettings &settings, const QString &password);
    static void applyFromConfig();
};

} // namespace vorpix
