// The GUI thread's work per recorded frame at 1080p and 4K: the recording service's
// own tick (grab of the region from the X server, crop, cursor, hand-off to the
// encoder thread) and, apart, the click rings and key labels drawn over a frame of
// that size. Run it on a private X session as large as the biggest size:
//   scripts/x11-session.sh --screen 3840x2160 -- _build/bench/recording/bench_recordingtick
#include "config/configmanager.h"
#include "recording/recordingoverlays.h"
#include "recording/recordingservice.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>

using namespace vorpix;

namespace {

QSize sizeOf(const benchmark::State &state)
{
    return state.range(0) == 2160 ? QSize(3840, 2160) : QSize(1920, 1080);
}

// The service's tick, called directly; the timer does not run meanwhile (no event
// loop), and at 1 fps the encoder's backlog limit keeps at most two frames queued.
void BM_Tick(benchmark::State &state)
{
    QTemporaryDir dir;
    ConfigManager::instance().setRecordingFps(1);
    ConfigManager::instance().setRecordingShowCursor(true);
    RecordingService &s = RecordingService::instance();
    if (!s.start(QRect(QPoint(0, 0), sizeOf(state)), dir.filePath("tick.gif"), RecordingService::Format::Gif,
                 RecordingService::Audio::ForceOff)) {
        state.SkipWithError("the recording did not start");
        return;
    }
    int before = s.framesRecorded();
    for (auto _ : state)
        QMetaObject::invokeMethod(&s, "onTick", Qt::DirectConnection);
    state.counters["frames sent"] = s.framesRecorded() - before;
    s.stop();
    while (s.isFinishing())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}
BENCHMARK(BM_Tick)->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond)->UseRealTime();

// Two click rings and four key labels, with the tick's logical-to-frame transform.
void BM_Overlays(benchmark::State &state)
{
    const QSize size = sizeOf(state);
    QImage frame(size, QImage::Format_RGB32);
    frame.fill(QColor(90, 120, 160));
    const QRect region(QPoint(0, 0), size);
    const QList<recordoverlay::Click> clicks{{QPoint(size.width() / 2, size.height() / 2), 300},
                                             {QPoint(size.width() / 3, size.height() / 3), 900}};
    const QList<recordoverlay::Key> keys{{"Ctrl+C", 100}, {"Ctrl+V", 400}, {"Alt+Tab", 900}, {"Enter", 1600}};
    for (auto _ : state) {
        QPainter p(&frame);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(-1, -1);
        recordoverlay::drawClickRings(p, clicks);
        recordoverlay::drawKeyLabels(p, region, keys);
    }
}
BENCHMARK(BM_Overlays)->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
