// The element tools through the dispatcher, against the accessibility test program on
// a real X display and accessibility bus, beside what a user would otherwise pick:
//
//   BM_ListUiElements/120, /400   list_ui_elements of a window with that many buttons
//   BM_PyAtspiListing/120, /400   pyatspi reading the same elements
//   BM_CaptureAndFingerprint      one window capture and its 48 × 48 change grid: what
//                                 each 60 ms poll of wait_for_change and each half of a
//                                 click verification costs
//   BM_ImportWindow               ImageMagick's import of the same window
//   BM_ClickRoundTrip/0, /1       click_element_by_id without and with verify, until the
//                                 program reports the click
//   BM_XdotoolClickRoundTrip      xdotool's real click on the same kind of button
//   BM_WaitForChangeLatency       from another client's click that repaints the window to
//                                 wait_for_change's answer (settle_ms 0)
//
//   scripts/x11-session.sh -- scripts/a11y-session.sh -- _build/bench/mcp/bench_elementtools
#include "../common/a11ybenchpeer.h"
#include "../common/ratioreporter.h"

#include "base/datapaths.h"
#include "capture/grab/screencaptureservice.h"
#include "desktop/a11y.h"
#include "mcp/mcptooldispatcher.h"
#include "mcp/tools/elementtools.h"
#include "platform/backend.h"
#include "platform/windowsystem.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <thread>

using namespace vorpix;

namespace {

using Peer = bench::A11yBenchPeer;

// Keyed by button count. An entry can hold null: manyPeer() stops a peer by resetting its pointer
// and leaves the key in place, so test the pointer and not just the key.
std::map<int, std::unique_ptr<Peer>> g_many;
std::unique_ptr<Peer> g_elements;

// Returns the running peer with `count` buttons, starting it on first use. Benchmarks call this
// before their timing loop, so start-up is not measured, and repeated runs with the same count
// reuse the process. Going from 120 to 400 stops the first peer; asking for 120 again later starts
// a new one with another window, so don't keep the reference across calls with different counts.
Peer &manyPeer(int count)
{
    // The reference stays valid during the loop below, since resetting the other values neither
    // moves nor erases map nodes.
    std::unique_ptr<Peer> &p = g_many[count];
    if (!p) {
        for (auto &other : g_many) // one at a time on the screen
            if (other.first != count)
                other.second.reset();
        p = std::make_unique<Peer>();
        // A failed start ends the whole run through qFatal, so callers never get a null peer.
        if (!p->start(QStringLiteral(VORPIX_A11Y_PEER), {QStringLiteral("--many"), QString::number(count)},
                      QStringLiteral("Vorpix Many Controls"), count))
            qFatal("the accessibility peer did not come up (run inside scripts/a11y-session.sh)");
    }
    return *p;
}

Peer &elementsPeer()
{
    if (!g_elements) {
        // The list peers leave the screen first, so that their windows can't cover the buttons
        // that xdotool clicks by screen position.
        g_many.clear();
        g_elements = std::make_unique<Peer>();
        if (!g_elements->start(QStringLiteral(VORPIX_A11Y_PEER), {QStringLiteral("--elements")},
                               QStringLiteral("Vorpix Elements Peer"), 10))
            qFatal("the accessibility peer did not come up (run inside scripts/a11y-session.sh)");
        // Real pointer clicks go to whatever window is at that position; --sync makes xdotool wait
        // for the activation before any benchmark goes on.
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(g_elements->window)});
    }
    return *g_elements;
}

// Takes the same route as an external client's request, so the dispatcher's own cost is part of
// every figure.
QJsonObject call(const QString &tool, const QJsonObject &args)
{
    return McpToolDispatcher::instance().dispatch(QStringLiteral("external_mcp"), tool, args);
}

// Reads the text of the last entry in `content`. A missing or empty `content`, or an entry without
// text, gives an empty string.
QString firstText(const QJsonObject &result)
{
    return result.value(QStringLiteral("content")).toArray().last().toObject().value(QStringLiteral("text")).toString();
}

void BM_ListUiElements(benchmark::State &state)
{
    Peer &p = manyPeer(int(state.range(0)));
    // A JSON number is a double, which holds a 32-bit window id exactly. `max` equals the button
    // count.
    const QJsonObject args{{"hwnd", double(p.window)}, {"max", int(state.range(0))}};
    QString text;
    for (auto _ : state)
        text = firstText(call(QStringLiteral("list_ui_elements"), args));
    // Takes the number before the first space of the last answer, so "120 ..." gives 120. Text
    // that doesn't begin with a number gives 0, which shows in the report that the listing failed.
    state.counters["elements"] = text.section(u' ', 0, 0).toDouble();
}
BENCHMARK(BM_ListUiElements)->Arg(120)->Arg(400)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PyAtspiListing(benchmark::State &state)
{
    // The peer is found by process id here, not by window as in the tool's listing.
    bench::runPyAtspiListing(state, manyPeer(int(state.range(0))).process.processId(), QStringLiteral(VORPIX_PYATSPI_LIST));
}
BENCHMARK(BM_PyAtspiListing)->Arg(120)->Arg(400)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_CaptureAndFingerprint(benchmark::State &state)
{
    Peer &p = elementsPeer();
    ScreenCaptureService capture;
    int cells = 0;
    // Keeping the size uses the result of each pass and lets the report show whether a grid was
    // made at all.
    for (auto _ : state)
        cells = int(mcptools::changeFingerprint(capture.captureWindow(p.window, nullptr, FramePolicy::SingleFrame)).size());
    state.counters["cells"] = cells;
}
BENCHMARK(BM_CaptureAndFingerprint)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ImportWindow(benchmark::State &state)
{
    Peer &p = elementsPeer();
    for (auto _ : state) {
        // The time includes starting the process and encoding the PNG; only the disk write is
        // spared. execute() returns a negative value when the program can't be started, so a
        // missing tool ends up here too.
        if (QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QString::number(p.window),
                                                         QStringLiteral("png:/dev/null")})
            != 0) {
            state.SkipWithError("ImageMagick's import is missing (scripts/setup.sh installs it)");
            return;
        }
    }
}
BENCHMARK(BM_ImportWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Returns the id of the first element whose name matches exactly, or an empty string when there is
// none; the error text is dropped.
QString listedId(const Peer &p, const QString &name)
{
    QString err;
    for (const a11y::UiElement &e : a11y::listClickableElements(p.window, 0, &err))
        if (e.name == name)
            return e.id;
    return {};
}

void BM_ClickRoundTrip(benchmark::State &state)
{
    Peer &p = elementsPeer();
    // The listing of the tool's own thread hands out the id.
    call(QStringLiteral("list_ui_elements"), {{"hwnd", double(p.window)}});
    const QString id = listedId(p, QStringLiteral("Save"));
    // The id was read by a direct listing, while this one through the tool is the last before the
    // clicks. The loop therefore relies on both listings giving the same button the same id.
    call(QStringLiteral("list_ui_elements"), {{"hwnd", double(p.window)}});
    const QJsonObject args{{"id", id}, {"verify", state.range(0) != 0}};
    for (auto _ : state) {
        const QJsonObject r = call(QStringLiteral("click_element_by_id"), args);
        // An error answer skips the wait. Otherwise the iteration ends only when the peer has
        // printed its line, so the time covers the click's arrival and not just the tool's answer.
        if (r.value(QStringLiteral("isError")).toBool() || !p.waitForLine("clicked Save")) {
            state.SkipWithError(qPrintable(firstText(r)));
            return;
        }
    }
}
BENCHMARK(BM_ClickRoundTrip)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_XdotoolClickRoundTrip(benchmark::State &state)
{
    Peer &p = elementsPeer();
    QString err;
    QPoint at;
    for (const a11y::UiElement &e : a11y::listClickableElements(p.window, 0, &err))
        if (e.name == QLatin1String("Save as"))
            at = e.clickPoint;
    for (auto _ : state) {
        // One xdotool process does both steps in order, so each iteration pays for one process
        // start.
        const int rc = QProcess::execute(QStringLiteral("xdotool"),
                                         {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                          QStringLiteral("click"), QStringLiteral("1")});
        // "Save as" is a different button from the "Save" of BM_ClickRoundTrip, so the two
        // benchmarks wait for different lines.
        if (rc != 0 || !p.waitForLine("clicked Save as")) {
            state.SkipWithError("xdotool click did not arrive");
            return;
        }
    }
}
BENCHMARK(BM_XdotoolClickRoundTrip)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Another client clicks Save and OK in turn (each changes the status line); the time
// from the click to wait_for_change's answer.
void BM_WaitForChangeLatency(benchmark::State &state)
{
    Peer &p = elementsPeer();
    QString err;
    QPoint save, ok;
    for (const a11y::UiElement &e : a11y::listClickableElements(p.window, 0, &err)) {
        if (e.name == QLatin1String("Save"))
            save = e.clickPoint;
        if (e.name == QLatin1String("OK"))
            ok = e.clickPoint;
    }
    // The status line's few changed letters are a handful of grid cells.
    const QJsonObject args{{"hwnd", double(p.window)}, {"settle_ms", 0}, {"timeout_ms", 5000}, {"min_changed_cells", 2}};
    int n = 0;
    for (auto _ : state) {
        // n = 0 clicks Save, 1 OK, 2 Save again. Clicking the same button twice running would
        // leave the status text as it was, with no change to detect.
        const QPoint at = (n++ % 2) ? ok : save;
        std::chrono::steady_clock::time_point clickedAt;
        // wait_for_change blocks this thread, so the click has to come from another. The 150 ms
        // pause lets the call begin watching first and is not part of the reported time.
        std::thread clicker([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()),
                                                          QString::number(at.y()), QStringLiteral("click"),
                                                          QStringLiteral("1")});
            clickedAt = std::chrono::steady_clock::now();
        });
        const QJsonObject r = call(QStringLiteral("wait_for_change"), args);
        // Taken before the join, so that waiting for the thread to end is not counted.
        const auto answeredAt = std::chrono::steady_clock::now();
        // The join makes clickedAt readable here. It must also precede the early return below,
        // because destroying a thread that is still joinable terminates the program.
        clicker.join();
        if (!firstText(r).startsWith(QLatin1String("CHANGED"))) {
            state.SkipWithError(qPrintable(firstText(r)));
            return;
        }
        // Manual time is given in seconds, which is what duration<double> counts.
        state.SetIterationTime(std::chrono::duration<double>(answeredAt - clickedAt).count());
    }
}
// The count is fixed at 20, ten clicks on each button.
BENCHMARK(BM_WaitForChangeLatency)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    // Declared first, so the directory outlives the application object and is removed when main
    // returns.
    QTemporaryDir home;
    // The environment is set before QApplication exists and before any data path is asked for;
    // values read earlier would not see it. The two Qt variables keep what the caller has set.
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        qputenv("QT_LOGGING_RULES", "vorpix.*.info=false");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    datapaths::ensureAppDataDir();
    // The clicks of the peer tools are real input: automation must not step back for them.
    QFile config(datapaths::appDataDir() + QStringLiteral("/config.ini"));
    if (config.open(QIODevice::WriteOnly))
        config.write("[ai]\nmcpYieldToUser=false\n");
    config.close();
    // Registered after the configuration is on disk and before the first benchmark calls a tool.
    McpToolDispatcher::instance().registerBuiltinTools();
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // In each call the first benchmark named is the divisor and the second the dividend, as the
    // label says.
    reporter.ratio("listing 120: pyatspi / list_ui_elements", "BM_ListUiElements/120", "BM_PyAtspiListing/120");
    reporter.ratio("listing 400: pyatspi / list_ui_elements", "BM_ListUiElements/400", "BM_PyAtspiListing/400");
    reporter.ratio("window grab: import / capture+fingerprint", "BM_CaptureAndFingerprint", "BM_ImportWindow");
    reporter.ratio("click: verify on / off", "BM_ClickRoundTrip/0", "BM_ClickRoundTrip/1");
    reporter.ratio("click: xdotool / click_element_by_id", "BM_ClickRoundTrip/0", "BM_XdotoolClickRoundTrip");
    benchmark::Shutdown();
    // The peers are globals holding child processes; left alone, they would be destroyed after
    // `app` is gone.
    g_many.clear();
    g_elements.reset();
    return 0;
}
