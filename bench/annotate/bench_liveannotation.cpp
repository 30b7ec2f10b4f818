// Live annotation on a 4K screen: what 200 pen strokes cost in time and what their
// undo history holds in memory ("history_MB"), beside what keeping the whole canvas
// per stroke would hold ("wholeCanvas_MB").
#include "annotate/annotateoverlay.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cmath>

using namespace vorpix;

namespace {

void stroke(QWidget *canvas, int i)
{
    // Ten strokes to a row: stroke 37 starts at (2620, 400). The last, 199, starts at (3340, 2000)
    // and ends at x 3640, still on the 3840x2160 screen.
    const QPoint from(100 + (i % 10) * 360, 100 + (i / 10) * 100);
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    for (int k = 1; k <= 20; ++k) {
        const QPointF p(from.x() + k * 15, from.y() + 30 * std::sin(k / 3.0));
        // A move reports no button of its own, but the held left button must be in the buttons
        // state for it to count as a drag.
        QMouseEvent move(QEvent::MouseMove, p, canvas->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
    }
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, from + QPoint(300, 0));
}

void BM_LiveAnnotation200StrokesOn4k(benchmark::State &state)
{
    double historyMb = 0;
    for (auto _ : state) {
        auto *root = new AnnotateOverlay(nullptr);
        root->startOnScreen(QGuiApplication::primaryScreen());
        for (int i = 0; i < 200; ++i)
            stroke(root, i);
        // Read before close(), while the overlay surely exists.
        historyMb = root->historyBytes() / 1048576.0;
        root->close();
        // No event loop runs between iterations, so queued deletions have to be carried out by
        // hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["history_MB"] = historyMb;
    // Four bytes per pixel, 200 copies: about 6,328 MB.
    state.counters["wholeCanvas_MB"] = 200.0 * 3840 * 2160 * 4 / 1048576.0;
}
BENCHMARK(BM_LiveAnnotation200StrokesOn4k)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    QFile config(dir.filePath(QStringLiteral("screen.json")));
    if (!config.open(QIODevice::WriteOnly))
        return 2;
    config.write(R"({"screens":[{"name":"4k","x":0,"y":0,"width":3840,"height":2160,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
    config.close();
    // The platform plugin is chosen when QApplication is constructed, so the variable must be set,
    // and the file written and closed, before that.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    QApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
