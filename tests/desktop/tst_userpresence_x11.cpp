// The presence watch on a real X server: our own injected input is not the user,
// another client's input (xdotool through XTest) is, and yielding ends after the
// user has been idle for the yield window.

#include "desktop/userpresenceservice.h"
#include "platform/backend.h"
#include "platform/inputinjector.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace vorpix;

class TestUserPresenceX11 : public QObject {
    Q_OBJECT

    static bool xdotool(const QStringList &args)
    {
        return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
    }

private Q_SLOTS:
    void ownInputIsIgnoredAndTheUserTakesOver()
    {
        UserPresenceService &p = UserPresenceService::instance();
        p.ensureTracking();
        QVERIFY(p.isTracking());
        QCOMPARE(p.msSinceLastUserInput(), UserPresenceService::kNever);

        // Our own presses and clicks through the injector.
        const QList<platform::InputEvent> own{platform::InputEvent::key(0x41, true), platform::InputEvent::key(0x41, false),
                                              platform::InputEvent::mouseButton(1, true),
                                              platform::InputEvent::mouseButton(1, false)};
        QCOMPARE(platform::input().send(own), own.size());
        // Pointer motion of another client is no input either.
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("200"), QStringLiteral("200")}));
        QTest::qWait(500); // nothing may arrive: give the server time to deliver what it would
        QCOMPARE(p.msSinceLastUserInput(), UserPresenceService::kNever);

        // A key press of another client, while automation was just active.
        QSignalSpy started(&p, &UserPresenceService::yieldingStarted);
        QSignalSpy ended(&p, &UserPresenceService::yieldingEnded);
        p.setYieldWindowMs(300);
        p.noteAutomationActivity();
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("b")}));
        QTRY_VERIFY_WITH_TIMEOUT(p.msSinceLastUserInput() < 2000, 3000);
        QVERIFY(p.shouldYield(2500));
        QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, 3000);
        QVERIFY(!p.focusInputsSince(0).isEmpty());
        // Yielding ends once the user has been idle for the window, on the 400 ms beat.
        QElapsedTimer sinceInput;
        sinceInput.start();
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 3000);
        QVERIFY2(sinceInput.elapsed() < 300 + 400 + 500, qPrintable(QString::number(sinceInput.elapsed())));
        QVERIFY(!p.isYielding());
    }
};

QTEST_MAIN(TestUserPresenceX11)
#include "tst_userpresence_x11.moc"
