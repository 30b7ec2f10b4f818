// The settings page as the user meets it: building it the first time in a process
// (cold: styles, fonts, icons and the check image are made for the first time) and
// again (warm); an Apply that changed every control, beside the same setters each
// saving on their own as before the batch; what the page's application-wide event
// filter costs every event of the program, beside the same flood without the page;
// and one keystroke of the search, beside a bare scan of the index.
#include "app/application.h"
#include "config/configmanager.h"
#include "settings/settingspanel.h"
#include "widgets/segment.h"
#include "widgets/switch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace vorpix;

namespace {

// Sends the events posted so far, then the deferred deletions. The second call is needed because
// processEvents() run outside an event loop leaves deleteLater() objects pending; without it they
// would pile up from one iteration to the next.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Returns the page only after its show, layout and first paint events have been handled, so
// callers that time this call include them. The caller owns the page, and destroying it is left to
// the caller so that it can stay out of the figure.
std::unique_ptr<SettingsPanel> buildAndShow()
{
    auto panel = std::make_unique<SettingsPanel>();
    panel->resize(1180, 900);
    panel->show();
    settle();
    return panel;
}

// One iteration only, and registered ahead of the other benchmarks, which run in order of
// registration: a page built earlier in the process would already have filled the caches this is
// meant to find empty.
void BM_SettingsPageCold(benchmark::State &state)
{
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        auto panel = buildAndShow();
        // The reported time is set here, before the page is torn down. With UseManualTime() the
        // pause and resume below don't alter it.
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        state.PauseTiming();
        panel.reset();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SettingsPageCold)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Counts on an earlier page having been built in this process, normally by the cold benchmark.
// Here the library's own clock is used, so the pause is what keeps the teardown out of the result.
void BM_SettingsPageWarm(benchmark::State &state)
{
    for (auto _ : state) {
        auto panel = buildAndShow();
        state.PauseTiming();
        panel.reset();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SettingsPageWarm)->Unit(benchmark::kMillisecond);

// Every control of the page to a value other than its present one.
void changeEveryControl(SettingsPanel &panel, bool flip)
{
    // The search through the children is recursive, and the accessible name serves as the key: a
    // widget without one is passed over, as are the names excluded below.
    for (QWidget *w : panel.findChildren<QWidget *>()) {
        const QString name = w->accessibleName();
        // (Not the controls that ask before turning automatic uploading on.)
        if (name.isEmpty() || name.startsWith(QLatin1String("assoc-")) || name == QLatin1String("capture-after-upload")
            || name.endsWith(QLatin1String("copy-what"))
            || name.startsWith(QLatin1String("ocr-engine-")) || name.startsWith(QLatin1String("settings-")))
            continue;
        // Numeric and list controls step by one and wrap at the end, since a value past the
        // maximum would be clamped and change nothing: a combo of 3 entries at index 2 goes to (2
        // + 1) % 3 = 0. Text fields can't step, so they alternate between "a" and "b" with `flip`,
        // which callers must therefore invert on each call. Fields with a hidden echo mode, such
        // as passwords, are left alone.
        if (auto *sw = qobject_cast<ui::Switch *>(w))
            sw->setChecked(!sw->isChecked());
        else if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->count() > 1)
            combo->setCurrentIndex((combo->currentIndex() + 1) % combo->count());
        else if (auto *spin = qobject_cast<QSpinBox *>(w))
            spin->setValue(spin->value() == spin->maximum() ? spin->minimum() : spin->value() + 1);
        else if (auto *slider = qobject_cast<QSlider *>(w))
            slider->setValue(slider->value() == slider->maximum() ? slider->minimum() : slider->value() + 1);
        else if (auto *edit = qobject_cast<QLineEdit *>(w); edit && edit->echoMode() == QLineEdit::Normal
                 && name != QLatin1String("搜索设置项"))
            edit->setText(flip ? QStringLiteral("a") : QStringLiteral("b"));
    }
    panel.switchChainSlot(flip ? 2 : 0);
}

void BM_ApplyEveryControl(benchmark::State &state)
{
    auto panel = buildAndShow();
    bool flip = false;
    for (auto _ : state) {
        // Changing the controls is kept out of the timing, but has to be repeated each round:
        // after an Apply the page and the settings agree, and a second Apply would have no changes
        // to write.
        state.PauseTiming();
        flip = !flip;
        changeEveryControl(*panel, flip);
        state.ResumeTiming();
        panel->onApplyClicked();
    }
}
BENCHMARK(BM_ApplyEveryControl)->Unit(benchmark::kMillisecond);

// The peer: the same write without the batch, every setter saving the file itself.
void BM_ApplyEveryControlUnbatched(benchmark::State &state)
{
    ConfigManager &c = ConfigManager::instance();
    bool flip = false;
    for (auto _ : state) {
        // Inverting `flip` gives nearly every setter a value different from the last round's, so a
        // setter that compares before saving still has something to save. With `n` the numbers
        // alternate too: opacity 50 and 51, GIF width 0 and 160.
        flip = !flip;
        const int n = flip ? 1 : 0;
        c.setTheme(flip ? QStringLiteral("dark") : QStringLiteral("light"));
        c.setUiScale(flip ? QStringLiteral("125") : QStringLiteral("auto"));
        c.setCloseAction(flip ? QStringLiteral("ask") : QStringLiteral("tray"));
        c.setTrayRecordingIndicator(!flip);
        c.setAlwaysAdmin(flip);
        c.setCheckUpdateOnStart(!flip);
        c.setMinimizeToTrayOnStart(!flip);
        c.setDefaultFormat(flip ? QStringLiteral("jpg") : QStringLiteral("png"));
        c.setNameTemplate(flip ? QStringLiteral("a") : QStringLiteral("b"));
        c.setS3Enabled(flip);
        c.setS3Endpoint(flip ? QStringLiteral("a") : QStringLiteral("b"));
        c.setS3Bucket(flip ? QStringLiteral("a") : QStringLiteral("b"));
        c.setS3Region(flip ? QStringLiteral("a") : QStringLiteral("b"));
        c.setS3Prefix(flip ? QStringLiteral("a") : QStringLiteral("b"));
        c.setS3PublicBaseUrl(flip ? QStringLiteral("a") : QStringLiteral("b"));
        c.setS3PathStyle(flip);
        c.setS3UseHttps(!flip);
        c.setS3AccessKeyId(flip ? QStringLiteral("a") : QStringLiteral("b"));
        c.setWatermarkEnabled(flip);
        c.setWatermarkText(flip ? QStringLiteral("a") : QStringLiteral("b"));
        c.setWatermarkOpacity(50 + n);
        c.setWatermarkFontSize(16 + n);
        c.setWatermarkAnchor(flip ? QStringLiteral("TopLeft") : QStringLiteral("BottomRight"));
        c.setJpgQuality(80 + n);
        c.setDefaultDir(flip ? QStringLiteral("/a") : QStringLiteral("/b"));
        c.setClipboardAfterCapture(flip ? QStringLiteral("text") : QStringLiteral("image"));
        // The same value in both rounds, so automatic uploading stays off; changeEveryControl()
        // leaves out that control as well.
        c.setUploadAfterCapture(false);
        c.setPinAfterCapture(flip);
        c.setEditAfterCapture(flip);
        c.setOcrAfterCapture(flip);
        c.setOpenFolderAfterCapture(flip);
        c.setExternalAfterCapture(flip);
        c.setExternalProgram(flip ? QStringLiteral("a") : QStringLiteral("b"));
        c.setExternalArgs(flip ? QStringLiteral("a") : QStringLiteral("b"));
        for (int p = 1; p <= 3; ++p) {
            postcapture::Preset preset;
            preset.pin = flip;
            c.setCapturePreset(p, preset);
        }
        c.setSaveAfterCapture(!flip);
        c.setHidePinsBeforeCapture(flip);
        c.setGlobalMouseEnabled(flip);
        c.setGifMaxWidth(160 * n);
        c.setAiUseResponsesApi(flip);
        c.setRecordingBarCaptureMode(flip ? QStringLiteral("off") : QStringLiteral("auto"));
        c.setRecordingShowClicks(!flip);
        c.setRecordingShowKeys(!flip);
        c.setRecordingFormat(flip ? QStringLiteral("mp4") : QStringLiteral("gif"));
        c.setRecordingAudio(flip ? QStringLiteral("mic") : QStringLiteral("both"));
        c.setRecordingGain(flip ? QStringLiteral("6") : QStringLiteral("auto"));
        c.setOcrEngine(flip ? QStringLiteral("ai") : QStringLiteral("auto"));
        c.setOcrAutoCopy(!flip);
    }
}
BENCHMARK(BM_ApplyEveryControlUnbatched)->Unit(benchmark::kMillisecond);

// A flood of ordinary events (timer, paint-request and mouse-move types) sent to a
// widget, with the page alive (its filter sees every event) or not.
void eventFlood(benchmark::State &state, bool withPage)
{
    // Held until the function returns, so the page's filter stays installed for the whole loop.
    std::unique_ptr<SettingsPanel> panel;
    if (withPage)
        panel = buildAndShow();
    // A window of its own, not a child of the page: the page can only meet these events through
    // its application-wide filter. Settling first keeps the window's own show events out of the
    // loop.
    QWidget target;
    target.resize(200, 200);
    target.show();
    settle();
    const QEvent::Type types[] = {QEvent::Timer, QEvent::UpdateRequest, QEvent::HoverMove, QEvent::Enter, QEvent::Leave};
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            // The five types take turns, 2,000 of each per iteration. sendEvent() delivers at
            // once, without the queue, so an event on the stack is enough.
            QEvent e(types[i % 5]);
            QApplication::sendEvent(&target, &e);
        }
    }
    // Each iteration counts as 10,000 items. If the two floods differ by 1,000 µs per iteration,
    // the filter costs 0.1 µs per event.
    state.SetItemsProcessed(state.iterations() * 10000);
}
void BM_EventFloodWithPage(benchmark::State &state)
{
    eventFlood(state, true);
}
void BM_EventFloodWithoutPage(benchmark::State &state)
{
    eventFlood(state, false);
}
BENCHMARK(BM_EventFloodWithPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EventFloodWithoutPage)->Unit(benchmark::kMicrosecond);

// One keystroke of the search: the query grows by a character, the hits are rebuilt.
void BM_SearchKeystroke(benchmark::State &state)
{
    auto panel = buildAndShow();
    // Found by object name, which must match the one the page gives its search box; findChild()
    // returns null otherwise.
    auto *box = panel->findChild<QLineEdit *>(QStringLiteral("SettingsSearch"));
    const QStringList queries = {QStringLiteral("截"), QStringLiteral("截图"), QStringLiteral("截图后"), QStringLiteral("j"),
                                 QStringLiteral("jp"), QStringLiteral("jpg")};
    int i = 0;
    for (auto _ : state) {
        // Neighbouring queries differ, also when the list wraps from "jpg" to its start, because
        // setText() with unchanged text emits no textChanged. Settling is part of the timing, so
        // it covers posted work and the deferred deletion of widgets from the previous query.
        box->setText(queries[i++ % queries.size()]);
        settle();
    }
    box->clear();
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMicrosecond);

// The floor: the same index scanned, no widgets made.
void BM_SearchScanOnly(benchmark::State &state)
{
    auto panel = buildAndShow();
    // A page is built just to obtain its index, before the loop starts. The queries are those of
    // BM_SearchKeystroke, so the two figures can be compared.
    const QList<SettingsPanel::SearchEntry> index = panel->searchIndex();
    const QStringList queries = {QStringLiteral("截"), QStringLiteral("截图"), QStringLiteral("截图后"), QStringLiteral("j"),
                                 QStringLiteral("jp"), QStringLiteral("jpg")};
    int i = 0;
    for (auto _ : state) {
        const QString &q = queries[i++ % queries.size()];
        int hits = 0;
        // An entry counts once even if both its label and its hint match, as the || yields a
        // single 0 or 1.
        for (const SettingsPanel::SearchEntry &e : index)
            hits += e.label.contains(q, Qt::CaseInsensitive) || e.hint.contains(q, Qt::CaseInsensitive);
        // Without this the compiler could drop the whole scan, as `hits` is not used otherwise.
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_SearchScanOnly)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Declared before the application, so the folder is removed only after the application has
    // been destroyed.
    QTemporaryDir home;
    // The variables must be set before Application is constructed: the platform plugin is chosen
    // there, and settings or data looked up earlier would come from the user's own folders. A
    // platform already set in the environment is kept.
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    app.initialize();
    // Takes the benchmark flags out of argv. The benchmarks run while `app` is alive, which their
    // widgets need, and each one destroys its page before it returns.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
