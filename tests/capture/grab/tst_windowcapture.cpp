// Window capture logic over the window stand-in: the bounded worker, the frame
// statistics, the settle loop, the screen-read fallback and the window list.
#include "capture/grab/boundedcall.h"
#include "capture/grab/framestats.h"
#include "capture/grab/screencaptureservice.h"
#include "platform/fake/fakeplatform.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QScopeGuard>
#include <QTest>

#include <atomic>
#include <future>

using namespace vorpix;
using platform::fake::FakeWindows;

namespace {

QImage striped(QSize s, QColor a = QColor(0x20, 0x60, 0xc0), int offset = 0)
{
    QImage img = test::solidImage(s, a);
    QPainter p(&img);
    for (int x = offset; x < s.width(); x += 40)
        p.fillRect(x, 0, 20, s.height(), a.lighter(170));
    return img;
}

platform::WindowProps window(quint64 id, QRect rect, quint32 pid = 4242)
{
    platform::WindowProps w;
    w.id = id;
    w.title = QStringLiteral("window %1").arg(id);
    w.className = QStringLiteral("Probe");
    w.pid = pid;
    w.frameRect = rect;
    w.mapped = true;
    w.windowTypes = {QStringLiteral("NORMAL")};
    return w;
}


} // namespace

class TestWindowCapture : public QObject {
    Q_OBJECT
private:
    ScreenCaptureService &service() { return ScreenCaptureService::instance(); }

private Q_SLOTS:
    void initTestCase()
    {
        platform::fake::display().monitorList = {{QRect(0, 0, 800, 600), QStringLiteral("screen")}};
    }

    // A call that never returns times out, blocks its key until it finishes, and
    // then the key is free again.
    void boundedCallLifecycle()
    {
        auto registry = std::make_shared<boundedcall::StuckKeys>();
        // The stuck call outlives a failed check, so what it touches is shared with it
        // and it is always let go.
        auto release = std::make_shared<std::promise<void>>();
        std::shared_future<void> released = release->get_future().share();
        auto letGo = qScopeGuard([release] { release->set_value(); });
        auto runs = std::make_shared<std::atomic<int>>(0);
        int result = 0;
        QCOMPARE(boundedcall::runBounded(registry, 7, 50,
                                         [runs, released] {
                                             ++*runs;
                                             released.wait();
                                             return 1;
                                         },
                                         &result),
                 boundedcall::Outcome::TimedOut);
        QCOMPARE(result, 0);
        QCOMPARE(boundedcall::runBounded(registry, 7, 50, [runs] { return ++*runs, 2; }, &result),
                 boundedcall::Outcome::StillStuck);
        // The first call's worker may start only now on a busy machine; the refused
        // one never runs.
        QTRY_COMPARE(runs->load(), 1);
        // Another key is not held up.
        QCOMPARE(boundedcall::runBounded(registry, 8, 30000, [] { return 3; }, &result), boundedcall::Outcome::Done);
        QCOMPARE(result, 3);
        letGo.dismiss();
        release->set_value();
        QTRY_VERIFY([&] {
            std::lock_guard lock(registry->mutex);
            return registry->active.empty();
        }());
        QCOMPARE(boundedcall::runBounded(registry, 7, 30000, [] { return 4; }, &result), boundedcall::Outcome::Done);
        QCOMPARE(result, 4);
        QCOMPARE(registry->nextGeneration, quint64(3)); // the refused call registered nothing
    }

    void frameStatistics_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<bool>("black");
        QTest::addColumn<bool>("uniform");
        QImage mostlyBlack = test::solidImage({100, 100}, Qt::black);
        QImage speck = mostlyBlack;
        // Sampled every other pixel at 100 px: 50 x 50 samples, 1 % is 25 of them.
        QPainter(&speck).fillRect(0, 0, 10, 10, Qt::white); // 25 samples
        QImage spot = mostlyBlack;
        QPainter(&spot).fillRect(0, 0, 12, 10, Qt::white); // 30 samples
        QTest::newRow("null") << QImage() << true << true;
        QTest::newRow("black") << mostlyBlack << true << true;
        QTest::newRow("dark grey 15") << test::solidImage({50, 50}, QColor(15, 15, 15)) << true << true;
        QTest::newRow("grey 16") << test::solidImage({50, 50}, QColor(16, 16, 16)) << false << true;
        QTest::newRow("1 % white") << speck << true << true;
        QTest::newRow("over 1 % white") << spot << false << false;
        QTest::newRow("white page") << test::solidImage({300, 200}, Qt::white) << false << true;
        QTest::newRow("near colours count as one") << [] {
            QImage img = test::solidImage({64, 64}, QColor(200, 100, 50));
            QPainter(&img).fillRect(0, 0, 64, 32, QColor(203, 102, 52));
            return img;
        }() << false << true;
        QTest::newRow("stripes") << striped({400, 300}) << false << false;
    }
    void frameStatistics()
    {
        QFETCH(QImage, image);
        QFETCH(bool, black);
        QFETCH(bool, uniform);
        QCOMPARE(framestats::isNearlyBlack(image), black);
        QCOMPARE(framestats::isNearlyUniform(image), uniform);
    }

    void averageHash()
    {
        const QImage a = striped({400, 300});
        QCOMPARE(framestats::aHashOfImage(QImage()), quint64(0));
        // The same picture in another pixel format has the same hash.
        QCOMPARE(framestats::aHashOfImage(a.convertToFormat(QImage::Format_ARGB32)), framestats::aHashOfImage(a));
        const QImage shifted = striped({400, 300}, QColor(0x20, 0x60, 0xc0), 20);
        QVERIFY(!framestats::framesAgree(a, framestats::aHashOfImage(a), shifted, framestats::aHashOfImage(shifted)));
        const QImage bigger = striped({401, 300});
        QVERIFY(!framestats::framesAgree(a, framestats::aHashOfImage(a), bigger, framestats::aHashOfImage(a)));
        // Top half dark, bottom half light: the bottom 32 bits are set.
        QImage halves = test::solidImage({80, 80}, Qt::black);
        QPainter(&halves).fillRect(0, 40, 80, 40, Qt::white);
        QCOMPARE(framestats::aHashOfImage(halves), quint64(0xffffffff00000000ull));
    }

    void policies_data()
    {
        QTest::addColumn<int>("policy");
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("confidence");
        QTest::addColumn<int>("paints");
        QTest::newRow("single frame") << int(FramePolicy::SingleFrame) << "stripes" << int(FrameConfidence::Unconfirmed) << 1;
        QTest::newRow("single frame, blank") << int(FramePolicy::SingleFrame) << "white" << int(FrameConfidence::Blank) << 1;
        QTest::newRow("settle, stable") << int(FramePolicy::Settle) << "stripes" << int(FrameConfidence::Stable) << 2;
        QTest::newRow("settle, changing") << int(FramePolicy::Settle) << "moving" << int(FrameConfidence::Unconfirmed) << 4;
        QTest::newRow("settle, still loading") << int(FramePolicy::Settle) << "white" << int(FrameConfidence::Blank) << 4;
        QTest::newRow("settle in place, changing") << int(FramePolicy::SettleInPlace) << "moving"
                                                   << int(FrameConfidence::Unconfirmed) << 4;
    }
    void policies()
    {
        QFETCH(int, policy);
        QFETCH(QString, content);
        QFETCH(int, confidence);
        QFETCH(int, paints);
        FakeWindows &w = platform::fake::windows();
        w.clear();
        w.addWindow(window(11, QRect(10, 10, 400, 300)));
        std::atomic<int> count{0};
        w.painter = [&count, content](quint64) {
            const int n = count++;
            if (content == QLatin1String("white"))
                return test::solidImage({400, 300}, Qt::white);
            return striped({400, 300}, QColor(0x20, 0x60, 0xc0), content == QLatin1String("moving") ? (n % 2) * 20 : 0);
        };
        FrameConfidence conf = FrameConfidence::Stable;
        const QPixmap pm = service().captureWindow(11, &conf, FramePolicy(policy));
        QCOMPARE(pm.size(), QSize(400, 300));
        QCOMPARE(int(conf), confidence);
        QCOMPARE(count.load(), paints);
        QVERIFY(w.activations.isEmpty());
    }

    // A window that paints black: Settle brings it forward and reads the screen, then
    // gives the foreground back; the read-only policies leave it where it is.
    void blackPaint_data()
    {
        QTest::addColumn<int>("policy");
        QTest::addColumn<bool>("screenShowsIt");
        QTest::addColumn<bool>("broughtForward");
        QTest::newRow("settle, screen shows the window") << int(FramePolicy::Settle) << true << true;
        QTest::newRow("settle, screen black too") << int(FramePolicy::Settle) << false << true;
        QTest::newRow("single frame") << int(FramePolicy::SingleFrame) << true << false;
        QTest::newRow("settle in place") << int(FramePolicy::SettleInPlace) << true << false;
    }
    void blackPaint()
    {
        QFETCH(int, policy);
        QFETCH(bool, screenShowsIt);
        QFETCH(bool, broughtForward);
        FakeWindows &w = platform::fake::windows();
        w.clear();
        w.addWindow(window(21, QRect(100, 50, 200, 100)));
        w.addWindow(window(22, QRect(0, 0, 50, 50)));
        w.active = 22;
        w.painter = [](quint64) { return test::solidImage({200, 100}, Qt::black); };
        platform::fake::FakeDisplay &display = platform::fake::display();
        display.desktop = screenShowsIt ? striped({800, 600}) : test::solidImage({800, 600}, Qt::black);
        display.reads.clear();
        FrameConfidence conf = FrameConfidence::Stable;
        const QPixmap pm = service().captureWindow(21, &conf, FramePolicy(policy));
        QCOMPARE(pm.size(), QSize(200, 100));
        QCOMPARE(display.reads, broughtForward ? QList<QRect>{QRect(100, 50, 200, 100)} : QList<QRect>{});
        QCOMPARE(w.activations, broughtForward ? (QList<quint64>{21, 22}) : QList<quint64>{});
        QCOMPARE(framestats::isNearlyBlack(pm.toImage()), !(screenShowsIt && broughtForward));
        QCOMPARE(conf, screenShowsIt && broughtForward ? FrameConfidence::Unconfirmed : FrameConfidence::Blank);
    }

    // Settle restores a minimised window first; the read-only callers' policies leave
    // it minimised and give no image.
    void minimisedWindow_data()
    {
        QTest::addColumn<int>("policy");
        QTest::addColumn<bool>("restored");
        QTest::newRow("settle") << int(FramePolicy::Settle) << true;
        QTest::newRow("single frame") << int(FramePolicy::SingleFrame) << false;
        QTest::newRow("settle in place") << int(FramePolicy::SettleInPlace) << false;
    }
    void minimisedWindow()
    {
        QFETCH(int, policy);
        QFETCH(bool, restored);
        FakeWindows &w = platform::fake::windows();
        w.clear();
        platform::WindowProps p = window(31, QRect(0, 0, 300, 200));
        p.minimized = true;
        p.mapped = false;
        w.addWindow(p);
        w.painter = [](quint64) { return striped({300, 200}); };
        QCOMPARE(!service().captureWindow(31, nullptr, FramePolicy(policy)).isNull(), restored);
        QCOMPARE(w.activations, restored ? QList<quint64>{31} : QList<quint64>{});
    }

    void invalidAndHungWindows()
    {
        FakeWindows &w = platform::fake::windows();
        w.clear();
        w.addWindow(window(41, QRect(0, 0, 300, 200)));
        w.hung.insert(41);
        w.painter = [](quint64) { return striped({300, 200}); };
        test::MessageCapture log;
        FrameConfidence conf = FrameConfidence::Stable;
        QVERIFY(service().captureWindow(99, &conf).isNull());
        QCOMPARE(conf, FrameConfidence::Blank);
        QVERIFY(log.contains(QStringLiteral("captureWindow: no such window 0x63")));
        QVERIFY(service().captureWindow(41, &conf).isNull());
        QVERIFY(log.contains(QStringLiteral("captureWindow: target window is hung, skip the window paint 0x29")));
        QVERIFY(log.contains(QStringLiteral("captureWindow: target window not responding, giving up on window 0x29")));
        QVERIFY(w.activations.isEmpty());
    }

    // A window that never finishes painting: the first capture waits out the time
    // limit, the next one is refused at once, and once it answers it works again.
    void windowThatNeverAnswers()
    {
        FakeWindows &w = platform::fake::windows();
        w.clear();
        w.addWindow(window(51, QRect(0, 0, 300, 200)));
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::atomic<bool> blocking{true};
        std::atomic<int> paints{0};
        w.painter = [released, &blocking, &paints](quint64) {
            ++paints;
            if (blocking)
                released.wait();
            return striped({300, 200});
        };
        test::MessageCapture log;
        QElapsedTimer t;
        t.start();
        QVERIFY(service().captureWindow(51, nullptr, FramePolicy::SingleFrame).isNull());
        QVERIFY(t.elapsed() >= 2900);
        QVERIFY(log.contains(QStringLiteral("captureWindow: window paint timed out after 3000 ms — target window not responding 0x33")));
        QVERIFY(log.contains(QStringLiteral("giving up on window 0x33")));
        // Refused at once: no second paint is asked of the window while the first hangs.
        QVERIFY(service().captureWindow(51, nullptr, FramePolicy::SingleFrame).isNull());
        QCOMPARE(paints.load(), 1);
        QVERIFY(log.contains(QStringLiteral("captureWindow: window paint still stuck from an earlier call, 3000 ms")));
        blocking = false;
        release.set_value();
        QTRY_VERIFY(!service().captureWindow(51, nullptr, FramePolicy::SingleFrame).isNull());
    }

    void visibleWindowList()
    {
        FakeWindows &w = platform::fake::windows();
        w.clear();
        const quint32 self = quint32(QCoreApplication::applicationPid());
        w.addWindow(window(1, QRect(0, 0, 32, 32)));         // exactly 32 x 32: listed
        w.addWindow(window(2, QRect(0, 0, 31, 200)));        // too narrow
        w.addWindow(window(3, QRect(0, 0, 200, 31)));        // too low
        platform::WindowProps owned = window(4, QRect(0, 0, 200, 200));
        owned.owner = 1;
        w.addWindow(owned);
        w.addWindow(window(5, QRect(0, 0, 200, 200), self)); // our own
        platform::WindowProps dock = window(6, QRect(0, 0, 800, 40));
        dock.windowTypes = {QStringLiteral("DOCK")};
        w.addWindow(dock);
        platform::WindowProps desktop = window(7, QRect(0, 0, 800, 600));
        desktop.windowTypes = {QStringLiteral("DESKTOP")};
        w.addWindow(desktop);
        platform::WindowProps hidden = window(8, QRect(0, 0, 200, 200));
        hidden.mapped = false;
        w.addWindow(hidden);
        w.addWindow(window(9, QRect(5, 5, 300, 200)));        // topmost
        const QList<ScreenCaptureService::VisibleWindow> list = service().listVisibleWindows();
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].hwnd, quint64(9));
        QCOMPARE(list[1].hwnd, quint64(1));
        QCOMPARE(service().listVisibleWindowRects(), (QList<QRect>{QRect(5, 5, 300, 200), QRect(0, 0, 32, 32)}));
    }
};

QTEST_MAIN(TestWindowCapture)
#include "tst_windowcapture.moc"
