// One settings save: every setter rewrites the whole "config.ini".
#include "config/configmanager.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace vorpix;

// Each pass hands the setter the opposite of the last value (true, false, true and so on), because
// a repeated value would skip the write and leave almost nothing to time.
static void BM_SettingsSave(benchmark::State &state)
{
    QTemporaryDir dir;
    ConfigManager config;
    config.loadFile(dir.filePath(QStringLiteral("config.ini")));
    bool on = false;
    for (auto _ : state) {
        on = !on;
        config.setPinShadow(on); // a change-tested setter: one full rewrite per call
    }
}
BENCHMARK(BM_SettingsSave)->Unit(benchmark::kMicrosecond);

static void BM_SettingsLoad(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    {
        // The seeding manager lives in its own block, so it is gone before the timed loop starts.
        ConfigManager seed;
        seed.loadFile(path);
        seed.save(); // a file with every key
    }
    for (auto _ : state) {
        // A new manager per pass keeps values loaded by an earlier pass out of the timing.
        ConfigManager config;
        config.setWriteMode(ConfigManager::WriteMode::ChangedKeysOnly);
        config.loadFile(path);
        benchmark::DoNotOptimize(config.theme());
    }
}
BENCHMARK(BM_SettingsLoad)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
