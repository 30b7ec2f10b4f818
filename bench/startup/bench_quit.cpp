// "vorpix --quit" to the running program's end, as a script or a logout ends it: from
// starting the quit command until the instance's process has exited. Once with the
// tray only, once with two pins on the desktop, the control center (settings page) and
// the chat window open. Each run reports whether the quit had to be forced (a window
// refused to close, and the program's watchdog ended it 2 s later). Needs a desktop
// with a tray host, xdotool and xclip: run it inside scripts/x11-session.sh.
#include "../common/programhome.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

namespace {

QString programPath()
{
    return benchProgramPath(QStringLiteral(VORPIX_EXE));
}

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
    // Starts "--quit" and returns the milliseconds until this instance has exited; -1
    // when it did not within 10 s.
    double quit()
    {
        QProcess quitter;
        quitter.setProcessEnvironment(m_env);
        QElapsedTimer t;
        t.start();
        quitter.start(programPath(), {QStringLiteral("--quit")});
        const bool ended = m_proc.waitForFinished(10000);
        const double ms = t.nsecsElapsed() / 1e6;
        quitter.waitForFinished(5000);
        m_seen += m_proc.readAll();
        return ended ? ms : -1;
    }
    bool wasForced() const { return m_seen.contains("改为强制退出"); }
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

void BM_Quit(benchmark::State &state, bool withWindows)
{
    int forced = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Program vorpix;
        if (!vorpix.start()) {
            state.SkipWithError("vorpix did not reach its ready line (is there an X display with a tray?)");
            return;
        }
        QProcess holder;
        if (withWindows) {
            // Another program holds a picture on the clipboard; F7 pins it, twice.
            const QString picture = vorpix.home() + QStringLiteral("/pin.png");
            QImage pixels(640, 360, QImage::Format_RGB32);
            pixels.fill(Qt::darkCyan);
            pixels.save(picture);
            holder.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                                                   QStringLiteral("image/png"), QStringLiteral("-i"), picture});
            holder.waitForStarted(5000);
            const bool ready = xdotoolKey(QStringLiteral("F7")) && vorpix.waitFor("Pin created · total = 1", 10000)
                && xdotoolKey(QStringLiteral("F7")) && vorpix.waitFor("Pin created · total = 2", 10000)
                && vorpix.command({QStringLiteral("--hub"), QStringLiteral("settings")})
                && vorpix.waitFor("Control center · page settings", 30000) && vorpix.command({QStringLiteral("--ai-chat")})
                && vorpix.waitFor("command received · ai-chat", 10000);
            if (!ready) {
                state.SkipWithError("the pins, the control center or the chat did not open (xclip and xdotool needed)");
                return;
            }
        }
        QThread::msleep(1000); // the windows have shown and settled
        state.ResumeTiming();
        const double ms = vorpix.quit();
        state.SetIterationTime(std::max(ms, 0.0) / 1e3);
        holder.kill();
        holder.waitForFinished(3000);
        if (ms < 0) {
            state.SkipWithError("the program did not end");
            return;
        }
        forced += vorpix.wasForced() ? 1 : 0;
    }
    state.counters["forced"] = forced;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::RegisterBenchmark("BM_QuitTrayOnly", BM_Quit, false)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_QuitWithPinsHubAndChat", BM_Quit, true)
        ->Iterations(5)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
