// The element functions against a Qt program with 500 buttons on the accessibility
// bus: listing its elements, searching one by name and clicking one (invoke and the
// program's answer), beside what a user would otherwise pick: pyatspi for the listing
// and xdotool's real pointer click for the round trip.
//
//   scripts/x11-session.sh -- scripts/a11y-session.sh -- _build/bench/a11y/bench_a11y
#include "../common/a11ybenchpeer.h"

#include "desktop/a11y.h"
#include "platform/backend.h"
#include "platform/windowsystem.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <benchmark/benchmark.h>

using namespace vorpix;

namespace {

// Button count handed to the peer at start. Button 250 and Button 251 are looked up by literal
// name below, so a smaller count has to keep both in existence.
constexpr int kControls = 500;

using Peer = bench::A11yBenchPeer;

Peer *g_peer = nullptr;

Peer &peer()
{
    // Started on first use and then shared, so a run filtered down to BM_NearestNames launches no
    // peer, and repeated calls of a benchmark function reuse the same one.
    if (!g_peer) {
        g_peer = new Peer;
        if (!g_peer->start(QStringLiteral(VORPIX_A11Y_PEER), {QStringLiteral("--many"), QString::number(kControls)},
                           QStringLiteral("Vorpix Many Controls"), kControls))
            qFatal("the accessibility peer did not come up (run inside scripts/a11y-session.sh)");
    }
    return *g_peer;
}

void BM_ListElements(benchmark::State &state)
{
    // Fetched ahead of the loop because the clock starts with the first iteration; launching the
    // peer is therefore not timed.
    Peer &p = peer();
    QString err;
    qsizetype n = 0;
    for (auto _ : state)
        n = a11y::listClickableElements(p.window, kControls + 10, &err).size();
    // Size of the last listing, to be read beside the time: a quick result only means something if
    // the count is near 500.
    state.counters["elements"] = double(n);
}
BENCHMARK(BM_ListElements)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PyAtspiListing(benchmark::State &state)
{
    bench::runPyAtspiListing(state, peer().process.processId(), QStringLiteral(VORPIX_PYATSPI_LIST));
}
BENCHMARK(BM_PyAtspiListing)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_FindByName(benchmark::State &state)
{
    Peer &p = peer();
    QString err;
    qsizetype n = 0;
    for (auto _ : state)
        n = a11y::findElements(p.window, QStringLiteral("Button 250"), QString(), QString(), 0, &err).size();
    state.counters["found"] = double(n);
}
BENCHMARK(BM_FindByName)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_NearestNames(benchmark::State &state)
{
    // Needs no peer: the list holds Button 0 to Button 499, and the misspelled lower-case query
    // equals none of them.
    QList<QString> names;
    for (int i = 0; i < kControls; ++i)
        names.append(QStringLiteral("Button %1").arg(i));
    for (auto _ : state)
        benchmark::DoNotOptimize(a11y::nearestNames(names, QStringLiteral("buton 25"), 3));
}
BENCHMARK(BM_NearestNames)->Unit(benchmark::kMicrosecond);

void BM_InvokeRoundTrip(benchmark::State &state)
{
    Peer &p = peer();
    QString err;
    // The id is looked up once, untimed, and reused by every iteration.
    const QList<a11y::UiElement> list = a11y::listClickableElements(p.window, kControls + 10, &err);
    QString id;
    for (const a11y::UiElement &e : list) {
        if (e.name == QLatin1String("Button 250"))
            id = e.id;
    }
    for (auto _ : state) {
        QString method;
        // The wait runs only after a successful invoke, and both count towards the time.
        if (!a11y::invokeElementById(id, &method, &err, nullptr) || !p.waitForLine("clicked Button 250")) {
            state.SkipWithError(qPrintable(err));
            return;
        }
    }
}
BENCHMARK(BM_InvokeRoundTrip)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The real pointer: xdotool moves to the button and clicks, the program answers.
void BM_XdotoolClickRoundTrip(benchmark::State &state)
{
    // Uses another button than BM_InvokeRoundTrip, so an answer left over from there cannot pass
    // for this click's.
    Peer &p = peer();
    QString err;
    QPoint at;
    for (const a11y::UiElement &e : a11y::listClickableElements(p.window, kControls + 10, &err)) {
        if (e.name == QLatin1String("Button 251"))
            at = e.clickPoint;
    }
    for (auto _ : state) {
        // Blocks until xdotool exits, so launching its process is part of the measured time. A
        // program that cannot be started gives a negative code, which the check below also
        // catches.
        const int rc = QProcess::execute(QStringLiteral("xdotool"),
                                         {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                          QStringLiteral("click"), QStringLiteral("1")});
        if (rc != 0 || !p.waitForLine("clicked Button 251")) {
            state.SkipWithError("xdotool click did not arrive");
            return;
        }
    }
}
BENCHMARK(BM_XdotoolClickRoundTrip)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    // Must precede QApplication, which picks its platform plugin on construction; a value already
    // set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Freed while the application object still exists, as the peer holds a QProcess; null when no
    // benchmark needed it.
    delete g_peer;
    return 0;
}
