// Scrolling capture: the overlap search for one 1920-pixel-wide frame, stitching 100
// frames, and the whole auto-scroll capture of a 20,000-pixel page (time and peak
// memory). The first two run on synthetic frames anywhere; the last scrolls the test
// suite's `scrollpage` program for real and needs a desktop:
//   scripts/x11-session.sh -- _build/bench/capture/bench_scrollcapture
// (without one, or without the test programs built, it is left out).
#include "capture/scroll/scrollcaptureservice.h"

#include "../../tests/capture/scroll/scrolldoc.h"
#include "../common/peakmemory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <benchmark/benchmark.h>

#ifdef VORPIX_WITH_OPENCV
#include <opencv2/imgproc.hpp>
#endif

using namespace vorpix;

namespace {

void BM_OverlapSearchPerFrame(benchmark::State &state)
{
    const int scroll = int(state.range(0));
    test::ScrollWindow win{test::makeDocument(1920, 6000, 42), 1080, 0, 0};
    const QImage accumulated = win.frameAt(1000);
    const QImage next = win.frameAt(1000 + scroll);
    for (auto _ : state) {
        const ScrollCaptureService::FrameAnalysis a = ScrollCaptureService::analyzeFrame(accumulated, accumulated, next, false);
        if (a.result != ScrollCaptureService::Stitched) {
            state.SkipWithError("not stitched");
            return;
        }
        benchmark::DoNotOptimize(a.offset);
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OverlapSearchPerFrame)->Arg(100)->Arg(400)->Arg(800)->Unit(benchmark::kMillisecond);

#ifdef VORPIX_WITH_OPENCV
// The same question put to OpenCV, the library a developer would reach for: where does
// the previous frame's bottom band of 128 rows (the compared columns, without the
// rightmost 24) lie in the next frame between the 32-row margins, by the sum of squared
// differences over the three colour channels. The next frame's conversion from the
// screen's four-byte pixels is part of each search, as ours reads those pixels directly.
void BM_OpenCvMatchTemplatePerFrame(benchmark::State &state)
{
    const int scroll = int(state.range(0));
    test::ScrollWindow win{test::makeDocument(1920, 6000, 42), 1080, 0, 0};
    const QImage prevImage = win.frameAt(1000);
    const QImage nextImage = win.frameAt(1000 + scroll);
    const int cols = 1920 - 24, band = 128;
    const cv::Mat prev4(prevImage.height(), prevImage.width(), CV_8UC4, const_cast<uchar *>(prevImage.constBits()),
                        size_t(prevImage.bytesPerLine()));
    cv::Mat templ;
    cv::cvtColor(prev4(cv::Rect(0, 1080 - band, cols, band)), templ, cv::COLOR_BGRA2BGR);
    const int expected = 1080 - band - scroll;
    for (auto _ : state) {
        const cv::Mat next4(nextImage.height(), nextImage.width(), CV_8UC4, const_cast<uchar *>(nextImage.constBits()),
                            size_t(nextImage.bytesPerLine()));
        cv::Mat area, result;
        cv::cvtColor(next4(cv::Rect(0, 32, cols, 1080 - 64)), area, cv::COLOR_BGRA2BGR);
        cv::matchTemplate(area, templ, result, cv::TM_SQDIFF);
        cv::Point best;
        cv::minMaxLoc(result, nullptr, nullptr, &best, nullptr);
        if (best.y + 32 != expected) {
            state.SkipWithError("OpenCV found another row");
            return;
        }
        benchmark::DoNotOptimize(best);
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OpenCvMatchTemplatePerFrame)->Arg(100)->Arg(400)->Arg(800)->Unit(benchmark::kMillisecond);
#endif

// One session of 100 frames of a 1920 x 1080 window with header, footer and sidebar,
// each scrolled by 300 rows (30,000 rows in all, within the 256 MiB canvas):
// normalisation, footer and pane analysis, overlap search, seam, copy and the preview
// of every frame. Drawing the frames is not timed.
void BM_Stitch100Frames(benchmark::State &state)
{
    test::ScrollWindow win{test::makeDocument(1920, 100 * 300 + 1200, 43), 1080, 60, 40, 240};
    ScrollCaptureService &service = ScrollCaptureService::instance();
    int offset = 0;
    service.setFrameGrabber([&](const QRect &) {
        state.PauseTiming();
        QImage frame = win.frameAt(offset);
        state.ResumeTiming();
        return frame;
    });
    resetPeakResident();
    const double before = peakResidentMiB();
    QSize size;
    for (auto _ : state) {
        offset = 0;
        service.start(QRect(0, 0, 1920, 1080));
        for (int i = 1; i <= 100; ++i) {
            offset = i * 300;
            if (service.captureNow() != ScrollCaptureService::Stitched) {
                state.SkipWithError("frame not stitched");
                service.cancel();
                return;
            }
        }
        QSignalSpy done(&service, &ScrollCaptureService::finishedWithImage);
        service.finish();
        size = done.first().first().value<QPixmap>().size();
    }
    service.setFrameGrabber({});
    state.counters["height"] = size.height();
    state.counters["width"] = size.width();
    state.counters["ms/frame"] =
        benchmark::Counter(100.0 * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["peak MiB added"] = peakResidentMiB() - before;
}

// The real thing: scrollpage with a 20,000-row page under the capture rectangle, auto
// scroll to its end, finish. Wall time includes the 350 ms settle wait of every step.
void BM_AutoScrollPage20000(benchmark::State &state)
{
    const QString program = QStringLiteral(VORPIX_SCROLLPAGE_PATH);
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !QFile::exists(program)) {
        state.SkipWithError("needs an X desktop and the built scrollpage program");
        return;
    }
    QProcess page;
    page.start(program, {QStringLiteral("--rect"), QStringLiteral("100,100,1000,800"), QStringLiteral("--content"),
                         QStringLiteral("20000")});
    QByteArray out;
    if (!QTest::qWaitFor([&] { return (out += page.readAllStandardOutput()).contains("ready "); }, 10000)) {
        state.SkipWithError("scrollpage did not come up");
        return;
    }
    QTest::qWait(200);
    ScrollCaptureService &service = ScrollCaptureService::instance();
    resetPeakResident();
    const double before = peakResidentMiB();
    QSize size;
    int steps = 0;
    for (auto _ : state) {
        if (!service.start(QRect(100, 100, 1000, 800))) {
            state.SkipWithError("session did not start");
            break;
        }
        QSignalSpy stopped(&service, &ScrollCaptureService::autoScrollStopped);
        QSignalSpy stitched(&service, &ScrollCaptureService::frameStitched);
        service.startAutoScroll();
        if (!QTest::qWaitFor([&] { return !service.isAutoRunning(); }, 600000))
            state.SkipWithError("auto scroll did not end");
        steps = int(stitched.size());
        QSignalSpy done(&service, &ScrollCaptureService::finishedWithImage);
        service.finish();
        size = done.first().first().value<QPixmap>().size();
        if (stopped.isEmpty() || stopped.first().first().toInt() != ScrollCaptureService::ReachedEnd)
            state.SkipWithError("auto scroll did not reach the end");
    }
    page.write("quit\n");
    page.waitForFinished(3000);
    state.counters["height"] = size.height();
    state.counters["stitched"] = steps;
    state.counters["peak MiB added"] = peakResidentMiB() - before;
}
BENCHMARK(BM_AutoScrollPage20000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Stitch100Frames)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("vorpix.*.info=false\nvorpix.*.debug=false"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
