// The MCP page's costs on the GUI thread: a show (it has all seven clients' files, one
// of them a 5 MB Claude Code file, re-read on a worker, and reads the switches); the
// longest pause of the event loop from a show until a 120 MB Claude Code file has been
// read and judged, beside reading and judging it on the GUI thread; a reload of the call
// audit with 1000 rows that carry images, beside the sqlite3 shell selecting the same
// rows; and the longest pause of the event loop while the self-test probes a sidecar
// that hangs (the probe runs on a worker; the page waits in a nested loop), beside the
// pause a probe run on the GUI thread itself would cause.

#include "app/application.h"
#include "history/storageservice.h"
#include "mcp/setup/mcppanel.h"
#include "mcp/setup/mcpsetup.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

using namespace vorpix;

namespace {

QTemporaryDir *g_home = nullptr;

bool writeAll(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

QByteArray claudeCodeFile(int bytes, const QString &sidecar)
{
    QByteArray out = "{\n  \"projects\": {\n";
    for (int i = 0; out.size() < bytes; ++i) {
        if (i > 0)
            out += ",\n";
        out += "    \"/home/ana/p" + QByteArray::number(i) + "\": {\"history\": [{\"display\": \"" + QByteArray(1500, 'x')
               + "\"}], \"mcpServers\": {}}";
    }
    out += "\n  },\n  \"mcpServers\": {\"vorpix\": {\"command\": \"" + sidecar.toUtf8() + "\", \"args\": []}}\n}\n";
    return out;
}

void seedClients(const QString &sidecar)
{
    const QString home = g_home->path();
    const QByteArray entry = "{\"mcpServers\": {\"vorpix\": {\"command\": \"" + sidecar.toUtf8() + "\"}}}\n";
    writeAll(home + QStringLiteral("/.claude.json"), claudeCodeFile(5 << 20, sidecar));
    writeAll(home + QStringLiteral("/.config/Claude/claude_desktop_config.json"), entry);
    writeAll(home + QStringLiteral("/.cursor/mcp.json"), entry);
    writeAll(home + QStringLiteral("/.cline/mcp.json"), entry);
    writeAll(home + QStringLiteral("/.codex/config.toml"), "[mcp_servers.vorpix]\ncommand = \"" + sidecar.toUtf8() + "\"\n");
    writeAll(home + QStringLiteral("/.config/zed/settings.json"), "{ // z\n \"context_servers\": {},\n}\n");
    writeAll(home + QStringLiteral("/.config/opencode/opencode.json"), "{\"mcp\": {}}\n");
}

void seedAudit(int rows)
{
    QImage image(240, 135, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    StorageService &store = StorageService::instance();
    for (int i = 0; i < rows; ++i)
        store.insertMcpAudit(QStringLiteral("external_mcp"), QStringLiteral("screenshot_fullscreen"),
                             QStringLiteral("{\"n\":%1}").arg(i), QStringLiteral("ok"), QStringLiteral("auto"), png,
                             {QStringLiteral("remote"), true, 0});
}

void BM_PageShow(benchmark::State &state)
{
    McpPanel page;
    page.resize(1200, 900);
    for (auto _ : state) {
        page.show();
        state.PauseTiming();
        page.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PageShow)->Unit(benchmark::kMillisecond);

// A Claude Code file of 120 MB in place of the 5 MB one while `work` runs.
void withHugeClaudeFile(const std::function<void()> &work)
{
    const QString path = g_home->filePath(QStringLiteral(".claude.json"));
    const QString sidecar = g_home->filePath(QStringLiteral("app/vorpix-mcp"));
    writeAll(path, claudeCodeFile(120 << 20, sidecar));
    work();
    writeAll(path, claudeCodeFile(5 << 20, sidecar));
}

double longestStall(const std::function<void()> &work);

void BM_LongestStallShowWith120MB(benchmark::State &state)
{
    double worst = 0;
    withHugeClaudeFile([&] {
        McpPanel page;
        page.resize(1200, 900);
        for (auto _ : state) {
            worst = std::max(worst, longestStall([&] {
                page.show();
                QEventLoop loop;
                QObject::connect(&page, &McpPanel::clientsRefreshed, &loop, &QEventLoop::quit);
                loop.exec();
            }));
            page.hide();
        }
    });
    state.counters["stall_ms"] = worst;
}
BENCHMARK(BM_LongestStallShowWith120MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Check120MBOnTheGuiThread(benchmark::State &state)
{
    withHugeClaudeFile([&] {
        for (auto _ : state)
            benchmark::DoNotOptimize(
                mcpsetup::checkIntegration(g_home->filePath(QStringLiteral(".claude.json")), mcpsetup::ClientFormat::Json));
    });
}
BENCHMARK(BM_Check120MBOnTheGuiThread)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AuditReload1000WithImages(benchmark::State &state)
{
    McpPanel page;
    const QDateTime from = QDateTime::currentDateTime().addDays(-1);
    const QDateTime to = QDateTime::currentDateTime().addDays(1);
    for (auto _ : state)
        page.showAuditRange(from, to);
}
BENCHMARK(BM_AuditReload1000WithImages)->Unit(benchmark::kMillisecond);

void BM_Sqlite3ShellSelect1000(benchmark::State &state)
{
    const QString db = StorageService::instance().dbPath();
    for (auto _ : state) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QStringLiteral("sqlite3"), {db, QStringLiteral("SELECT id, source, tool, params, result, verdict, created_at, "
                                                               "thumb, origin, locked FROM mcp_audit ORDER BY created_at DESC LIMIT 1000;")});
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            state.SkipWithError("sqlite3 failed");
    }
}
BENCHMARK(BM_Sqlite3ShellSelect1000)->Unit(benchmark::kMillisecond);

// The longest gap between 10 ms ticks of the event loop while `work` runs.
double longestStall(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 worst = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        worst = std::max(worst, now - last);
        last = now;
    });
    ticker.start(10);
    work();
    const qint64 now = clock.elapsed();
    worst = std::max(worst, now - last);
    return double(worst);
}

void BM_LongestStallDuringHungProbe(benchmark::State &state)
{
    const QString hung = g_home->filePath(QStringLiteral("hung/vorpix-mcp"));
    writeAll(hung, "#!/bin/sh\nexec sleep 600\n");
    QFile::setPermissions(hung, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    mcpsetup::setSidecarExePathForTesting(hung);
    McpPanel page;
    double worst = 0;
    for (auto _ : state)
        worst = std::max(worst, longestStall([&] { page.runSelfTest(); }));
    state.counters["stall_ms"] = worst;
}
BENCHMARK(BM_LongestStallDuringHungProbe)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_StallOfAProbeOnTheGuiThread(benchmark::State &state)
{
    double worst = 0;
    for (auto _ : state)
        worst = std::max(worst, longestStall([] { mcpsetup::probeMcpServer(6000); }));
    state.counters["stall_ms"] = worst;
}
BENCHMARK(BM_StallOfAProbeOnTheGuiThread)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    g_home = &home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral(".local/share"))));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VORPIX_PLATFORM", "fake");
    qputenv("QT_LOGGING_RULES", "vorpix.*.info=false");
    qunsetenv("VORPIX_DEV");
    Application app(argc, argv);
    app.initialize();
    if (!StorageService::instance().initialize())
        return 1;
    const QString sidecar = home.filePath(QStringLiteral("app/vorpix-mcp"));
    writeAll(sidecar, "#!/bin/sh\n");
    mcpsetup::setSidecarExePathForTesting(sidecar);
    seedClients(sidecar);
    seedAudit(1000);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
