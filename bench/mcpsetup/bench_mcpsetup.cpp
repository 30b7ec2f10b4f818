// Connecting AI clients: the MCP page checks every client's file on each show, and
// Claude Code's file grows to megabytes (its projects and their histories). Timed: the
// check and the install of this program's entry on a 5 MB ".claude.json" (the install
// keeps a backup, edits the text in place and writes it synced), beside jq and
// Python's json setting the same member (what a user would run by hand; they re-write
// the whole document). And the self-test's probe of the real sidecar beside the
// official SDK client doing the same handshake.

#include "mcp/setup/mcpsetup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace vorpix;
using namespace vorpix::mcpsetup;

namespace {

QTemporaryDir *g_home = nullptr;

QString claudeFile()
{
    return g_home->filePath(QStringLiteral(".claude.json"));
}

QByteArray claudeCodeFile(int bytes)
{
    QByteArray out = "{\n  \"numStartups\": 42,\n  \"projects\": {\n";
    for (int i = 0; out.size() < bytes; ++i) {
        if (i > 0)
            out += ",\n";
        out += "    \"/home/ana/src/p" + QByteArray::number(i) + "\": {\n      \"allowedTools\": [],\n"
               "      \"history\": [\n        {\n          \"display\": \"fix the build " + QByteArray(1500, 'x')
               + "\",\n          \"pastedContents\": {}\n        }\n      ],\n      \"mcpServers\": {}\n    }";
    }
    out += "\n  },\n  \"mcpServers\": {\n    \"github\": {\n      \"command\": \"npx\",\n      \"args\": [\"-y\", \"gh\"]\n"
           "    }\n  }\n}\n";
    return out;
}

void removeBackups()
{
    for (const QString &name : QDir(g_home->path()).entryList({QStringLiteral(".claude.json.bak.*")}, QDir::Files | QDir::Hidden))
        QFile::remove(g_home->filePath(name));
}

void runOrFail(benchmark::State &state, const QString &program, const QStringList &args)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        state.SkipWithError(qPrintable(program + QStringLiteral(" failed: ") + QString::fromUtf8(p.readAllStandardError())));
}

void BM_Check5MB(benchmark::State &state)
{
    for (auto _ : state) {
        const IntegrationStatus s = checkIntegration(claudeFile(), ClientFormat::Json);
        benchmark::DoNotOptimize(s.state);
    }
}
BENCHMARK(BM_Check5MB)->Unit(benchmark::kMillisecond);

void BM_Install5MB(benchmark::State &state)
{
    for (auto _ : state) {
        const InstallResult r = installToFile(claudeFile(), ClientFormat::Json);
        if (!r.ok)
            state.SkipWithError(qPrintable(r.error));
        state.PauseTiming();
        removeBackups();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Install5MB)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_JqSetMember5MB(benchmark::State &state)
{
    const QString filter = QStringLiteral(".mcpServers.vorpix = {\"command\": \"%1\", \"args\": []}").arg(sidecarExePath());
    for (auto _ : state)
        runOrFail(state, QStringLiteral("jq"), {filter, claudeFile()});
}
BENCHMARK(BM_JqSetMember5MB)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PythonJsonSetMember5MB(benchmark::State &state)
{
    const QString script = QStringLiteral(
        "import json,sys\nd=json.load(open(sys.argv[1]))\nd['mcpServers']['vorpix']={'command':sys.argv[2],'args':[]}\n"
        "json.dump(d,open(sys.argv[1]+'.py-out','w'),indent=2)\n");
    for (auto _ : state)
        runOrFail(state, QStringLiteral("python3"), {QStringLiteral("-c"), script, claudeFile(), sidecarExePath()});
}
BENCHMARK(BM_PythonJsonSetMember5MB)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ProbeSidecar(benchmark::State &state)
{
    for (auto _ : state) {
        const ProbeResult r = probeMcpServer(6000);
        if (!r.ok)
            state.SkipWithError(qPrintable(r.error));
    }
}
BENCHMARK(BM_ProbeSidecar)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_SdkClientHandshake(benchmark::State &state)
{
    qputenv("VORPIX_MCP_CLIENT_MODULES", VORPIX_MCP_CLIENT_MODULES);
    for (auto _ : state)
        runOrFail(state, QStringLiteral(VORPIX_NODE), {QStringLiteral(VORPIX_SDK_LIST), QStringLiteral(VORPIX_SIDECAR)});
}
BENCHMARK(BM_SdkClientHandshake)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    g_home = &home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral(".local/share"))));
    qunsetenv("VORPIX_DEV");
    QCoreApplication app(argc, argv);
    setSidecarExePathForTesting(QStringLiteral(VORPIX_SIDECAR));
    QFile f(claudeFile());
    if (!f.open(QIODevice::WriteOnly) || f.write(claudeCodeFile(5 << 20)) < 0)
        return 1;
    f.close();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
