// The screen capture service over the platform stand-ins, on two offscreen screens:
// which path serves which screen, the three coordinate systems, the diagnostic file.
#include "capture/grab/capturediag.h"
#include "capture/grab/monitorreader.h"
#include "capture/grab/screencaptureservice.h"
#include "platform/fake/fakeplatform.h"
#include "testsupport.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace vorpix;
using platform::fake::FakeDuplication;

namespace {


// Screens "left" (0,0 400x300, ratio 1) and "right" (400,0 400x300 logical, ratio 2:
// 800x600 physical pixels at native 400,0).
void scriptDesktop(bool duplicateLeft, bool duplicateRight)
{
    // Display, duplication, reader and service are shared by the whole process, so what one test
    // left behind would show up in the next. Assigning a new FakeDisplay also empties the list of
    // recorded reads, which the tests compare exactly.
    platform::fake::FakeDisplay &display = platform::fake::display();
    display = platform::fake::FakeDisplay();
    display.monitorList = {{QRect(0, 0, 400, 300), QStringLiteral("left")},
                           {QRect(400, 0, 800, 600), QStringLiteral("right")}};
    // Wide and high enough for both monitors in native pixels: 400 + 800 = 1200 across, 600 down.
    // Its dark green is used in neither duplication frame, so the colour of a pixel tells which
    // path delivered it.
    QImage desktop(1200, 600, QImage::Format_RGB32);
    desktop.fill(Qt::darkGreen);
    display.desktop = desktop;

    FakeDuplication &dup = platform::fake::duplication();
    dup = FakeDuplication();
    FakeDuplication::FakeAdapter a;
    a.info = {0x1002, QStringLiteral("Test adapter")};
    a.outputs = {{QStringLiteral("left"), QRect(0, 0, 400, 300), 1}, {QStringLiteral("right"), QRect(400, 0, 800, 600), 1}};
    if (!duplicateLeft)
        a.failingOutputs.insert(QStringLiteral("left"));
    if (!duplicateRight)
        a.failingOutputs.insert(QStringLiteral("right"));
    dup.adapterList = {a};
    dup.showFrame(QStringLiteral("left"), test::solidImage({400, 300}, Qt::red));
    dup.showFrame(QStringLiteral("right"), test::solidImage({800, 600}, Qt::blue));
    // Runs last, once displays, outputs and frames are all scripted, so that the reader sets
    // itself up from this desktop and not from the one before.
    globalMonitorReader().initialize();
    ScreenCaptureService::resetForTesting();
}

} // namespace

// Each test that captures calls scriptDesktop() itself, so none depends on the order of the
// others; the mapping tests call free functions on plain rectangles and need no desktop. Qt Test
// runs the private slots, and a slot ending in _data supplies the rows for the slot of the same
// name without it.
class TestScreenCapture : public QObject {
    Q_OBJECT
private:
    ScreenCaptureService &service() { return ScreenCaptureService::instance(); }

private Q_SLOTS:
    void initTestCase()
    {
        // The tests index snapshots and expect sizes for exactly this layout. When a check fails
        // here, Qt Test runs none of the test functions.
        QCOMPARE(QGuiApplication::screens().size(), 2);
        QCOMPARE(QGuiApplication::screens().at(1)->devicePixelRatio(), 2.0);
    }

    void bothScreensByDuplication()
    {
        scriptDesktop(true, true);
        const QList<ScreenSnapshot> snaps = service().grabAllScreens();
        QCOMPARE(snaps.size(), 2);
        QCOMPARE(snaps[0].geometry, QRect(0, 0, 400, 300));
        QCOMPARE(snaps[0].nativeRect, QRect(0, 0, 400, 300));
        QCOMPARE(snaps[0].overlayRect, QRect(0, 0, 400, 300));
        QCOMPARE(snaps[0].pixmap.devicePixelRatio(), 1.0);
        QCOMPARE(snaps[0].pixmap.toImage().pixelColor(1, 1), QColor(Qt::red));
        QCOMPARE(snaps[1].geometry, QRect(400, 0, 400, 300));
        QCOMPARE(snaps[1].nativeRect, QRect(400, 0, 800, 600));
        // The overlay rectangle divides the origin as well as the size by the ratio: 400 / 2 =
        // 200, 800 / 2 = 400, 600 / 2 = 300. Qt's geometry above keeps the origin at 400, so the
        // two must not be swapped on a scaled screen.
        QCOMPARE(snaps[1].overlayRect, QRect(200, 0, 400, 300));
        QCOMPARE(snaps[1].pixmap.size(), QSize(800, 600));
        QCOMPARE(snaps[1].pixmap.devicePixelRatio(), 2.0);
        QCOMPARE(snaps[1].pixmap.toImage().pixelColor(1, 1), QColor(Qt::blue));
        // Both frames came from duplication, so the direct read was not used at all.
        QVERIFY(platform::fake::display().reads.isEmpty());
    }

    // Duplication delivers only the second screen: it comes first, the first one
    // (read directly) after it.
    // Monitors laid out as they are, pixel for pixel; what no monitor covers is black.
    void wholeVirtualDesktop()
    {
        scriptDesktop(true, true);
        const QImage all = screencapture::composeVirtualDesktop(service().grabAllScreens());
        QCOMPARE(all.size(), QSize(1200, 600));
        QCOMPARE(all.devicePixelRatio(), 1.0);
        // The last pixel of the left monitor and, in the next check, the first column of the right
        // one: the two meet at x = 400 without gap or overlap.
        QCOMPARE(all.pixelColor(399, 299), QColor(Qt::red));
        QCOMPARE(all.pixelColor(400, 0), QColor(Qt::blue));
        QCOMPARE(all.pixelColor(1199, 599), QColor(Qt::blue));
        // Just below the left monitor, which is 300 high in an image 600 high.
        QCOMPARE(all.pixelColor(0, 300), QColor(Qt::black));
        QVERIFY(screencapture::composeVirtualDesktop({}).isNull());

        // One monitor (scaled, away from the origin) is its own image, pixel for pixel.
        ScreenSnapshot one;
        QImage frame = test::solidImage({800, 600}, Qt::blue);
        // A marked far corner shows up any scaling, shift or cropping that a plain blue image
        // would hide.
        frame.setPixelColor(799, 599, Qt::yellow);
        one.pixmap = QPixmap::fromImage(frame);
        one.pixmap.setDevicePixelRatio(2.0);
        // The native origin 400,0 must not lead to an empty strip on the left: the result starts
        // at the monitor's own corner and is 800 wide, not 1200.
        one.nativeRect = QRect(400, 0, 800, 600);
        const QImage single = screencapture::composeVirtualDesktop({one});
        QCOMPARE(single.size(), QSize(800, 600));
        QCOMPARE(single.devicePixelRatio(), 1.0);
        QCOMPARE(single.pixelColor(0, 0), QColor(Qt::blue));
        QCOMPARE(single.pixelColor(799, 599), QColor(Qt::yellow));
    }

    void directReadFillsTheGaps()
    {
        scriptDesktop(false, true);
        test::MessageCapture log;
        const QList<ScreenSnapshot> snaps = service().grabAllScreens();
        QCOMPARE(snaps.size(), 2);
        QCOMPARE(snaps[0].geometry, QRect(400, 0, 400, 300));
        QCOMPARE(snaps[1].geometry, QRect(0, 0, 400, 300));
        // Green although a red frame is scripted for this screen: the pixels come from the desktop
        // picture, not from duplication.
        QCOMPARE(snaps[1].pixmap.toImage().pixelColor(1, 1), QColor(Qt::darkGreen));
        // Exactly one read, of the left monitor's native rectangle; the right screen, already
        // delivered, is not read a second time.
        QCOMPARE(platform::fake::display().reads, QList<QRect>{QRect(0, 0, 400, 300)});
        QVERIFY(log.contains(QStringLiteral("Monitor reader gave no frame · reading the screens afresh: left")));
        QVERIFY(log.contains(QStringLiteral("Monitor reader failed for left · reading the screen directly")));
    }

    void monitorMissingFromTheList()
    {
        // Screens that the monitor list does not know (their names come from Qt):
        // duplication places the frame at the logical top-left, the direct read scales
        // the logical geometry.
        scriptDesktop(true, true);
        platform::fake::display().monitorList.clear();
        QList<ScreenSnapshot> snaps = service().grabAllScreens();
        QCOMPARE(snaps.size(), 2);
        // The origin is the logical 400,0 and the size is that of the frame, 800x600.
        QCOMPARE(snaps[1].nativeRect, QRect(400, 0, 800, 600));

        test::ScopedEnv off("VORPIX_USE_MONITOR_READER", "0");
        ScreenCaptureService::resetForTesting();
        // scriptDesktop() has already initialized the reader, so it is replaced by a fresh one;
        // the second grab then starts with nothing held from the first.
        globalMonitorReader() = MonitorReader();
        snaps = service().grabAllScreens();
        QCOMPARE(snaps.size(), 2);
        QCOMPARE(snaps[1].nativeRect, QRect(800, 0, 800, 600)); // 400,0 400x300 at ratio 2
    }

    void switchedOffUsesDirectReadsOnly()
    {
        scriptDesktop(true, true);
        globalMonitorReader() = MonitorReader();
        test::ScopedEnv off("VORPIX_USE_MONITOR_READER", "0");
        QTemporaryDir home;
        test::ScopedEnv h("HOME", home.path().toLocal8Bit());
        test::ScopedEnv diag("VORPIX_MULTIMON_DIAG", "1");
        capturediag::resetForTesting();
        ScreenCaptureService::resetForTesting();
        // Counted after scriptDesktop(), whose set-up may itself restart duplication. An equal
        // count after the grab shows that the switch keeps duplication from being started, not
        // just from being used.
        const int restarts = platform::fake::duplication().restarts;
        const QList<ScreenSnapshot> snaps = service().grabAllScreens();
        QCOMPARE(snaps.size(), 2);
        QCOMPARE(platform::fake::duplication().restarts, restarts);
        QCOMPARE(platform::fake::display().reads.size(), 2);
        QCOMPARE(snaps[1].overlayRect, QRect(200, 0, 400, 300));
        const QString text = QString::fromUtf8(test::readFile(home.path() + QStringLiteral("/vorpix-multimon.log")));
        QVERIFY(text.contains(QStringLiteral("grabAllScreens · monitor reader gathered 0/2 screens · kUseReader=0")));
        QVERIFY(text.contains(QStringLiteral("SNAP[direct] qScreen=")));
        capturediag::resetForTesting();
    }

    void screenUnderAPoint_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<qreal>("dpr");
        QTest::newRow("left") << QPoint(10, 10) << QRect(0, 0, 400, 300) << 1.0;
        QTest::newRow("right") << QPoint(450, 10) << QRect(400, 0, 400, 300) << 2.0;
        // A point on no screen still gives an image, that of the primary screen.
        QTest::newRow("outside: primary") << QPoint(-500, 900) << QRect(0, 0, 400, 300) << 1.0;
    }
    void screenUnderAPoint()
    {
        QFETCH(QPoint, point);
        QFETCH(QRect, geometry);
        QFETCH(qreal, dpr);
        scriptDesktop(true, true);
        const ScreenGrab grab = service().grabScreenContaining(point);
        QCOMPARE(grab.geometry, geometry);
        QCOMPARE(grab.dpr, dpr);
        QVERIFY(!grab.image.isNull());
    }

    void overlayMapping_data()
    {
        QTest::addColumn<QRect>("native");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QRect>("overlay");
        QTest::newRow("ratio 1") << QRect(1920, 0, 1920, 1080) << 1.0 << QRect(1920, 0, 1920, 1080);
        // 1920 / 1.5 = 1280 for the origin, 2880 / 1.5 = 1920 and 1620 / 1.5 = 1080 for the size.
        QTest::newRow("ratio 1.5") << QRect(1920, 0, 2880, 1620) << 1.5 << QRect(1280, 0, 1920, 1080);
        // Origin and size are rounded separately: -1.5 becomes -2, 1.5 becomes 2 and 2.5 becomes
        // 3.
        QTest::newRow("half away from zero") << QRect(-3, 3, 5, 5) << 2.0 << QRect(-2, 2, 3, 3);
        QTest::newRow("ratio 0 counts as 1") << QRect(10, 20, 30, 40) << 0.0 << QRect(10, 20, 30, 40);
        QTest::newRow("negative ratio counts as 1") << QRect(10, 20, 30, 40) << -2.0 << QRect(10, 20, 30, 40);
        QTest::newRow("invalid") << QRect() << 1.0 << QRect();
    }
    void overlayMapping()
    {
        QFETCH(QRect, native);
        QFETCH(qreal, ratio);
        QFETCH(QRect, overlay);
        QCOMPARE(screencapture::overlayLogicalFromNative(native, ratio), overlay);
    }

    void scaledGeometryRounds()
    {
        QCOMPARE(screencapture::scaledGeometry(QRect(400, 0, 200, 150), 2.0), QRect(800, 0, 400, 300));
        // The opposite direction, multiplying by the ratio: 1 * 1.5 = 1.5 becomes 2 and 3 * 1.5 =
        // 4.5 becomes 5. A ratio of 0 leaves the rectangle as it is, as in the overlay mapping.
        QCOMPARE(screencapture::scaledGeometry(QRect(1, 1, 3, 3), 1.5), QRect(2, 2, 5, 5));
        QCOMPARE(screencapture::scaledGeometry(QRect(1, 1, 3, 3), 0), QRect(1, 1, 3, 3));
    }

    void diagnosticFile_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("written");
        QTest::newRow("unset") << QByteArray() << false;
        QTest::newRow("0") << QByteArray("0") << false;
        // Only the value "1" turns the file on; other text, even "on", leaves it off.
        QTest::newRow("text") << QByteArray("on") << false;
        QTest::newRow("1") << QByteArray("1") << true;
    }
    void diagnosticFile()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, written);
        QTemporaryDir home;
        // The log goes to the home directory, so a temporary one keeps the rows apart and makes
        // the file's absence a valid check.
        test::ScopedEnv h("HOME", home.path().toLocal8Bit());
        test::ScopedEnv diag("VORPIX_MULTIMON_DIAG", value);
        capturediag::resetForTesting();
        scriptDesktop(true, true);
        service().dumpScreensToLog();
        service().appendDiagLog(QStringLiteral("hello"));
        const QString path = home.path() + QStringLiteral("/vorpix-multimon.log");
        QCOMPARE(QFile::exists(path), written);
        if (written) {
            const QStringList lines = QString::fromUtf8(test::readFile(path)).split(u'\n');
            // The startup banner begins with a line break, so the first piece of the split is
            // empty and the banner itself is at index 1.
            QCOMPARE(lines.at(0), QString());
            QVERIFY(lines.at(1).startsWith(QStringLiteral("========== ")));
            QVERIFY(lines.at(1).contains(QStringLiteral(" vorpix startup (pid=")));
            QVERIFY(lines.join(u'\n').contains(QStringLiteral(" ==== Qt sees 2 screen(s) ====")));
            QVERIFY(lines.join(u'\n').contains(QStringLiteral("Native dev=right rect=(400,0 800x600)")));
            QVERIFY(lines.join(u'\n').contains(QStringLiteral(" hello")));
        }
        capturediag::resetForTesting();
    }

    // Two requests close together end in one restart, logged under the reason of the later one.
    void prewarmCollapsesRequests()
    {
        scriptDesktop(true, true);
        test::MessageCapture log;
        // Taken after scriptDesktop(), so that only restarts caused by the requests are counted.
        const int before = platform::fake::duplication().restarts;
        service().prewarmCapture(QStringLiteral("session unlock"), 30);
        service().prewarmCapture(QStringLiteral("display on"), 30);
        // The first request's timer, armed earlier with the same delay, is due first:
        // once the second has run, the first has had its turn.
        QTRY_VERIFY(log.contains(QStringLiteral("Monitor reader prewarm · display on · ready = true")));
        QCOMPARE(platform::fake::duplication().restarts, before + 1);
        QVERIFY(!log.contains(QStringLiteral("Monitor reader prewarm · session unlock")));
    }

    void fullScreenFollowsTheCursor()
    {
        scriptDesktop(true, true);
        QCursor::setPos(450, 50);
        const QPixmap pm = service().captureFullScreen();
        // The offscreen platform may not move its cursor; either way a screen comes back.
        QVERIFY(!pm.isNull());
        // The colour is checked only if the cursor really arrived; 450,50 lies on the right
        // screen, whose frame is blue.
        if (QCursor::pos() == QPoint(450, 50))
            QCOMPARE(pm.toImage().pixelColor(1, 1), QColor(Qt::blue));
    }
};

int main(int argc, char **argv)
{
    // Two offscreen screens, the second at twice the pixel density.
    const test::OffscreenScreens screens(R"([
        {"name": "left", "x": 0, "y": 0, "width": 400, "height": 300, "dpr": 1},
        {"name": "right", "x": 400, "y": 0, "width": 400, "height": 300, "dpr": 2}])");
    // The screens have to be described before the application object exists, because Qt loads its
    // platform plugin and creates the screens while constructing it.
    QGuiApplication app(argc, argv);
    TestScreenCapture t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_screencapture.moc"
