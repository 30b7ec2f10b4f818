// Platform window and cursor functions on a real X server: windows excluded from
// capture stay out of screenshots, mouse pass-through, the cursor's image.
#include "capture/input/automation.h"
#include "capture/grab/screencaptureservice.h"
#include "platform/backend.h"
#include "platform/windowfunctions.h"
#include "platform/windowsystem.h"
#include "desktopsupport.h"
#include "testsupport.h"

#include <QApplication>
#include <QPainter>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QWidget>

using namespace vorpix;

namespace {

QColor screenPixel(const QPoint &p)
{
    for (const ScreenSnapshot &s : ScreenCaptureService::instance().grabAllScreens()) {
        if (s.geometry.contains(p))
            return s.pixmap.toImage().pixelColor((p - s.geometry.topLeft()) * s.pixmap.devicePixelRatio());
    }
    return {};
}

// Counts the presses a window of ours receives.
class PressCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        count += e->type() == QEvent::MouseButtonPress;
        return false;
    }
};

} // namespace

class TestWindowFunctionsX11 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void excludedWindowStaysOutOfScreenshots()
    {
        test::Swatch below(Qt::green);
        below.setGeometry(100, 100, 300, 200);
        below.show();
        QVERIFY(QTest::qWaitForWindowExposed(&below, test::scaledMs(20000)));
        test::Swatch hud(Qt::magenta);
        hud.setGeometry(150, 150, 100, 50);
        hud.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hud, test::scaledMs(20000)));
        const QPoint probe(200, 175);
        QTRY_COMPARE(screenPixel(probe), QColor(Qt::magenta));
        platform::setExcludedFromCapture(&hud, true);
        QCOMPARE(screenPixel(probe), QColor(Qt::green));
        QCOMPARE(ScreenCaptureService::instance().grabScreenContaining(probe).image.pixelColor(probe), QColor(Qt::green));
        // A grab that keeps only another part of the screen leaves the window alone (once
        // it is back from the grab before).
        QTRY_COMPARE(ScreenCaptureService::instance()
                         .grabScreenContaining(probe, false, QRect(500, 400, 50, 50))
                         .image.pixelColor(probe),
                     QColor(Qt::magenta));
        QCOMPARE(ScreenCaptureService::instance()
                     .grabScreenContaining(probe, false, QRect(190, 170, 20, 10))
                     .image.pixelColor(probe),
                 QColor(Qt::green));
        // Once the grab is done, the window shows again.
        platform::setExcludedFromCapture(&hud, false);
        QTRY_COMPARE(screenPixel(probe), QColor(Qt::magenta));
    }

    // A recording's frames: the excluded window is taken off for the first frame, then
    // stays on the screen while what lay under it is painted over it, until the patch is
    // a second old or the window moves.
    void recordingFramesPaintOverTheExcludedWindow()
    {
        ScreenCaptureService &capture = ScreenCaptureService::instance();
        qint64 now = 1'000'000;
        capture.setPatchClockForTesting([&now] { return now; });
        const auto realClock = qScopeGuard([&capture] { capture.setPatchClockForTesting({}); });
        const auto frameAt = [&capture](const QPoint &p) {
            return capture.grabScreenContaining(p, false, QRect(0, 0, 800, 600), ScreenCaptureService::Exclusion::Patch)
                .image.pixelColor(p);
        };

        test::Swatch below(Qt::green);
        below.setGeometry(100, 100, 300, 200);
        below.show();
        QVERIFY(QTest::qWaitForWindowExposed(&below, test::scaledMs(20000)));
        test::Swatch bar(Qt::magenta);
        bar.setGeometry(150, 150, 100, 50);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar, test::scaledMs(20000)));
        const QPoint onBar(200, 175), besideBar(350, 175);
        QTRY_COMPARE(screenPixel(onBar), QColor(Qt::magenta));
        platform::setExcludedFromCapture(&bar, true);

        QCOMPARE(frameAt(onBar), QColor(Qt::green));
        // What lies below changes: beside the bar the frame shows it at once; over the bar
        // the frame keeps the picture taken with the bar off, as the bar stayed on screen.
        below.setColour(Qt::blue);
        QTRY_COMPARE(frameAt(besideBar), QColor(Qt::blue));
        QCOMPARE(frameAt(onBar), QColor(Qt::green));
        now += ScreenCaptureService::kPatchLifetimeMs;
        QCOMPARE(frameAt(onBar), QColor(Qt::blue));
        // A moved bar is taken off again at once.
        below.setColour(Qt::yellow);
        QTRY_COMPARE(frameAt(besideBar), QColor(Qt::yellow));
        QCOMPARE(frameAt(onBar), QColor(Qt::blue));
        bar.move(160, 150);
        QTRY_COMPARE(frameAt(onBar), QColor(Qt::yellow));
        platform::setExcludedFromCapture(&bar, false);
    }

    void anotherProgramBelowIsShown()
    {
        test::ProbeProcess below({QStringLiteral("--caption"), QStringLiteral("below"), QStringLiteral("--rect"),
                                  QStringLiteral("900,100,300,200"), QStringLiteral("--solid"), QStringLiteral("--colour"),
                                  QStringLiteral("#00ffff")});
        QVERIFY(below.waitReady());
        QTRY_COMPARE(screenPixel(QPoint(1000, 190)), QColor(Qt::cyan));
        test::Swatch hud(Qt::magenta);
        hud.setGeometry(950, 150, 100, 80);
        hud.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hud, test::scaledMs(20000)));
        QTRY_COMPARE(screenPixel(QPoint(1000, 190)), QColor(Qt::magenta));
        platform::setExcludedFromCapture(&hud, true);
        QCOMPARE(screenPixel(QPoint(1000, 190)), QColor(Qt::cyan));
    }

    void clicksPassThrough()
    {
        test::ProbeProcess probe({QStringLiteral("--caption"), QStringLiteral("below"), QStringLiteral("--rect"),
                                  QStringLiteral("500,300,400,300")});
        QVERIFY(probe.waitReady());
        test::Swatch overlay(QColor(0, 0, 255));
        overlay.setGeometry(550, 350, 200, 100);
        PressCounter presses;
        overlay.installEventFilter(&presses);
        overlay.show();
        QVERIFY(QTest::qWaitForWindowExposed(&overlay, test::scaledMs(20000)));
        QTRY_COMPARE(screenPixel(QPoint(600, 400)), QColor(0, 0, 255));
        automation::moveCursorTo(600, 400);
        QVERIFY(automation::clickAtCursor(QStringLiteral("left"), false));
        QTRY_COMPARE(presses.count, 1); // the overlay took it, so the program below did not
        QVERIFY(probe.linesStartingWith(QStringLiteral("press")).isEmpty());
        platform::setMousePassthrough(&overlay, true);
        test::syncWithX();
        QVERIFY(automation::clickAtCursor(QStringLiteral("left"), false));
        QVERIFY(probe.waitForLine(QStringLiteral("press left 100 100")));
        QCOMPARE(presses.count, 1);
    }

    void cursorImage()
    {
        const platform::CursorImage current = platform::currentCursorHandle();
        QVERIFY(current.ok);
        QVERIFY(current.handle != 0);
        QVERIFY(current.image.isNull());
        const platform::CursorImage rendered = platform::renderCursor(current.handle);
        QVERIFY(rendered.ok);
        QCOMPARE(rendered.handle, current.handle);
        QVERIFY(rendered.image.width() >= 1 && rendered.image.width() <= 256);
        QVERIFY(QRect(QPoint(0, 0), rendered.image.size()).contains(rendered.hotspot));
        int transparent = 0, opaque = 0;
        for (int y = 0; y < rendered.image.height(); ++y) {
            for (int x = 0; x < rendered.image.width(); ++x) {
                const int a = qAlpha(rendered.image.pixel(x, y));
                transparent += a == 0;
                opaque += a == 255;
            }
        }
        QVERIFY(transparent > 0 && opaque > 0);
        QVERIFY(!platform::renderCursor(current.handle + 12345).ok); // not the cursor showing
    }
};

QTEST_MAIN(TestWindowFunctionsX11)
#include "tst_windowfunctions_x11.moc"
