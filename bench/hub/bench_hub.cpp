// The control center as the user meets it: the first opening in a fresh process
// (cold: styles, fonts and icons are made for the first time), building and showing a
// new hub in a warm process, bringing a hidden hub back, and switching the theme while
// it is open (the style sheet, rail, tiles, dots and the pins page all restyle).
#include "app/application.h"
#include "app/hubcallbacks.h"
#include "config/configmanager.h"
#include "history/storageservice.h"
#include "hub/controlcenter.h"
#include "hub/hubwiring.h"
#include "pins/pinmanager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWindow>

#include <benchmark/benchmark.h>

using namespace vorpix;

namespace {

PinManager *g_pins = nullptr;

app::HubDeps deps()
{
    app::HubDeps d;
    d.pinManager = g_pins;
    d.openSettingsTab = [](int) {};
    d.startRecording = [] {};
    d.startRecordingIn = [](const QString &) {};
    d.startScrollCapture = [] {};
    d.startScreenAnnotation = [] {};
    d.pickAndCaptureWindow = [](QWidget *) {};
    d.refreshSummaries = [] { app::refreshHubSummaries(g_pins); };
    d.applyCloseAction = &app::applyHubCloseAction;
    d.pinFromClipboard = [] {};
    return d;
}

// Opens (or brings back) the hub and waits until its window can be seen and the
// queued layout passes have run.
void openHub()
{
    app::ensureControlCenter(deps());
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 3000 && !(app::hubGuard->windowHandle() && app::hubGuard->windowHandle()->isExposed()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
}

void closeHub()
{
    delete app::hubGuard.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_HubFirstShowCold(benchmark::State &state)
{
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        openHub();
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_HubFirstShowCold)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_HubCreateAndShowWarm(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        closeHub();
        state.ResumeTiming();
        openHub();
    }
}
BENCHMARK(BM_HubCreateAndShowWarm)->Unit(benchmark::kMillisecond);

void BM_HubReShow(benchmark::State &state)
{
    openHub();
    for (auto _ : state) {
        state.PauseTiming();
        app::hubGuard->hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        openHub();
    }
}
BENCHMARK(BM_HubReShow)->Unit(benchmark::kMillisecond);

// One summary refresh alone (history counts, six thumbnails, status rows, badges), as
// every history, pin or workflow change runs it.
void BM_RefreshSummaries(benchmark::State &state)
{
    openHub();
    for (auto _ : state) {
        app::refreshHubSummaries(g_pins);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_RefreshSummaries)->Unit(benchmark::kMillisecond);

void BM_ThemeSwitchHubOpen(benchmark::State &state)
{
    openHub();
    app::hubGuard->showPage(ControlCenter::Page::Pins);
    bool dark = false;
    for (auto _ : state) {
        dark = !dark;
        ConfigManager::instance().setTheme(dark ? QStringLiteral("dark") : QStringLiteral("light"));
        QCoreApplication::processEvents();
    }
    ConfigManager::instance().setTheme(QStringLiteral("light"));
}
BENCHMARK(BM_ThemeSwitchHubOpen)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    app.initialize();
    if (!StorageService::instance().initialize())
        return 1;
    g_pins = new PinManager(&app);
    QPixmap image(640, 360);
    image.fill(Qt::darkCyan);
    for (int i = 0; i < 3; ++i)
        g_pins->createPin(image, QStringLiteral("bench"), QStringLiteral("pin %1").arg(i));
    for (int i = 0; i < 6; ++i) {
        const QString path = home.filePath(QStringLiteral("shot%1.png").arg(i));
        QImage shot(1920, 1080, QImage::Format_RGB32);
        shot.fill(QColor(40 * i, 120, 200));
        shot.save(path, "PNG");
        StorageService::instance().insertShot(QPixmap::fromImage(shot), path, QString(), QStringLiteral("screenshot"));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    closeHub();
    return 0;
}
