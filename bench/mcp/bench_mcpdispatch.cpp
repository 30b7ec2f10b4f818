// In-process costs of the MCP core: one audited dispatch of a trivial tool (the
// audit row insert dominates it), the tools/list catalogue, and the bare audit insert.

#include "mcpbenchmain.h"
#include "history/storageservice.h"
#include "mcp/mcptooldispatcher.h"
#include "mcp/mcptools.h"

#include <QApplication>
#include <QJsonObject>
#include <QTemporaryDir>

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

} // namespace

int main(int argc, char **argv)
{
    return bench::runMcpBenchmarks(argc, argv, registerSample);
}
