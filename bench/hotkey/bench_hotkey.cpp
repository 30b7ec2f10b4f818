// From a press of the region-capture hotkey to the overlay on screen, measured from
// outside the program as a person sees it: the key goes in through XTest, and the time
// ends when the X server reports a window covering the screen viewable (its own
// map and configure events, read by the small X client of pressclock.h: no polling,
// no process start inside the time), or when the pointer shows the selection cursor.
// Beside the viewable overlay, the same presses are timed until the server has drawn
// the overlay's first picture over most of the screen ("painted"): what a person sees.
// Timed apart: the first press after a start, a press at rest (its capture memory
// given back after the previous capture) and warm presses (2 s after the previous
// capture). Beside it, in the same run and on the same clock: `flameshot gui` from its
// start to its overlay viewable, `maim -s` from its start to its selection cursor,
// ImageMagick's `import -window root` from its start to a finished capture (its
// interactive mode grabs the whole X server, so nothing can watch its cursor), and the
// resident memory of both programs at rest. Run it inside scripts/x11-session.sh (and
// dbus-run-session, which flameshot needs).
#include "pressclock.h"

#include "../common/peakmemory.h"
#include "../common/programhome.h"
#include "../common/ratioreporter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

using namespace vorpix;

namespace {

constexpr uint32_t kF6 = 0xffc3;
constexpr uint32_t kEscape = 0xff1b;
// A window covering half the screen or more is an overlay.
constexpr double kOverlayCover = 0.5;

bench::PressClock *g_clock = nullptr;

// Every timed press, by benchmark, so that medians, the spread and one-off outliers
// can be shown beside the means Google Benchmark reports.
std::map<std::string, std::vector<double>> g_presses;
// Resident memory (MB) read during the run, by name.
std::map<std::string, double> g_memory;

double medianOf(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// "name  n  median  mean  min  max" and, for a few presses, every one of them.
void printPresses()
{
    std::printf("\nEvery timed press (ms): median, mean, min, max and, up to ten presses, each in order\n");
    for (const auto &[name, v] : g_presses) {
        if (v.empty())
            continue;
        const double mean = std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
        const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
        std::printf("%-34s n=%-3zu median %6.1f  mean %6.1f  min %6.1f  max %6.1f", name.c_str(), v.size(),
                    medianOf(v), mean, *lo, *hi);
        if (v.size() <= 10) {
            std::printf("  [");
            for (size_t i = 0; i < v.size(); ++i)
                std::printf(i ? " %.1f" : "%.1f", v[i]);
            std::printf("]");
        }
        std::printf("\n");
    }
}

double median(const std::string &name)
{
    const auto it = g_presses.find(name);
    return it == g_presses.end() ? 0 : medianOf(it->second);
}



// The real program in a home of its own, up to its ready line.
class Program {
public:
    bool start()
    {
        m_proc.setProcessEnvironment(programHomeEnvironment(m_home));
        m_proc.setProcessChannelMode(QProcess::MergedChannels);
        m_proc.start(benchProgramPath(QStringLiteral(VORPIX_EXE)), {QStringLiteral("--minimized")});
        m_started.start();
        return waitForLine("Vorpix ready", 20000);
    }
    ~Program()
    {
        m_proc.terminate();
        if (!m_proc.waitForFinished(5000))
            m_proc.kill();
        m_proc.waitForFinished(1000);
    }
    qint64 pid() const { return m_proc.processId(); }
    qint64 sinceStartMs() const { return m_started.elapsed(); }
    // Waits for the next log line holding `needle` (what came before is dropped).
    bool waitForLine(const char *needle, int ms)
    {
        if (!readUntil(m_proc, m_seen, needle, ms))
            return false;
        m_seen.remove(0, m_seen.indexOf(needle) + qsizetype(qstrlen(needle)));
        return true;
    }
    void discardOutput()
    {
        m_proc.waitForReadyRead(0);
        m_seen = m_proc.readAll();
        m_seen.clear();
    }
    // The screen reads the program logged since the last call ("screens read in N ms"),
    // kept under `name`; waits up to a second for the line of a press just made.
    void keepReads(const std::string &name)
    {
        static const QRegularExpression read(QStringLiteral("screens read in (\\d+) ms"));
        static const QRegularExpression built(QStringLiteral("overlays built in (\\d+) ms"));
        QElapsedTimer t;
        t.start();
        while (!m_seen.contains("overlays built in") && t.elapsed() < 1000) {
            m_proc.waitForReadyRead(20);
            m_seen += m_proc.readAll();
        }
        const QString text = QString::fromUtf8(m_seen);
        for (auto it = read.globalMatch(text); it.hasNext();)
            g_presses[name + " (read)"].push_back(it.next().captured(1).toDouble());
        for (auto it = built.globalMatch(text); it.hasNext();)
            g_presses[name + " (built)"].push_back(it.next().captured(1).toDouble());
        const qsizetype end = m_seen.lastIndexOf("overlays built in");
        if (end >= 0)
            m_seen.remove(0, end + 17);
    }

private:
    QTemporaryDir m_home;
    QProcess m_proc;
    QByteArray m_seen;
    QElapsedTimer m_started;
};

enum class Until { Mapped, Cursor };

struct Press {
    double shown = -1; // the overlay viewable, or the cursor changed
    double painted = -1; // the overlay's first picture drawn (viewable presses only)
};

// One press of F6 until the overlay shows, in ms (negative when none showed); Esc
// closes it again (not timed), and the wait ends once it has gone.
Press pressMs(Until until)
{
    bench::PressClock &clock = *g_clock;
    const QSize screen = clock.screenSize();
    clock.movePointer(screen.width() / 3, 300);
    Press press;
    if (until == Until::Mapped) {
        bench::PressClock::Clock::time_point pressed;
        press.shown = clock.pressUntilViewable(kF6, kOverlayCover, 10000, &pressed);
        if (press.shown >= 0)
            press.painted = clock.paintedSince(pressed, kOverlayCover, 10000);
    } else {
        press.shown = clock.pressUntilCursorChange(kF6, 10000);
    }
    QThread::msleep(100);
    clock.key(kEscape);
    clock.waitUntilNoneViewable(kOverlayCover, 5000);
    return press;
}

// One timed press, kept under `name` as well (its first picture under "name (painted)").
bool timePress(benchmark::State &state, Until until, const std::string &name)
{
    const Press press = pressMs(until);
    state.SetIterationTime(std::max(press.shown, 0.0) / 1e3);
    if (press.shown < 0) {
        state.SkipWithError("no overlay after the hotkey");
        return false;
    }
    g_presses[name].push_back(press.shown);
    if (press.painted >= 0)
        g_presses[name + " (painted)"].push_back(press.painted);
    return true;
}

// The first press of a program started 6 s before, as a person presses a moment after
// the start: by then the start's idle-time work is done and its memory given back.
void BM_HotkeyFirst(benchmark::State &state, Until until, const std::string &name)
{
    for (auto _ : state) {
        state.PauseTiming();
        Program vorpix;
        if (!vorpix.start()) {
            state.SkipWithError("vorpix did not reach its ready line (is there an X display with a tray?)");
            return;
        }
        QThread::msleep(ulong(std::max<qint64>(0, 6000 - vorpix.sinceStartMs())));
        vorpix.discardOutput();
        state.ResumeTiming();
        if (!timePress(state, until, name))
            return;
        vorpix.keepReads(name);
    }
}

// Presses of one program, each `restMs` after the previous capture closed; with
// `waitForRelease`, each also after the program said it gave its capture memory back.
// The first press after the start is not timed. With `memory`, the program's resident
// memory is read 20 s after its start (idle) and 10 s after its last capture.
void BM_HotkeyAgain(benchmark::State &state, Until until, int restMs, bool waitForRelease, bool memory,
                    const std::string &name)
{
    Program vorpix;
    if (!vorpix.start()) {
        state.SkipWithError("vorpix did not reach its ready line (is there an X display with a tray?)");
        return;
    }
    if (memory) {
        QThread::msleep(ulong(std::max<qint64>(0, 20000 - vorpix.sinceStartMs())));
        g_memory["vorpix idle, 20 s after the start"] = double(vorpix::test::procStatusKiB(QString::number(vorpix.pid()), "VmRSS:")) / 1024.0;
    }
    if (pressMs(until).shown < 0) {
        state.SkipWithError("no overlay after the hotkey");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        QElapsedTimer sinceCapture;
        sinceCapture.start();
        if (waitForRelease && !vorpix.waitForLine("Capture memory released", 20000)) {
            state.SkipWithError("vorpix did not release its capture memory");
            return;
        }
        QThread::msleep(ulong(std::max<qint64>(0, restMs - sinceCapture.elapsed())));
        vorpix.discardOutput();
        state.ResumeTiming();
        if (!timePress(state, until, name))
            return;
        vorpix.keepReads(name);
    }
    if (memory) {
        QThread::msleep(10000);
        g_memory["vorpix 10 s after its last capture"] = double(vorpix::test::procStatusKiB(QString::number(vorpix.pid()), "VmRSS:")) / 1024.0;
    }
}

// A tool started from nothing until the pointer shows its selection cursor; the tool
// is ended then without a selection.
void BM_ToolToCursor(benchmark::State &state, const std::string &name, const QString &program, const QStringList &args)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        state.SkipWithError("the tool is not installed");
        return;
    }
    bench::PressClock &clock = *g_clock;
    for (auto _ : state) {
        clock.movePointer(clock.screenSize().width() / 3, 300);
        QProcess tool;
        const auto start = bench::PressClock::Clock::now();
        tool.start(path, args);
        const double ms = clock.cursorChangeSince(start, 10000);
        state.SetIterationTime(std::max(ms, 0.0) / 1e3);
        tool.terminate();
        if (!tool.waitForFinished(3000)) {
            tool.kill();
            tool.waitForFinished(1000);
        }
        QThread::msleep(200);
        if (ms < 0) {
            state.SkipWithError("the tool showed no selection cursor");
            return;
        }
        g_presses[name].push_back(ms);
    }
}

// A tool started from nothing until a window covering at least half the screen (its
// overlay) is viewable; Esc and then its end close it. It runs with a home of its own.
void BM_ToolToOverlay(benchmark::State &state, const std::string &name, const QString &program,
                      const QStringList &args)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        state.SkipWithError("the tool is not installed");
        return;
    }
    bench::PressClock &clock = *g_clock;
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    for (auto _ : state) {
        clock.movePointer(clock.screenSize().width() / 3, 300);
        QProcess tool;
        tool.setProcessEnvironment(env);
        tool.setStandardOutputFile(QProcess::nullDevice());
        tool.setStandardErrorFile(QProcess::nullDevice());
        const auto start = bench::PressClock::Clock::now();
        tool.start(path, args);
        const double ms = clock.viewableSince(start, kOverlayCover, 10000);
        const double painted = ms >= 0 ? clock.paintedSince(start, kOverlayCover, 10000) : -1;
        state.SetIterationTime(std::max(ms, 0.0) / 1e3);
        QThread::msleep(100);
        clock.key(kEscape);
        if (!tool.waitForFinished(3000)) {
            tool.terminate();
            if (!tool.waitForFinished(3000)) {
                tool.kill();
                tool.waitForFinished(1000);
            }
        }
        clock.waitUntilNoneViewable(kOverlayCover, 3000);
        QThread::msleep(300);
        if (ms < 0) {
            state.SkipWithError("the tool showed no overlay (flameshot needs a session bus: dbus-run-session)");
            return;
        }
        g_presses[name].push_back(ms);
        if (painted >= 0)
            g_presses[name + " (painted)"].push_back(painted);
    }
}

// A tool run from its start to its exit.
void BM_ToolRun(benchmark::State &state, const QString &program, const QStringList &args)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        state.SkipWithError("the tool is not installed");
        return;
    }
    for (auto _ : state) {
        QProcess tool;
        QElapsedTimer t;
        t.start();
        tool.start(path, args);
        const bool done = tool.waitForFinished(20000) && tool.exitCode() == 0;
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        if (!done) {
            state.SkipWithError("the tool failed");
            return;
        }
    }
}

// The flameshot daemon idle in the tray, 20 s after its start, in a home of its own.
void BM_FlameshotDaemonIdle(benchmark::State &state)
{
    const QString path = QStandardPaths::findExecutable(QStringLiteral("flameshot"));
    if (path.isEmpty()) {
        state.SkipWithError("flameshot is not installed");
        return;
    }
    for (auto _ : state) {
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        QProcess daemon;
        daemon.setProcessEnvironment(env);
        daemon.setStandardOutputFile(QProcess::nullDevice());
        daemon.setStandardErrorFile(QProcess::nullDevice());
        daemon.start(path, {});
        daemon.waitForStarted(5000);
        QThread::msleep(20000);
        const double mb = double(vorpix::test::procStatusKiB(QString::number(daemon.processId()), "VmRSS:")) / 1024.0;
        state.SetIterationTime(1e-3);
        daemon.terminate();
        if (!daemon.waitForFinished(5000)) {
            daemon.kill();
            daemon.waitForFinished(1000);
        }
        if (mb <= 0) {
            state.SkipWithError("the flameshot daemon did not stay");
            return;
        }
        g_memory["flameshot daemon idle, 20 s after its start"] = mb;
        state.counters["RSS_MB"] = mb;
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::PressClock clock;
    if (!clock.ok()) {
        std::fprintf(stderr, "bench_hotkey needs an X display: run it inside scripts/x11-session.sh\n");
        return 1;
    }
    g_clock = &clock;
    const auto ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("Hotkey/first/mapped", BM_HotkeyFirst, Until::Mapped, "Hotkey/first/mapped")
        ->UseManualTime()->Unit(ms)->Iterations(5);
    // A press once the program is at rest: 6 s after the previous capture, its memory
    // given back 3 s after it. The same program's resident memory at rest beside it.
    benchmark::RegisterBenchmark("Hotkey/at-rest/mapped", BM_HotkeyAgain, Until::Mapped, 6000, true, true,
                                 "Hotkey/at-rest/mapped")
        ->UseManualTime()->Unit(ms)->Iterations(5);
    benchmark::RegisterBenchmark("Hotkey/warm/mapped", BM_HotkeyAgain, Until::Mapped, 2000, false, false,
                                 "Hotkey/warm/mapped")
        ->UseManualTime()->Unit(ms)->Iterations(20);
    benchmark::RegisterBenchmark("Hotkey/warm/cursor", BM_HotkeyAgain, Until::Cursor, 2000, false, false,
                                 "Hotkey/warm/cursor")
        ->UseManualTime()->Unit(ms)->Iterations(10);
    benchmark::RegisterBenchmark("flameshot gui/mapped", BM_ToolToOverlay, "flameshot gui/mapped", QStringLiteral("flameshot"),
                                 QStringList{QStringLiteral("gui")})
        ->UseManualTime()->Unit(ms)->Iterations(5);
    benchmark::RegisterBenchmark("flameshot daemon/idle", BM_FlameshotDaemonIdle)->UseManualTime()->Unit(ms)->Iterations(1);
    benchmark::RegisterBenchmark("maim -s/cursor", BM_ToolToCursor, "maim -s/cursor", QStringLiteral("maim"),
                                 QStringList{QStringLiteral("-s"), QStringLiteral("/dev/null")})
        ->UseManualTime()->Unit(ms)->Iterations(10);
    benchmark::RegisterBenchmark("import -window root/done", BM_ToolRun, QStringLiteral("import"),
                                 QStringList{QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:/dev/null")})
        ->UseManualTime()->Unit(ms)->Iterations(10);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nTheir start to the selection cursor / our hotkey to the selection cursor:\n");
    reporter.ratio("maim -s vs warm press", "Hotkey/warm/cursor", "maim -s/cursor");
    std::printf("\nimport -window root, start to finished capture / our hotkey to the overlay viewable:\n");
    reporter.ratio("import -window root vs warm press", "Hotkey/warm/mapped", "import -window root/done");
    printPresses();

    // The one-run table: medians of the press to the overlay viewable, and memory.
    const double warm = median("Hotkey/warm/mapped"), first = median("Hotkey/first/mapped"),
                 rest = median("Hotkey/at-rest/mapped"), flameshot = median("flameshot gui/mapped");
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    const QByteArray load = loadavg.open(QIODevice::ReadOnly) ? loadavg.readAll().split(' ').mid(0, 3).join(' ') : "?";
    std::printf("\nOne run (medians, ms; load average %s):\n", load.constData());
    if (warm > 0) {
        const auto painted = [](const char *name) {
            const double ms = median(std::string(name) + " (painted)");
            if (ms > 0)
                std::printf("   painted %7.1f", ms);
            std::printf("\n");
        };
        std::printf("  warm press            %7.1f", warm);
        painted("Hotkey/warm/mapped");
        if (first > 0) {
            std::printf("  first after start     %7.1f  (%.2fx warm)", first, first / warm);
            painted("Hotkey/first/mapped");
        }
        if (rest > 0) {
            std::printf("  at rest               %7.1f  (%.2fx warm)", rest, rest / warm);
            painted("Hotkey/at-rest/mapped");
        }
        if (flameshot > 0) {
            std::printf("  flameshot gui         %7.1f  (warm press %.2fx of it)", flameshot, warm / flameshot);
            painted("flameshot gui/mapped");
        }
    }
    for (const auto &[name, mb] : g_memory)
        std::printf("  %-44s RSS %6.1f MB\n", name.c_str(), mb);
    const auto ours = g_memory.find("vorpix 10 s after its last capture");
    const auto theirs = g_memory.find("flameshot daemon idle, 20 s after its start");
    const auto idle = g_memory.find("vorpix idle, 20 s after the start");
    if (ours != g_memory.end() && theirs != g_memory.end() && theirs->second > 0)
        std::printf("  at rest / flameshot daemon: %.2fx\n", ours->second / theirs->second);
    if (ours != g_memory.end() && idle != g_memory.end())
        std::printf("  10 s after a capture against idle: %+.1f MB\n", ours->second - idle->second);
    benchmark::Shutdown();
    return 0;
}
