// From a press of the region-capture hotkey to the overlay on screen, measured from
// outside the program as a person sees it: the key goes in through XTest, and the
// time ends when the overlay's window is mapped, or when the pointer shows the
// selection cursor. The first press after a start and later (warm) presses are timed
// apart. Beside it, in the same run: `maim -s` from its start to the same selection
// cursor, and ImageMagick's `import -window root` from its start to a finished
// capture (its interactive mode grabs the whole X server, so nothing can watch its
// cursor), and `flameshot gui` from its start to its overlay mapped. Run it inside
// scripts/x11-session.sh (and dbus-run-session, which flameshot needs).
#include "platform/xcb/xcbsupport.h"

#include "../common/ratioreporter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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

#include <xcb/xcb_keysyms.h>
#include <xcb/xfixes.h>
#include <xcb/xtest.h>

#include <benchmark/benchmark.h>

using namespace vorpix;

namespace {

// The benchmark's own connection: sends keys, watches the root's children being
// mapped and reads the pointer's cursor.
class Watcher {
public:
    Watcher() : m_c(platform::xcb::Connection::open())
    {
        if (!m_c)
            return;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_c->get(), m_c->root(), XCB_CW_EVENT_MASK, &mask);
        xcb_xfixes_query_version_reply_t *v =
            xcb_xfixes_query_version_reply(m_c->get(), xcb_xfixes_query_version(m_c->get(), 4, 0), nullptr);
        std::free(v);
        m_syms = xcb_key_symbols_alloc(m_c->get());
        m_c->sync();
    }
    ~Watcher()
    {
        if (m_syms)
            xcb_key_symbols_free(m_syms);
    }
    bool ok() const { return m_c != nullptr; }

    void key(xcb_keysym_t keysym)
    {
        xcb_keycode_t *codes = xcb_key_symbols_get_keycode(m_syms, keysym);
        if (!codes)
            return;
        for (uint8_t type : {uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE)})
            xcb_test_fake_input(m_c->get(), type, codes[0], XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(m_c->get());
        std::free(codes);
    }
    void movePointer(int x, int y)
    {
        xcb_test_fake_input(m_c->get(), XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_c->root(), int16_t(x), int16_t(y), 0);
        m_c->sync();
    }
    // The serial of the cursor the pointer shows now.
    uint32_t cursorSerial()
    {
        xcb_xfixes_get_cursor_image_reply_t *r =
            xcb_xfixes_get_cursor_image_reply(m_c->get(), xcb_xfixes_get_cursor_image(m_c->get()), nullptr);
        const uint32_t serial = r ? r->cursor_serial : 0;
        std::free(r);
        return serial;
    }
    // Drops the events seen so far.
    void drain()
    {
        while (xcb_generic_event_t *e = xcb_poll_for_event(m_c->get()))
            std::free(e);
    }
    // Waits for a window at least as wide as `minWidth` to be mapped on the root.
    bool waitForLargeMap(int minWidth, int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            xcb_generic_event_t *e = xcb_poll_for_event(m_c->get());
            if (!e) {
                QThread::usleep(200);
                continue;
            }
            const bool mapped = (e->response_type & 0x7f) == XCB_MAP_NOTIFY;
            const xcb_window_t w = mapped ? reinterpret_cast<xcb_map_notify_event_t *>(e)->window : 0;
            std::free(e);
            if (!mapped)
                continue;
            xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(m_c->get(), xcb_get_geometry(m_c->get(), w), nullptr);
            const bool large = g && g->width >= minWidth;
            std::free(g);
            if (large)
                return true;
        }
        return false;
    }
    // Waits until the pointer shows another cursor than `before`.
    bool waitForCursorChange(uint32_t before, int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (cursorSerial() != before)
                return true;
            QThread::usleep(200);
        }
        return false;
    }
    int screenWidth() const { return m_c->screen()->width_in_pixels; }

private:
    std::unique_ptr<platform::xcb::Connection> m_c;
    xcb_key_symbols_t *m_syms = nullptr;
};

Watcher *g_watcher = nullptr;

// Every timed press, by benchmark, so that medians, the spread and one-off outliers
// can be shown beside the means Google Benchmark reports.
std::map<std::string, std::vector<double>> g_presses;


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
        std::printf("%-30s n=%-3zu median %6.1f  mean %6.1f  min %6.1f  max %6.1f", name.c_str(), v.size(),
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

void medianRatio(const char *label, const std::string &ours, const std::string &theirs)
{
    const auto a = g_presses.find(ours), b = g_presses.find(theirs);
    if (a == g_presses.end() || b == g_presses.end() || a->second.empty() || b->second.empty())
        return;
    const double m = medianOf(a->second), t = medianOf(b->second);
    if (m > 0)
        std::printf("%-44s %6.2fx  (medians: %s %.1f ms, %s %.1f ms)\n", label, t / m, theirs.c_str(), t,
                    ours.c_str(), m);
}

// The program to time: this build's, or another one named by VORPIX_BENCH_EXE (to time
// two builds one right after the other).
QString programPath()
{
    const QString other = qEnvironmentVariable("VORPIX_BENCH_EXE");
    return other.isEmpty() ? QStringLiteral(VORPIX_EXE) : other;
}

// The real program in a home of its own, up to its ready line.
class Program {
public:
    bool start()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        // Its own single-instance socket, so an instance already running for this user
        // cannot take the start over.
        env.insert(QStringLiteral("VORPIX_SOCKET_DIR"), m_home.path());
        env.remove(QStringLiteral("VORPIX_DEV"));
        m_proc.setProcessEnvironment(env);
        m_proc.setProcessChannelMode(QProcess::MergedChannels);
        m_proc.start(programPath(), {});
        QElapsedTimer t;
        t.start();
        QByteArray seen;
        while (!seen.contains("Vorpix ready") && m_proc.state() != QProcess::NotRunning && t.elapsed() < 20000) {
            m_proc.waitForReadyRead(50);
            seen += m_proc.readAll();
        }
        // The start settles: the notice shows, and what the program prepares in idle
        // time after the start (the screen reading, then the first overlay's fonts,
        // styles and icons) is done, as it is when a person presses the key a moment
        // after the start.
        while (!seen.contains("Overlay prepared") && m_proc.state() != QProcess::NotRunning
               && t.elapsed() < 20000) {
            m_proc.waitForReadyRead(50);
            seen += m_proc.readAll();
        }
        QThread::msleep(300);
        m_seen = seen;
        return seen.contains("Vorpix ready");
    }
    // Waits until the program has released its capture memory, as it has when a person
    // presses the key long after the start.
    bool waitForRest()
    {
        QElapsedTimer t;
        t.start();
        while (!m_seen.contains("Capture memory released") && m_proc.state() != QProcess::NotRunning
               && t.elapsed() < 20000) {
            m_proc.waitForReadyRead(50);
            m_seen += m_proc.readAll();
        }
        QThread::msleep(300);
        return m_seen.contains("Capture memory released");
    }
    ~Program()
    {
        m_proc.terminate();
        if (!m_proc.waitForFinished(5000))
            m_proc.kill();
        m_proc.waitForFinished(1000);
    }
    void discardOutput() { m_proc.readAll(); }
    // The screen reads the program logged since the last call ("screens read in N ms"),
    // kept under `name`; waits up to a second for the line of a press just made.
    void keepReads(const std::string &name)
    {
        static const QRegularExpression read(QStringLiteral("screens read in (\\d+) ms"));
        QByteArray out;
        QElapsedTimer t;
        t.start();
        while (!out.contains("screens read in") && t.elapsed() < 1000) {
            m_proc.waitForReadyRead(20);
            out += m_proc.readAll();
        }
        for (auto it = read.globalMatch(QString::fromUtf8(out)); it.hasNext();)
            g_presses[name + " (read)"].push_back(it.next().captured(1).toDouble());
    }

private:
    QTemporaryDir m_home;
    QProcess m_proc;
    QByteArray m_seen;
};

enum class Until { Mapped, Cursor };

// One press of F6 until the overlay shows, in ms (negative when none showed); Esc
// closes it again (not timed).
double pressMs(Until until)
{
    Watcher &w = *g_watcher;
    w.movePointer(w.screenWidth() / 3, 300);
    QThread::msleep(150);
    w.drain();
    const uint32_t before = w.cursorSerial();
    QElapsedTimer t;
    t.start();
    w.key(0xffc3 /* F6 */);
    const bool shown = until == Until::Mapped ? w.waitForLargeMap(w.screenWidth() / 2, 10000)
                                              : w.waitForCursorChange(before, 10000);
    const double ms = t.nsecsElapsed() / 1e6;
    QThread::msleep(until == Until::Mapped ? 100 : 300);
    w.key(0xff1b /* Escape */);
    QThread::msleep(400);
    return shown ? ms : -1;
}

// One timed press, kept under `name` as well.
bool timePress(benchmark::State &state, Until until, const std::string &name)
{
    const double ms = pressMs(until);
    state.SetIterationTime(std::max(ms, 0.0) / 1e3);
    if (ms < 0) {
        state.SkipWithError("no overlay after the hotkey");
        return false;
    }
    g_presses[name].push_back(ms);
    return true;
}

void BM_HotkeyFirst(benchmark::State &state, Until until, bool rested, const std::string &name)
{
    for (auto _ : state) {
        state.PauseTiming();
        Program vorpix;
        if (!vorpix.start()) {
            state.SkipWithError("vorpix did not reach its ready line (is there an X display with a tray?)");
            return;
        }
        if (rested && !vorpix.waitForRest()) {
            state.SkipWithError("vorpix did not release its capture memory after the start");
            return;
        }
        vorpix.discardOutput();
        state.ResumeTiming();
        if (!timePress(state, until, name))
            return;
        vorpix.keepReads(name);
    }
}

void BM_HotkeyWarm(benchmark::State &state, Until until, const std::string &name)
{
    Program vorpix;
    if (!vorpix.start()) {
        state.SkipWithError("vorpix did not reach its ready line (is there an X display with a tray?)");
        return;
    }
    // The press right after the start is a first press: warm presses are those after it.
    if (pressMs(until) < 0) {
        state.SkipWithError("no overlay after the hotkey");
        return;
    }
    vorpix.discardOutput();
    for (auto _ : state) {
        if (!timePress(state, until, name))
            return;
        vorpix.keepReads(name);
    }
}

// A tool started from nothing until the pointer shows its selection cursor; the tool
// is ended then without a selection.
void BM_ToolToCursor(benchmark::State &state, const QString &program, const QStringList &args)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        state.SkipWithError("the tool is not installed");
        return;
    }
    Watcher &w = *g_watcher;
    for (auto _ : state) {
        w.movePointer(w.screenWidth() / 3, 300);
        QThread::msleep(100);
        const uint32_t before = w.cursorSerial();
        QProcess tool;
        QElapsedTimer t;
        t.start();
        tool.start(path, args);
        const bool ready = w.waitForCursorChange(before, 10000);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        tool.terminate();
        if (!tool.waitForFinished(3000)) {
            tool.kill();
            tool.waitForFinished(1000);
        }
        QThread::msleep(200);
        if (!ready) {
            state.SkipWithError("the tool showed no selection cursor");
            return;
        }
    }
}

// A tool started from nothing until it maps a window covering at least half the screen
// (its overlay); Esc and then its end close it. It runs with a home of its own.
void BM_ToolToOverlay(benchmark::State &state, const QString &program, const QStringList &args)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        state.SkipWithError("the tool is not installed");
        return;
    }
    Watcher &w = *g_watcher;
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    for (auto _ : state) {
        w.movePointer(w.screenWidth() / 3, 300);
        QThread::msleep(100);
        w.drain();
        QProcess tool;
        tool.setProcessEnvironment(env);
        tool.setStandardOutputFile(QProcess::nullDevice());
        tool.setStandardErrorFile(QProcess::nullDevice());
        QElapsedTimer t;
        t.start();
        tool.start(path, args);
        const bool shown = w.waitForLargeMap(w.screenWidth() / 2, 10000);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        QThread::msleep(100);
        w.key(0xff1b /* Escape */);
        if (!tool.waitForFinished(3000)) {
            tool.terminate();
            if (!tool.waitForFinished(3000)) {
                tool.kill();
                tool.waitForFinished(1000);
            }
        }
        QThread::msleep(300);
        if (!shown) {
            state.SkipWithError("the tool showed no overlay (flameshot needs a session bus: dbus-run-session)");
            return;
        }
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Watcher watcher;
    if (!watcher.ok()) {
        std::fprintf(stderr, "bench_hotkey needs an X display: run it inside scripts/x11-session.sh\n");
        return 1;
    }
    g_watcher = &watcher;
    const auto ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("Hotkey/first/mapped", BM_HotkeyFirst, Until::Mapped, false, "Hotkey/first/mapped")->UseManualTime()->Unit(ms)->Iterations(5);
    benchmark::RegisterBenchmark("Hotkey/first/cursor", BM_HotkeyFirst, Until::Cursor, false, "Hotkey/first/cursor")->UseManualTime()->Unit(ms)->Iterations(5);
    // The first press once the program is at rest (its capture memory released).
    benchmark::RegisterBenchmark("Hotkey/first-at-rest/mapped", BM_HotkeyFirst, Until::Mapped, true, "Hotkey/first-at-rest/mapped")->UseManualTime()->Unit(ms)->Iterations(5);
    benchmark::RegisterBenchmark("Hotkey/warm/mapped", BM_HotkeyWarm, Until::Mapped, "Hotkey/warm/mapped")->UseManualTime()->Unit(ms)->Iterations(20);
    benchmark::RegisterBenchmark("Hotkey/warm/cursor", BM_HotkeyWarm, Until::Cursor, "Hotkey/warm/cursor")->UseManualTime()->Unit(ms)->Iterations(20);
    benchmark::RegisterBenchmark("maim -s/cursor", BM_ToolToCursor, QStringLiteral("maim"),
                                 QStringList{QStringLiteral("-s"), QStringLiteral("/dev/null")})
        ->UseManualTime()->Unit(ms)->Iterations(10);
    benchmark::RegisterBenchmark("flameshot gui/mapped", BM_ToolToOverlay, QStringLiteral("flameshot"),
                                 QStringList{QStringLiteral("gui")})
        ->UseManualTime()->Unit(ms)->Iterations(5);
    benchmark::RegisterBenchmark("import -window root/done", BM_ToolRun, QStringLiteral("import"),
                                 QStringList{QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:/dev/null")})
        ->UseManualTime()->Unit(ms)->Iterations(10);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nTheir start to the selection cursor / our hotkey to the selection cursor:\n");
    reporter.ratio("maim -s vs first press", "Hotkey/first/cursor", "maim -s/cursor");
    reporter.ratio("maim -s vs warm press", "Hotkey/warm/cursor", "maim -s/cursor");
    std::printf("\nimport -window root, start to finished capture / our hotkey to the overlay mapped:\n");
    reporter.ratio("import -window root vs first press", "Hotkey/first/mapped", "import -window root/done");
    reporter.ratio("import -window root vs warm press", "Hotkey/warm/mapped", "import -window root/done");
    std::printf("\nflameshot gui, start to its overlay mapped / our hotkey to the overlay mapped:\n");
    reporter.ratio("flameshot gui vs first press", "Hotkey/first/mapped", "flameshot gui/mapped");
    reporter.ratio("flameshot gui vs warm press", "Hotkey/warm/mapped", "flameshot gui/mapped");
    std::printf("\nOur first press / our warm press (overlay mapped):\n");
    reporter.ratio("first press vs warm press", "Hotkey/warm/mapped", "Hotkey/first/mapped");
    reporter.ratio("first press at rest vs warm press", "Hotkey/warm/mapped", "Hotkey/first-at-rest/mapped");
    printPresses();
    std::printf("\nOur first press / our warm press, medians (overlay mapped):\n");
    medianRatio("first press vs warm press", "Hotkey/warm/mapped", "Hotkey/first/mapped");
    medianRatio("first press at rest vs warm press", "Hotkey/warm/mapped", "Hotkey/first-at-rest/mapped");
    benchmark::Shutdown();
    return 0;
}
