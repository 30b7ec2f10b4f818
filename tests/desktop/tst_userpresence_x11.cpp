// The presence watch on a real X server: our own injected input is not the user,
// another client's input (xdotool through XTest) is, and yielding ends after the
// user has been idle for the yield window.

#include "desktop/userpresenceservice.h"
#include "platform/backend.h"
#include "platform/inputinjector.h"
#include "platform/windowsystem.h"
#include "testsupport.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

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

        // A key press of another client into a window of its own, while automation was
        // just active. The server delivers input in order, so once this press is seen,
        // the input above has been seen too, and each press is filed with the window
        // that was active: the press must be the only input counted.
        QWidget target;
        target.setWindowTitle(QStringLiteral("presence target"));
        target.resize(200, 100);
        target.show();
        QVERIFY(QTest::qWaitForWindowActive(&target, test::scaledMs(5000)));
        // Presses are filed with the window the window manager names active, which it may
        // name a moment after the toolkit has the focus.
        QTRY_COMPARE_WITH_TIMEOUT(platform::windows().activeWindow(), quint64(target.winId()), test::scaledMs(10000));
        QSignalSpy started(&p, &UserPresenceService::yieldingStarted);
        qint64 idleWhenEnded = -1;
        connect(&p, &UserPresenceService::yieldingEnded, this, [&] { idleWhenEnded = p.msSinceLastUserInput(); });
        p.setYieldWindowMs(300);
        p.noteAutomationActivity();
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("b")}));
        QTRY_VERIFY_WITH_TIMEOUT(p.msSinceLastUserInput() < 2000, test::scaledMs(3000));
        const QList<UserPresenceService::FocusInput> inputs = p.focusInputsSince(0);
        QCOMPARE(inputs.size(), 1);
        QCOMPARE(inputs.first().rootWindow, quint64(target.winId()));
        QVERIFY(p.shouldYield(2500));
        QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, test::scaledMs(3000));
        // Yielding ends once the user has been idle for the window (on the service's
        // 400 ms beat), never earlier.
        QTRY_VERIFY_WITH_TIMEOUT(idleWhenEnded >= 0, test::scaledMs(5000));
        QVERIFY2(idleWhenEnded >= 300, qPrintable(QString::number(idleWhenEnded)));
        QVERIFY(!p.isYielding());
    }
};

QTEST_MAIN(TestUserPresenceX11)
#include "tst_userpresence_x11.moc"
