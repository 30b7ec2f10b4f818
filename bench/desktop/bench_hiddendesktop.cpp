// The hidden desktop: starting it (a private X server with its window manager, ready
// for programs) beside `xvfb-run true`, the tool a user would reach for to get an
// invisible X display; and capturing one window of a program on it beside `xwd` and
// ImageMagick's `import` of the same window on the same display.
#include "../common/guibenchmain.h"

#include "desktop/hiddendesktopservice.h"
#include "platform/vdesk.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <benchmark/benchmark.h>

using namespace vorpix;

namespace {

// Times start() alone. The service is one shared instance, so it is stopped again with the clock
// paused, and the next pass has a whole start to do. A failed start ends the benchmark with the
// service's own message.
void BM_HiddenDesktopStart(benchmark::State &state)
{
    HiddenDesktopService &s = HiddenDesktopService::instance();
    for (auto _ : state) {
        QString err;
        if (!s.start(&err)) {
            state.SkipWithError(err.toUtf8().constData());
            return;
        }
        state.PauseTiming();
        s.stop();
        state.ResumeTiming();
    }
}
// Real time is reported because the server and window manager are separate processes, whose work
// does not show in this thread's CPU time.
BENCHMARK(BM_HiddenDesktopStart)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// The "-a" option lets xvfb-run look for a free display number. A pass lasts until the wrapper
// exits, so taking its server down is part of this time, while the benchmark above leaves stop()
// out.
void BM_XvfbRunTrue(benchmark::State &state)
{
    for (auto _ : state) {
        QProcess p;
        p.start(QStringLiteral("xvfb-run"), {QStringLiteral("-a"), QStringLiteral("true")});
        if (!p.waitForFinished(30000) || p.exitCode() != 0) {
            state.SkipWithError("xvfb-run failed");
            return;
        }
    }
}
BENCHMARK(BM_XvfbRunTrue)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

#ifdef VORPIX_DESKPEER
// One 1500 × 900 window of the test peer on a running hidden desktop.
struct PeerOnDesk {
    // Stays 0 when the desktop, the program or its window did not come up; the benchmarks check it
    // before they use the other fields.
    quint64 hwnd = 0;
    QString display;
    QString xauth;

    PeerOnDesk()
    {
        HiddenDesktopService &s = HiddenDesktopService::instance();
        if (!s.start() || !s.launchAppSync(QStringLiteral(VORPIX_DESKPEER),
                                           {QStringLiteral("--title"), QStringLiteral("bench"), QStringLiteral("--size"),
                                            QStringLiteral("1500x900")}))
            return;
        const QDeadlineTimer deadline(15000);
        while (!deadline.hasExpired() && !hwnd) {
            // Other windows leave the value as it is, so a match is not lost when further windows
            // follow it in the list.
            for (const vdesk::DeskWindow &w : s.listWindowsSync())
                hwnd = w.title == QLatin1String("bench") ? w.hwnd : hwnd;
            QThread::msleep(50);
        }
        QThread::msleep(500); // let it paint once
        // The job fills `display` on the service's worker, so the constructor must not return
        // before it has run; the synchronous call that follows does the waiting.
        s.postToWorker([this] { display = vdesk::displayName(vdesk::currentDesk()); });
        s.listWindowsSync(); // runs after the job above
        xauth = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
                + QStringLiteral("/vorpix-%1.xauth").arg(s.deskName());
    }
};

// Built on first use and then shared, failed or not. The start benchmark is registered earlier and
// stops the same service; run after this point, it would take the desktop away from under the
// window.
PeerOnDesk &peer()
{
    static PeerOnDesk p;
    return p;
}

void BM_CaptureHiddenWindow(benchmark::State &state)
{
    PeerOnDesk &p = peer();
    if (!p.hwnd) {
        state.SkipWithError("peer window did not appear");
        return;
    }
    for (auto _ : state) {
        QString err;
        const QImage image = HiddenDesktopService::instance().captureWindowSync(p.hwnd, &err);
        if (image.isNull()) {
            state.SkipWithError(err.toUtf8().constData());
            return;
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_CaptureHiddenWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

// Times the tool's whole life in each pass: process start, connection to the display, capture and
// exit. The environment is built once, outside the loop, and points the tool at the hidden display
// and its authority file.
void runTool(benchmark::State &state, const QString &program, const QStringList &args)
{
    PeerOnDesk &p = peer();
    if (!p.hwnd) {
        state.SkipWithError("peer window did not appear");
        return;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), p.display);
    env.insert(QStringLiteral("XAUTHORITY"), p.xauth);
    for (auto _ : state) {
        QProcess proc;
        proc.setProcessEnvironment(env);
        proc.start(program, args);
        if (!proc.waitForFinished(30000) || proc.exitCode() != 0) {
            state.SkipWithError(qPrintable(program + QStringLiteral(" failed: ") + proc.readAllStandardError()));
            return;
        }
    }
}

void BM_XwdHiddenWindow(benchmark::State &state)
{
    // With no window the id is "0", but runTool gives up before starting anything.
    runTool(state, QStringLiteral("xwd"),
            {QStringLiteral("-silent"), QStringLiteral("-id"), QString::number(peer().hwnd), QStringLiteral("-out"),
             QStringLiteral("/dev/null")});
}
BENCHMARK(BM_XwdHiddenWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportHiddenWindow(benchmark::State &state)
{
    // The "png:" prefix names the format, which /dev/null has no file extension to tell; encoding
    // the PNG is therefore part of the time.
    runTool(state, QStringLiteral("import"),
            {QStringLiteral("-window"), QString::number(peer().hwnd), QStringLiteral("png:/dev/null")});
}
BENCHMARK(BM_ImportHiddenWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

} // namespace

int main(int argc, char **argv)
{
    const int rc = runGuiBenchmarks(argc, argv);
    HiddenDesktopService::instance().stop();
    return rc;
}
