// The update manifest as the update check reads it from the download server (or from
// whatever answers in its place), and what the check then does with its fields: the
// version compared with the running one and made into the package's file name, the
// portable package's address derived from the installer's. For every input: a refusal
// has a reason; what is accepted has a size that is not negative, a checksum and a
// signature in the form the later checks compare; a version that passes as plain
// names one file and compares the same both ways round; a derived portable address is
// HTTPS on the manifest's own host.

#include "fuzzsupport.h"

#include "update/updatemanifest.h"
#include "update/updateservice.h"

#include <QCoreApplication>
#include <QUrl>

using namespace vorpix;

namespace {

const QString kManifestUrl = QStringLiteral("https://download.vorpix.app/vorpix/linux-x86_64/update.json");

bool plainVersionCharacters(const QString &version)
{
    for (const QChar c : version) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '.'
                             || u == '-';
        if (!allowed)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::init(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral("3.9.5"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = fuzz::bytes(data, size);
    const updatemanifest::Parsed parsed = updatemanifest::parse(body);
    if (!parsed.ok) {
        fuzz::check(!parsed.error.isEmpty(), "a refused manifest without a reason");
        return 0;
    }
    const updatemanifest::Manifest &m = parsed.manifest;
    fuzz::check(m.size >= 0, "a negative package size", QString::number(m.size));
    fuzz::check(m.sha256 == m.sha256.trimmed().toLower(), "a checksum not trimmed and lower-case", m.sha256);
    fuzz::check(m.signature == m.signature.trimmed(), "a signature not trimmed", m.signature);

    // The check compares the offered version with the running one; the answer must not
    // depend on the order.
    const QString current = UpdateService::currentVersion();
    const int newer = UpdateService::compareVersion(m.version, current);
    fuzz::check(newer >= -1 && newer <= 1 && UpdateService::compareVersion(current, m.version) == -newer,
                "versions compare differently each way round", m.version);

    if (updatemanifest::isPlainVersion(m.version)) {
        // It becomes part of the package's file name.
        fuzz::check(!m.version.isEmpty() && m.version.size() <= 64 && plainVersionCharacters(m.version),
                    "a plain version with other characters", m.version);
    }

    // The portable package comes only from the manifest's own host, over HTTPS: for the
    // product's manifest, and for one read from the installer's own host (where the
    // derived address can pass).
    const QString sameHost = QStringLiteral("https://%1/update.json").arg(QUrl(m.downloadUrl).host());
    for (const QString &manifestUrl : {kManifestUrl, sameHost}) {
        const QString portable = UpdateService::portableZipUrl(m.downloadUrl, manifestUrl);
        if (portable.isEmpty())
            continue;
        const QUrl url(portable);
        fuzz::check(url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty()
                        && url.host().compare(QUrl(manifestUrl).host(), Qt::CaseInsensitive) == 0,
                    "a portable package address off the manifest's host or not HTTPS", portable);
        fuzz::check(url.path(QUrl::FullyDecoded).contains(QLatin1String("/Vorpix-portable-v"))
                        && url.path(QUrl::FullyDecoded).endsWith(QLatin1String(".tar.xz")) && url.query().isEmpty(),
                    "a portable package address of another form", portable);
    }
    return 0;
}
