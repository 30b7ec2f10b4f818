// Live annotation of the real program, driven from outside: its hotkey (or --annotate
// at the first start) opens a canvas on every screen, as the window system lists the
// program's windows, and a drag on either screen draws there, as another client
// reading the screen sees it.
#include "desktopsupport.h"
#include "e2eprogram.h"
#include "platform/xcb/xcbsupport.h"
#include "testsupport.h"

#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <memory>

using namespace vorpix;

using test::Program;
using test::xdotool;

namespace {

// The screen as another client reads it.
QImage screenArea(const QRect &r)
{
    std::unique_ptr<platform::xcb::Connection> c = platform::xcb::Connection::open();
    return c ? platform::xcb::getImage(c->get(), c->root(), r) : QImage();
}

int redPixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.red() > 200 && c.green() < 110 && c.blue() < 110 ? 1 : 0;
        }
    return n;
}

// Pixels of an area that are (about) the colour.
int pixelsOf(const QImage &image, const QColor &colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += std::abs(c.red() - colour.red()) < 12 && std::abs(c.green() - colour.green()) < 12
                         && std::abs(c.blue() - colour.blue()) < 12
                     ? 1
                     : 0;
        }
    return n;
}

// The program's shown windows that cover a whole screen of the two (1920 × 1080 at
// x = 0 and at x = 1920): its canvases, as the window system lists them.
QList<QPoint> canvasesOf(qint64 pid)
{
    QList<QPoint> at;
    for (const QString &id : test::visibleWindows(pid)) {
        const QRect frame = test::windowGeometry(id);
        if (frame.size() == QSize(1920, 1080) && (frame.topLeft() == QPoint(0, 0) || frame.topLeft() == QPoint(1920, 0)))
            at.append(frame.topLeft());
    }
    std::sort(at.begin(), at.end(), [](QPoint a, QPoint b) { return a.x() < b.x(); });
    return at;
}

// Both canvases are up: one on each screen.
bool canvasesUp(qint64 pid)
{
    return QTest::qWaitFor([&] { return canvasesOf(pid) == QList<QPoint>{QPoint(0, 0), QPoint(1920, 0)}; }, test::scaledMs(15000));
}

// Drags across `area`'s middle until a stroke shows there: the first drag can come
// before the canvas takes the pointer.
bool drawAcross(const QRect &area)
{
    const int y = area.center().y();
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (!test::dragWithXdotool(QPoint(area.left() + 50, y), QPoint(area.right() - 50, y)))
            return false;
        if (QTest::qWaitFor([&] { return redPixels(screenArea(area)) > 100; }, test::scaledMs(1000)))
            return true;
    }
    return false;
}

} // namespace

class TestLiveAnnotationE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A canvas on each screen, and a stroke drawn on either; Escape takes both canvases
    // and the strokes off the screen.
    void hotkeyOpensEveryScreenAndADragDraws()
    {
        Program vorpix;
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        const qint64 pid = vorpix.process.processId();
        // Away from the tool bar: the first screen's middle, and the second's (x ≥ 1920).
        const QRect first(700, 500, 400, 100), second(2300, 500, 400, 100);
        QCOMPARE(redPixels(screenArea(first)), 0);
        QCOMPARE(redPixels(screenArea(second)), 0);
        QVERIFY(canvasesOf(pid).isEmpty());
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+F7")}));
        QVERIFY2(canvasesUp(pid), vorpix.out.constData());
        QVERIFY2(drawAcross(second), vorpix.out.constData());
        QVERIFY2(drawAcross(first), vorpix.out.constData());
        QVERIFY(redPixels(screenArea(second)) > 100);
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        QVERIFY(QTest::qWaitFor([&] { return canvasesOf(pid).isEmpty(); }, test::scaledMs(10000)));
        QVERIFY(QTest::qWaitFor([&] { return redPixels(screenArea(first)) == 0 && redPixels(screenArea(second)) == 0; }, test::scaledMs(10000)));
    }

    // What lies under the canvas stays visible, with and without a compositing manager
    // (without one a translucent window is black): another program's window, read by
    // another client, keeps its colour beside a stroke drawn over it.
    void desktopStaysVisibleUnderTheCanvas_data()
    {
        QTest::addColumn<bool>("compositor");
        QTest::newRow("no compositing manager") << false;
        QTest::newRow("xcompmgr") << true;
    }
    void desktopStaysVisibleUnderTheCanvas()
    {
        QFETCH(bool, compositor);
        QProcess xcompmgr;
        if (compositor) {
            xcompmgr.start(QStringLiteral("xcompmgr"), QStringList());
            QVERIFY2(xcompmgr.waitForStarted(test::scaledMs(30000)), "xcompmgr is missing: scripts/setup.sh installs it");
        }
        const auto stopCompositor = qScopeGuard([&] {
            if (xcompmgr.state() != QProcess::NotRunning) {
                xcompmgr.terminate();
                xcompmgr.waitForFinished(test::scaledMs(5000));
            }
        });
        QTRY_COMPARE_WITH_TIMEOUT(test::compositorRunning(), compositor, test::scaledMs(10000));

        const QColor green(0x20, 0xc0, 0x40);
        test::ProbeProcess probe({QStringLiteral("--rect"), QStringLiteral("2200,300,600,400"), QStringLiteral("--solid"),
                                  QStringLiteral("--colour"), green.name()});
        QVERIFY(probe.waitReady());
        const QRect beside(2250, 350, 80, 60); // inside the probe's window, away from the stroke
        QTRY_VERIFY_WITH_TIMEOUT(pixelsOf(screenArea(beside), green) == beside.width() * beside.height(), test::scaledMs(10000));

        Program vorpix;
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+F7")}));
        QVERIFY2(canvasesUp(vorpix.process.processId()), vorpix.out.constData());
        // A stroke that shows proves the canvas is up over the probe's window.
        QVERIFY2(drawAcross(QRect(2300, 500, 400, 100)), vorpix.out.constData());
        const QImage seen = screenArea(beside);
        QVERIFY2(pixelsOf(seen, green) == beside.width() * beside.height(),
                 qPrintable(QStringLiteral("the probe's window shows %1 under the canvas").arg(seen.pixelColor(10, 10).name())));
        // Each way was chosen by what the window system offers.
        QVERIFY2(vorpix.waitFor(compositor ? "· translucent" : "· frozen screen", test::scaledMs(10000)), vorpix.out.constData());
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        QVERIFY(QTest::qWaitFor([&] { return canvasesOf(vorpix.process.processId()).isEmpty(); }, test::scaledMs(10000)));
    }

    // A first start with --annotate begins live annotation at once: the canvases come
    // up and take a stroke.
    void annotateOptionAtFirstStart()
    {
        Program vorpix;
        QVERIFY2(vorpix.start({QStringLiteral("--annotate")}), vorpix.out.constData());
        QVERIFY2(canvasesUp(vorpix.process.processId()), vorpix.out.constData());
        QVERIFY2(drawAcross(QRect(700, 500, 400, 100)), vorpix.out.constData());
    }

    // Handed to the running program, --annotate does what it does at a first start:
    // live annotation begins there, and no region capture. Handed again, it leaves the
    // canvases and what is drawn on them as they are.
    void annotateOptionHandedToTheRunningProgram()
    {
        Program vorpix;
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        const qint64 pid = vorpix.process.processId();
        const QRect first(700, 500, 400, 100);
        QCOMPARE(vorpix.run({QStringLiteral("--annotate")}), 0);
        QVERIFY2(canvasesUp(pid), vorpix.out.constData());
        QVERIFY2(drawAcross(first), vorpix.out.constData());
        QCOMPARE(vorpix.run({QStringLiteral("--annotate")}), 0);
        QVERIFY2(vorpix.waitFor("command received · annotate", test::scaledMs(10000), 2), vorpix.out.constData());
        QCOMPARE(canvasesOf(pid), (QList<QPoint>{QPoint(0, 0), QPoint(1920, 0)}));
        QVERIFY(redPixels(screenArea(first)) > 100);
        QVERIFY2(!vorpix.out.contains("Region capture"), vorpix.out.constData());
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        QVERIFY(QTest::qWaitFor([&] { return canvasesOf(pid).isEmpty(); }, test::scaledMs(10000)));
    }
};

QTEST_GUILESS_MAIN(TestLiveAnnotationE2E)
#include "tst_liveannotation_e2e.moc"
