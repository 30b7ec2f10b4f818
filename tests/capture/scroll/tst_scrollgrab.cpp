// Where a scrolling capture's frames come from: the rectangle read from the screen that
// holds it (in that screen's physical pixels, with its pixel ratio), and, for a
// rectangle across two screens, composed from every screen as they lie on the desktop,
// uncovered parts black. Two offscreen screens over the platform stand-ins.
#include "capture/grab/screencaptureservice.h"
#include "capture/scroll/scrollcaptureservice.h"
#include "platform/fake/fakeplatform.h"
#include "testsupport.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

using namespace vorpix;

namespace {

ScrollCaptureService &service()
{
    return ScrollCaptureService::instance();
}

// A desktop whose every pixel tells where it is; the right monitor is 600 x 450
// physical pixels at (800, 0), shown as 400 x 300 logical.
QImage patternedDesktop()
{
    QImage d(1400, 600, QImage::Format_RGB32);
    for (int y = 0; y < d.height(); ++y) {
        auto *row = reinterpret_cast<quint32 *>(d.scanLine(y));
        for (int x = 0; x < d.width(); ++x)
            row[x] = qRgb(x % 256, y % 256, (x / 256) * 16 + (y / 256));
    }
    return d;
}

} // namespace

class TestScrollGrab : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        platform::fake::FakeDisplay &display = platform::fake::display();
        display.monitorList = {{QRect(0, 0, 800, 600), QStringLiteral("main")},
                               {QRect(800, 0, 600, 450), QStringLiteral("hidpi")}};
        display.desktop = patternedDesktop();
        ScreenCaptureService::resetForTesting();
        service().setFrameGrabber({});
    }
    void cleanup()
    {
        service().cancel();
    }

    void readsTheScreenThatHoldsTheRegion_data()
    {
        QTest::addColumn<QRect>("region");
        QTest::addColumn<QRect>("native");
        QTest::addColumn<qreal>("dpr");
        QTest::newRow("main screen") << QRect(100, 120, 200, 100) << QRect(100, 120, 200, 100) << 1.0;
        QTest::newRow("screen at 1.5") << QRect(850, 50, 100, 60) << QRect(875, 75, 150, 90) << 1.5;
    }
    void readsTheScreenThatHoldsTheRegion()
    {
        QFETCH(QRect, region);
        QFETCH(QRect, native);
        QFETCH(qreal, dpr);
        QVERIFY(service().start(region));
        const QImage frame = service().accumulatedImage();
        QCOMPARE(frame.devicePixelRatio(), dpr);
        QImage expected = platform::fake::display().desktop.copy(native);
        expected.setDevicePixelRatio(dpr);
        QCOMPARE(frame, expected);
    }

    // Across both screens: the left part from the main screen, the right part from the
    // other (scaled to the main screen's ratio), and black below the smaller screen.
    void composesARegionAcrossScreens()
    {
        platform::fake::FakeDisplay &display = platform::fake::display();
        const QImage saved = display.desktop;
        display.desktop.fill(Qt::darkRed);
        QPainter(&display.desktop).fillRect(QRect(800, 0, 600, 450), Qt::darkBlue);
        test::MessageCapture log;
        QVERIFY(service().start(QRect(700, 250, 200, 100)));
        QVERIFY(log.contains(QStringLiteral("grabRegion fallback path")));
        const QImage frame = service().accumulatedImage();
        display.desktop = saved;
        QCOMPARE(frame.size(), QSize(200, 100));
        QCOMPARE(frame.pixelColor(50, 20), QColor(Qt::darkRed));
        QCOMPARE(frame.pixelColor(150, 20), QColor(Qt::darkBlue));
        QCOMPARE(frame.pixelColor(150, 80), QColor(Qt::black)); // below the 300-row screen
        QCOMPARE(frame.pixelColor(50, 80), QColor(Qt::darkRed));
    }
};

int main(int argc, char **argv)
{
    const test::OffscreenScreens screens(R"([
        {"name": "main", "x": 0, "y": 0, "width": 800, "height": 600, "dpr": 1},
        {"name": "hidpi", "x": 800, "y": 0, "width": 400, "height": 300, "dpr": 1.5}])");
    QApplication app(argc, argv);
    TestScrollGrab t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_scrollgrab.moc"
