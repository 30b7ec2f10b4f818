// Pin timings:
//  - restoring 8 and 100 saved pin sessions (1280 × 720 images) from the history store,
//    from restoreSessions() until every pin is open;
//  - one wheel zoom step on a 3840 × 2160 pin (the coalesced resize and repaint);
//  - a QR scan of a 3840 × 2160 pin image holding one code, beside the zbarimg
//    command on the same image (its time less that of zbarimg on a tiny image, so
//    the process start is not counted).
//
// Runs offscreen by itself; no desktop needed.

#include "config/configmanager.h"
#include "history/storageservice.h"
#include "pins/pinmanager.h"
#include "pins/pinwindow.h"
#include "pins/qrdecodeutil.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <benchmark/benchmark.h>

using namespace vorpix;

namespace {

// Fills the image with a gradient, then writes a line of text every 24 pixels from y = 20, each
// naming its own y so that no two lines are alike. A height of 720 gives 30 lines; an image no
// taller than 20 pixels, such as the 8 × 8 one, gets the gradient alone.
QImage busyImage(QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    QPainter p(&image);
    QLinearGradient bg(0, 0, size.width(), size.height());
    bg.setColorAt(0, QColor(30, 60, 110));
    bg.setColorAt(1, QColor(180, 90, 140));
    p.fillRect(image.rect(), bg);
    p.setPen(Qt::white);
    for (int y = 20; y < size.height(); y += 24)
        p.drawText(10, y, QStringLiteral("A line of text in a pinned capture %1").arg(y));
    return image;
}

// Takes the image by value, so the caller's copy stays without the code. Light cells are painted
// as well as dark ones, which puts the code and its margin on plain white instead of the gradient.
// The 400 × 400 matrix covers x 1800 to 2199 and y 900 to 1299, so a smaller image would cut it
// off.
QImage withQrCode(QImage image)
{
    const ZXing::BitMatrix bits = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                                      .setMargin(4)
                                      .encode(std::wstring(L"https://example.org/pinned"), 400, 400);
    QPainter p(&image);
    for (int y = 0; y < bits.height(); ++y)
        for (int x = 0; x < bits.width(); ++x)
            p.fillRect(1800 + x, 900 + y, 1, 1, bits.get(x, y) ? Qt::black : Qt::white);
    return image;
}

void BM_RestoreSessions(benchmark::State &state)
{
    const int count = int(state.range(0));
    StorageService &store = StorageService::instance();
    // The store is shared by both runs of this benchmark; without clearing it, the run for 100
    // would also find the 8 sessions of the run before.
    store.clearPinSessions();
    // One encoded image serves every session, so the setup encodes once however many sessions it
    // inserts. The sessions go in once too: each iteration counts on finding them all still in the
    // store.
    const QByteArray png = StorageService::encodePng(busyImage({1280, 720}));
    for (int i = 0; i < count; ++i) {
        StorageService::PinSession s;
        s.geometry = QRect(10 + i, 10 + i, 1280, 720);
        store.insertPinSessionEncoded(png, s);
    }
    ConfigManager::instance().setPinRestoreLimit(count);
    for (auto _ : state) {
        PinManager manager;
        QEventLoop loop;
        // Connected before the restore starts, so that the signal cannot be missed. The signal has
        // to arrive while the loop runs, as a quit() before exec() has no effect.
        QObject::connect(&manager, &PinManager::sessionsRestored, &loop, &QEventLoop::quit);
        QElapsedTimer clock;
        clock.start();
        manager.restoreSessions();
        loop.exec();
        // This is the time that gets reported, taken before the pins are deleted, so the cleanup
        // below does not count.
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        state.PauseTiming();
        for (PinWindow *pin : manager.livePins())
            delete pin;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RestoreSessions)->Arg(8)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_WheelZoomStep4K(benchmark::State &state)
{
    auto *pin = new PinWindow(QPixmap::fromImage(busyImage({3840, 2160})));
    pin->setZoom(0.25);
    pin->show();
    QCoreApplication::processEvents();
    // One notch of a common mouse wheel. The sign flips after each iteration, so the zoom goes
    // back and forth around its start instead of drifting towards a limit.
    int direction = 120;
    for (auto _ : state) {
        QWheelEvent e(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, direction), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        const double before = pin->zoom();
        QApplication::sendEvent(pin, &e);
        // The zoom may change only after the event has been handled, so the loop turns until it
        // does. Each step must really change the zoom, or this wait would not end.
        while (pin->zoom() == before)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // repaint() paints at once, where update() would leave the painting to a later turn of the
        // event loop, so the paint falls inside the timed step.
        pin->repaint();
        direction = -direction;
    }
    delete pin;
}
BENCHMARK(BM_WheelZoomStep4K)->Unit(benchmark::kMillisecond);

void BM_QrScan4K(benchmark::State &state)
{
    const QImage image = withQrCode(busyImage({3840, 2160}));
    for (auto _ : state) {
        const QList<QrDecodeUtil::Code> codes = QrDecodeUtil::decode(image);
        if (codes.size() != 1)
            state.SkipWithError("the code was not found");
        benchmark::DoNotOptimize(codes);
    }
}
BENCHMARK(BM_QrScan4K)->Unit(benchmark::kMillisecond);

// Wall-clock time from before the process starts until it ends, waiting at most 60 s. The start is
// part of it, which is why the caller subtracts a run on a tiny image.
double zbarSeconds(const QString &file)
{
    QElapsedTimer clock;
    clock.start();
    QProcess p;
    p.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), file});
    p.waitForFinished(60000);
    return clock.nsecsElapsed() / 1e9;
}

void BM_ZbarimgScan4K(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.png"));
    const QString tiny = dir.filePath(QStringLiteral("tiny.png"));
    withQrCode(busyImage({3840, 2160})).save(big);
    busyImage({8, 8}).save(tiny);
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty()) {
        state.SkipWithError("zbarimg is not installed");
        return;
    }
    // With 0.35 s for the big image and 0.05 s for the tiny one, 0.30 s is reported. Noise can
    // make the difference negative, hence the floor at zero.
    for (auto _ : state)
        state.SetIterationTime(std::max(0.0, zbarSeconds(big) - zbarSeconds(tiny)));
}
BENCHMARK(BM_ZbarimgScan4K)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Both variables must be set before what reads them: the platform plugin is chosen when
    // QApplication is built, and the data folder is looked up after that. The temporary folder is
    // declared before the application and so outlives it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    // Loading comes first, so that the values set below replace the loaded ones.
    ConfigManager::instance().load();
    ConfigManager::instance().setPinQrBadge(false);
    ConfigManager::instance().setPinSaveSessionOnExit(false);
    StorageService::instance().initialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
