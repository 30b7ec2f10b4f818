// Screen capture on a real X server: a 3840x2160 Xvfb split into two monitors.
// Built twice: at Qt's normal scale and, with VORPIX_TEST_SCALE, at twice the scale.
#include "capture/grab/capturediag.h"
#include "capture/grab/dxgicapture.h"
#include "capture/grab/screencaptureservice.h"
#include "desktopsupport.h"
#include "testsupport.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace vorpix;

#ifndef VORPIX_TEST_SCALE
#define VORPIX_TEST_SCALE 1
#endif

namespace {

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
        QVERIFY(QTest::qWaitForWindowExposed(m_swatch, 20000));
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
        const qint64 before = globalDxgi().outputs().at(1).lastFrame.cacheKey();
        test::MessageCapture log;
        const QList<ScreenSnapshot> snaps = service().grabAllScreens();
        QCOMPARE(snaps.size(), 2);
        QCOMPARE(globalDxgi().outputs().at(1).lastFrame.cacheKey(), before);
        QCOMPARE(pixelAtLogical(snaps[1], m_probe), QColor(Qt::red));
        QVERIFY2(!log.contains(QStringLiteral("reinit")), qPrintable(log.messages().join(u'\n')));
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
        test::ScopedEnv off("VORPIX_USE_DXGI", "0");
        capturediag::resetForTesting();
        ScreenCaptureService::resetForTesting();
        globalDxgi() = DxgiCapture();
        test::MessageCapture log(true);
        const QList<ScreenSnapshot> snaps = service().grabAllScreens();
        QCOMPARE(snaps.size(), 2);
        QCOMPARE(snaps[1].nativeRect, QRect(1920, 0, 1920, 2160));
        QCOMPARE(pixelAtLogical(snaps[1], m_probe), QColor(Qt::red));
        QVERIFY(!globalDxgi().isReady());
        QVERIFY(log.contains(QStringLiteral("BitBlt fallback · screen = VX-1 · logical =")));
        const QString text = QString::fromUtf8(test::readFile(home.path() + QStringLiteral("/vorpix-multimon.log")));
        QVERIFY(text.contains(QStringLiteral("grabAllScreens · DXGI gathered 0/2 screens · kUseDxgi=0")));
        QVERIFY(text.contains(QStringLiteral("SNAP[BitBlt] qScreen=VX-1 dev=VX-1 logical=")));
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
