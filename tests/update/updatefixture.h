#pragma once

// Shared by the update tests: the fixture packages the minisign program signed
// (tests/update/fixtures/packages) and a download server that offers them in a
// manifest.

#include "loopbackhttp.h"
#include "testsupport.h"
#include "update/updatedownloader.h"
#include "update/updateservice.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QSettings>

#include <algorithm>
#include <functional>
#include <memory>

namespace vorpix::test::update {

inline const QString kFixtures = QStringLiteral(VORPIX_SOURCE_DIR "/tests/update/fixtures/packages/");

inline QByteArray fixture(const QString &name)
{
    return test::readFile(kFixtures + name);
}

// JSON written with single quotes, which stand for double ones.
inline QByteArray json(const char *text)
{
    return QByteArray(text).replace('\'', '"');
}

inline QString sha256(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The download server: the manifest at /update.json and one package at /pkg/<name>.
struct Server {
    LoopbackHttp http;
    QByteArray manifest;
    QByteArray package;
    bool holdManifest = false;
    Server() : package(fixture(QStringLiteral("Vorpix-Setup-v3.9.6-linux-x86_64.run")))
    {
        http.handler = [this](const LoopbackHttp::Request &r) {
            if (r.path == "/update.json") {
                LoopbackHttp::Answer a = LoopbackHttp::ok(manifest, "application/json");
                a.silent = holdManifest;
                return a;
            }
            if (r.path.startsWith("/pkg/"))
                return LoopbackHttp::file(package, r);
            return LoopbackHttp::status(404);
        };
    }
    int packageRequests() const
    {
        return int(std::count_if(http.requests.cbegin(), http.requests.cend(),
                                 [](const LoopbackHttp::Request &r) { return r.path.startsWith("/pkg/"); }));
    }
    // A manifest offering `version` for the package now served, signed by the fixture
    // signature `signatureFile`; `edit` changes fields before it is served.
    void offer(const QString &version, const QString &signatureFile = QStringLiteral("Vorpix-Setup-v3.9.6-linux-x86_64.run.minisig"),
               const std::function<void(QJsonObject &)> &edit = {})
    {
        QJsonObject o{{QStringLiteral("version"), version},
                      {QStringLiteral("notes"), QStringLiteral("- Faster\n- Safer")},
                      {QStringLiteral("download_url"), http.url(QStringLiteral("/pkg/Vorpix-Setup-v%1-linux-x86_64.run").arg(version))},
                      {QStringLiteral("pub_date"), QStringLiteral("2026-12-01T08:00:00Z")},
                      {QStringLiteral("size"), double(package.size())},
                      {QStringLiteral("sha256"), sha256(package)},
                      {QStringLiteral("signature"), QString::fromLatin1(fixture(signatureFile).toBase64())}};
        if (edit)
            edit(o);
        manifest = QJsonDocument(o).toJson();
    }
};

// The test process as the program: its name and version (3.9.5, older than the
// fixture packages), its state store, and the loopback server reached directly.
inline void actAsTheProgram()
{
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    QCoreApplication::setOrganizationName(QStringLiteral("VorpixQt"));
    QCoreApplication::setApplicationName(QStringLiteral("Vorpix"));
    QCoreApplication::setApplicationVersion(QStringLiteral("3.9.5"));
}

// The environment of a development build that reads its manifest from the server and
// trusts the fixtures' key, for the object's lifetime.
struct DevelopmentOverrides {
    explicit DevelopmentOverrides(const QString &manifestUrl)
        : dev("VORPIX_DEV", "1"), key("VORPIX_UPDATE_PUBKEY", fixture(QStringLiteral("test.pub")).toBase64()),
          manifest("VORPIX_UPDATE_MANIFEST", manifestUrl.toUtf8())
    {
    }
    ScopedEnv dev;
    ScopedEnv key;
    ScopedEnv manifest;
};

// A fresh update service of the test's own over a fresh server, with an empty update
// cache and state store, in the environment of a development build pointed at that
// server: start() in a test's init, stop() in its cleanup.
struct ServiceUnderTest {
    std::unique_ptr<Server> server;
    std::unique_ptr<DevelopmentOverrides> env;
    std::unique_ptr<UpdateService> service;

    void start()
    {
        server = std::make_unique<Server>();
        env = std::make_unique<DevelopmentOverrides>(server->http.url(QStringLiteral("/update.json")));
        QDir(UpdateService::updateCacheDir()).removeRecursively();
        QSettings().clear();
        service = std::make_unique<UpdateService>();
        service->quitAction = [] {}; // the test keeps running
        service->downloader()->setBackoffBaseMs(10);
    }
    void stop()
    {
        service.reset();
        env.reset();
        server.reset();
    }
};

} // namespace vorpix::test::update
