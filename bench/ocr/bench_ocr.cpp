// Text recognition: a 1920×1080 screenshot of text read by the local engine, the first
// request (engine start included) and warm ones, beside the `tesseract` command a user
// would run on the same file with the same models; and the GUI thread's share of one
// request on a 4K capture (the cache key's PNG encoding and hash, the engine's image).
#include "capture4k.h"
#include "ocr/aicache.h"
#include "ocr/ocrservice.h"
#include "ratioreporter.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QThreadPool>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace vorpix;

namespace {

QPixmap screenOfText()
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(QColor(250, 250, 250));
    QPainter p(&image);
    p.setPen(Qt::black);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(18);
    p.setFont(font);
    for (int row = 0; row < 24; ++row)
        p.drawText(60, 60 + row * 40, QStringLiteral("Line %1 of the benchmark screen: settings, history, pins, 截图文字识别").arg(row + 1));
    p.end();
    return QPixmap::fromImage(image);
}

// One recognition through the service's local road, waited for.
bool recognizeOnce(const QPixmap &image)
{
    bool ok = false;
    QEventLoop loop;
    OcrService::instance().recognizeWithBoxes(
        image,
        [&](const QList<OcrService::TextBox> &boxes) {
            ok = !boxes.isEmpty();
            loop.quit();
        },
        [&](const QString &) { loop.quit(); }, OcrService::Local);
    loop.exec();
    return ok;
}

void BM_LocalFirstRequest(benchmark::State &state)
{
    const QPixmap image = screenOfText();
    for (auto _ : state) {
        state.PauseTiming();
        LocalOcrEngine::instance().shutdown();
        state.ResumeTiming();
        if (!recognizeOnce(image))
            state.SkipWithError("the engine read nothing");
    }
}
BENCHMARK(BM_LocalFirstRequest)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_LocalWarm(benchmark::State &state)
{
    const QPixmap image = screenOfText();
    recognizeOnce(image);
    for (auto _ : state) {
        if (!recognizeOnce(image))
            state.SkipWithError("the engine read nothing");
    }
}
BENCHMARK(BM_LocalWarm)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_TesseractCommand(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("screen.png"));
    screenOfText().save(png, "PNG");
    for (auto _ : state) {
        QProcess tesseract;
        tesseract.start(QStringLiteral("tesseract"), {png, QStringLiteral("stdout"), QStringLiteral("-l"),
                                                      QStringLiteral("chi_sim+eng"), QStringLiteral("--psm"),
                                                      QStringLiteral("3")});
        if (!tesseract.waitForFinished(120000) || tesseract.exitCode() != 0) {
            state.SkipWithError("tesseract is not installed or failed");
            break;
        }
    }
}
BENCHMARK(BM_TesseractCommand)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The cache key of a 4K capture (PNG encoding and SHA-256), made on a worker, and what
// the recognize() call itself costs the GUI thread before it returns.
void BM_CacheKey4k(benchmark::State &state)
{
    const QPixmap image = bench::capture4k(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(OcrService::cacheKey(image));
}
BENCHMARK(BM_CacheKey4k)->Unit(benchmark::kMillisecond)->UseRealTime();

// For scale: a digest of the raw pixels, what a key that skips the PNG would cost.
void BM_RawPixelDigest4k(benchmark::State &state)
{
    const QImage image = bench::capture4k(true).toImage();
    for (auto _ : state)
        benchmark::DoNotOptimize(QCryptographicHash::hash(
            QByteArrayView(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()),
            QCryptographicHash::Sha256));
}
BENCHMARK(BM_RawPixelDigest4k)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RecognizeCall4k(benchmark::State &state)
{
    const QPixmap image = bench::capture4k(true);
    OcrService &service = OcrService::instance();
    for (auto _ : state) {
        AiCache::ocrCache().clear();
        service.recognize(image, {}, {}, OcrService::Local);
        state.PauseTiming();
        service.abort();
        // The key is made on a worker: let it end so runs do not pile up behind it.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RecognizeCall4k)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The engine's own log lines would break up the table.
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        qputenv("QT_LOGGING_RULES", "vorpix.*.info=false");
    QGuiApplication app(argc, argv);
    LocalOcrEngine::instance().setEnginePath(QStringLiteral(VORPIX_OCR_ENGINE));
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.ratio("first request vs tesseract command", "BM_LocalFirstRequest", "BM_TesseractCommand");
    reporter.ratio("warm request vs tesseract command", "BM_LocalWarm", "BM_TesseractCommand");
    LocalOcrEngine::instance().shutdown();
    benchmark::Shutdown();
    return 0;
}
