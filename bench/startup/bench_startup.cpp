// Cold start of the real program: from spawning `vorpix` with an empty data directory
// to its "Vorpix ready" log line. Needs an X display with a tray host; run it inside
// scripts/x11-session.sh.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

static void BM_ColdStartToReady(benchmark::State &state)
{
    for (auto _ : state) {
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        // Its own single-instance socket: an instance already running for this user
        // would otherwise take the start over and the run would only measure a hand-off.
        env.insert(QStringLiteral("VORPIX_SOCKET_DIR"), home.path());
        QProcess proc;
        proc.setProcessEnvironment(env);
        proc.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer timer;
        timer.start();
        proc.start(QStringLiteral(VORPIX_EXE), {});
        QByteArray seen;
        bool ready = false;
        while (!ready && proc.state() != QProcess::NotRunning && timer.elapsed() < 20000) {
            proc.waitForReadyRead(50);
            seen += proc.readAll();
            ready = seen.contains("Vorpix ready");
        }
        const double seconds = timer.nsecsElapsed() / 1e9;
        proc.terminate();
        if (!proc.waitForFinished(3000)) {
            proc.kill();
            proc.waitForFinished(1000);
        }
        if (!ready) {
            state.SkipWithError("vorpix did not reach its ready line (is there an X display with a tray?)");
            return;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_ColdStartToReady)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
