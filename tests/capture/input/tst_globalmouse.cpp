// The global mouse watch over its stand-in: clients, gestures and wheel reports.
#include "capture/input/globalmouseservice.h"
#include "platform/fake/fakeplatform.h"
#include "testsupport.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

using namespace vorpix;
using Event = platform::MouseHookBackend::Event;
using Client = GlobalMouseService::Client;

namespace {

Event press(Qt::MouseButton b) { return {Event::Kind::Press, b, 0, std::nullopt}; }
Event release(Qt::MouseButton b) { return {Event::Kind::Release, b, 0, std::nullopt}; }
Event wheel(int d) { return {Event::Kind::Wheel, Qt::NoButton, d, std::nullopt}; }

} // namespace

// Each test builds its own service on top of the shared fake hook. deliver() plays an event and
// returns whether the service kept it: true means it was swallowed, false that it goes on to the
// application.
class TestGlobalMouse : public QObject {
    Q_OBJECT
private:
    platform::fake::FakeMouseHook &hook() { return platform::fake::mouseHook(); }

private Q_SLOTS:
    void init()
    {
        // Assigning a fresh object wipes the flags and errors of the previous test. It also resets
        // "available", so that is set afterwards.
        hook() = platform::fake::FakeMouseHook();
        hook().available = true;
    }

    void clientsHoldTheWatch()
    {
        GlobalMouseService s;
        QVERIFY(s.acquire(Client::Gesture));
        QVERIFY(s.acquire(Client::Gesture));
        QVERIFY(hook().installed && hook().gestureCapture);
        s.release(Client::ScrollCapture); // not a holder: nothing happens
        QVERIFY(hook().installed);
        s.release(Client::Gesture); // a set, not a count: one release lets go
        QVERIFY(!hook().installed);
        QVERIFY(!s.isHooked());
    }

    void failedInstallLeavesNoHolder()
    {
        GlobalMouseService s;
        // The number set here comes back in the logged message as "X error 13".
        hook().installError = 13;
        test::MessageCapture log;
        QVERIFY(!s.acquire(Client::ScrollCapture));
        // A client whose install failed must not stay in the set, or the set would claim a watch
        // that does not exist.
        QCOMPARE(s.clients(), quint8(0));
        QVERIFY(log.contains(QStringLiteral("GlobalMouseService · the mouse cannot be watched · the display refused to report the mouse (X error 13)")));
        hook().installError = 0;
        QVERIFY(s.acquire(Client::ScrollCapture));
        // The set is a bit mask in which ScrollCapture is the bit with value 2.
        QCOMPARE(s.clients(), quint8(2));
    }

    void gesture()
    {
        GlobalMouseService s;
        QVERIFY(s.acquire(Client::Gesture));
        QSignalSpy started(&s, &GlobalMouseService::gestureTriggered);
        QSignalSpy ended(&s, &GlobalMouseService::gestureReleased);
        hook().modifierDown = true;
        // With the modifier down the press starts a gesture and is swallowed, so the application
        // never sees it.
        QVERIFY(hook().deliver(press(Qt::LeftButton)));
        QCOMPARE(started.size(), 1);
        QCOMPARE(started.at(0).at(0).value<Qt::MouseButton>(), Qt::LeftButton);
        // The modifier may be let go first: the release is still the gesture's.
        hook().modifierDown = false;
        // Another button during the gesture neither starts nor ends one.
        hook().deliver(press(Qt::RightButton));
        hook().deliver(release(Qt::RightButton));
        QCOMPARE(started.size(), 1);
        QCOMPARE(ended.size(), 0);
        // The release is kept although the modifier is up: the application saw no press, so it
        // must not get a lone release.
        QVERIFY(hook().deliver(release(Qt::LeftButton)));
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.at(0).at(0).value<Qt::MouseButton>(), Qt::LeftButton);
        // Without the modifier a click goes to the application.
        QVERIFY(!hook().deliver(press(Qt::LeftButton)));
        QVERIFY(!hook().deliver(release(Qt::LeftButton)));
        QCOMPARE(started.size(), 1);
    }

    void wheelOnlyForScrollCapture()
    {
        GlobalMouseService s;
        QVERIFY(s.acquire(Client::ScrollCapture));
        // Scroll capture on its own asks for the watch without gestures, so even a press with the
        // modifier down passes through below.
        QVERIFY(!hook().gestureCapture);
        QSignalSpy started(&s, &GlobalMouseService::gestureTriggered);
        QSignalSpy wheels(&s, &GlobalMouseService::globalWheel);
        hook().modifierDown = true;
        QVERIFY(!hook().deliver(press(Qt::LeftButton)));
        QVERIFY(!hook().deliver(release(Qt::LeftButton)));
        // A wheel turn is reported and still passed on, so the window under the pointer keeps
        // scrolling. The signal carries the signed step.
        QVERIFY(!hook().deliver(wheel(120)));
        QVERIFY(!hook().deliver(wheel(-120)));
        QCOMPARE(started.size(), 0);
        QCOMPARE(wheels.size(), 2);
        QCOMPARE(wheels.at(1).at(0).toInt(), -120);
        // The gesture client joins: now the capture is on.
        QVERIFY(s.acquire(Client::Gesture));
        QVERIFY(hook().gestureCapture);
        // Scroll capture still holds the watch, so gesture capture is switched off while the hook
        // stays installed.
        s.release(Client::Gesture);
        QVERIFY(!hook().gestureCapture);
        QVERIFY(hook().installed);
    }

    void lastClientLeavingMidGestureResetsIt()
    {
        GlobalMouseService s;
        QVERIFY(s.acquire(Client::Gesture));
        QSignalSpy ended(&s, &GlobalMouseService::gestureReleased);
        hook().modifierDown = true;
        hook().deliver(press(Qt::MiddleButton));
        // The press began a gesture, and the last client leaving must forget it. Otherwise the
        // release after the new acquire() would be reported as the end of a gesture the new holder
        // never saw start.
        s.release(Client::Gesture);
        QVERIFY(s.acquire(Client::Gesture));
        hook().deliver(release(Qt::MiddleButton));
        QCOMPARE(ended.size(), 0);
    }
};

QTEST_MAIN(TestGlobalMouse)
#include "tst_globalmouse.moc"
