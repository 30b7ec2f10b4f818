// The start's clean-up of the working folder with many junk marks (a crafted or
// restored data folder): a quarter unreadable, a quarter naming a file of the user's,
// half naming what is gone. Each mark is planted afresh for every round, so a round
// times reading, judging and dropping them all.
#include "app/startcleanup.h"
#include "base/datapaths.h"
#include "base/workingfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace vorpix;

namespace {

void plantJunk(const QString &folder, const QString &usersFile, int count)
{
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        const QByteArray named = i % 4 == 0 ? QByteArray("garbage")
                                 : i % 4 == 1
                                     ? QByteArray("vorpix-working 1\nT\n") + QFile::encodeName(usersFile)
                                     : QByteArray("vorpix-working 1\nT\n/gone/") + QByteArray::number(i);
        QFile mark(folder + QStringLiteral("/junk%1.mark").arg(i));
        if (mark.open(QIODevice::WriteOnly))
            mark.write(named);
    }
}

void BM_StartCleanupOfJunkMarks(benchmark::State &state)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    datapaths::ensureAppDataDir();
    const QString data = datapaths::appDataDir();
    const QString users = home.filePath(QStringLiteral("notes.txt"));
    QFile(users).open(QIODevice::WriteOnly);
    startcleanup::Places places;
    places.roots = {home.path()};
    places.temporary = places.runtime = places.recordings = home.path();
    const int count = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        plantJunk(workingfiles::markFolder(data), users, count);
        state.ResumeTiming();
        const startcleanup::Report report = startcleanup::finishWorkingFiles(data, {}, places);
        benchmark::DoNotOptimize(report.keptCount);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_StartCleanupOfJunkMarks)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    datapaths::applyApplicationIdentity();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
