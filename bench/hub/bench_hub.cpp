// The control center as the user meets it: the first opening in a fresh process
// (cold: styles, fonts and icons are made for the first time), the first paint of the
// requested page in a fresh process beside a bare QWidget's first paint, building and
// showing a new hub in a warm process, bringing a hidden hub back, and switching the
// theme while it is open (the style sheet, rail, tiles, dots and the pins page all
// restyle).
#include "app/application.h"
#include "app/hubcallbacks.h"
#include "config/configmanager.h"
#include "history/storageservice.h"
#include "hub/controlcenter.h"
#include "hub/hubwiring.h"
#include "pins/pinmanager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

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

// The first paint of a page in a process that has not shown the hub yet: from the
// request (as a tray row, a hotkey or "vorpix --hub <page>" makes it) until the page's
// first paint has been handed to the window system. "bare" is the peer: a bare QWidget
// top-level of the hub's first size, from its creation until its own first paint. Run in
// a child process (--first-paint <key>) that prints "first paint N ms".
class FirstPaintWatch : public QObject {
public:
    QWidget *target = nullptr;
    QElapsedTimer clock;
    qint64 paintedNs = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && paintedNs < 0 && target && watched->isWidgetType()
            && (watched == target || target->isAncestorOf(static_cast<QWidget *>(watched)))) {
            paintedNs = 0;
            // The painting of this update ends with the flush to the window system: the
            // next turn of the event loop comes after it.
            QTimer::singleShot(0, this, [this] {
                paintedNs = clock.nsecsElapsed();
                QCoreApplication::exit(0);
            });
        }
        return false;
    }
};

int firstPaintChild(const QString &key)
{
    FirstPaintWatch watch;
    qApp->installEventFilter(&watch);
    QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(1); });
    watch.clock.start();
    if (key == QLatin1String("bare")) {
        auto *bare = new QWidget;
        watch.target = bare;
        bare->resize(ControlCenter::initialWindowSize(nullptr));
        bare->show();
    } else {
        // As the tray, the command line and the other windows open it: at the page asked for.
        app::ensureControlCenter(deps(), key);
        ControlCenter *hub = app::hubGuard;
        const ControlCenter::Page page = ControlCenter::pageFromKey(key);
        watch.target = hub->hasPageWidget(page) ? hub->pageWidget(page) : hub->placeholder(page);
    }
    if (QCoreApplication::exec() != 0 || watch.paintedNs <= 0)
        return 1;
    std::printf("first paint %.3f ms\n", watch.paintedNs / 1e6);
    // The figure is out: the child ends here, leaving nothing of its teardown to chance
    // (thumbnails still being decoded for the start page, for one).
    std::fflush(stdout);
    std::_Exit(0);
}

void BM_FirstPaintCold(benchmark::State &state, const QString &key)
{
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--first-paint"), key});
        const bool finished = child.waitForFinished(60000);
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        const QString ms = out.section(QStringLiteral("first paint "), 1).section(u' ', 0, 0);
        if (!finished || child.exitCode() != 0 || ms.isEmpty()) {
            state.SkipWithError("the child process did not paint");
            return;
        }
        state.SetIterationTime(ms.toDouble() / 1e3);
    }
}

} // namespace

int main(int argc, char **argv)
{
    const QStringList args = [&] {
        QStringList list;
        for (int i = 1; i < argc; ++i)
            list << QString::fromLocal8Bit(argv[i]);
        return list;
    }();
    const qsizetype firstPaint = args.indexOf(QStringLiteral("--first-paint"));
    QTemporaryDir home;
    // A child shares its parent's home, with the parent's six captures.
    if (firstPaint < 0) {
        qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    app.initialize();
    if (!StorageService::instance().initialize())
        return 1;
    if (firstPaint >= 0)
        return firstPaintChild(args.value(firstPaint + 1));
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
    for (const char *key : {"start", "history", "settings", "bare"})
        benchmark::RegisterBenchmark(QStringLiteral("BM_FirstPaintCold/%1").arg(QLatin1String(key)).toUtf8().constData(),
                                     BM_FirstPaintCold, QString::fromLatin1(key))
            ->Iterations(5)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    closeHub();
    return 0;
}
