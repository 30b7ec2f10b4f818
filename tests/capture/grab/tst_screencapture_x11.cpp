// Screen capture on a real X server: a 3840x2160 Xvfb split into two monitors.
// Built twice: at Qt's normal scale and, with VORPIX_TEST_SCALE, at twice the scale.
#include "capture/grab/capturediag.h"
#include "capture/grab/monitorreader.h"
#include "capture/grab/screencaptureservice.h"
#include "desktopsupport.h"
#include "platform/backend.h"
#include "platform/display.h"
#include "platform/xcb/xcbbackends.h"
#include "testsupport.h"

#include <QApplication>
#include <QPainter>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace vorpix;

#ifndef VORPIX_TEST_SCALE
#define VORPIX_TEST_SCALE 1
#endif

namespace {

// The real X11 duplication, with what it answers counted.
class CountingDuplication final : public platform::DuplicationBackend {
public:
    bool restart(qint64 *errorCode) override { return m_real->restart(errorCode); }
    QList<Adapter> adapters() const override { return m_real->adapters(); }
    bool openAdapter(int adapter, qint64 *errorCode) override { return m_real->openAdapter(adapter, errorCode); }
    QList<Output> outputs(int adapter) const override { return m_real->outputs(adapter); }
    int duplicate(int adapter, int output, qint64 *errorCode) override
    {
        return m_real->duplicate(adapter, output, errorCode);
    }
    platform::AcquiredFrame acquireNextFrame(int handle, int waitMs) override
    {
        ++acquires;
        return counted(m_real->acquireNextFrame(handle, waitMs));
    }
    bool readsAtOnce() const override { return m_real->readsAtOnce(); }
    platform::AcquiredFrame readCurrentFrame(int handle) override
    {
        ++currentReads;
        return counted(m_real->readCurrentFrame(handle));
    }
    bool changedSinceLastFrame(int handle) override { return m_real->changedSinceLastFrame(handle); }
    void reset() { acquires = currentReads = frames = unchanged = timeouts = failures = 0; }

    int acquires = 0, currentReads = 0;                    // calls
    int frames = 0, unchanged = 0, timeouts = 0, failures = 0; // answers

private:
    platform::AcquiredFrame counted(platform::AcquiredFrame frame)
    {
        switch (frame.status) {
        case platform::FrameStatus::Frame: ++frames; break;
        case platform::FrameStatus::Unchanged: ++unchanged; break;
        case platform::FrameStatus::WaitTimeout: ++timeouts; break;
        default: ++failures; break;
        }
        return frame;
    }
    std::unique_ptr<platform::DuplicationBackend> m_real = platform::xcb::createDuplication();
};

// Whether a line of /proc/self/maps is memory shared with the X server: a System V
// segment ("/SYSV<key>") or one of the memory files the frames are read into.
bool isSharedWithServer(const QList<QByteArray> &fields)
{
    return fields.size() >= 6 && (fields.at(5).startsWith("/SYSV") || fields.at(5).startsWith("/memfd:vorpix-frame"));
}

// The frame memory files this process has mapped.
int frameFilesMapped()
{
    int count = 0;
    for (const QByteArray &line : test::readFile(QStringLiteral("/proc/self/maps")).split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        count += isSharedWithServer(fields) && fields.at(5).startsWith("/memfd:") ? 1 : 0;
    }
    return count;
}

// The shared-memory segments this process made that still exist (a segment marked for
// removal goes once neither this process nor the X server has it attached), and the
// frame memory files it still maps.
int sharedSegmentsOfThisProcess()
{
    const QList<QByteArray> lines = test::readFile(QStringLiteral("/proc/sysvipc/shm")).split('\n');
    int count = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines.at(i).simplified().split(' ');
        if (fields.size() > 4 && fields.at(4).toLongLong() == QCoreApplication::applicationPid())
            ++count;
    }
    return count + frameFilesMapped();
}

// Whether `p` lies in memory this process shares with the X server.
bool inSharedSegment(const void *p)
{
    const auto at = reinterpret_cast<quintptr>(p);
    for (const QByteArray &line : test::readFile(QStringLiteral("/proc/self/maps")).split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (!isSharedWithServer(fields))
            continue;
        const QList<QByteArray> range = fields.at(0).split('-');
        if (range.size() == 2 && at >= range.at(0).toULongLong(nullptr, 16) && at < range.at(1).toULongLong(nullptr, 16))
            return true;
    }
    return false;
}

// Every pixel of an RGB32 frame as stored is opaque (0xffRRGGBB).
bool storedOpaque(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) != 255)
                return false;
        }
    }
    return true;
}

// A picture in which every pixel differs from its neighbours and no two rows of a
// screen are alike, shown pixel for pixel over a whole monitor.
QRgb patternAt(int x, int y)
{
    return qRgb(x & 0xff, y & 0xff, ((x >> 8) * 37 + (y >> 8) * 101 + x * 7 + y * 13) & 0xff);
}

class PatternWindow : public QWidget {
public:
    explicit PatternWindow(QSize native)
        : QWidget(nullptr, Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
        , m_picture(native, QImage::Format_RGB32)
    {
        for (int y = 0; y < native.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(m_picture.scanLine(y));
            for (int x = 0; x < native.width(); ++x)
                row[x] = patternAt(x, y);
        }
        m_picture.setDevicePixelRatio(VORPIX_TEST_SCALE);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).drawImage(0, 0, m_picture); }

private:
    QImage m_picture;
};

QColor pixelAtLogical(const ScreenSnapshot &snap, QPoint logical)
{
    const qreal dpr = snap.pixmap.devicePixelRatio();
    const QPoint p = ((logical - snap.geometry.topLeft()) * dpr);
    return snap.pixmap.toImage().pixelColor(p);
}

} // namespace

class TestScreenCaptureX11 : public QObject {
    Q_OBJECT
private:
    ScreenCaptureService &service() { return ScreenCaptureService::instance(); }
    test::Swatch *m_swatch = nullptr;
    QPoint m_probe; // logical point inside the swatch

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::screens().size(), 2);
        QScreen *right = QGuiApplication::screens().at(1);
        m_swatch = new test::Swatch(Qt::red);
        const QRect area(right->geometry().topLeft() + QPoint(40, 50), QSize(200, 100));
        m_swatch->setGeometry(area);
        m_swatch->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_swatch, test::scaledMs(20000)));
        m_probe = area.center();
        QTRY_COMPARE(pixelAtLogical(service().grabAllScreens().at(1), m_probe), QColor(Qt::red));
    }
    void cleanupTestCase() { delete m_swatch; }

    void oneSnapshotPerScreen()
    {
        const int s = VORPIX_TEST_SCALE;
        const QList<ScreenSnapshot> snaps = service().grabAllScreens();
        QCOMPARE(snaps.size(), 2);
        // Qt keeps each screen's origin in native pixels and divides only its size.
        QCOMPARE(snaps[0].geometry, QRect(0, 0, 1920 / s, 2160 / s));
        QCOMPARE(snaps[1].geometry, QRect(1920, 0, 1920 / s, 2160 / s));
        QCOMPARE(snaps[0].nativeRect, QRect(0, 0, 1920, 2160));
        QCOMPARE(snaps[1].nativeRect, QRect(1920, 0, 1920, 2160));
        QCOMPARE(snaps[0].overlayRect, QRect(0, 0, 1920 / s, 2160 / s));
        QCOMPARE(snaps[1].overlayRect, QRect(1920 / s, 0, 1920 / s, 2160 / s));
        for (const ScreenSnapshot &snap : snaps) {
            QCOMPARE(snap.pixmap.size(), QSize(1920, 2160));
            QCOMPARE(snap.pixmap.devicePixelRatio(), qreal(s));
        }
        QCOMPARE(pixelAtLogical(snaps[1], m_probe), QColor(Qt::red));
        QVERIFY(pixelAtLogical(snaps[0], QPoint(100, 1000)) != QColor(Qt::red));
    }

    void unchangedScreenComesFromTheCache()
    {
        service().grabAllScreens();
        const qint64 before = globalMonitorReader().outputs().at(1).lastFrame.cacheKey();
        test::MessageCapture log;
        const QList<ScreenSnapshot> snaps = service().grabAllScreens();
        QCOMPARE(snaps.size(), 2);
        QCOMPARE(globalMonitorReader().outputs().at(1).lastFrame.cacheKey(), before);
        QCOMPARE(pixelAtLogical(snaps[1], m_probe), QColor(Qt::red));
        QVERIFY2(!log.contains(QStringLiteral("reinit")), qPrintable(log.messages().join(u'\n')));
    }

    // A static screen is read at once: the first capture after set-up, one from the
    // cache and one after the cache expired all come without a timed-out request for
    // a frame, and with the screen's pixels; a change is read as a new frame.
    void staticScreenIsReadWithoutWaiting()
    {
        CountingDuplication dup;
        platform::setDuplicationForTesting(&dup);
        const auto restore = qScopeGuard([] {
            platform::setDuplicationForTesting(nullptr);
            MonitorReader::setCacheExpiryMsForTesting(30000);
            globalMonitorReader() = MonitorReader();
        });
        globalMonitorReader() = MonitorReader();
        test::MessageCapture log;

        QList<ScreenSnapshot> snaps = service().grabAllScreens();
        QCOMPARE(snaps.size(), 2);
        QCOMPARE(pixelAtLogical(snaps[1], m_probe), QColor(Qt::red));
        QVERIFY(dup.readsAtOnce());
        QCOMPARE(dup.frames, 2);
        QCOMPARE(dup.timeouts, 0);
        QCOMPARE(dup.failures, 0);

        // Unchanged: served from the frames read above.
        const qint64 held = globalMonitorReader().outputs().at(1).lastFrame.cacheKey();
        dup.reset();
        snaps = service().grabAllScreens();
        QCOMPARE(pixelAtLogical(snaps[1], m_probe), QColor(Qt::red));
        QCOMPARE(globalMonitorReader().outputs().at(1).lastFrame.cacheKey(), held);
        QCOMPARE(dup.acquires, 2);
        QCOMPARE(dup.unchanged, 2);
        QCOMPARE(dup.frames + dup.timeouts + dup.failures, 0);

        // Nothing held any more: the screen is read as it shows now.
        MonitorReader::setCacheExpiryMsForTesting(1);
        service().grabAllScreens();
        QTRY_VERIFY(globalMonitorReader().outputs().at(1).lastFrame.isNull());
        dup.reset();
        snaps = service().grabAllScreens();
        QCOMPARE(snaps.size(), 2);
        QCOMPARE(pixelAtLogical(snaps[1], m_probe), QColor(Qt::red));
        QVERIFY(pixelAtLogical(snaps[0], QPoint(100, 1000)) != QColor(Qt::red));
        QCOMPARE(dup.currentReads, 2);
        QCOMPARE(dup.frames, 2);
        QCOMPARE(dup.timeouts + dup.failures, 0);
        QVERIFY2(!log.contains(QStringLiteral("reinit")) && !log.contains(QStringLiteral("all-timeout")),
                 qPrintable(log.messages().join(u'\n')));

        // A change on the right-hand monitor is a new frame there.
        MonitorReader::setCacheExpiryMsForTesting(30000);
        m_swatch->setColour(Qt::blue);
        QTRY_COMPARE(pixelAtLogical(service().grabAllScreens().at(1), m_probe), QColor(Qt::blue));
        QVERIFY(dup.frames >= 3);
        QCOMPARE(dup.timeouts + dup.failures, 0);
        m_swatch->setColour(Qt::red);
        QTRY_COMPARE(pixelAtLogical(service().grabAllScreens().at(1), m_probe), QColor(Qt::red));
    }

    // A frame is handed out in the memory the server wrote it into: it keeps what was
    // read while the seam reads again and after the seam is gone, and the shared memory
    // goes away with the last frame.
    void framesOutliveLaterReadsAndTheSeam()
    {
        const int before = sharedSegmentsOfThisProcess();
        std::unique_ptr<platform::DuplicationBackend> dup = platform::xcb::createDuplication();
        qint64 code = 0;
        QVERIFY(dup->restart(&code));
        QVERIFY(dup->openAdapter(0, &code));
        const int right = dup->duplicate(0, 1, &code);
        QVERIFY(right >= 0);
        const QRect screen = QGuiApplication::screens().at(1)->geometry();
        const QPoint probe = (m_probe - screen.topLeft()) * VORPIX_TEST_SCALE;
        const auto restoreColour = qScopeGuard([this] { m_swatch->setColour(Qt::red); });

        platform::AcquiredFrame red = dup->readCurrentFrame(right);
        QCOMPARE(red.status, platform::FrameStatus::Frame);
        QCOMPARE(red.image.size(), QSize(1920, 2160));
        QCOMPARE(red.image.pixelColor(probe), QColor(Qt::red));
        QVERIFY(storedOpaque(red.image));

        m_swatch->setColour(Qt::blue);
        platform::AcquiredFrame blue;
        QTRY_COMPARE((blue = dup->readCurrentFrame(right)).image.pixelColor(probe), QColor(Qt::blue));
        m_swatch->setColour(Qt::green);
        QTRY_COMPARE(dup->readCurrentFrame(right).image.pixelColor(probe), QColor(Qt::green));
        QCOMPARE(red.image.pixelColor(probe), QColor(Qt::red));
        QCOMPARE(blue.image.pixelColor(probe), QColor(Qt::blue));
        // Both frames lie in shared segments of their own, as the X server wrote them.
        QVERIFY(inSharedSegment(red.image.constBits()));
        QVERIFY(inSharedSegment(blue.image.constBits()));
        QVERIFY(red.image.constBits() != blue.image.constBits());

        // Resting gives back only memory no frame holds.
        dup->releaseBuffers();
        QCOMPARE(red.image.pixelColor(probe), QColor(Qt::red));
        dup.reset();
        QCOMPARE(red.image.pixelColor(probe), QColor(Qt::red));
        QCOMPARE(blue.image.pixelColor(probe), QColor(Qt::blue));
        QVERIFY(storedOpaque(blue.image));
        QImage copy = blue.image; // a copy keeps the memory as well
        red = {};
        blue = {};
        QCOMPARE(copy.pixelColor(probe), QColor(Qt::blue));
        copy = QImage();
        QTRY_VERIFY(sharedSegmentsOfThisProcess() <= before);
    }

    // A frame read into fresh memory (a new segment, and the same one after its pages
    // went back at rest) holds every pixel as the server shows it: the same as a plain
    // read of the screen through the connection, over a monitor full of distinct rows.
    void freshSegmentHoldsEveryPixelAsShown()
    {
        QScreen *left = QGuiApplication::screens().at(0);
        const QRect native(0, 0, 1920, 2160);
        PatternWindow pattern(native.size());
        pattern.setGeometry(left->geometry());
        pattern.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pattern, test::scaledMs(20000)));
        QImage shown;
        QTRY_VERIFY((shown = platform::display().readScreenRect(native)).pixel(1919, 2159) == patternAt(1919, 2159));
        for (const QPoint p : {QPoint(0, 0), QPoint(1023, 269), QPoint(1024, 270), QPoint(700, 1080), QPoint(5, 2158)})
            QCOMPARE(shown.pixel(p), patternAt(p.x(), p.y()));

        std::unique_ptr<platform::DuplicationBackend> dup = platform::xcb::createDuplication();
        qint64 code = 0;
        QVERIFY(dup->restart(&code));
        QVERIFY(dup->openAdapter(0, &code));
        const int handle = dup->duplicate(0, 0, &code);
        QVERIFY(handle >= 0);
        for (const char *round : {"a new segment", "a segment emptied at rest"}) {
            platform::AcquiredFrame frame = dup->readCurrentFrame(handle);
            QCOMPARE(frame.status, platform::FrameStatus::Frame);
            QVERIFY2(inSharedSegment(frame.image.constBits()), round);
            QCOMPARE(frame.image.size(), native.size());
            for (int y = 0; y < native.height(); ++y) {
                const auto *got = reinterpret_cast<const QRgb *>(frame.image.constScanLine(y));
                const auto *want = reinterpret_cast<const QRgb *>(shown.constScanLine(y));
                for (int x = 0; x < native.width(); ++x) {
                    if (got[x] != want[x])
                        QFAIL(qPrintable(QStringLiteral("%1: pixel (%2, %3) is %4, the screen shows %5")
                                             .arg(QLatin1String(round))
                                             .arg(x)
                                             .arg(y)
                                             .arg(got[x], 8, 16)
                                             .arg(want[x], 8, 16)));
                }
            }
            // The segment comes back as the spare and rests: its pages go.
            frame = {};
            dup->releaseBuffers();
        }
    }

    // A frame the screen no longer shows is let go of before the new one is read, so the
    // new one goes into its memory (pages in place) rather than into new memory.
    void changedScreenIsReadIntoTheReplacedFramesMemory()
    {
        const auto restore = qScopeGuard([this] {
            m_swatch->setColour(Qt::red);
            globalMonitorReader() = MonitorReader();
        });
        globalMonitorReader() = MonitorReader();
        QList<ScreenSnapshot> snaps = service().grabAllScreens();
        QCOMPARE(snaps.size(), 2);
        QCOMPARE(pixelAtLogical(snaps[1], m_probe), QColor(Qt::red));
        const uchar *held = globalMonitorReader().outputs().at(1).lastFrame.constBits();
        QVERIFY(inSharedSegment(held));
        snaps.clear(); // only the frame cache holds the frames now

        m_swatch->setColour(Qt::blue);
        const QRect right = QGuiApplication::screens().at(1)->geometry();
        const QPoint native = right.topLeft() + (m_probe - right.topLeft()) * VORPIX_TEST_SCALE;
        QTRY_COMPARE(platform::display().readScreenRect(QRect(native, QSize(1, 1))).pixelColor(0, 0),
                     QColor(Qt::blue));
        snaps = service().grabAllScreens();
        QCOMPARE(snaps.size(), 2);
        QCOMPARE(pixelAtLogical(snaps[1], m_probe), QColor(Qt::blue));
        QCOMPARE(globalMonitorReader().outputs().at(1).lastFrame.constBits(), held);
    }

    void changedScreenGivesANewFrame()
    {
        service().grabAllScreens();
        m_swatch->setColour(Qt::green);
        QTRY_COMPARE(pixelAtLogical(service().grabAllScreens().at(1), m_probe), QColor(Qt::green));
        const ScreenGrab grab = service().grabScreenContaining(m_probe);
        QCOMPARE(grab.geometry, QGuiApplication::screens().at(1)->geometry());
        QCOMPARE(grab.dpr, qreal(VORPIX_TEST_SCALE));
        QCOMPARE(grab.image.pixelColor((m_probe - grab.geometry.topLeft()) * grab.dpr), QColor(Qt::green));
        m_swatch->setColour(Qt::red);
        QTRY_COMPARE(pixelAtLogical(service().grabAllScreens().at(1), m_probe), QColor(Qt::red));
    }

    void switchedOffTakesTheDirectRead()
    {
        QTemporaryDir home;
        test::ScopedEnv h("HOME", home.path().toLocal8Bit());
        test::ScopedEnv diag("VORPIX_MULTIMON_DIAG", "1");
        test::ScopedEnv off("VORPIX_USE_MONITOR_READER", "0");
        capturediag::resetForTesting();
        ScreenCaptureService::resetForTesting();
        globalMonitorReader() = MonitorReader();
        test::MessageCapture log(true);
        const QList<ScreenSnapshot> snaps = service().grabAllScreens();
        QCOMPARE(snaps.size(), 2);
        QCOMPARE(snaps[1].nativeRect, QRect(1920, 0, 1920, 2160));
        QCOMPARE(pixelAtLogical(snaps[1], m_probe), QColor(Qt::red));
        QVERIFY(!globalMonitorReader().isReady());
        QVERIFY(log.contains(QStringLiteral("direct read · screen = VX-1 · logical =")));
        const QString text = QString::fromUtf8(test::readFile(home.path() + QStringLiteral("/vorpix-multimon.log")));
        QVERIFY(text.contains(QStringLiteral("grabAllScreens · monitor reader gathered 0/2 screens · kUseReader=0")));
        QVERIFY(text.contains(QStringLiteral("SNAP[direct] qScreen=VX-1 dev=VX-1 logical=")));
        capturediag::resetForTesting();
        ScreenCaptureService::resetForTesting();
    }

    void diagnosticsDescribeTheLayout()
    {
        QTemporaryDir home;
        test::ScopedEnv h("HOME", home.path().toLocal8Bit());
        test::ScopedEnv diag("VORPIX_MULTIMON_DIAG", "1");
        capturediag::resetForTesting();
        service().dumpScreensToLog();
        const QString text = QString::fromUtf8(test::readFile(home.path() + QStringLiteral("/vorpix-multimon.log")));
        QVERIFY(text.contains(QStringLiteral(" vorpix startup (pid=")));
        QVERIFY(text.contains(QStringLiteral("==== Qt sees 2 screen(s) ====")));
        QVERIFY(text.contains(QStringLiteral("QScreen name=VX-1 geometry=(1920,0 %1x%2) dpr=%3")
                                  .arg(1920 / VORPIX_TEST_SCALE)
                                  .arg(2160 / VORPIX_TEST_SCALE)
                                  .arg(VORPIX_TEST_SCALE)));
        QVERIFY(text.contains(QStringLiteral("Native dev=VX-0 rect=(0,0 1920x2160)")));
        QVERIFY(text.contains(QStringLiteral("Native dev=VX-1 rect=(1920,0 1920x2160)")));
        capturediag::resetForTesting();
    }
};

int main(int argc, char **argv)
{
    if (VORPIX_TEST_SCALE != 1)
        qputenv("QT_SCALE_FACTOR", QByteArray::number(VORPIX_TEST_SCALE));
    QApplication app(argc, argv);
    TestScreenCaptureX11 t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_screencapture_x11.moc"
