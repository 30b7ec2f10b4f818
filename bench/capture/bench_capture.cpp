// Screen and window capture against the X11 tools that do the same job (xwd and
// ImageMagick's import), timed in the same run. Run it on an X server, e.g.:
//   scripts/x11-session.sh --screen 3840x2160 --monitors 2 -- _build/bench/capture/bench_capture
#include "capture/grab/monitorreader.h"
#include "capture/grab/screencaptureservice.h"

#include "../common/ratioreporter.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

using namespace vorpix;

namespace {

// Times screen and window grabs made inside this process, then the X11 tools run as child
// processes, and prints how the times compare. main() starts a probe program and reads its window
// id into g_window, which the window benchmarks use. They are registered by hand at run time
// because the window group makes sense only when that id is not zero. The names given at
// registration are the keys the closing ratio() calls use, so the two must be changed together.
quint64 g_window = 0; // the window the window benchmarks capture

// Each iteration covers the tool's whole life: start, connection to the server, grab and exit.
// That is what a caller of the tool would wait for, whereas the in-process benchmarks have no
// start-up cost in their times.
void runTool(benchmark::State &state, const QString &program, const QStringList &args)
{
    // Looked up once before the loop, so a missing tool shows as a skipped row and the search is
    // not timed.
    if (QStandardPaths::findExecutable(program).isEmpty()) {
        state.SkipWithError("tool not installed");
        return;
    }
    for (auto _ : state) {
        QProcess p;
        p.start(program, args);
        // False also covers a tool that could not start or ran past 60 seconds. Leaving the loop
        // at once keeps a failed run from being reported as a time.
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            state.SkipWithError("tool failed");
            return;
        }
    }
}

void BM_GrabAllScreensCold(benchmark::State &state)
{
    for (auto _ : state) {
        // The reset is needed before every iteration, not just the first, or later grabs would not
        // start cold; pausing keeps its cost out of the result.
        state.PauseTiming();
        globalMonitorReader().initialize(); // a fresh duplication: every screen is read
        state.ResumeTiming();
        benchmark::DoNotOptimize(ScreenCaptureService::instance().grabAllScreens());
    }
}

void BM_GrabAllScreensCached(benchmark::State &state)
{
    // One untimed grab first, so the loop measures only repeat grabs.
    ScreenCaptureService::instance().grabAllScreens();
    for (auto _ : state)
        benchmark::DoNotOptimize(ScreenCaptureService::instance().grabAllScreens());
}

void BM_RecordingFrameCached(benchmark::State &state)
{
    // The warm-up uses the same point and flag as the timed call, so both ask for the same screen
    // in the same way.
    ScreenCaptureService::instance().grabScreenContaining(QPoint(10, 10), true);
    for (auto _ : state)
        benchmark::DoNotOptimize(ScreenCaptureService::instance().grabScreenContaining(QPoint(10, 10), true));
}

void BM_XwdRoot(benchmark::State &state)
{
    runTool(state, QStringLiteral("xwd"), {QStringLiteral("-root"), QStringLiteral("-silent"), QStringLiteral("-out"),
                                           QStringLiteral("/dev/null")});
}

void BM_ImportRoot(benchmark::State &state)
{
    // Raw pixels, so the comparison is not about encoding a picture file.
    runTool(state, QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("rgb:/dev/null")});
}

// Differs from the settle benchmark only in the FramePolicy, so the gap between the two rows is
// the cost of that policy.
void BM_CaptureWindowSingleFrame(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ScreenCaptureService::instance().captureWindow(g_window, nullptr, FramePolicy::SingleFrame));
}

void BM_CaptureWindowSettle(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ScreenCaptureService::instance().captureWindow(g_window, nullptr, FramePolicy::Settle));
}

void BM_XwdWindow(benchmark::State &state)
{
    // The id goes out in decimal, as QString::number writes it. -frame includes the window
    // manager's frame, and /dev/null keeps disk speed out of the time.
    runTool(state, QStringLiteral("xwd"), {QStringLiteral("-id"), QString::number(g_window), QStringLiteral("-frame"),
                                           QStringLiteral("-silent"), QStringLiteral("-out"), QStringLiteral("/dev/null")});
}

void BM_ImportWindow(benchmark::State &state)
{
    runTool(state, QStringLiteral("import"), {QStringLiteral("-frame"), QStringLiteral("-window"), QString::number(g_window),
                                              QStringLiteral("rgb:/dev/null")});
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed. It replaces
    // whatever the environment already held.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);

    // The window to capture: the test suite's probe program when it is built.
    QProcess probe;
    const QString probePath = QStringLiteral(VORPIX_PROBE_PATH);
    if (QFile::exists(probePath)) {
        probe.start(probePath, {QStringLiteral("--caption"), QStringLiteral("bench"), QStringLiteral("--rect"),
                                QStringLiteral("100,100,800,600")});
        // Waits up to 10 seconds for the probe's first output. On a timeout g_window stays 0 and
        // the window benchmarks are left out.
        if (probe.waitForReadyRead(10000)) {
            const QByteArray line = probe.readLine().trimmed();
            // "ready " is six characters, so "ready 4194310" gives 4194310; text that is not a
            // number gives 0, the same as having no window.
            if (line.startsWith("ready "))
                g_window = line.mid(6).toULongLong();
        }
        QThread::msleep(500);
    }

    benchmark::RegisterBenchmark("GrabAllScreens/cold", BM_GrabAllScreensCold)->Unit(benchmark::kMillisecond)->MinTime(2);
    benchmark::RegisterBenchmark("GrabAllScreens/cached", BM_GrabAllScreensCached)->Unit(benchmark::kMillisecond)->MinTime(2);
    benchmark::RegisterBenchmark("RecordingFrame/cached", BM_RecordingFrameCached)->Unit(benchmark::kMillisecond)->MinTime(1);
    benchmark::RegisterBenchmark("xwd/root", BM_XwdRoot)->Unit(benchmark::kMillisecond)->MinTime(2);
    benchmark::RegisterBenchmark("import/root", BM_ImportRoot)->Unit(benchmark::kMillisecond)->MinTime(2);
    if (g_window) {
        benchmark::RegisterBenchmark("CaptureWindow/single", BM_CaptureWindowSingleFrame)->Unit(benchmark::kMillisecond)->MinTime(2);
        benchmark::RegisterBenchmark("CaptureWindow/settle", BM_CaptureWindowSettle)->Unit(benchmark::kMillisecond)->MinTime(2);
        benchmark::RegisterBenchmark("xwd/window", BM_XwdWindow)->Unit(benchmark::kMillisecond)->MinTime(2);
        benchmark::RegisterBenchmark("import/window", BM_ImportWindow)->Unit(benchmark::kMillisecond)->MinTime(2);
    }
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nSpeed-up over the X11 tools (their time / ours):\n");
    // Our benchmark is named first and the tool second: 20 ms for ours against 100 ms for xwd is a
    // speed-up of 5.
    reporter.ratio("all screens, cold, vs xwd -root", "GrabAllScreens/cold", "xwd/root");
    reporter.ratio("all screens, cold, vs import -window root", "GrabAllScreens/cold", "import/root");
    reporter.ratio("all screens, cached, vs xwd -root", "GrabAllScreens/cached", "xwd/root");
    reporter.ratio("all screens, cached, vs import -window root", "GrabAllScreens/cached", "import/root");
    reporter.ratio("one window, single frame, vs xwd -id", "CaptureWindow/single", "xwd/window");
    reporter.ratio("one window, single frame, vs import -window", "CaptureWindow/single", "import/window");
    reporter.ratio("one window, settled, vs xwd -id", "CaptureWindow/settle", "xwd/window");
    benchmark::Shutdown();
    // The probe runs until told to stop, so it is killed and waited for before its QProcess goes
    // out of scope.
    if (probe.state() != QProcess::NotRunning) {
        probe.kill();
        probe.waitForFinished();
    }
    return 0;
}
