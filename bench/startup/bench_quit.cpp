// "vorpix --quit" to the running program's end, as a script or a logout ends it, timed
// on the X server's clock: from just before the quit command starts until that command
// has returned, until the program's windows are off the screen, and until its process
// has ended. Once with the tray only, once with a pin and the control center open, and
// once with two pins, the control center (settings page) and the chat window open. Each
// run reports whether the quit had to be forced (a window refused to close, and the
// program's watchdog ended it 2 s later) and whether the pins' sessions were saved.
// Needs a desktop with a tray host, xdotool and xclip: run it inside
// scripts/x11-session.sh.
#include "../common/programhome.h"
#include "platform/xcb/xcbsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

using vorpix::platform::xcb::Connection;

QString programPath()
{
    return benchProgramPath(QStringLiteral(VORPIX_EXE));
}

// The X server's clock, read through events: a property changed on a window of ours
// comes back with the server's time in it. The same connection watches the program's
// windows, so each moment is read the instant this process sees it.
class ServerClock {
public:
    bool open()
    {
        m_conn = Connection::open();
        if (!m_conn)
            return false;
        xcb_connection_t *c = m_conn->get();
        m_window = xcb_generate_id(c);
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, m_window, m_conn->root(), -10, -10, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        m_atom = vorpix::platform::xcb::atom(c, "VORPIX_BENCH_CLOCK");
        return m_conn->sync();
    }

    // The server's time now, in milliseconds.
    xcb_timestamp_t now()
    {
        xcb_connection_t *c = m_conn->get();
        xcb_change_property(c, XCB_PROP_MODE_APPEND, m_window, m_atom, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(c);
        for (;;) {
            xcb_generic_event_t *e = xcb_wait_for_event(c);
            if (!e)
                return 0;
            if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY
                && reinterpret_cast<xcb_property_notify_event_t *>(e)->window == m_window) {
                const xcb_timestamp_t t = reinterpret_cast<xcb_property_notify_event_t *>(e)->time;
                std::free(e);
                return t;
            }
            seen(e);
        }
    }

    // Watches the program's managed windows (those with its process id) until they
    // are unmapped or destroyed; how many it watches.
    int watchWindowsOf(qint64 pid)
    {
        xcb_connection_t *c = m_conn->get();
        using vorpix::platform::xcb::atom;
        using vorpix::platform::xcb::property32;
        m_watched.clear();
        for (quint32 w : property32(c, m_conn->root(), atom(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW)) {
            if (property32(c, w, atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL).value(0) != quint32(pid))
                continue;
            const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, &mask);
            m_watched.insert(w);
        }
        m_conn->sync();
        return int(m_watched.size());
    }
    bool windowsGone() const { return m_watched.isEmpty(); }

    // Reads what has come without waiting.
    void poll()
    {
        while (xcb_generic_event_t *e = xcb_poll_for_event(m_conn->get()))
            seen(e);
    }

private:
    void seen(xcb_generic_event_t *e)
    {
        const uint8_t type = e->response_type & 0x7f;
        if (type == XCB_UNMAP_NOTIFY)
            m_watched.remove(reinterpret_cast<xcb_unmap_notify_event_t *>(e)->window);
        else if (type == XCB_DESTROY_NOTIFY)
            m_watched.remove(reinterpret_cast<xcb_destroy_notify_event_t *>(e)->window);
        std::free(e);
    }

    std::unique_ptr<Connection> m_conn;
    xcb_window_t m_window = 0;
    xcb_atom_t m_atom = 0;
    QSet<quint32> m_watched;
};

// Milliseconds on the server's clock from `quit` started to each moment; -1 for one
// that did not come within 10 s.
struct QuitTimes {
    double returned = -1;
    double windowsGone = -1;
    double processGone = -1;
};

class Program {
public:
    Program()
    {
        m_env = programHomeEnvironment(m_home);
        m_proc.setProcessEnvironment(m_env);
        m_proc.setProcessChannelMode(QProcess::MergedChannels);
    }
    ~Program()
    {
        if (m_proc.state() != QProcess::NotRunning) {
            m_proc.kill();
            m_proc.waitForFinished(3000);
        }
    }
    bool start()
    {
        m_proc.start(programPath(), {QStringLiteral("--minimized")});
        return waitFor("Vorpix ready", 20000);
    }
    bool waitFor(const char *needle, int ms)
    {
        return readUntil(m_proc, m_seen, needle, ms);
    }
    // A second start of the program that hands `args` to this one.
    bool command(const QStringList &args)
    {
        QProcess other;
        other.setProcessEnvironment(m_env);
        other.start(programPath(), args);
        return other.waitForFinished(15000) && other.exitCode() == 0;
    }
    // Starts "--quit" and times it on `clock` until the command has returned, this
    // instance's windows are gone and its process has ended.
    QuitTimes quit(ServerClock &clock)
    {
        QuitTimes times;
        const bool anyWindow = clock.watchWindowsOf(m_proc.processId()) > 0;
        QProcess quitter;
        quitter.setProcessEnvironment(m_env);
        const xcb_timestamp_t start = clock.now();
        quitter.start(programPath(), {QStringLiteral("--quit")});
        const auto since = [&] { return double(xcb_timestamp_t(clock.now() - start)); };
        if (!anyWindow)
            times.windowsGone = 0;
        QElapsedTimer limit;
        limit.start();
        while (limit.elapsed() < 10000 && (times.returned < 0 || times.windowsGone < 0 || times.processGone < 0)) {
            clock.poll();
            if (times.windowsGone < 0 && clock.windowsGone())
                times.windowsGone = since();
            if (times.returned < 0 && quitter.waitForFinished(0))
                times.returned = since();
            if (times.processGone < 0 && m_proc.waitForFinished(0))
                times.processGone = since();
            QThread::usleep(500);
        }
        quitter.waitForFinished(5000);
        m_seen += m_proc.readAll();
        return times;
    }
    bool wasForced() const { return m_seen.contains("quitting anyway"); }
    // The pins' sessions were written before the end: the program said so, and the
    // history holds one row for each.
    bool pinsSaved(int pins) const
    {
        if (!m_seen.contains(QByteArray("Pin sessions saved before quit · " + QByteArray::number(pins) + " pins")))
            return false;
        int rows = -1;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-quit"));
            db.setDatabaseName(m_home.filePath(QStringLiteral("data/VorpixQt/Vorpix/history.db")));
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            if (db.open()) {
                QSqlQuery q(db);
                if (q.exec(QStringLiteral("SELECT COUNT(*) FROM pinned_sessions")) && q.next())
                    rows = q.value(0).toInt();
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench-quit"));
        return rows == pins;
    }
    QString home() const { return m_home.path(); }

private:
    QTemporaryDir m_home;
    QProcessEnvironment m_env;
    QProcess m_proc;
    QByteArray m_seen;
};

bool xdotoolKey(const QString &key)
{
    QProcess x;
    x.start(QStringLiteral("xdotool"), {QStringLiteral("key"), key});
    return x.waitForFinished(5000) && x.exitCode() == 0;
}

enum class Desk { TrayOnly, PinAndHub, PinsHubAndChat };

void BM_Quit(benchmark::State &state, Desk desk)
{
    ServerClock clock;
    if (!clock.open()) {
        state.SkipWithError("no X display");
        return;
    }
    const int pins = desk == Desk::TrayOnly ? 0 : desk == Desk::PinAndHub ? 1 : 2;
    int forced = 0;
    int saved = 0;
    double returned = 0, windowsGone = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Program vorpix;
        if (!vorpix.start()) {
            state.SkipWithError("vorpix did not reach its ready line (is there an X display with a tray?)");
            return;
        }
        QProcess holder;
        if (pins > 0) {
            // Another program holds a picture on the clipboard; F7 pins it.
            const QString picture = vorpix.home() + QStringLiteral("/pin.png");
            QImage pixels(640, 360, QImage::Format_RGB32);
            pixels.fill(Qt::darkCyan);
            pixels.save(picture);
            holder.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                                                   QStringLiteral("image/png"), QStringLiteral("-i"), picture});
            holder.waitForStarted(5000);
            const char *missing = nullptr;
            for (int i = 1; i <= pins && !missing; ++i) {
                if (!xdotoolKey(QStringLiteral("F7"))
                    || !vorpix.waitFor(QByteArray("Pin created · total = " + QByteArray::number(i)).constData(), 10000))
                    missing = "a pin did not come (xclip and xdotool needed)";
            }
            if (!missing && desk == Desk::PinAndHub
                && !(vorpix.command({QStringLiteral("--hub")}) && vorpix.waitFor("Control center · page start", 30000)))
                missing = "the control center did not open";
            if (!missing && desk == Desk::PinsHubAndChat
                && !(vorpix.command({QStringLiteral("--hub"), QStringLiteral("settings")})
                     && vorpix.waitFor("Control center · page settings", 30000)
                     && vorpix.command({QStringLiteral("--ai-chat")})
                     && vorpix.waitFor("command received · ai-chat", 10000)))
                missing = "the control center's settings page or the chat did not open";
            if (missing) {
                state.SkipWithError(missing);
                return;
            }
        }
        QThread::msleep(1000); // the windows have shown and settled
        state.ResumeTiming();
        const QuitTimes t = vorpix.quit(clock);
        state.SetIterationTime(std::max(t.processGone, 0.0) / 1e3);
        holder.kill();
        holder.waitForFinished(3000);
        if (t.processGone < 0 || t.returned < 0) {
            state.SkipWithError("the program or the quit command did not end");
            return;
        }
        returned += t.returned;
        windowsGone += t.windowsGone;
        forced += vorpix.wasForced() ? 1 : 0;
        saved += pins == 0 || vorpix.pinsSaved(pins) ? 1 : 0;
    }
    const double runs = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["returned_ms"] = returned / runs;
    state.counters["windows_gone_ms"] = windowsGone / runs;
    state.counters["forced"] = forced;
    state.counters["pins_saved"] = saved;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (const auto &[name, desk] : {std::pair{"BM_QuitTrayOnly", Desk::TrayOnly}, std::pair{"BM_QuitWithPinAndHub", Desk::PinAndHub},
                                     std::pair{"BM_QuitWithPinsHubAndChat", Desk::PinsHubAndChat}}) {
        benchmark::RegisterBenchmark(name, BM_Quit, desk)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
