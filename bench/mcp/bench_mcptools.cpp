// search_shots over 100,000 history shots, as an AI client's call costs it in the
// program (dispatch with its audit row, the store's full-text query, the answer text),
// beside the store's own query for the same words: the difference is the tool's share.

#include "../history/shotrows.h"
#include "mcpbenchmain.h"
#include "base/datapaths.h"
#include "history/storageservice.h"
#include "mcp/mcptooldispatcher.h"

#include <QApplication>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

using namespace vorpix;

namespace {

constexpr int kShots = 100000;
const char *const kQueries[] = {"invoice", "工具", "zebra"};

// Recognised text of a shot: a few common words, rarer ones now and then.
QString ocrText(std::mt19937 &rng)
{
    static const QStringList common{QStringLiteral("file"), QStringLiteral("edit"), QStringLiteral("view"),
                                    QStringLiteral("settings"), QStringLiteral("保存"), QStringLiteral("打开")};
    QStringList words;
    for (int i = 0; i < 12; ++i)
        words << common.at(int(rng() % common.size()));
    if (rng() % 50 == 0)
        words << QStringLiteral("invoice");
    if (rng() % 100 == 0)
        words << QStringLiteral("点击截图工具");
    if (rng() % 10000 == 0)
        words << QStringLiteral("zebra");
    return words.join(u' ');
}

void ensureShots()
{
    static const bool done = [] {
        std::mt19937 rng(7);
        bench::insertShotRows(kShots, [&rng](int) { return ocrText(rng); });
        return true;
    }();
    (void)done;
}

void BM_SearchShotsTool(benchmark::State &state)
{
    ensureShots();
    McpToolDispatcher &d = McpToolDispatcher::instance();
    const QJsonObject args{{QStringLiteral("keyword"), QString::fromUtf8(kQueries[state.range(0)])}};
    state.SetLabel(kQueries[state.range(0)]);
    for (auto _ : state)
        benchmark::DoNotOptimize(d.dispatch(QStringLiteral("external_mcp"), QStringLiteral("search_shots"), args));
    state.counters["rows/s"] = benchmark::Counter(kShots, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SearchShotsTool)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_StoreSearchSameWords(benchmark::State &state)
{
    ensureShots();
    HistoryFilter filter;
    filter.text = QString::fromUtf8(kQueries[state.range(0)]);
    filter.limit = 20;
    state.SetLabel(kQueries[state.range(0)]);
    for (auto _ : state)
        benchmark::DoNotOptimize(StorageService::instance().listShots(filter));
    state.counters["rows/s"] = benchmark::Counter(kShots, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_StoreSearchSameWords)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runMcpBenchmarks(argc, argv);
}
