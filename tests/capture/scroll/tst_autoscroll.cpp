// Auto scroll on a simulated window: the in-process platform delivers the injected
// wheel notches to a scripted document, whose frames the session grabs. Covers the
// run to the end of the document, the switch from posted events to real input when
// the window ignores them, losing track, the user taking over, and the refusals.
#include "capture/scroll/scrollcaptureservice.h"
#include "platform/fake/fakeplatform.h"
#include "platform/session.h"
#include "platform/wheelinjection.h"
#include "scrolldoc.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <QTest>

using namespace vorpix;
using platform::InputEvent;
using test::differingPixels;
using test::makeDocument;
using test::makeTerminalText;
using test::ScrollWindow;

namespace {

ScrollCaptureService &service()
{
    return ScrollCaptureService::instance();
}

constexpr quint64 kTarget = 77;

} // namespace

class TestAutoScroll : public QObject {
    Q_OBJECT

    ScrollWindow m_win;
    int m_offset = 0;
    int m_rowsPerNotch = 60;
    bool m_postsScroll = true;
    bool m_inputScrolls = true;
    QList<int> m_wheel; // notches as the document received them

    void scrollBy(int notches)
    {
        m_wheel.append(notches);
        m_offset = std::clamp(m_offset - notches * m_rowsPerNotch, 0, m_win.maxOffset());
    }

    bool open(const ScrollWindow &win)
    {
        m_win = win;
        m_offset = 0;
        return service().start(QRect(0, 0, win.doc.width(), win.height));
    }

    int runToEnd(int ms = test::scaledMs(20000))
    {
        QSignalSpy stopped(&service(), &ScrollCaptureService::autoScrollStopped);
        if (!service().startAutoScroll())
            return stopped.isEmpty() ? -1 : stopped.first().first().toInt();
        if (!QTest::qWaitFor([&] { return !service().isAutoRunning(); }, ms))
            return -2;
        return stopped.isEmpty() ? 0 : stopped.first().first().toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        platform::setSessionLockOverrideForTesting(platform::SessionLockState::Unlocked);
        service().setAutoSettleIntervalForTesting(1);
    }

    void init()
    {
        m_rowsPerNotch = 60;
        m_postsScroll = m_inputScrolls = true;
        m_wheel.clear();
        auto &windows = platform::fake::windows();
        windows.clear();
        platform::WindowProps other;
        other.id = kTarget;
        other.pid = 4242;
        other.frameRect = QRect(0, 0, 4000, 4000);
        other.mapped = true;
        windows.addWindow(other);
        auto &poster = platform::fake::wheelPoster();
        poster.posts.clear();
        poster.deliver = [this](const platform::fake::FakeWheelPoster::Post &p) {
            if (m_postsScroll)
                scrollBy(p.notches);
            return true;
        };
        auto &input = platform::fake::input();
        input.injected.clear();
        input.callSizes.clear();
        input.accepting = true;
        input.accept = [this](const InputEvent &e) {
            if (e.type == InputEvent::Type::Wheel && m_inputScrolls)
                scrollBy(e.wheelDelta / 120);
            return true;
        };
        service().setFrameGrabber([this](const QRect &) { return m_win.frameAt(m_offset); });
    }

    void cleanup()
    {
        service().cancel();
        service().setFrameGrabber({});
    }

    // Posted notches scroll the window: the run stitches the whole document and ends
    // at its bottom (reason 1) after the same step found nothing new twice.
    void runsToTheEnd()
    {
        QVERIFY(open(ScrollWindow{makeDocument(640, 5000, 31), 400, 40, 30}));
        test::MessageCapture log;
        QCOMPARE(runToEnd(), int(ScrollCaptureService::ReachedEnd));
        QVERIFY(platform::fake::input().injected.isEmpty()); // never needed real input
        QCOMPARE(m_wheel.first(), -2);
        for (const int n : std::as_const(m_wheel))
            QVERIFY(n < 0 && n >= -10);
        // The last two steps found nothing new with the same number of notches.
        QCOMPARE(m_wheel.at(m_wheel.size() - 1), m_wheel.at(m_wheel.size() - 2));
        QVERIFY(log.contains(QStringLiteral("auto scroll stopped · reason = 1")));

        QSignalSpy done(&service(), &ScrollCaptureService::finishedWithImage);
        service().finish();
        const QImage result = done.first().first().value<QPixmap>().toImage();
        QCOMPARE(differingPixels(result, m_win.ideal(0, 640), m_win.scrollBar), 0);
    }

    // A window that ignores posted events: after two unmoved frames the run says so,
    // moves the cursor to the rectangle's centre and back with every injection, and
    // goes on to the end.
    void ignoredPostsSwitchToRealInput()
    {
        m_postsScroll = false;
        QVERIFY(open(ScrollWindow{makeDocument(500, 2500, 32), 300}));
        test::MessageCapture log;
        QCOMPARE(runToEnd(), int(ScrollCaptureService::ReachedEnd));
        QVERIFY(log.contains(QStringLiteral("synthetic wheel moved nothing → real input")));
        const auto &input = platform::fake::input();
        QVERIFY(!input.callSizes.isEmpty());
        // Each injection: a move to the centre, the notches, a move back.
        QCOMPARE(input.injected.first().type, InputEvent::Type::MouseMove);
        QCOMPARE(input.injected.first(), InputEvent::move(platform::normaliseAbsolute(249, 0, 1920),
                                                          platform::normaliseAbsolute(149, 0, 1080)));
        QCOMPARE(input.injected.at(input.callSizes.first() - 1).type, InputEvent::Type::MouseMove);
        QSignalSpy done(&service(), &ScrollCaptureService::finishedWithImage);
        service().finish();
        QCOMPARE(differingPixels(done.first().first().value<QPixmap>().toImage(), m_win.ideal(0, 500), 10), 0);
    }

    // Only our own windows under the centre: posting fails at the first injection and
    // real input is used from then on.
    void noWindowUnderTheCentreUsesRealInput()
    {
        platform::fake::windows().clear();
        QVERIFY(open(ScrollWindow{makeDocument(500, 1500, 33), 300}));
        test::MessageCapture log;
        QCOMPARE(runToEnd(), int(ScrollCaptureService::ReachedEnd));
        QVERIFY(log.contains(QStringLiteral("post failed → real input")));
        QVERIFY(platform::fake::wheelPoster().posts.isEmpty());
    }

    // A terminal's lines that differ only in their number (the wheel moves 5 lines of
    // 13 rows a notch), in a rectangle that a full band of the search cannot follow
    // past one notch: each frame is placed where its lines are, never on lines that
    // only look like them, and the run keeps every line to the end of the output.
    void lookAlikeLinesRunToTheEnd_data()
    {
        QTest::addColumn<QByteArray>("prefix");
        QTest::addColumn<QByteArray>("suffix");
        QTest::addColumn<int>("linesHigh");
        QTest::addColumn<int>("top"); // the first line in the rectangle
        const QByteArray words = " of the scrolling capture test text";
        QTest::newRow("Line 40 of the text on, 19 lines high") << QByteArray("Line ") << words << 19 << 40;
        QTest::newRow("Line 43 of the text on, 22 lines high") << QByteArray("Line ") << words << 22 << 43;
        QTest::newRow("Line 63 of the text on, 21 lines high") << QByteArray("Line ") << words << 21 << 63;
        QTest::newRow("41 of the text on, 20 lines high") << QByteArray() << words << 20 << 41;
    }
    void lookAlikeLinesRunToTheEnd()
    {
        QFETCH(QByteArray, prefix);
        QFETCH(QByteArray, suffix);
        QFETCH(int, linesHigh);
        QFETCH(int, top);
        m_rowsPerNotch = 5 * 13;
        ScrollWindow win{makeTerminalText(590, 120, prefix, suffix), linesHigh * 13};
        win.scrollBar = 0;
        QVERIFY(win.height - 32 - 128 < 2 * m_rowsPerNotch);
        QVERIFY(ScrollCaptureService::maxStitchableScrollRows(win.height) >= m_rowsPerNotch);
        m_win = win;
        m_offset = (top - 1) * 13;
        QVERIFY(service().start(QRect(0, 0, 590, win.height)));
        QCOMPARE(runToEnd(), int(ScrollCaptureService::ReachedEnd));
        QCOMPARE(m_offset, m_win.maxOffset());
        QSignalSpy done(&service(), &ScrollCaptureService::finishedWithImage);
        service().finish();
        const QImage result = done.first().first().value<QPixmap>().toImage();
        const QImage ideal = m_win.doc.copy(0, (top - 1) * 13, 590, m_win.doc.height() - (top - 1) * 13);
        QCOMPARE(result.size(), ideal.size());
        QCOMPARE(differingPixels(result, ideal), 0);
    }

    void nothingMovesEndsWithReasonTwo()
    {
        m_postsScroll = m_inputScrolls = false;
        QVERIFY(open(ScrollWindow{makeDocument(500, 1500, 34), 300}));
        QCOMPARE(runToEnd(), int(ScrollCaptureService::NothingMoved));
        QVERIFY(service().isActive()); // the session stays open for manual scrolling
    }

    // Every notch jumps farther than a frame can be stitched after: the run steps back
    // by the notches since the last stitch, retries with half, and gives up on the
    // third loss.
    void losingTrackStepsBackThenStops()
    {
        m_rowsPerNotch = 250; // a 300-row frame stitches after at most 236 rows
        QVERIFY(open(ScrollWindow{makeDocument(500, 20000, 35), 300}));
        QCOMPARE(runToEnd(), int(ScrollCaptureService::LostTrack));
        // start -2; lost: back +2, then forward -1; lost: back +1, forward -1, which
        // shows the lost picture again, as lost as before (not unmoved): the third
        // loss ends the run.
        QCOMPARE(m_wheel, (QList<int>{-2, 2, -1, 1, -1}));
    }

    void injectionFailureEndsWithReasonFour()
    {
        platform::fake::windows().clear();
        platform::fake::input().accepting = false;
        platform::fake::input().accept = {};
        QVERIFY(open(ScrollWindow{makeDocument(500, 1500, 36), 300}));
        QSignalSpy stopped(&service(), &ScrollCaptureService::autoScrollStopped);
        QSignalSpy running(&service(), &ScrollCaptureService::autoScrollRunningChanged);
        QVERIFY(!service().startAutoScroll());
        QCOMPARE(stopped.size(), 1);
        QCOMPARE(stopped.first().first().toInt(), int(ScrollCaptureService::CannotInjectOrCapture));
        QCOMPARE(running.size(), 2); // on, then off
    }

    // While a posted run goes, the user's wheel hands control back (no stop reason);
    // during a real-input run the wheel events are the program's own and change nothing.
    void userWheelTakesOver()
    {
        QVERIFY(open(ScrollWindow{makeDocument(500, 20000, 37), 300}));
        QSignalSpy stopped(&service(), &ScrollCaptureService::autoScrollStopped);
        QSignalSpy running(&service(), &ScrollCaptureService::autoScrollRunningChanged);
        QVERIFY(service().startAutoScroll());
        QVERIFY(!service().startAutoScroll()); // one run at a time
        QCOMPARE(service().captureNow(), ScrollCaptureService::Invalid);
        QVERIFY(!service().undoLastFrame());
        service().onGlobalWheel(-120, QPoint(10, 10));
        QVERIFY(!service().isAutoRunning());
        QCOMPARE(running.size(), 2);
        QVERIFY(stopped.isEmpty());

        platform::fake::windows().clear(); // real input from the first injection
        QVERIFY(service().startAutoScroll());
        QTRY_VERIFY(m_wheel.size() >= 3);
        service().onGlobalWheel(-120, QPoint(10, 10));
        QVERIFY(service().isAutoRunning());
        service().stopAutoScroll();
        QVERIFY(!service().isAutoRunning());
        QVERIFY(stopped.isEmpty());
    }

    void injectionClampsTheNotches()
    {
        QVERIFY(platform::postWheelAt(QPoint(100, 100), 25));
        QCOMPARE(platform::fake::wheelPoster().posts.last(),
                 (platform::fake::FakeWheelPoster::Post{kTarget, QPoint(100, 100), 20}));
        QVERIFY(!platform::postWheelAt(QPoint(100, 100), 0));
        QVERIFY(platform::sendWheelAt(QPoint(100, 100), -25));
        QCOMPARE(platform::fake::input().callSizes.last(), 22);
        platform::setSessionLockOverrideForTesting(platform::SessionLockState::Locked);
        const qsizetype posts = platform::fake::wheelPoster().posts.size();
        QVERIFY(!platform::postWheelAt(QPoint(100, 100), -1));
        QVERIFY(!platform::sendWheelAt(QPoint(100, 100), -1));
        QCOMPARE(platform::fake::wheelPoster().posts.size(), posts);
        platform::setSessionLockOverrideForTesting(platform::SessionLockState::Unlocked);
    }
};

QTEST_MAIN(TestAutoScroll)
#include "tst_autoscroll.moc"
