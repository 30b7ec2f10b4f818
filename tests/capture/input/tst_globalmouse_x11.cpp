// The global mouse watch on a real X server: modifier+click is withheld from the program
// under the cursor and reported; wheel turns are reported and still reach it.
#include "capture/input/automation.h"
#include "capture/input/globalmouseservice.h"
#include "desktop/winquery.h"
#include "platform/backend.h"
#include "platform/inputinjector.h"
#include "platform/windowsystem.h"
#include "desktopsupport.h"
#include "testsupport.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

using namespace vorpix;
using platform::InputEvent;

class TestGlobalMouseX11 : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<test::ProbeProcess> m_probe;
    quint64 m_id = 0;

    void modifiedClick(int button, int modifierKey = automation::vk::Menu)
    {
        QCOMPARE(platform::input().send({InputEvent::key(modifierKey, true), InputEvent::mouseButton(button, true),
                                         InputEvent::mouseButton(button, false), InputEvent::key(modifierKey, false)}),
                 4);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_probe = std::make_unique<test::ProbeProcess>(
            QStringList{QStringLiteral("--caption"), QStringLiteral("target"), QStringLiteral("--rect"), QStringLiteral("200,200,400,300")});
        m_id = m_probe->waitReady();
        QVERIFY(m_id);
        // The window manager activates a new window on its own, but on a busy machine it
        // may not have yet: ask for it until it is the active one.
        QVERIFY(QTest::qWaitFor(
            [&] {
                if (platform::windows().activeWindow() == m_id)
                    return true;
                platform::windows().requestActivate(m_id);
                return false;
            },
            test::scaledMs(15000)));
        automation::moveCursorTo(300, 300);
    }
    void cleanupTestCase() { m_probe.reset(); }

    // openbox keeps Alt+click on windows for itself, so the program would never see
    // it whatever the watch does: the hold-back is shown with Ctrl, which openbox
    // passes on.
    void altClickIsWithheldWheelPasses()
    {
        GlobalMouseService &s = GlobalMouseService::instance();
        s.setModifier(GlobalMouseService::Ctrl);
        QVERIFY(s.acquire(GlobalMouseService::Client::Gesture));
        QSignalSpy started(&s, &GlobalMouseService::gestureTriggered);
        QSignalSpy ended(&s, &GlobalMouseService::gestureReleased);
        QSignalSpy wheels(&s, &GlobalMouseService::globalWheel);
        m_probe->clearLines();
        modifiedClick(1, automation::vk::Control);
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(started.size(), 1);
        QCOMPARE(started.at(0).at(0).value<Qt::MouseButton>(), Qt::LeftButton);
        QCOMPARE(started.at(0).at(1).toPoint(), QPoint(300, 300));
        QVERIFY(automation::scrollWheel(-120));
        QTRY_COMPARE(wheels.size(), 1);
        QCOMPARE(wheels.at(0).at(0).toInt(), -120);
        QVERIFY(m_probe->waitForLine(QStringLiteral("wheel -120")));
        // The program saw the wheel but neither half of the click.
        QVERIFY(m_probe->linesStartingWith(QStringLiteral("press")).isEmpty());
        QVERIFY(m_probe->linesStartingWith(QStringLiteral("release")).isEmpty());
        // A plain click still reaches it.
        QVERIFY(automation::clickAtCursor(QStringLiteral("left"), false));
        QVERIFY(m_probe->waitForLine(QStringLiteral("release left")));
        QCOMPARE(started.size(), 1);
        s.release(GlobalMouseService::Client::Gesture);
        s.setModifier(GlobalMouseService::Alt);
    }

    // openbox keeps Alt+click on windows for itself (moving them), so this case uses
    // Ctrl as the modifier: the same watch, a combination that otherwise reaches programs.
    void scrollCaptureAloneWithholdsNothing()
    {
        GlobalMouseService &s = GlobalMouseService::instance();
        s.setModifier(GlobalMouseService::Ctrl);
        QVERIFY(s.acquire(GlobalMouseService::Client::Gesture));
        m_probe->clearLines();
        modifiedClick(1, automation::vk::Control);
        QVERIFY(automation::scrollWheel(-120)); // comes after the click, and passes
        QVERIFY(m_probe->waitForLine(QStringLiteral("wheel -120")));
        QVERIFY(m_probe->linesStartingWith(QStringLiteral("press")).isEmpty());
        s.release(GlobalMouseService::Client::Gesture);
        QVERIFY(s.acquire(GlobalMouseService::Client::ScrollCapture));
        QSignalSpy started(&s, &GlobalMouseService::gestureTriggered);
        QSignalSpy wheels(&s, &GlobalMouseService::globalWheel);
        m_probe->clearLines();
        modifiedClick(1, automation::vk::Control);
        QVERIFY(m_probe->waitForLine(QStringLiteral("release left")));
        QVERIFY(automation::scrollWheel(120));
        QTRY_COMPARE(wheels.size(), 1);
        QCOMPARE(wheels.at(0).at(0).toInt(), 120);
        QCOMPARE(started.size(), 0);
        s.release(GlobalMouseService::Client::ScrollCapture);
        s.setModifier(GlobalMouseService::Alt);
        QVERIFY(!s.isHooked());
        QVERIFY(!s.isModifierDownPublic());
    }
};

QTEST_MAIN(TestGlobalMouseX11)
#include "tst_globalmouse_x11.moc"
