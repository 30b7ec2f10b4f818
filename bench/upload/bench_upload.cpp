// Uploads: the signing cost, and a 3840×2160 capture going to s3rver on loopback.
//  - Sign/<KiB>: s3sig::signedHeaders for a payload of that size (the SHA-256 of the
//    payload is most of it).
//  - UploadFlow/4k: uploadflow::uploadCapture from the pixmap to the link on the
//    clipboard (PNG encoding, signing, PUT, answer, clipboard), the time a user waits.
//  - Uploader/4k: S3Uploader alone on the already encoded PNG, to its link.
//  - curl/4k: the same PNG put by `curl --aws-sigv4` (what a user would script), one
//    process per upload, against the same s3rver.
// s3rver comes from scripts/setup.d/s3rver.sh; without it only Sign runs.

#include "../common/capture4k.h"
#include "../common/privatehome.h"
#include "../common/ratioreporter.h"
#include "app/uploadflow.h"
#include "capture/grab/clipboardservice.h"
#include "capture/output/s3signer.h"
#include "capture/output/s3uploader.h"
#include "config/configmanager.h"
#include "s3rverpeer.h"

#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

using namespace vorpix;

namespace {

const QString kBucket = QStringLiteral("bench");
// Points at an object on main's stack. The upload benchmarks use it without a null check, because
// main registers them only after the server has started.
test::S3rverPeer *g_s3 = nullptr;
QTemporaryDir *g_files = nullptr;

// Encoded on the first call and kept for the rest of the process. That call needs a running
// QApplication, since the capture is a QPixmap, and the callers make it outside their timed loops.
QByteArray png4k()
{
    static const QByteArray bytes = [] {
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        bench::capture4k(true).save(&buffer, "PNG");
        return out;
    }();
    return bytes;
}

// Runs the event loop on the calling thread, because an upload's signals and clipboard change are
// delivered there. It returns only once the condition holds. The short sleep avoids a busy loop
// and counts towards the measured time.
void waitUntil(const std::function<bool()> &done)
{
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
}

} // namespace

static void BM_Sign(benchmark::State &state)
{
    s3sig::Request r;
    r.method = QStringLiteral("PUT");
    r.host = QStringLiteral("127.0.0.1:9000");
    r.path = QStringLiteral("/bucket/Vorpix_Upload_2026-01-01_12-00-00.png");
    // The argument is in KiB: 1024 gives 1024 * 1024 = 1,048,576 bytes. The payload is filled
    // before the loop, so only signing is timed.
    r.payload = QByteArray(int(state.range(0)) * 1024, 'x');
    r.headers.insert(QStringLiteral("content-type"), QStringLiteral("image/png"));
    for (auto _ : state)
        benchmark::DoNotOptimize(s3sig::signedHeaders(r, QStringLiteral("AKID"), QStringLiteral("secret")));
    state.SetBytesProcessed(state.iterations() * r.payload.size());
}

static void BM_UploadFlow(benchmark::State &state)
{
    const QPixmap shot = bench::capture4k(true);
    ClipboardService &clipboard = ClipboardService::instance();
    for (auto _ : state) {
        state.PauseTiming();
        // The link from the previous iteration would satisfy the wait below at once, so it is
        // overwritten first, with the timer stopped.
        clipboard.setText(QStringLiteral("before"));
        state.ResumeTiming();
        uploadflow::uploadCapture(shot, true, true);
        // The prefix is plain http because main turns HTTPS off in the configuration.
        waitUntil([&] { return clipboard.text().startsWith(QStringLiteral("http://")); });
    }
    state.counters["PNG MB"] = png4k().size() / 1e6;
}

static void BM_Uploader(benchmark::State &state)
{
    const QByteArray bytes = png4k();
    int n = 0;
    for (auto _ : state) {
        S3Uploader uploader;
        bool done = false;
        QObject::connect(&uploader, &S3Uploader::succeeded, [&] { done = true; });
        // A failure must set the flag too, or the wait below would never end.
        QObject::connect(&uploader, &S3Uploader::failed, [&](const QString &m) {
            state.SkipWithError(m.toStdString().c_str());
            done = true;
        });
        // The counter gives each iteration its own object, uploader-1.png, then uploader-2.png. It
        // starts again at 1 whenever the library calls this function anew.
        uploader.upload(g_s3->config(kBucket), QStringLiteral("uploader-%1.png").arg(++n), bytes, QStringLiteral("image/png"));
        waitUntil([&] { return done; });
    }
}

static void BM_Curl(benchmark::State &state)
{
    const QByteArray bytes = png4k();
    const QString file = g_files->filePath(QStringLiteral("shot.png"));
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    // Closing flushes the data, so curl reads the complete file.
    f.close();
    // Hashed once ahead of the loop, which keeps this cost out of curl's time.
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    int n = 0;
    for (auto _ : state) {
        QProcess curl;
        // With -f an HTTP error becomes a non-zero exit code, and -sS hides the progress meter but
        // leaves the error text that is reported below. The two-argument arg() fills %1 and %2
        // together, then the counter fills %3.
        curl.start(QStringLiteral("curl"),
                   {QStringLiteral("-sS"), QStringLiteral("-f"), QStringLiteral("--aws-sigv4"),
                    QStringLiteral("aws:amz:us-east-1:s3"), QStringLiteral("--user"), QStringLiteral("S3RVER:S3RVER"),
                    QStringLiteral("-H"), QStringLiteral("x-amz-content-sha256: ") + hash, QStringLiteral("-H"),
                    QStringLiteral("content-type: image/png"), QStringLiteral("-T"), file,
                    QStringLiteral("http://%1/%2/curl-%3.png").arg(g_s3->endpoint(), kBucket).arg(++n)});
        // The wait is also false when curl could not be started or ran longer than 60 seconds.
        if (!curl.waitForFinished(60000) || curl.exitCode() != 0) {
            state.SkipWithError(curl.readAllStandardError().toStdString().c_str());
            break;
        }
    }
}

int main(int argc, char **argv)
{
    QTemporaryDir home;
    // Done before QApplication is built and the configuration is loaded. The directory is declared
    // first, so it outlives both the application and the server.
    usePrivateHome(home);
    QApplication app(argc, argv);
    g_files = &home;

    benchmark::RegisterBenchmark("Sign", BM_Sign)->Arg(1)->Arg(1024)->Arg(8 * 1024)->Unit(benchmark::kMicrosecond);
    test::S3rverPeer s3;
    g_s3 = &s3;
    QString error;
    const QString missing = test::S3rverPeer::missingReason();
    // If something is missing, start() is not called and error stays empty, which is why the
    // message below chooses between the two.
    if (missing.isEmpty() && s3.start({kBucket}, &error)) {
        ConfigManager &c = ConfigManager::instance();
        // Loading comes first so that stored values cannot replace the ones set here.
        // BM_UploadFlow passes no server settings to uploadCapture, so they go into the shared
        // ConfigManager.
        c.load();
        c.setS3Enabled(true);
        c.setS3Endpoint(s3.endpoint());
        c.setS3Bucket(kBucket);
        c.setS3PathStyle(true);
        c.setS3UseHttps(false);
        c.setS3AccessKeyId(QString::fromLatin1(test::S3rverPeer::kAccessKeyId));
        c.setS3SecretKey(QString::fromLatin1(test::S3rverPeer::kSecret));
        c.setDefaultFormat(QStringLiteral("png"));
        c.setNameTemplate(QStringLiteral("flow_%seq%"));
        benchmark::RegisterBenchmark("UploadFlow/4k", BM_UploadFlow)->Unit(benchmark::kMillisecond)->MinTime(3);
        benchmark::RegisterBenchmark("Uploader/4k", BM_Uploader)->Unit(benchmark::kMillisecond)->MinTime(3);
        benchmark::RegisterBenchmark("curl/4k", BM_Curl)->Unit(benchmark::kMillisecond)->MinTime(3);
    } else {
        std::fprintf(stderr, "s3rver not available, uploads not timed: %s\n",
                     qPrintable(missing.isEmpty() ? error : missing));
    }

    // QApplication has already taken its own options out of argc and argv; this call takes the
    // benchmark ones.
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Above 1 means ours is faster: 90 ms for curl against 30 ms gives 3.
    std::printf("\nSpeed-up over curl --aws-sigv4 (its time / ours):\n");
    reporter.ratio("4K PNG put, uploader vs curl", "Uploader/4k", "curl/4k");
    reporter.ratio("4K PNG, capture to link vs curl put alone", "UploadFlow/4k", "curl/4k");
    benchmark::Shutdown();
    return 0;
}
