#pragma once

// The main of the in-process MCP benchmarks: an offscreen application over the
// platform stand-ins, a fresh data directory with the history open, the built-in
// tools registered, then `prepare` and the benchmarks.

#include "base/datapaths.h"
#include "history/storageservice.h"
#include "mcp/mcptooldispatcher.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>

namespace vorpix::bench {

inline int runMcpBenchmarks(int argc, char **argv, const std::function<void(McpToolDispatcher &)> &prepare = {})
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VORPIX_PLATFORM", "fake");
    QApplication app(argc, argv);
    datapaths::ensureAppDataDir();
    if (!StorageService::instance().initialize())
        return 1;
    McpToolDispatcher::instance().registerBuiltinTools();
    if (prepare)
        prepare(McpToolDispatcher::instance());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace vorpix::bench
