// The GUI-thread share of the post-capture pipeline for one 3840×2160 capture: what
// runs between a confirmed region and the overlay closing (the pipeline logs the same
// two phases as "Post-capture · clipboard … ms · prepare + thumbnail toast … ms").
//  - BM_PipelineGuiThread: one whole pipeline call (watermark off, copy, save path,
//    toast, worker start); the worker's PNG encoding and history copy are waited for
//    outside the timing.
//  - the phases one by one: the clipboard copy, the conversion to QImage, the save
//    path (foreground window, template, free name) and the thumbnail toast.

#include "../common/capture4k.h"
#include "../common/privatehome.h"
#include "capture/capturemanager.h"
#include "capture/output/capturenaming.h"
#include "capture/grab/clipboardservice.h"
#include "config/configmanager.h"
#include "history/historymanager.h"
#include "widgets/toastnotification.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

using namespace vorpix;

namespace {

using bench::capture4k;

HistoryManager *g_history = nullptr;

void waitForWorkers(CaptureManager &manager)
{
    while (manager.pendingSaves() > 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

} // namespace

static void BM_PipelineGuiThread(benchmark::State &state)
{
    CaptureManager manager;
    manager.setHistoryManager(g_history);
    const QPixmap shot = capture4k();
    for (auto _ : state) {
        manager.publishCapturedPixmap(shot, QStringLiteral("region"));
        state.PauseTiming();
        waitForWorkers(manager);
        state.ResumeTiming();
    }
    state.SetLabel("3840x2160");
}
BENCHMARK(BM_PipelineGuiThread)->Unit(benchmark::kMillisecond)->Iterations(15);

static void BM_ClipboardCopy(benchmark::State &state)
{
    const QPixmap shot = capture4k();
    for (auto _ : state)
        ClipboardService::instance().setImage(shot);
}
BENCHMARK(BM_ClipboardCopy)->Unit(benchmark::kMillisecond);

static void BM_ToImage(benchmark::State &state)
{
    const QPixmap shot = capture4k();
    for (auto _ : state)
        benchmark::DoNotOptimize(shot.toImage());
}
BENCHMARK(BM_ToImage)->Unit(benchmark::kMillisecond);

static void BM_BuildSavePath(benchmark::State &state)
{
    for (auto _ : state) {
        const QString path = buildSavePath(QStringLiteral("region"), QStringLiteral("png"));
        releaseSavePath(path);
        benchmark::DoNotOptimize(path);
    }
}
BENCHMARK(BM_BuildSavePath)->Unit(benchmark::kMicrosecond);

static void BM_ThumbnailToast(benchmark::State &state)
{
    const QPixmap shot = capture4k();
    for (auto _ : state)
        ToastNotification::notifyThumbnail(QStringLiteral("Vorpix · region"), shot, {}, {}, 4000);
}
BENCHMARK(BM_ThumbnailToast)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QTemporaryDir home;
    usePrivateHome(home);
    preferOffscreen();
    QApplication app(argc, argv);
    ConfigManager::instance().load();
    QTemporaryDir saveRoot;
    ConfigManager::instance().setDefaultDir(saveRoot.path());
    ConfigManager::instance().setSaveAfterCapture(true);
    g_history = new HistoryManager(&app);
    g_history->initialize();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
