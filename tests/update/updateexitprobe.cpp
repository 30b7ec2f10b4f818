// A run of the program in miniature for the update tests: the process-wide update
// service checks, finds a newer version and is part-way through its download when the
// application quits. Prints whether the service was ended with the application
// object, and how many bytes the part file kept.
#include "loopbackhttp.h"
#include "update/updatedownloader.h"
#include "update/updateservice.h"

#include <QApplication>
#include <QFileInfo>
#include <QNetworkProxy>

#include <cstdio>

using vorpix::UpdateService;
using vorpix::test::LoopbackHttp;

int main(int argc, char **argv)
{
    {
        QApplication app(argc, argv);
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        app.setOrganizationName(QStringLiteral("VorpixQt"));
        app.setApplicationName(QStringLiteral("Vorpix"));
        app.setApplicationVersion(QStringLiteral("3.9.5"));
        LoopbackHttp server;
        server.handler = [&](const LoopbackHttp::Request &r) {
            if (r.path == "/update.json")
                return LoopbackHttp::ok(QStringLiteral("{\"version\":\"3.9.6\",\"size\":100000,\"download_url\":\"%1\"}")
                                            .arg(server.url(QStringLiteral("/pkg")))
                                            .toUtf8());
            LoopbackHttp::Answer a = LoopbackHttp::ok(QByteArray(100000, 'x'));
            a.sendBytes = 1000;
            a.holdAfter = true; // the download is still running when the program quits
            return a;
        };
        qputenv("VORPIX_DEV", "1");
        qputenv("VORPIX_UPDATE_MANIFEST", server.url(QStringLiteral("/update.json")).toUtf8());
        UpdateService &service = UpdateService::instance();
        service.setAutoCheckEnabled(true);
        QObject::connect(&service, &UpdateService::updateAvailable, &service, [&] { service.downloadUpdate(); });
        QObject::connect(&service, &UpdateService::downloadStats, &app, [&](qint64 received) {
            if (received >= 1000)
                app.quit();
        });
        service.checkManually();
        app.exec();
    }
    // The application object is gone; the service lives on until exit.
    const QString part = UpdateService::updateCacheDir() + QStringLiteral("/Vorpix-Setup-v3.9.6-linux-x86_64.run.part");
    std::printf("service ended: %s\npart file: %lld\n", UpdateService::instance().downloader() ? "no" : "yes",
                static_cast<long long>(QFileInfo(part).size()));
    return 0;
}
