// The region overlay repaints on every mouse move (dimming, hover, magnifier), and the
// export styling runs on the GUI thread inside every confirm.
#include "capture/overlay/captureoverlay.h"
#include "platform/fake/fakeplatform.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointingDevice>

#include <benchmark/benchmark.h>

#include <memory>

using namespace vorpix;

namespace {

// A 3840x2160 physical screen at the given ratio, with some structure to scale.
ScreenSnapshot screen4k(double dpr)
{
    QImage img(3840, 2160, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(img.rect(), QColor(30, 60, 90));
    for (int y = 0; y < 2160; y += 64)
        p.fillRect(0, y, 3840, 8, QColor(200, 200, 200));
    p.end();
    ScreenSnapshot s;
    const QSize logical(qRound(3840 / dpr), qRound(2160 / dpr));
    s.geometry = QRect(QPoint(0, 0), logical);
    s.nativeRect = QRect(0, 0, 3840, 2160);
    s.overlayRect = s.geometry;
    s.pixmap = QPixmap::fromImage(img);
    s.pixmap.setDevicePixelRatio(dpr);
    return s;
}

void moveTo(QWidget *w, const QPoint &p)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier,
                  QPointingDevice::primaryPointingDevice());
    QCoreApplication::sendEvent(w, &e);
}

} // namespace

// One full repaint of the overlay with no selection: the frozen screen, the dimming,
// the hovered window with its label and the magnifier next to the cursor.
static void BM_OverlayRepaint(benchmark::State &state)
{
    const double dpr = double(state.range(0)) / 100.0;
    platform::fake::windows().clear();
    platform::WindowProps w;
    w.id = 1;
    w.pid = 4242;
    w.mapped = true;
    w.frameRect = QRect(600, 400, 1600, 1000);
    platform::fake::windows().addWindow(w);

    CaptureOverlay overlay({screen4k(dpr)});
    const QPoint cursor(int(1000 / dpr), int(800 / dpr));
    moveTo(&overlay, cursor); // builds the backdrop and the hover chain
    QImage target(3840, 2160, QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(dpr);
    int i = 0;
    for (auto _ : state) {
        moveTo(&overlay, cursor + QPoint(i++ % 2, 0)); // what a mouse move costs besides painting
        QPainter p(&target);
        overlay.render(&p);
        p.end();
        benchmark::DoNotOptimize(target.constBits());
    }
    state.SetLabel(QStringLiteral("3840x2160 at ratio %1").arg(dpr).toStdString());
}
BENCHMARK(BM_OverlayRepaint)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMillisecond);

// A move of the pointer over a shown 4K overlay with nothing selected, to its repaint
// in the window: within one window (the magnifier moves), or on to the other window
// (its frame moves too). Arg 0 repaints the whole window on every move instead, as
// before moves repainted only what follows the pointer.
static void BM_OverlayPointerMove(benchmark::State &state)
{
    const bool acrossWindows = state.range(1) != 0;
    platform::fake::windows().clear();
    for (const QRect &frame : {QRect(600, 400, 1600, 1000), QRect(2400, 300, 1000, 800)}) {
        platform::WindowProps w;
        w.id = quint64(frame.x());
        w.pid = 4242;
        w.mapped = true;
        w.frameRect = frame;
        platform::fake::windows().addWindow(w);
    }
    CaptureOverlay overlay({screen4k(1.0)});
    struct PaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            paints += e->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } count;
    overlay.installEventFilter(&count);
    overlay.show();
    const QPoint a(1000, 800), b = acrossWindows ? QPoint(2800, 700) : QPoint(1040, 820);
    moveTo(&overlay, a);
    QCoreApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        const int before = count.paints;
        moveTo(&overlay, ++i % 2 ? b : a);
        if (state.range(0) == 0)
            overlay.update();
        QCoreApplication::processEvents();
        if (count.paints == before) {
            state.SkipWithError("the move was not painted");
            break;
        }
    }
    state.SetLabel(std::string(acrossWindows ? "to the other window" : "within one window")
                   + (state.range(0) == 0 ? ", whole window" : ""));
}
BENCHMARK(BM_OverlayPointerMove)->Args({1, 0})->Args({1, 1})->Args({0, 0})->Unit(benchmark::kMillisecond);

// The first repaint of a new overlay, which also makes the dimmed copy of the screen
// that later repaints copy from.
static void BM_OverlayFirstRepaint(benchmark::State &state)
{
    const double dpr = double(state.range(0)) / 100.0;
    platform::fake::windows().clear();
    QImage target(3840, 2160, QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(dpr);
    for (auto _ : state) {
        state.PauseTiming();
        auto overlay = std::make_unique<CaptureOverlay>(QList<ScreenSnapshot>{screen4k(dpr)});
        state.ResumeTiming();
        QPainter p(&target);
        overlay->render(&p);
        p.end();
        benchmark::DoNotOptimize(target.constBits());
        state.PauseTiming();
        overlay.reset();
        state.ResumeTiming();
    }
    state.SetLabel(QStringLiteral("3840x2160 at ratio %1").arg(dpr).toStdString());
}
BENCHMARK(BM_OverlayFirstRepaint)->Arg(150)->Unit(benchmark::kMillisecond);

// The drop shadow of the export styling on a full 4K selection at strength 100.
static void BM_ExportShadow4k(benchmark::State &state)
{
    CaptureOverlay overlay({screen4k(1.0)});
    QImage img(3840, 2160, QImage::Format_RGB32);
    img.fill(QColor(80, 120, 160));
    const QPixmap shot = QPixmap::fromImage(img);
    CaptureOverlay::BeautifyOptions options;
    options.shadow = true;
    options.shadowStrength = 100;
    overlay.setBeautifyOptions(options);
    for (auto _ : state)
        benchmark::DoNotOptimize(overlay.applyBeautify(shot));
    state.SetLabel("3840x2160, strength 100");
}
BENCHMARK(BM_ExportShadow4k)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VORPIX_PLATFORM", "fake");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
