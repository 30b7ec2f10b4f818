// The Privacy page's numbers and its wipe over a large collection, each beside what a
// user would run by hand on the same files in the same run:
// - the data locations' sizes (`SettingsPanel::refreshPrivacySizes`) with 100,000 files in
//   the save folder, beside `du -sb --count-links` over that folder;
// - the history statistic (`SettingsPanel::refreshHistoryStat`) at 100,000 shots, beside
//   the `sqlite3` shell counting the same on the same database;
// - the local-data wipe (`localdata::wipeLocalData`) of 100,000 shots with their internal
//   copies, beside `rm -rf` of the copies plus `sqlite3 ... "DELETE FROM ..."`.
// The sizes are measured on a worker until the rows show them; the rest runs where the
// page runs it, on the GUI thread, and its figure is how long the window stands still. The files are hard links of one small file (no disk to speak
// of) in a temporary data folder, removed at the end.
#include "app/application.h"
#include "config/configmanager.h"
#include "history/storageservice.h"
#include "settings/localdata.h"
#include "settings/settingspanel.h"

#include "../common/privatehome.h"
#include "../common/shelltiming.h"
#include "../history/shotrows.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

#include <unistd.h>

using namespace vorpix;

namespace {

constexpr int kCount = 100000;
constexpr int kLinksPerFile = 50000; // a file system allows some 65,000 links of one file

QString g_saveDir;

// `names` in `folder`, hard links of a 2 KB file (a new one every kLinksPerFile names).
bool linkFiles(const QString &folder, const QStringList &names)
{
    QDir().mkpath(folder);
    const QByteArray content(2048, 'p');
    QString base;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString name = folder + u'/' + names[i];
        if (i % kLinksPerFile == 0) {
            QFile f(name);
            if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
                return false;
            base = name;
        } else if (::link(QFile::encodeName(base).constData(), QFile::encodeName(name).constData()) != 0) {
            return false;
        }
    }
    return true;
}

QString thumbnails()
{
    return Application::dataPath() + QStringLiteral("/thumbnails");
}

// 100,000 shot rows (every tenth a favourite) and each one's internal copy, unless
// they are there already.
bool ensureShots()
{
    StorageService &store = StorageService::instance();
    if (store.totalCount() == kCount && QDir(thumbnails()).count() >= uint(kCount))
        return true;
    QDir(thumbnails()).removeRecursively();
    bench::insertShotRows(kCount, [](int) { return QString(); });
    QSqlDatabase db = QSqlDatabase::database(StorageService::dbConnectionName());
    QSqlQuery(db).exec(QStringLiteral("UPDATE shots SET pinned = 1 WHERE id % 10 = 0"));
    QSqlQuery names(db);
    names.setForwardOnly(true);
    names.exec(QStringLiteral("SELECT filename FROM shots"));
    QStringList files;
    while (names.next())
        files.append(names.value(0).toString());
    QSqlQuery paths(db);
    paths.prepare(QStringLiteral("UPDATE shots SET path = ? || '/' || filename"));
    paths.addBindValue(thumbnails());
    paths.exec();
    return files.size() == kCount && linkFiles(thumbnails(), files);
}

// The shots made again before a wipe, outside the timing.
bool freshShots(benchmark::State &state)
{
    state.PauseTiming();
    const bool made = ensureShots();
    state.ResumeTiming();
    if (!made)
        state.SkipWithError("could not make the shots");
    return made;
}

bool peerFound(benchmark::State &state, const QString &program)
{
    if (!QStandardPaths::findExecutable(program).isEmpty())
        return true;
    state.SkipWithError(qPrintable(program + QStringLiteral(" not found")));
    return false;
}

std::unique_ptr<SettingsPanel> &panel()
{
    static std::unique_ptr<SettingsPanel> p;
    if (!p)
        p = std::make_unique<SettingsPanel>();
    return p;
}

void BM_PrivacySizes(benchmark::State &state)
{
    SettingsPanel &page = *panel();
    for (auto _ : state) {
        // Until the rows show the figures (the scan runs on a worker).
        QEventLoop shown;
        QObject::connect(&page, &SettingsPanel::privacySizesShown, &shown, &QEventLoop::quit);
        page.refreshPrivacySizes();
        shown.exec();
    }
    state.counters["files"] = kCount;
}
BENCHMARK(BM_PrivacySizes)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_PrivacySizesDu(benchmark::State &state)
{
    if (!peerFound(state, QStringLiteral("du")))
        return;
    for (auto _ : state) {
        state.SetIterationTime(
            runShellSeconds(QStringLiteral("du"), {QStringLiteral("-sb"), QStringLiteral("--count-links"), g_saveDir}, {}));
    }
    state.counters["files"] = kCount;
}
BENCHMARK(BM_PrivacySizesDu)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_HistoryStat(benchmark::State &state)
{
    if (!ensureShots()) {
        state.SkipWithError("could not make the shots");
        return;
    }
    SettingsPanel &page = *panel();
    for (auto _ : state)
        page.refreshHistoryStat();
    state.counters["shots"] = kCount;
}
BENCHMARK(BM_HistoryStat)->Unit(benchmark::kMillisecond);

void BM_HistoryStatSqlite3(benchmark::State &state)
{
    if (!peerFound(state, QStringLiteral("sqlite3")) || !ensureShots()) {
        state.SkipWithError("no sqlite3 or no shots");
        return;
    }
    const QString query = QStringLiteral("SELECT COUNT(*), (SELECT COUNT(*) FROM shots WHERE pinned = 1) FROM shots;\n");
    for (auto _ : state)
        state.SetIterationTime(runShellSeconds(QStringLiteral("sqlite3"), {StorageService::instance().dbPath()}, query));
    state.counters["shots"] = kCount;
}
BENCHMARK(BM_HistoryStatSqlite3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Wipe(benchmark::State &state)
{
    for (auto _ : state) {
        if (!freshShots(state))
            return;
        QElapsedTimer t;
        t.start();
        const QStringList remained = localdata::wipeLocalData();
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        if (!remained.isEmpty() || StorageService::instance().totalCount() != 0 || QFileInfo::exists(thumbnails())) {
            state.SkipWithError("the wipe left something");
            return;
        }
    }
    state.counters["shots"] = kCount;
}
BENCHMARK(BM_Wipe)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// By hand: the copies with rm, the rows with the sqlite3 shell.
void BM_WipeByHand(benchmark::State &state)
{
    if (!peerFound(state, QStringLiteral("sqlite3")))
        return;
    for (auto _ : state) {
        if (!freshShots(state))
            return;
        const double rm = runShellSeconds(QStringLiteral("rm"), {QStringLiteral("-rf"), thumbnails()}, {});
        const double sql = runShellSeconds(QStringLiteral("sqlite3"), {StorageService::instance().dbPath()},
                                           QStringLiteral("DELETE FROM shots; DELETE FROM shot_search;\n"));
        if (StorageService::instance().totalCount() != 0 || QFileInfo::exists(thumbnails())) {
            state.SkipWithError("rm or sqlite3 left something");
            return;
        }
        state.SetIterationTime(rm + sql);
    }
    state.counters["shots"] = kCount;
}
BENCHMARK(BM_WipeByHand)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    usePrivateHome(home);
    preferOffscreen();
    Application app(argc, argv);
    app.initialize();
    if (!StorageService::instance().initialize())
        return 1;
    g_saveDir = home.filePath(QStringLiteral("shots"));
    QStringList names;
    for (int i = 0; i < kCount; ++i)
        names.append(QStringLiteral("Vorpix_%1.png").arg(i, 6, 10, QLatin1Char('0')));
    if (!linkFiles(g_saveDir, names))
        return 1;
    ConfigManager::instance().setDefaultDir(g_saveDir);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    panel().reset();
    return 0;
}
