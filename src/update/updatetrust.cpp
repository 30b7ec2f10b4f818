/*
 * Lets a development build trust extra certificate authorities, read from the PEM file named in
 * VORPIX_UPDATE_CA, for one HTTPS request; other requests are left unchanged.
 */
#include "update/updatetrust.h"

#include "base/httpwire.h"
#include "base/logger.h"
#include "update/updateservice.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>

namespace vorpix::updatetrust {

void apply(http::Request &request)
{
    if (request.url.scheme() != QLatin1String("https") || !UpdateService::developmentOverridesAllowed())
        return;
    const QString path = qEnvironmentVariable("VORPIX_UPDATE_CA");
    if (path.isEmpty())
        return;
    const QList<QSslCertificate> extra = QSslCertificate::fromPath(path, QSsl::Pem);
    if (extra.isEmpty()) {
        qCWarning(vpService).noquote()
            << "Update certificate authorities OVERRIDDEN (dev build) · no certificate in " + path;
        return;
    }
    // Starts from the TLS settings the request already carries, so they are kept.
    QSslConfiguration config = request.tls ? *request.tls : QSslConfiguration::defaultConfiguration();
    // This call replaces the whole list, so the system's authorities are put back in beside the
    // extra ones.
    config.setCaCertificates(QSslConfiguration::systemCaCertificates() + extra);
    request.tls = config;
    qCWarning(vpService).noquote()
        << QStringLiteral("Update certificate authorities OVERRIDDEN (dev build) · also trusting %1 from %2")
               .arg(extra.size())
               .arg(path);
}

} // namespace vorpix::updatetrust
