// The wiring of the interactive instance over the platform stand-ins: what each
// hotkey id reaches, the F7 pin chain, live annotation, the scrolling-capture guard,
// registration again after a changed setting or workflow list with one notice for
// the keys that failed, the tray's rows, and the notice after start.
#include "annotate/annotateoverlay.h"
#include "annotate/editorwindow.h"
#include "app/appcallbacks.h"
#include "app/interactivewiring.h"
#include "capture/input/automationarmer.h"
#include "capture/capturemanager.h"
#include "capture/input/hotkeyservice.h"
#include "config/configmanager.h"
#include "history/historymanager.h"
#include "history/storageservice.h"
#include "hub/hotkeytable.h"
#include "hub/trayservice.h"
#include "mcp/mcptools.h"
#include "pins/pinmanager.h"
#include "pins/pinwindow.h"
#include "platform/fake/fakeplatform.h"
#include "testsupport.h"
#include "widgets/toastnotification.h"
#include "workflow/workflowstore.h"

#include "../capture/overlaytesting.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace vorpix;
using Combo = platform::fake::FakeHotkeys::Combo;

namespace {

// "title|body" of the toast on screen; empty without one.
QString shownToast()
{
    // A toast that exists but is not visible counts as none, so an empty string can mean "no
    // object" or "object off screen".
    ToastNotification *t = ToastNotification::current();
    return t && t->isVisible() ? t->title() + u'|' + t->body() : QString();
}

// Polls after close(), because the toast need not vanish in the same call. A timeout is recorded
// as a test failure but returns from this helper alone; the calling test runs on.
void closeToast()
{
    if (ToastNotification *t = ToastNotification::current())
        t->close();
    QTRY_VERIFY(shownToast().isEmpty());
}

// Looks among the application's top-level widgets rather than asking the wiring, so the count
// covers the canvases of the other screens too. Hidden ones are skipped, since a closed canvas may
// still await its deletion.
QList<AnnotateOverlay *> annotationCanvases()
{
    QList<AnnotateOverlay *> out;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *a = qobject_cast<AnnotateOverlay *>(w); a && a->isVisible())
            out.append(a);
    }
    return out;
}

// Searches depth first, testing a submenu's own row before its contents. The text must match
// exactly, including a trailing "…"; null means that no row has it.
QAction *trayRow(QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions()) {
        if (a->text() == text)
            return a;
        if (a->menu())
            if (QAction *inner = trayRow(a->menu(), text))
                return inner;
    }
    return nullptr;
}

} // namespace

// One wiring, with its tray, hotkey service, pins and capture manager, serves the whole run. QTest
// calls the slots in the order they are declared, with init() and cleanup() around each data row,
// so what one test leaves in the history or the hotkey table is seen by the next.
class TestInteractiveWiring : public QObject {
    Q_OBJECT
private:
    test::ScopedDataHome m_home;
    PinManager *m_pins = nullptr;
    CaptureManager *m_capture = nullptr;
    TrayService *m_tray = nullptr;
    HotkeyService *m_hotkeys = nullptr;
    InteractiveWiring *m_wiring = nullptr;
    QStringList m_calls;

    ConfigManager &cfg() { return ConfigManager::instance(); }
    platform::fake::FakeHotkeys &keys() { return platform::fake::hotkeys(); }
    // Emits the service's signal directly and bypasses the key grab, so an id can be delivered
    // whether or not it is registered, such as 1000 or 1102.
    void press(int id) { Q_EMIT m_hotkeys->hotkeyPressed(id); }
    void closeCapture()
    {
        // Without an overlay the list below would be empty, and first() needs an element.
        if (!m_capture->hasActiveOverlay())
            return;
        // Escape goes to one overlay, yet the whole capture has to end, whatever the number of
        // screens.
        QTest::keyClick(test::openOverlays().first(), Qt::Key_Escape);
        QTRY_VERIFY(!m_capture->hasActiveOverlay());
    }

private Q_SLOTS:
    void initTestCase()
    {
        cfg().load();
        cfg().setDefaultDir(m_home.root() + QStringLiteral("/Pictures"));
        cfg().setHidePinsBeforeCapture(false);
        test::scriptTwoMonitorDesktop();
        auto *history = new HistoryManager(qApp);
        history->initialize();
        m_pins = new PinManager(qApp);
        m_capture = new CaptureManager(qApp);
        m_capture->setPinManager(m_pins);
        m_capture->setHistoryManager(history);
        m_tray = new TrayService;
        m_tray->buildMenu();
        // Set before the table is registered below, where an empty list of failures is required.
        // The later tests start from that state, for example with 1001 held on F6.
        keys().available = true;
        m_hotkeys = new HotkeyService;
        m_wiring = new InteractiveWiring(m_capture, m_pins, *m_tray, *m_hotkeys, cfg(), qApp);
        m_wiring->connectTray();
        QVERIFY(m_wiring->registerHotkeys().isEmpty());
        app::g_toggleHistoryPage = [this] { m_calls.append(QStringLiteral("history")); };
        app::g_openEmptyAiChat = [this] { m_calls.append(QStringLiteral("ai chat")); };
        app::g_openSettingsPage = [this](int tab) { m_calls.append(QStringLiteral("settings %1").arg(tab)); };
        // The quotes make an empty scope visible in the log: hotkey 1005 is expected to leave
        // "recording ''".
        m_wiring->later.startRecording = [this](const QString &scope) {
            m_calls.append(QStringLiteral("recording '%1'").arg(scope));
        };
    }

    void cleanupTestCase()
    {
        // The wiring was given the tray and the hotkey service by reference, so it goes before
        // them. Those two have no parent and must be deleted here, while the pin and capture
        // managers belong to qApp.
        delete m_wiring;
        delete m_hotkeys;
        delete m_tray;
    }

    void init()
    {
        m_calls.clear();
        // The scrolling-capture test sets this to a function that returns true; left in place, it
        // would make later scrolling captures refuse to start.
        m_wiring->later.scrollCaptureRunning = {};
        closeToast();
    }

    void cleanup()
    {
        closeCapture();
        // Saves of a finished capture may still be under way. Waiting for them here keeps their
        // history rows from turning up in the middle of the next test.
        QTRY_COMPARE(m_capture->pendingSaves(), 0);
        // Deleted outright instead of closed, so the pins are gone before the next test counts
        // them.
        for (PinWindow *pin : m_pins->livePins())
            delete pin;
        // F7 pins a clipboard image before it looks at the history, so a picture left here would
        // change what a later press does.
        QApplication::clipboard()->clear();
    }

    // Another program's clipboard is read within bounds off the GUI thread: a picture
    // past its bound, or one whose owner does not hand it over, is not pinned, and the
    // notice says why (no older capture is pinned in its place); a picture within the
    // bound is pinned once the read ends.
    void pinChainReadsAnotherProgramsClipboard_data()
    {
        using Status = platform::ClipboardContent::Status;
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<int>("pins");
        // The read itself succeeds here, but the picture was cut, so the status alone does not
        // tell whether there is something to pin.
        QTest::newRow("a picture past the bound") << int(Status::Read) << true
                                                  << "Vorpix · 钉图|剪贴板里的图片超过 256 MB，太大了，没有钉上" << 0;
        QTest::newRow("an owner that does not hand it over")
            << int(Status::TimedOut) << false
            << "Vorpix · 钉图|放进剪贴板的那个程序 5 秒内没有交出内容（可能正忙或没有响应），没有钉上" << 0;
        QTest::newRow("a picture within the bound") << int(Status::Read) << false << QString() << 1;
    }
    void pinChainReadsAnotherProgramsClipboard()
    {
        QFETCH(int, status);
        QFETCH(bool, cut);
        QFETCH(QString, notice);
        QFETCH(int, pins);
        platform::ClipboardContent content;
        content.status = platform::ClipboardContent::Status(status);
        content.offersImage = true;
        content.imageCut = cut;
        // Just the third row gets a picture. The first two offer an image without delivering one,
        // which has to end in a notice and no pin.
        if (!cut && content.status == platform::ClipboardContent::Status::Read)
            content.image = test::solidImage({33, 22}, Qt::green);
        platform::fake::clipboard().othersContent = content;
        // The counter runs on across rows, so the check is relative: one press must cause one more
        // read.
        const int reads = platform::fake::clipboard().reads;
        press(1006);
        QTRY_COMPARE(platform::fake::clipboard().reads, reads + 1);
        QCOMPARE(platform::fake::clipboard().lastLimits.imageBytes, InteractiveWiring::kPinImageBytes);
        // Checked before the pin count. In the rows that expect 0 pins the count is right from the
        // start, and the notice is what shows that the chain has finished.
        if (!notice.isEmpty())
            QTRY_COMPARE(shownToast(), notice);
        QTRY_COMPARE(int(m_pins->livePins().size()), pins);
        // This content belongs to the fake and outlives the row; cleanup() clears Qt's clipboard
        // alone.
        platform::fake::clipboard().othersContent.reset();
        closeToast();
    }

    // First: later tests leave captures behind, which the chain would pin.
    void pinChainTakesTheFirstThatApplies()
    {
        // Nothing anywhere: one notice.
        press(1006);
        QCOMPARE(shownToast(), QStringLiteral("Vorpix · 钉图|还没有任何截图记录，先截一张再按 F7 吧"));
        QCOMPARE(m_pins->livePins().size(), 0);
        closeToast();

        // An open overlay without a selection ends the chain, although the clipboard
        // holds an image.
        QApplication::clipboard()->setImage(test::solidImage({30, 20}, Qt::green));
        m_capture->requestRegion();
        press(1006);
        // The chain ends silently here, with neither pin nor notice, and leaves the clipboard
        // image where it is: the next press, after the overlay is closed, pins it.
        QCOMPARE(m_pins->livePins().size(), 0);
        QVERIFY(shownToast().isEmpty());
        closeCapture();

        // Otherwise the clipboard image becomes a pin.
        press(1006);
        QCOMPARE(m_pins->livePins().size(), 1);
        QCOMPARE(m_pins->livePins().first()->size().isEmpty(), false);
        QVERIFY(shownToast().isEmpty());

        // Text on the clipboard and no capture in this run: the newest image of the
        // history is pinned, and the notice says which and why.
        const QString newest = m_home.root() + QStringLiteral("/newest.png");
        QVERIFY(test::solidImage({24, 16}, Qt::blue).save(newest));
        // The row is put into the store directly, not by taking a capture, so there is still no
        // capture of this run and the chain has to go on to the history. An id above 0 means the
        // row was stored.
        QVERIFY(StorageService::instance().insertShot(QPixmap(newest), newest, QString(), QStringLiteral("screenshot")) > 0);
        QApplication::clipboard()->setText(QStringLiteral("some words"));
        press(1006);
        // Two, because the pin made from the clipboard image is still open.
        QCOMPARE(m_pins->livePins().size(), 2);
        QCOMPARE(shownToast(),
                 QStringLiteral("Vorpix · 钉图|剪贴板里是文字，钉图只能钉图片 · 已钉上历史里最新的一张：newest.png"));
        closeToast();
        // Removes the stored image so that later tests do not find it; the count above 0 also
        // confirms that there was something to remove.
        QVERIFY(StorageService::instance().deleteAllShots() > 0);
    }

    // The first word of "expect" selects the check and the rest is its argument: "overlay 7" wants
    // an overlay with intent 7, "call history" that single entry in m_calls, and "toast a|b" a
    // title ending in a with the body b.
    void idsReachTheirTargets_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("expect");
        QTest::newRow("1001 region") << 1001 << QStringLiteral("overlay 0");
        QTest::newRow("1002 full screen") << 1002 << QStringLiteral("processed");
        QTest::newRow("1004 history") << 1004 << QStringLiteral("call history");
        QTest::newRow("1005 recording") << 1005 << QStringLiteral("call recording ''");
        QTest::newRow("1010 AI chat") << 1010 << QStringLiteral("call ai chat");
        QTest::newRow("1013 window") << 1013
                                     << QStringLiteral("toast 窗口截图|没有拿到前台窗口 —— 先点一下要截的窗口，再按热键");
        QTest::newRow("1014 scrolling") << 1014 << QStringLiteral("overlay 7");
        QTest::newRow("1015 text") << 1015 << QStringLiteral("overlay 1");
        // Holds as long as no region has been captured. The tests before this one open overlays
        // and leave them with Escape, and the full-screen capture of the 1002 row does not count
        // as a region.
        QTest::newRow("1016 last region") << 1016
                                          << QStringLiteral("toast 重复上次区域|还没有可重复的区域 —— 先用区域截图截一次");
        QTest::newRow("1003 unused") << 1003 << QStringLiteral("nothing");
        QTest::newRow("1011 unused") << 1011 << QStringLiteral("nothing");
        QTest::newRow("1017") << 1017 << QStringLiteral("nothing");
        QTest::newRow("1000") << 1000 << QStringLiteral("nothing");
    }
    void idsReachTheirTargets()
    {
        QFETCH(int, id);
        QFETCH(QString, expect);
        // The spy and the log capture are set up before the press, since what the handler emits or
        // logs during the press would otherwise be missed.
        QSignalSpy processed(m_capture, &CaptureManager::captureProcessed);
        test::MessageCapture log;
        press(id);
        const QString kind = expect.section(u' ', 0, 0);
        // Takes everything after the first space, so arguments may contain spaces themselves:
        // "call recording ''" gives the kind "call" and the argument "recording ''".
        const QString arg = expect.section(u' ', 1);
        if (kind == QLatin1String("overlay")) {
            QVERIFY(m_capture->hasActiveOverlay());
            QCOMPARE(m_capture->currentIntent(), arg.toInt());
        } else if (kind == QLatin1String("processed")) {
            // wait() counts signals that arrive while it runs, so the capture has to finish after
            // press() has returned.
            QVERIFY(processed.wait(test::scaledMs(10000)));
        } else if (kind == QLatin1String("call")) {
            QCOMPARE(m_calls, QStringList{arg});
        } else if (kind == QLatin1String("toast")) {
            // The title is compared by its end, which leaves room for the "Vorpix · " prefix; the
            // body must match in full.
            QCOMPARE(shownToast().section(u'|', 0, 0).endsWith(arg.section(u'|', 0, 0)), true);
            QCOMPARE(shownToast().section(u'|', 1), arg.section(u'|', 1));
        }
        if (kind != QLatin1String("overlay"))
            QVERIFY(!m_capture->hasActiveOverlay());
        if (kind != QLatin1String("call"))
            QVERIFY(m_calls.isEmpty());
        // An id without a target must be passed over without a trace: no overlay, no callback, no
        // toast and no log line.
        if (kind == QLatin1String("nothing")) {
            QVERIFY(shownToast().isEmpty());
            QVERIFY2(log.messages().isEmpty(), qPrintable(log.messages().join(u'\n')));
        }
    }

    void emptyCallbacksDoNothing()
    {
        // The recorders are moved out, leaving empty functions behind. Calling an empty
        // std::function throws, so the handlers and the tray signal have to test them first.
        const auto history = std::exchange(app::g_toggleHistoryPage, {});
        const auto chat = std::exchange(app::g_openEmptyAiChat, {});
        press(1004);
        press(1010);
        m_tray->openHistoryRequested();
        // Put back before the checks, because a failing QVERIFY leaves the function at once and
        // the later tests need the recorders.
        app::g_toggleHistoryPage = history;
        app::g_openEmptyAiChat = chat;
        QVERIFY(m_calls.isEmpty());
        QVERIFY(shownToast().isEmpty());
    }

    void pinHotkeysHideRestoreAndStopAutomation()
    {
        m_pins->createPin(QPixmap::fromImage(test::solidImage({40, 30}, Qt::red)), {}, {});
        QCOMPARE(m_pins->visibleCount(), 1);
        // Hiding keeps the pin alive: it moves from the visible count to the hidden one, and 1007
        // can bring it back.
        press(1008);
        QCOMPARE(m_pins->hiddenCount(), 1);
        press(1007);
        QCOMPARE(m_pins->visibleCount(), 1);

        AutomationArmer::instance().arm(60);
        QVERIFY(AutomationArmer::instance().isArmed());
        press(1009);
        QVERIFY(!AutomationArmer::instance().isArmed());
    }

    // The kill switch pressed while a tool call waits and a replay runs: the wait ends
    // at once with the call stopped, the replay is told to stop, and the grant is gone.
    void killSwitchEndsRunningCallsAndTheReplay()
    {
        int replayStops = 0;
        app::g_workflowPlayer.stop = [&replayStops] { ++replayStops; };
        // The global player holds a lambda that refers to the local counter. The guard is declared
        // after the counter and so runs before it goes away, even when a check returns early.
        const auto unhook = qScopeGuard([] { app::g_workflowPlayer = {}; });
        AutomationArmer::instance().arm(60);
        // The press comes from a timer, so it can get through only if the waiting call below keeps
        // handling events.
        QTimer::singleShot(50, this, [this] { press(1009); });
        int rounds = 0;
        bool stopped = false;
        {
            // Marks the code in this block as a running tool call. The kill switch stops that
            // call, and stopped() has to be asked while the scope still exists.
            const mcptools::ToolCallScope call;
            try {
                // The press arrives after 50 ms, so the first sleep of 100 ms is expected to
                // throw. The upper bound turns a missed stop into a failure instead of an endless
                // wait.
                for (; rounds < 300; ++rounds)
                    mcptools::sleepResponsive(100); // half a minute in all
            } catch (const mcptools::ToolCallStopped &) {
                stopped = true;
            }
            QVERIFY(call.stopped());
        }
        QVERIFY2(stopped, "the wait ran to its end");
        QCOMPARE(replayStops, 1);
        QVERIFY(!AutomationArmer::instance().isArmed());
    }

    // The kill switch says at once that the AI was stopped: the notice is on screen when
    // the key has been handled, whether a grant was running or not.
    void killSwitchSaysSoAtOnce_data()
    {
        QTest::addColumn<bool>("granted");
        QTest::newRow("while the AI holds a grant") << true;
        QTest::newRow("with nothing granted") << false;
    }
    void killSwitchSaysSoAtOnce()
    {
        QFETCH(bool, granted);
        // The test before this one leaves the same notice behind, and so does the first row for
        // the second; an old toast would satisfy the comparison below.
        ToastNotification::dismissAll();
        QTRY_VERIFY(shownToast().isEmpty());
        if (granted)
            AutomationArmer::instance().arm(60);
        press(1009);
        // Compared without polling: no events are handled between the press and this line, so a
        // notice queued for later would fail.
        QCOMPARE(shownToast(), QStringLiteral("已急停|AI 对鼠标和键盘的授权已全部收回，正在进行的操作已停止。"));
        QVERIFY(!AutomationArmer::instance().isArmed());
        closeToast();
    }

    void annotationTogglesACanvasOnEveryScreen()
    {
        press(1012);
        QCOMPARE(annotationCanvases().size(), QGuiApplication::screens().size());
        // The QPointer turns null when the canvas is destroyed, which is how the test sees that
        // the tray closed this very canvas instead of opening another.
        QPointer<AnnotateOverlay> first = m_wiring->screenAnnotation();
        m_tray->screenAnnotateRequested(); // the tray toggles the same canvas
        QTRY_VERIFY(!first);
        QVERIFY(annotationCanvases().isEmpty());
        press(1012);
        QCOMPARE(annotationCanvases().size(), QGuiApplication::screens().size());
        // Closed by the user: the next toggle opens a fresh one.
        QTest::keyClick(m_wiring->screenAnnotation(), Qt::Key_Escape);
        // The wiring must forget a canvas that the user closed. If it still held one, the next
        // press would count as closing it, and nothing would open.
        QTRY_VERIFY(!m_wiring->screenAnnotation());
        press(1012);
        QCOMPARE(annotationCanvases().size(), QGuiApplication::screens().size());
        press(1012);
        QTRY_VERIFY(annotationCanvases().isEmpty());
    }

    void runningScrollCaptureRefusesASecond()
    {
        // The hotkey and the tray row are both tried, since each could start a scrolling capture
        // by its own way.
        m_wiring->later.scrollCaptureRunning = [] { return true; };
        press(1014);
        QCOMPARE(shownToast(), QStringLiteral("Vorpix|已在滚动截图中"));
        QVERIFY(!m_capture->hasActiveOverlay());
        m_tray->scrollCaptureRequested();
        QVERIFY(!m_capture->hasActiveOverlay());
    }

    void workflowHotkeys()
    {
        QList<qint64> started;
        app::g_workflowPlayer.start = [&started](qint64 id) {
            started.append(id);
            return true;
        };
        // Maps hotkey ids to workflow ids. 1100 starts workflow 7; 1101 is listed with 0, which
        // counts as unbound, and 1102 is not listed. The last two therefore start nothing and
        // write one log line each.
        app::g_workflowHotkeys = {{1100, 7}, {1101, 0}};
        test::MessageCapture log;
        press(1100);
        QCOMPARE(started, QList<qint64>{7});
        press(1101);
        press(1102);
        QCOMPARE(started, QList<qint64>{7});
        QCOMPARE(log.matching(QStringLiteral("Workflow hotkey pressed but no workflow is bound to it · id =")).size(), 2);
        QVERIFY(log.contains(QStringLiteral("Workflow hotkey pressed but no workflow is bound to it · id = 1102")));
        // The start function refers to the local list, so it is removed before the list goes out
        // of scope.
        app::g_workflowPlayer = {};
    }

    void changesRegisterTheTableAgain()
    {
        // A Combo is a key code and modifier bits, where Alt is 1 and Ctrl is 2: F6 alone is
        // {0x75, 0}, and Ctrl+Alt+O below is {0x4F, 3}.
        QCOMPARE(keys().grabs.value(1001), (Combo{0x75, 0}));
        // Another program holds two keys; a changed setting registers everything again
        // and names both failures in one notice.
        keys().heldElsewhere = {Combo{0x76, 0}, Combo{0x41, 2 | 1}}; // F7, Ctrl+Alt+A
        cfg().setCaptureRegionHotkey(QKeySequence(QStringLiteral("Alt+F2")));
        cfg().setOcrHotkey(QKeySequence(QStringLiteral("Ctrl+Alt+O"))); // same turn: one registration
        // Registration follows a changed setting with a delay, hence the polling. Once the first
        // new key is in place the second is checked directly, because one pass has to bring both.
        QTRY_COMPARE(keys().grabs.value(1001), (Combo{0x71, 1}));
        QCOMPARE(keys().grabs.value(1015), (Combo{0x4F, 2 | 1}));
        QVERIFY(!m_hotkeys->isRegistered(1006));
        QCOMPARE(shownToast(), QStringLiteral("这些快捷键没能注册|钉图(F7)、AI 对话(Ctrl+Alt+A) — 可能被别的程序占用了"));

        // A changed workflow list too; with every key free there is no notice.
        closeToast();
        keys().heldElsewhere.clear();
        Q_EMIT WorkflowStore::instance().workflowsChanged();
        // Checked directly after the signal: a changed workflow list registers the keys before the
        // emit returns, unlike a changed setting.
        QVERIFY(m_hotkeys->isRegistered(1006));
        QVERIFY(shownToast().isEmpty());
        // Back to F6, which later tests expect on 1001. The empty sequence takes the text hotkey
        // out of the table, and its disappearance shows that both changes have been applied.
        cfg().setCaptureRegionHotkey(QKeySequence(QStringLiteral("F6")));
        cfg().setOcrHotkey({});
        QTRY_VERIFY(!m_hotkeys->isRegistered(1015));
    }

    // After a restart, keys the instance before still holds are tried again for ten
    // seconds: a key still held at 9.999 s is tried again and taken without a word once
    // free; one held at 10 s is given up and named. (Time is the test's clock; the
    // retries come every quarter second.)
    void keysHeldAfterARestartAreTriedForTenSeconds_data()
    {
        QTest::addColumn<bool>("freedInTime");
        QTest::newRow("freed at 9.999 s") << true;
        QTest::newRow("still held at 10 s") << false;
    }
    void keysHeldAfterARestartAreTriedForTenSeconds()
    {
        QFETCH(bool, freedInTime);
        // The clock does not start at 0, so the ten seconds have to be measured from the first
        // try: the limit is 15000 and not 10000.
        qint64 now = 5000;
        const std::function<qint64()> realClock = std::exchange(m_wiring->nowMs, [&now] { return now; });
        const auto restoreClock = qScopeGuard([&] { m_wiring->nowMs = realClock; });
        const Combo f6{0x75, 0};
        // The key is given up and then held by the fake, so the table has exactly one refused
        // entry for the retries to work on.
        m_hotkeys->unregisterHotkey(1001);
        keys().heldElsewhere = {f6};
        const auto release = qScopeGuard([this] { keys().heldElsewhere.clear(); });
        // Tells "not reported yet" (no value) from "reported with no failures" (an empty list),
        // which a plain list could not.
        std::optional<QStringList> settled;
        m_wiring->retryRefusedHotkeys([&settled](const QStringList &failed) { settled = failed; });
        QVERIFY(!settled);

        // Tries on until the last moment of the ten seconds.
        now = 5000 + 9999;
        const int refusals = keys().refusals;
        // Two further refusals after the clock has moved show that the retries are still going on
        // at 9.999 s, not that one last try was pending.
        QTRY_VERIFY(keys().refusals >= refusals + 2);
        QVERIFY(!settled);
        if (freedInTime) {
            keys().heldElsewhere.clear();
            QTRY_VERIFY(settled);
            QCOMPARE(*settled, QStringList());
            QCOMPARE(keys().grabs.value(1001), f6);
        } else {
            now = 5000 + 10000;
            QTRY_VERIFY(settled);
            QCOMPARE(*settled, QStringList{QStringLiteral("区域截图(F6)")});
            QVERIFY(!m_hotkeys->isRegistered(1001));
            // Giving up leaves 1001 unregistered, so the test takes the key back itself. The fake
            // has to release it first, or the call would be refused again.
            keys().heldElsewhere.clear();
            QVERIFY(m_hotkeys->registerHotkey(1001, QKeySequence(QStringLiteral("F6"))));
        }
    }

    void trayRowsReachTheirHandlers()
    {
        QMenu *menu = m_tray->menu();
        trayRow(menu, QStringLiteral("关于"))->trigger();
        trayRow(menu, QStringLiteral("快捷键"))->trigger();
        trayRow(menu, QStringLiteral("设置…"))->trigger();
        trayRow(menu, QStringLiteral("历史记录"))->trigger();
        trayRow(menu, QStringLiteral("AI 对话…"))->trigger();
        // The entries stand in the order of the clicks. The first two rows name the tab they want,
        // 6 and 1, while the plain settings row passes -1.
        QCOMPARE(m_calls, (QStringList{QStringLiteral("settings 6"), QStringLiteral("settings 1"),
                                       QStringLiteral("settings -1"), QStringLiteral("history"),
                                       QStringLiteral("ai chat")}));

        // cleanup() has emptied the clipboard. This row answers with a notice of its own under its
        // own title, not with the one that F7 shows.
        trayRow(menu, QStringLiteral("从剪贴板钉图"))->trigger();
        QCOMPARE(shownToast(), QStringLiteral("Vorpix · 从剪贴板钉图|剪贴板里没有图片"));

        m_pins->createPin(QPixmap::fromImage(test::solidImage({40, 30}, Qt::red)), {}, {});
        m_pins->createPin(QPixmap::fromImage(test::solidImage({40, 30}, Qt::blue)), {}, {});
        trayRow(menu, QStringLiteral("全部隐藏"))->trigger();
        QCOMPARE(m_pins->hiddenCount(), 2);
        // Both pins are hidden at this point, so clearing has to reach hidden pins as well as
        // visible ones.
        trayRow(menu, QStringLiteral("清空所有钉图"))->trigger();
        QTRY_COMPARE(m_pins->livePins().size(), 0);

        trayRow(menu, QStringLiteral("快速 OCR"))->trigger();
        QCOMPARE(m_capture->currentIntent(), int(CaptureManager::IntentOcr));
        // Ends the first capture, so that the intent read after the next row belongs to a new
        // overlay.
        closeCapture();
        trayRow(menu, QStringLiteral("区域截图"))->trigger();
        QVERIFY(m_capture->hasActiveOverlay());
        QCOMPARE(m_capture->currentIntent(), int(CaptureManager::IntentCapture));
    }

    // An image that cannot be opened says why: a missing file is not a damaged one.
    void unopenableFilesSayWhy_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("body");
        // $PATH stands for the path inside the temporary folder, known only when the test runs.
        // The empty name of the next row means that folder itself, and the damaged file is
        // reported by its name alone.
        QTest::newRow("missing") << "nowhere/missing.png" << "文件不存在：$PATH";
        QTest::newRow("folder") << "" << "这是一个文件夹，不是图片：$PATH";
        QTest::newRow("damaged") << "broken.png" << "不支持或文件损坏：broken.png";
    }
    void unopenableFilesSayWhy()
    {
        QFETCH(QString, name);
        QFETCH(QString, body);
        QTemporaryDir dir;
        const QString path = name.isEmpty() ? dir.path() : dir.filePath(name);
        // The name promises a picture but the content is text, so the file is found and it is the
        // decoding that fails.
        if (name == QLatin1String("broken.png"))
            QVERIFY(test::writeFile(path, "not a picture"));
        m_wiring->openPath(path);
        QCOMPARE(shownToast(), QStringLiteral("Vorpix · 无法打开|") + QString(body).replace(QStringLiteral("$PATH"), path));
    }

    void editRequestsOpenAnEditorThatPins()
    {
        const QPixmap image = QPixmap::fromImage(test::solidImage({64, 48}, Qt::yellow));
        Q_EMIT m_capture->editRequested(image);
        EditorWindow *editor = nullptr;
        // The signal returns nothing, so the editor it opened is looked up among the visible
        // top-level windows.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *e = qobject_cast<EditorWindow *>(w); e && e->isVisible())
                editor = e;
        }
        QVERIFY(editor);
        QCOMPARE(editor->image().toImage(), image.toImage());
        Q_EMIT editor->pinRequested(editor->image());
        QCOMPARE(m_pins->livePins().size(), 1);
        QCOMPARE(m_pins->livePins().first()->source(), QStringLiteral("编辑器"));
        QSignalSpy finished(editor, &EditorWindow::editingFinished);
        QPointer<EditorWindow> guard = editor;
        editor->close();
        // Closing reports the end once and during close() itself; the deletion comes later through
        // the event loop, which is why the guard is polled.
        QCOMPARE(finished.size(), 1);
        QTRY_VERIFY(!guard); // deleted once closed
    }

    void startNotice()
    {
        // The second argument silences the greeting but not the failures: with true, taken keys
        // are still named, and without any there is no toast. With false and no failures the
        // greeting appears, and a count of restored pins takes the place of the tray hint.
        m_wiring->showStartNotice({QStringLiteral("区域截图(F6)"), QStringLiteral("钉图(F7)")}, true);
        QCOMPARE(shownToast(), QStringLiteral("Vorpix · 部分热键注册失败|以下快捷键被占用，可在设置中改键：\n"
                                              "区域截图(F6)\n钉图(F7)"));
        closeToast();
        m_wiring->showStartNotice({}, true);
        QVERIFY(shownToast().isEmpty());
        m_wiring->showStartNotice({}, false);
        QCOMPARE(shownToast(), QStringLiteral("Vorpix · 已启动|按 F6 截图，或右键托盘图标。"));
        closeToast();
        m_wiring->showStartNotice({}, false, 3);
        QCOMPARE(shownToast(), QStringLiteral("Vorpix · 已启动|按 F6 截图 · 已还原 3 个钉图"));
        closeToast();
    }

    // Pins hidden before the quit come back hidden: the start notice says so and how
    // to show them, with a tray host and without one.
    void startNoticeOfHiddenPins_data()
    {
        QTest::addColumn<int>("restored");
        QTest::addColumn<int>("hidden");
        QTest::addColumn<QString>("showKey");
        QTest::addColumn<QString>("text");
        // The wording follows from the two counts: 2 of 2 hidden reads "all", 1 of 3 gives the
        // number, and 0 drops the part about hidden pins. Without a show key, the text points to
        // the pins page instead.
        QTest::newRow("all hidden") << 2 << 2 << QStringLiteral("F9")
                                    << QStringLiteral("按 F6 截图 · 已还原 2 个钉图 · 都还隐藏着，按 F9 显示");
        QTest::newRow("some hidden") << 3 << 1 << QStringLiteral("F9")
                                     << QStringLiteral("按 F6 截图 · 已还原 3 个钉图 · 其中 1 个隐藏着，按 F9 显示");
        QTest::newRow("no show key") << 1 << 1 << QString()
                                     << QStringLiteral("按 F6 截图 · 已还原 1 个钉图 · 都还隐藏着，在钉图页点「全部显示」显示");
        QTest::newRow("none hidden") << 2 << 0 << QStringLiteral("F9") << QStringLiteral("按 F6 截图 · 已还原 2 个钉图");
    }
    void startNoticeOfHiddenPins()
    {
        QFETCH(int, restored);
        QFETCH(int, hidden);
        QFETCH(QString, showKey);
        QFETCH(QString, text);
        ConfigManager &config = ConfigManager::instance();
        const QKeySequence before = config.restorePinsHotkey();
        config.setRestorePinsHotkey(QKeySequence(showKey));
        m_wiring->showStartNotice({}, false, restored, hidden);
        QCOMPARE(shownToast(), QStringLiteral("Vorpix · 已启动|") + text);
        closeToast();
        // Without a tray host, the one notice there is says it as well.
        m_wiring->showNoTrayNotice({}, restored, hidden);
        // Both notices have been shown with the row's key by now. The setting goes back before the
        // checks below, which leave the test when they fail.
        config.setRestorePinsHotkey(before);
        const QString noTray = shownToast();
        closeToast();
        QVERIFY2(noTray.startsWith(QStringLiteral("Vorpix · 没有托盘区|这个桌面没有托盘区")), qPrintable(noTray));
        // Drops the leading "按 F6 截图" and keeps the rest. For 3 restored and 1 hidden that is "已还原
        // 3 个钉图 · 其中 1 个隐藏着，按 F9 显示", expected on a line of its own; with nothing hidden, that
        // line must be absent.
        const QString pinsLine = text.section(QStringLiteral(" · "), 1);
        QCOMPARE(noTray.contains(u'\n' + pinsLine), hidden > 0);
    }
};

int main(int argc, char **argv)
{
    // Set up before QApplication, because the offscreen platform reads its screens when the
    // application starts. The second screen begins at x 800, right of the first, and has a
    // fractional scale; the two together give the annotation test its two canvases.
    const test::OffscreenScreens screens(R"([
        {"name": "main", "x": 0, "y": 0, "width": 800, "height": 600, "dpr": 1},
        {"name": "hidpi", "x": 800, "y": 0, "width": 400, "height": 300, "dpr": 1.5}])");
    QApplication app(argc, argv);
    TestInteractiveWiring t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_interactivewiring.moc"
