// Updates: verifying a 300 MB package as the update service does before it trusts it
// (size, streamed SHA-256 and the minisign signature over the streamed BLAKE2b-512
// digest, all on the GUI thread), its time and the peak memory it adds, beside what a
// user would run by hand (sha256sum and minisign -V); and the downloader's throughput
// from a loopback server, whole and resumed from the middle, beside curl.
#include "update/update_sig.h"
#include "update/updatedownloader.h"
#include "update/updateservice.h"

#include "../../tests/update/loopbackhttp.h"
#include "../common/peakmemory.h"

#include <QCoreApplication>
#include <QDir>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>
#include <sodium.h>
#include <sys/resource.h>

using namespace vorpix;

namespace {

constexpr qint64 kPackageBytes = 300LL * 1024 * 1024;
constexpr qint64 kDownloadBytes = 64LL * 1024 * 1024;

QByteArray pattern(qint64 size, qint64 offset = 0)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char(((offset + i) * 2654435761u) >> 24);
    return bytes;
}

// A signed 300 MB package written once for the whole run, in pieces (never whole in
// memory), with its minisign signature and key as a release would have them.
struct Package {
    QTemporaryDir dir;
    QString path, sha256, signatureBase64, publicKeyBase64, signatureFile, publicKeyLine;

    Package()
    {
        path = dir.filePath(QStringLiteral("Vorpix-Setup-v3.9.6-linux-x86_64.run"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        QCryptographicHash sha(QCryptographicHash::Sha256);
        crypto_generichash_state blake;
        crypto_generichash_init(&blake, nullptr, 0, crypto_generichash_BYTES_MAX);
        constexpr qint64 chunk = 8 << 20;
        for (qint64 at = 0; at < kPackageBytes; at += chunk) {
            const QByteArray piece = pattern(qMin(chunk, kPackageBytes - at), at);
            file.write(piece);
            sha.addData(piece);
            crypto_generichash_update(&blake, reinterpret_cast<const unsigned char *>(piece.constData()),
                                      static_cast<unsigned long long>(piece.size()));
        }
        file.close();
        sha256 = QString::fromLatin1(sha.result().toHex());
        QByteArray digest(crypto_generichash_BYTES_MAX, Qt::Uninitialized);
        crypto_generichash_final(&blake, reinterpret_cast<unsigned char *>(digest.data()), size_t(digest.size()));

        unsigned char pk[crypto_sign_PUBLICKEYBYTES];
        unsigned char sk[crypto_sign_SECRETKEYBYTES];
        crypto_sign_keypair(pk, sk);
        const QByteArray id("benchkey");
        const auto sign = [&](const QByteArray &message) {
            QByteArray sig(crypto_sign_BYTES, Qt::Uninitialized);
            crypto_sign_detached(reinterpret_cast<unsigned char *>(sig.data()), nullptr,
                                 reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()), sk);
            return sig;
        };
        const QByteArray sig = sign(digest);
        const QByteArray trusted = "file:Vorpix-Setup-v3.9.6-linux-x86_64.run version:3.9.6";
        const QByteArray text = "untrusted comment: bench\n" + QByteArray("ED" + id + sig).toBase64() + "\ntrusted comment: "
                                + trusted + '\n' + sign(sig + trusted).toBase64() + '\n';
        publicKeyLine = QString::fromLatin1(QByteArray("Ed" + id + QByteArray(reinterpret_cast<const char *>(pk), sizeof pk)).toBase64());
        signatureBase64 = QString::fromLatin1(text.toBase64());
        publicKeyBase64 = QString::fromLatin1(QByteArray("untrusted comment: bench key\n" + publicKeyLine.toLatin1() + '\n').toBase64());
        signatureFile = dir.filePath(QStringLiteral("package.minisig"));
        QFile s(signatureFile);
        s.open(QIODevice::WriteOnly);
        s.write(text);
    }
};

Package &package()
{
    static Package p;
    return p;
}

// What the service runs on the GUI thread before it trusts a finished download.
void BM_VerifyPackage300MB(benchmark::State &state)
{
    Package &p = package();
    resetPeakResident();
    const double before = peakResidentMiB();
    for (auto _ : state) {
        const QString digest = UpdateService::verifyPackageFile(p.path, p.sha256, kPackageBytes);
        const QString signature =
            UpdateService::verifySignature(p.path, p.signatureBase64, p.publicKeyBase64, QStringLiteral("3.9.6"));
        if (!digest.isEmpty() || !signature.isEmpty()) {
            state.SkipWithError(qPrintable(digest + signature));
            return;
        }
    }
    state.counters["peak MiB added"] = peakResidentMiB() - before;
    state.SetBytesProcessed(state.iterations() * kPackageBytes);
}

// The same checks as the service runs them after a download: on a worker, while the
// GUI thread keeps turning. The package is the part file of a finished download, so no
// byte travels; timed from the download's start to Ready, with the longest time the
// GUI thread's 5 ms timer had to wait beyond its interval.
void BM_FinishDownloadGuiStall(benchmark::State &state)
{
    Package &p = package();
    const QString cache = UpdateService::updateCacheDir();
    QDir().mkpath(cache);
    const QString part = cache + QStringLiteral("/Vorpix-Setup-v3.9.6-linux-x86_64.run.part");
    const QString ready = cache + QStringLiteral("/Vorpix-Setup-v3.9.6-linux-x86_64.run");
    qint64 longest = 0;
    resetPeakResident();
    const double before = peakResidentMiB();
    for (auto _ : state) {
        state.PauseTiming();
        UpdateService service;
        QEventLoop loop;
        QObject::connect(&service, &UpdateService::phaseChanged, &loop, [&](UpdateService::Phase phase) {
            if (phase == UpdateService::Available || phase == UpdateService::Ready)
                loop.quit();
        });
        service.checkManually();
        loop.exec();
        if (service.phase() != UpdateService::Available || !QFile::rename(p.path, part)) {
            state.SkipWithError("no offer");
            return;
        }
        QTimer tick;
        QElapsedTimer sinceTick;
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = qMax(longest, sinceTick.restart() - 5);
        });
        state.ResumeTiming();
        sinceTick.start();
        tick.start(5);
        service.downloadUpdate();
        loop.exec();
        state.PauseTiming();
        tick.stop();
        const bool ok = service.phase() == UpdateService::Ready && QFile::rename(ready, p.path);
        QFile::remove(UpdateService::metaPath_());
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("not ready");
            return;
        }
    }
    state.counters["longest GUI stall ms"] = double(longest);
    state.counters["peak MiB added"] = peakResidentMiB() - before;
}

// The same checks by hand: sha256sum, then minisign -V.
void BM_PeerSha256sumAndMinisign(benchmark::State &state)
{
    Package &p = package();
    for (auto _ : state) {
        QProcess sha;
        sha.start(QStringLiteral("sha256sum"), {p.path});
        QProcess minisign;
        sha.waitForFinished(-1);
        minisign.start(QStringLiteral("minisign"),
                       {QStringLiteral("-Vq"), QStringLiteral("-P"), p.publicKeyLine, QStringLiteral("-m"), p.path,
                        QStringLiteral("-x"), p.signatureFile});
        minisign.waitForFinished(-1);
        if (!sha.readAllStandardOutput().startsWith(p.sha256.toLatin1()) || minisign.exitCode() != 0) {
            state.SkipWithError("peer check failed");
            return;
        }
    }
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    state.counters["largest peer peak MiB"] = double(usage.ru_maxrss) / 1024.0;
    state.SetBytesProcessed(state.iterations() * kPackageBytes);
}

// A loopback server on a thread of its own, serving one package with ranges.
struct Server {
    QThread thread;
    QObject context;
    test::LoopbackHttp *http = nullptr;
    QByteArray content = pattern(kDownloadBytes);
    Server()
    {
        thread.start();
        context.moveToThread(&thread);
        QMetaObject::invokeMethod(
            &context,
            [this] {
                http = new test::LoopbackHttp;
                http->handler = [this](const test::LoopbackHttp::Request &r) { return test::LoopbackHttp::file(content, r); };
            },
            Qt::BlockingQueuedConnection);
    }
    ~Server()
    {
        QMetaObject::invokeMethod(&context, [this] { delete http; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
};

Server &server()
{
    static Server s;
    return s;
}

// The part file a download starts from: none, or the first half of the package.
void preparePart(const QString &part, bool resume)
{
    QFile::remove(part);
    if (!resume)
        return;
    QFile f(part);
    f.open(QIODevice::WriteOnly);
    f.write(server().content.left(kDownloadBytes / 2));
}

// The downloader fetching the package, from zero (0) or resumed from its middle (1).
void BM_Download(benchmark::State &state)
{
    const bool resume = state.range(0) == 1;
    Server &s = server();
    QTemporaryDir dir;
    const QString part = dir.filePath(QStringLiteral("pkg.part"));
    UpdateDownloader downloader;
    for (auto _ : state) {
        state.PauseTiming();
        preparePart(part, resume);
        state.ResumeTiming();
        QEventLoop loop;
        bool ok = false;
        QObject::connect(&downloader, &UpdateDownloader::finished, &loop, [&] { ok = true; loop.quit(); });
        QObject::connect(&downloader, &UpdateDownloader::failed, &loop, [&] { loop.quit(); });
        downloader.start({{s.http->url(QStringLiteral("/pkg"))}, part, kDownloadBytes});
        loop.exec();
        if (!ok || QFileInfo(part).size() != kDownloadBytes) {
            state.SkipWithError("download failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * (resume ? kDownloadBytes / 2 : kDownloadBytes));
}

// curl fetching the same package, whole (0) or continuing a half file (1).
void BM_PeerCurl(benchmark::State &state)
{
    const bool resume = state.range(0) == 1;
    Server &s = server();
    QTemporaryDir dir;
    const QString part = dir.filePath(QStringLiteral("pkg.part"));
    for (auto _ : state) {
        state.PauseTiming();
        preparePart(part, resume);
        state.ResumeTiming();
        QProcess curl;
        QStringList args{QStringLiteral("-sf"), QStringLiteral("--noproxy"), QStringLiteral("*"), QStringLiteral("-o"), part};
        if (resume)
            args << QStringLiteral("-C") << QStringLiteral("-");
        curl.start(QStringLiteral("curl"), args << s.http->url(QStringLiteral("/pkg")));
        // The server answers on its own thread; this one only waits.
        curl.waitForFinished(-1);
        if (curl.exitCode() != 0 || QFileInfo(part).size() != kDownloadBytes) {
            state.SkipWithError("curl failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * (resume ? kDownloadBytes / 2 : kDownloadBytes));
}

} // namespace

// Wall time throughout: the checks block the GUI thread for as long as they take, and
// the peers run in processes of their own.
BENCHMARK(BM_VerifyPackage300MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_FinishDownloadGuiStall)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PeerSha256sumAndMinisign)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Download)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_PeerCurl)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral("3.9.5"));
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    if (sodium_init() < 0)
        return 1;
    // A development build reading its manifest from a loopback server of its own,
    // with its cache in a folder of the run.
    QTemporaryDir home;
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    QCoreApplication::setOrganizationName(QStringLiteral("VorpixBench"));
    QCoreApplication::setApplicationName(QStringLiteral("Vorpix"));
    test::LoopbackHttp manifest;
    manifest.handler = [](const test::LoopbackHttp::Request &) {
        Package &p = package();
        const QJsonObject o{{QStringLiteral("version"), QStringLiteral("3.9.6")},
                            {QStringLiteral("download_url"), QStringLiteral("http://127.0.0.1:9/unused")},
                            {QStringLiteral("size"), double(kPackageBytes)},
                            {QStringLiteral("sha256"), p.sha256},
                            {QStringLiteral("signature"), p.signatureBase64}};
        return test::LoopbackHttp::ok(QJsonDocument(o).toJson());
    };
    qputenv("VORPIX_DEV", "1");
    qputenv("VORPIX_UPDATE_MANIFEST", manifest.url(QStringLiteral("/update.json")).toUtf8());
    qputenv("VORPIX_UPDATE_PUBKEY", package().publicKeyBase64.toUtf8());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
