// In-process costs of the MCP core: one audited dispatch of a trivial tool (the
// audit row insert dominates it), the tools/list catalogue, and the bare audit insert.
// And a tool name of 3 MB: the dispatch that answers it, a bridge request line that
// carries it (parsed as the bridge parses it, then dispatched), beside what the
// program did with it before the name was bounded (the audit row with the whole name,
// the answer quoting it whole).

#include "mcpbenchmain.h"
#include "history/storageservice.h"
#include "mcp/mcptooldispatcher.h"
#include "mcp/mcpproto.h"
#include "mcp/mcptools.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <benchmark/benchmark.h>

using namespace vorpix;

namespace {

void registerSample(McpToolDispatcher &d)
{
    for (int i = 0; i < 60; ++i) { // about as many tools as the program ends up with
        ToolSpec t;
        t.name = QStringLiteral("tool_%1").arg(i);
        t.description = QString(400, QLatin1Char('d'));
        t.inputSchema = mcptools::schemaNoProps();
        t.kind = i % 3;
        t.handler = [](const QJsonObject &) { return mcptools::mcpOkText(QStringLiteral("ok")); };
        d.registerTool(withImageOutput(t));
    }
}

void BM_DispatchAudited(benchmark::State &state)
{
    McpToolDispatcher &d = McpToolDispatcher::instance();
    for (auto _ : state)
        benchmark::DoNotOptimize(d.dispatch(QStringLiteral("ai_chat"), QStringLiteral("tool_0"), {}));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DispatchAudited)->Unit(benchmark::kMicrosecond);

void BM_AuditInsert(benchmark::State &state)
{
    StorageService &s = StorageService::instance();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.insertMcpAudit(QStringLiteral("external_mcp"), QStringLiteral("click"),
                                                  QStringLiteral("{\"x\":1}"), QStringLiteral("ok"),
                                                  QStringLiteral("auto"), {}, McpAuditMeta{}));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AuditInsert)->Unit(benchmark::kMicrosecond);

void BM_ToolsList(benchmark::State &state)
{
    McpToolDispatcher &d = McpToolDispatcher::instance();
    for (auto _ : state)
        benchmark::DoNotOptimize(d.toolsList());
}
BENCHMARK(BM_ToolsList)->Unit(benchmark::kMicrosecond);

const QString &hugeName()
{
    static const QString name(3'000'000, u'x');
    return name;
}

double peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

void BM_DispatchUnknownName3MB(benchmark::State &state)
{
    McpToolDispatcher &d = McpToolDispatcher::instance();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            QJsonDocument(d.dispatch(QStringLiteral("external_mcp"), hugeName(), {})).toJson(QJsonDocument::Compact));
    state.counters["peak_MiB"] = peakMiB();
}
BENCHMARK(BM_DispatchUnknownName3MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BridgeLineUnknownName3MB(benchmark::State &state)
{
    McpToolDispatcher &d = McpToolDispatcher::instance();
    const QByteArray line = QJsonDocument(QJsonObject{{QStringLiteral("name"), hugeName()},
                                                      {QStringLiteral("arguments"), QJsonObject{}},
                                                      {QStringLiteral("token"), QStringLiteral("t")}})
                                .toJson(QJsonDocument::Compact);
    for (auto _ : state) {
        const mcpproto::BridgeRequest request = mcpproto::parseBridgeRequest(line);
        benchmark::DoNotOptimize(QJsonDocument(d.dispatch(QStringLiteral("external_mcp"), request.name, request.arguments))
                                     .toJson(QJsonDocument::Compact));
    }
    state.counters["peak_MiB"] = peakMiB();
}
BENCHMARK(BM_BridgeLineUnknownName3MB)->Unit(benchmark::kMillisecond)->UseRealTime();

// What an unknown name of 3 MB cost before it was bounded: the audit row kept it
// whole, and the answer quoted it whole.
void BM_WholeNameAsBefore3MB(benchmark::State &state)
{
    StorageService &s = StorageService::instance();
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.insertMcpAudit(QStringLiteral("external_mcp"), hugeName(), QStringLiteral("{}"),
                                                  QStringLiteral("unknown tool"), QStringLiteral("error"), {},
                                                  McpAuditMeta{}));
        benchmark::DoNotOptimize(QJsonDocument(mcptools::mcpError(QStringLiteral("Unknown tool: ") + hugeName()))
                                     .toJson(QJsonDocument::Compact));
    }
    state.counters["peak_MiB"] = peakMiB();
}
BENCHMARK(BM_WholeNameAsBefore3MB)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return bench::runMcpBenchmarks(argc, argv, registerSample);
}
