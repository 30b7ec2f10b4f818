// Workflow timings:
//  - the workflow page's reload per search keystroke over 1,000 stored workflows (the
//    store's list, the filter on names and step tools, the list and the detail), and
//    beside it the same search as one statement of the sqlite3 shell on the same file
//    (names and the steps' JSON text matched with LIKE, as a user would search the
//    table by hand);
//  - selecting a workflow of 1,000 steps (the most a workflow holds) on the page, back
//    and forth with a short one: its step table shows the rows in sight only;
//  - the player's own cost per step beyond its fixed 120 ms gap, over a workflow of
//    no-op steps, and beside it one call of the same tool straight through the
//    dispatcher (the floor every step pays) and one `xdotool` process, the cost per
//    step of replaying a recorded script from the shell.

#include "../common/shelltiming.h"
#include "../common/storebenchmain.h"
#include "mcp/mcptooldispatcher.h"
#include "mcp/mcptools.h"
#include "workflow/workflowpanel.h"
#include "workflow/workflowplayer.h"
#include "workflow/workflowstore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QEventLoop>
#include <QSqlDatabase>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace vorpix;

namespace {

constexpr int kWorkflows = 1000;
const char *const kTools[] = {"click_element_by_id", "type_into_element", "press_key", "scroll", "activate_window",
                              "wait_for_ui_idle", "drag", "launch_app"};

struct PageFixture {
    PageFixture()
    {
        WorkflowStore &store = WorkflowStore::instance();
        store.initialize();
        if (store.count() < kWorkflows) {
            QSqlDatabase db = QSqlDatabase::database(StorageService::dbConnectionName());
            db.transaction();
            for (int i = 0; i < kWorkflows; ++i) {
                WorkflowRecord r;
                r.name = QStringLiteral("流程 %1 · 报表导出").arg(i, 4, 10, QLatin1Char('0'));
                for (int s = 0; s < 6; ++s) {
                    WorkflowStep step;
                    step.tool = QString::fromLatin1(kTools[(i + s) % 8]);
                    step.args = {{QStringLiteral("id"), QStringLiteral("el_%1").arg(s)},
                                 {QStringLiteral("_elementName"), QStringLiteral("按钮 %1").arg(s)}};
                    r.steps.append(step);
                }
                store.save(r);
            }
            db.commit();
        }
        page = std::make_unique<WorkflowPanel>();
        page->setEmbedded(true);
        page->resize(980, 600);
        page->show();
    }
    std::unique_ptr<WorkflowPanel> page; // made after the seeding, which it would follow
};

PageFixture &pageFixture()
{
    static PageFixture fixture;
    return fixture;
}

// What a user types into the search field, one keystroke at a time.
const QString kTyped = QStringLiteral("type_into");

void BM_PageReloadPerKeystroke(benchmark::State &state)
{
    PageFixture &f = pageFixture();
    int i = 0;
    for (auto _ : state) {
        // Every text change reloads the page once.
        f.page->searchField()->setText(kTyped.left(1 + i % kTyped.size()));
        ++i;
    }
    state.counters["shown"] = double(f.page->workflowList()->count());
    state.counters["workflows"] = double(kWorkflows);
}
BENCHMARK(BM_PageReloadPerKeystroke)->Unit(benchmark::kMillisecond);

// One selection of the long workflow (and one of a short one between, untimed).
void BM_SelectLongWorkflow(benchmark::State &state)
{
    PageFixture &f = pageFixture();
    WorkflowStore &store = WorkflowStore::instance();
    const auto ensure = [&store](const QString &name, int steps) {
        if (const auto found = store.findByName(name))
            return found->id;
        WorkflowRecord r;
        r.name = name;
        for (int i = 0; i < steps; ++i)
            r.steps.append(WorkflowStep{QStringLiteral("click_element_by_id"),
                                        {{QStringLiteral("id"), QStringLiteral("el_%1").arg(i)},
                                         {QStringLiteral("_elementName"), QStringLiteral("按钮 %1").arg(i)}},
                                        0, 0, {}, {}});
        store.save(r);
        return r.id;
    };
    const qint64 longId = ensure(QStringLiteral("bench long"), WorkflowRecord::kMaxSteps);
    const qint64 shortId = ensure(QStringLiteral("bench short"), 3);
    f.page->searchField()->clear();
    for (auto _ : state) {
        f.page->selectWorkflow(longId);
        QCoreApplication::processEvents(); // the table lays out what is in sight
        state.PauseTiming();
        f.page->selectWorkflow(shortId);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["steps"] = double(WorkflowRecord::kMaxSteps);
}
BENCHMARK(BM_SelectLongWorkflow)->Unit(benchmark::kMillisecond);

// Per keystroke: (a shell running the search N times − a shell that only opens the
// file) / N.
void BM_Sqlite3ShellSearch(benchmark::State &state)
{
    pageFixture();
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty()) {
        state.SkipWithError("sqlite3 shell not found");
        return;
    }
    const QString db = StorageService::instance().dbPath();
    constexpr int kRepetitions = 50;
    QString full = QStringLiteral(".output /dev/null\n");
    for (int i = 0; i < kRepetitions; ++i)
        full += QStringLiteral("SELECT * FROM workflows WHERE name LIKE '%%1%' OR steps_json LIKE '%\"tool\":\"%1%' "
                               "ORDER BY updated_at DESC;\n")
                    .arg(kTyped.left(1 + i % kTyped.size()));
    for (auto _ : state) {
        const double base = runShellSeconds(shell, {QStringLiteral("-batch"), db}, QStringLiteral(".output /dev/null\n"));
        const double total = runShellSeconds(shell, {QStringLiteral("-batch"), db}, full);
        state.SetIterationTime(std::max(0.0, total - base) / kRepetitions);
    }
}
BENCHMARK(BM_Sqlite3ShellSearch)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// ---- replay

void registerNoop()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    ToolSpec noop;
    noop.name = QStringLiteral("bench_noop");
    noop.inputSchema = mcptools::schemaNoProps();
    noop.handler = [](const QJsonObject &) { return mcptools::mcpOkText(QStringLiteral("ok")); };
    McpToolDispatcher::instance().registerTool(noop);
}

// A replay of N no-op steps takes N − 1 gaps of 120 ms; the rest is the player's.
void BM_PlayerOverheadPerStep(benchmark::State &state)
{
    registerNoop();
    WorkflowStore::instance().initialize();
    const int steps = int(state.range(0));
    const QString name = QStringLiteral("bench replay %1").arg(steps);
    qint64 id = -1;
    if (const auto stored = WorkflowStore::instance().findByName(name)) {
        id = stored->id;
    } else {
        WorkflowRecord r;
        r.name = name;
        for (int i = 0; i < steps; ++i)
            r.steps.append(WorkflowStep{QStringLiteral("bench_noop"), {}, 0, 0, {}, {}});
        WorkflowStore::instance().save(r);
        id = r.id;
    }
    WorkflowPlayer &player = WorkflowPlayer::instance();
    for (auto _ : state) {
        QEventLoop loop;
        QObject::connect(&player, &WorkflowPlayer::finished, &loop, &QEventLoop::quit);
        QElapsedTimer t;
        t.start();
        player.start(id);
        loop.exec();
        const double gaps = double(steps - 1) * WorkflowPlayer::kStepGapMs / 1000.0;
        state.SetIterationTime(std::max(0.0, double(t.nsecsElapsed()) / 1e9 - gaps) / steps);
    }
}
BENCHMARK(BM_PlayerOverheadPerStep)->Arg(20)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);

void BM_DispatchSameTool(benchmark::State &state)
{
    registerNoop();
    McpToolDispatcher &d = McpToolDispatcher::instance();
    for (auto _ : state)
        benchmark::DoNotOptimize(d.dispatch(QStringLiteral("workflow_replay"), QStringLiteral("bench_noop"), {}));
}
BENCHMARK(BM_DispatchSameTool)->Unit(benchmark::kMicrosecond);

void BM_XdotoolProcessPerStep(benchmark::State &state)
{
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xdotool.isEmpty()) {
        state.SkipWithError("xdotool not found");
        return;
    }
    for (auto _ : state) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(xdotool, {QStringLiteral("version")});
        p.waitForFinished(-1);
    }
}
BENCHMARK(BM_XdotoolProcessPerStep)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return runStoreBenchmarks(argc, argv);
}
