// Mouse gestures over the stand-ins: the setting drives the mouse watch, the first
// switch-on explains itself once, a gesture opens the capture of its button with the
// drag started at the press, and its release ends that drag.
#include "capture/capturemanager.h"
#include "capture/overlay/captureoverlay.h"
#include "capture/input/gesturemanager.h"
#include "capture/input/globalmouseservice.h"
#include "capture/grab/screencaptureservice.h"
#include "config/configmanager.h"
#include "../overlaytesting.h"
#include "platform/fake/fakeplatform.h"
#include "testsupport.h"

#include <QApplication>
#include <QMessageBox>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

using namespace vorpix;

namespace {

using test::openOverlays;

// Finds the explanation boxes by their exact title among the visible top-level windows. A closed
// box no longer counts, and a changed title has to be changed here too.
QList<QMessageBox *> onboardingBoxes()
{
    QList<QMessageBox *> out;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (box && box->isVisible() && box->windowTitle() == QStringLiteral("Vorpix · 全局鼠标已启用"))
            out.append(box);
    }
    return out;
}

// clients() is a set of bits, one for each holder. Testing the Gesture bit tells whether gestures
// hold the watch, whoever else does.
bool gestureClientHolds()
{
    return GlobalMouseService::instance().clients() & quint8(GlobalMouseService::Client::Gesture);
}

} // namespace

// Both managers are shared by the tests, and the settings carry over from one test to the next.
// The first tests go through the setting and the fake hook, while the capture tests emit the mouse
// service's signals directly.
class TestGestureManager : public QObject {
    Q_OBJECT
    QSize m_confirmedSize;
private:
    test::ScopedDataHome m_home;
    CaptureManager *m_capture = nullptr;
    GestureManager *m_gestures = nullptr;

    ConfigManager &cfg() { return ConfigManager::instance(); }

private Q_SLOTS:
    void initTestCase()
    {
        cfg().load();
        test::scriptTwoMonitorDesktop();
        platform::fake::mouseHook().available = true;
        // Both settings are off before initialize(), so the manager starts without the watch and
        // the first test sees the very first switch-on.
        cfg().setGlobalMouseEnabled(false);
        cfg().setGlobalMouseOnboardingShown(false);
        // The application object owns both managers; the members are plain pointers and delete
        // nothing.
        m_capture = new CaptureManager(qApp);
        m_gestures = new GestureManager(qApp);
        m_gestures->m_captureManager = m_capture;
        m_gestures->initialize();
        QVERIFY(!gestureClientHolds());
    }

    void cleanup()
    {
        // Escape goes to the first overlay alone. It may take the others down too, leaving the
        // rest of this list pointing at deleted widgets, so the loop stops after one.
        for (CaptureOverlay *o : openOverlays()) {
            QTest::keyClick(o, Qt::Key_Escape);
            break;
        }
        QTRY_VERIFY(!m_capture->hasActiveOverlay());
        QTRY_VERIFY(openOverlays().isEmpty());
    }

    void settingDrivesTheWatchAndExplainsOnce()
    {
        cfg().setGlobalMouseEnabled(true);
        QVERIFY(gestureClientHolds());
        QVERIFY(platform::fake::mouseHook().installed);
        QCOMPARE(onboardingBoxes().size(), 1);
        QVERIFY(cfg().globalMouseOnboardingShown());
        // Closed here so that the empty list after the second switch-on means no new box, not a
        // leftover one.
        onboardingBoxes().first()->close();

        cfg().setGlobalMouseEnabled(false);
        QVERIFY(!gestureClientHolds());
        QVERIFY(!platform::fake::mouseHook().installed); // presses reach other programs again
        cfg().setGlobalMouseEnabled(true);
        QVERIFY(gestureClientHolds());
        QVERIFY(onboardingBoxes().isEmpty());
    }

    void aHookThatFailsLeavesGesturesOff()
    {
        // Switching off first makes the later switch-on a real change. Clearing the shown flag
        // means that a missing box is due to the failure, not to an earlier showing.
        cfg().setGlobalMouseEnabled(false);
        cfg().setGlobalMouseOnboardingShown(false);
        platform::fake::mouseHook().available = false;
        test::MessageCapture log;
        cfg().setGlobalMouseEnabled(true);
        QVERIFY(log.contains(QStringLiteral("GestureManager: failed to enable global mouse")));
        QVERIFY(!gestureClientHolds());
        // A failed hook leaves the user's setting on, which is what lets a later attempt succeed
        // without touching it.
        QVERIFY(cfg().globalMouseEnabled());
        QVERIFY(onboardingBoxes().isEmpty());
        platform::fake::mouseHook().available = true;
        // Marked as shown so that the retry below does not open the box.
        cfg().setGlobalMouseOnboardingShown(true);
        m_gestures->applyConfigState(); // tried again on the next change
        QVERIFY(gestureClientHolds());
    }

    void buttonChoosesTheCapture_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("intent");
        QTest::addColumn<QString>("line");
        QTest::newRow("left pins") << int(Qt::LeftButton) << int(CaptureManager::IntentPin)
                                   << "Gesture · Left → requestRegionForPin";
        QTest::newRow("middle copies") << int(Qt::MiddleButton) << int(CaptureManager::IntentCapture)
                                       << "Gesture · Middle → requestRegion";
        QTest::newRow("right reads text") << int(Qt::RightButton) << int(CaptureManager::IntentOcr)
                                          << "Gesture · Right → requestRegionForOcr";
    }
    void buttonChoosesTheCapture()
    {
        QFETCH(int, button);
        QFETCH(int, intent);
        QFETCH(QString, line);
        GlobalMouseService &mouse = GlobalMouseService::instance();
        test::MessageCapture log;
        // The second screen starts at x = 800, so the press lands at (100, 120) inside its
        // overlay.
        Q_EMIT mouse.gestureTriggered(Qt::MouseButton(button), QPoint(900, 120));
        QVERIFY(log.contains(line));
        QCOMPARE(m_capture->currentIntent(), intent);
        // The stored press is back to its null value, so it cannot start a drag in a later
        // capture.
        QCOMPARE(m_capture->pendingGesturePress, QPoint());
        const QList<CaptureOverlay *> overlays = openOverlays();
        QCOMPARE(overlays.size(), 2);
        CaptureOverlay *right = overlays.at(1);
        // The overlay grabbing the mouse shows that the drag is under way without a press of its
        // own.
        QTRY_COMPARE(QWidget::mouseGrabber(), right);
        test::move(right, QPoint(250, 200));

        // Whatever the button, the release ends the drag at the point and confirms the
        // selection ("松开鼠标即确认"): the overlays go and the capture goes on by its
        // intent.
        QPointer<CaptureOverlay> guard(right);
        QObject::connect(right, &CaptureOverlay::confirmed, this,
                         [this](const QPixmap &image) { m_confirmedSize = image.size(); });
        // A default QSize is invalid, so the size left by the previous row cannot satisfy the wait
        // below.
        m_confirmedSize = QSize();
        Q_EMIT mouse.gestureReleased(Qt::MouseButton(button), QPoint(1050, 200));
        QTRY_VERIFY(m_confirmedSize.isValid());
        // From (100, 120) to (250, 200) with both ends counted is 151 × 81. Times 1.5 that is
        // 226.5 × 121.5, rounded up to 227 × 122.
        QCOMPARE(m_confirmedSize, QSize(227, 122)); // 151 × 81 logical on a screen of 1.5 device pixels each
        QTRY_VERIFY(openOverlays().isEmpty());
        QVERIFY(log.contains(QStringLiteral("Confirm ·")));
        QCOMPARE(m_capture->currentIntent(), 0);
    }

    void releaseWithoutADragSendsNothing()
    {
        test::MessageCapture log(true);
        Q_EMIT GlobalMouseService::instance().gestureReleased(Qt::LeftButton, QPoint(10, 10));
        QVERIFY(log.contains(QStringLiteral("Gesture · released at")));
        // Lets pending events run first, so an overlay opened with a delay would be seen.
        QTest::qWait(0);
        QVERIFY(openOverlays().isEmpty());
    }

    void withoutACaptureManager()
    {
        // This manager is neither given a capture manager nor initialized, so its handler is
        // called directly. It must log the problem and return without opening anything.
        GestureManager lone;
        test::MessageCapture log;
        lone.onGestureTriggered(Qt::LeftButton, QPoint(10, 10));
        QVERIFY(log.contains(QStringLiteral("GestureManager: capture manager not set")));
        QVERIFY(openOverlays().isEmpty());
        QCOMPARE(lone.name(), QStringLiteral("GestureManager"));
    }
};

int main(int argc, char **argv)
{
    // The screens have to be set up before QApplication starts and reads them, which is why this
    // file has its own main(). The offset of 800 and the ratio of 1.5 are what the expected
    // positions and sizes rest on.
    const test::OffscreenScreens screens(R"([
        {"name": "main", "x": 0, "y": 0, "width": 800, "height": 600, "dpr": 1},
        {"name": "hidpi", "x": 800, "y": 0, "width": 400, "height": 300, "dpr": 1.5}])");
    QApplication app(argc, argv);
    TestGestureManager t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_gesturemanager.moc"
