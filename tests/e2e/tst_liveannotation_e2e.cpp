// Live annotation of the real program, driven from outside: its hotkey opens a canvas
// on every screen, and a drag on the second screen draws there, as another client
// reading the screen sees it.
#include "desktopsupport.h"
#include "e2eprogram.h"
#include "platform/xcb/xcbsupport.h"
#include "testsupport.h"

#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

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

// Whether a compositing manager owns the screen's selection, as the window system says.
bool compositorRunning()
{
    std::unique_ptr<platform::xcb::Connection> c = platform::xcb::Connection::open();
    if (!c)
        return false;
    xcb_get_selection_owner_reply_t *r = xcb_get_selection_owner_reply(
        c->get(), xcb_get_selection_owner(c->get(), platform::xcb::atom(c->get(), "_NET_WM_CM_S0")), nullptr);
    const bool owned = r && r->owner != XCB_NONE;
    std::free(r);
    return owned;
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

} // namespace

class TestLiveAnnotationE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hotkeyOpensEveryScreenAndADragDraws()
    {
        Program vorpix;
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        // The second screen begins at x = 1920: a stroke there, away from the tool bar.
        const QRect area(2300, 500, 400, 100);
        QCOMPARE(redPixels(screenArea(area)), 0);
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+F7")}));
        QVERIFY2(vorpix.waitFor("Live annotation started · canvases = 2", 10000), vorpix.out.constData());
        // The log line comes before the window system has mapped the canvases: a drag
        // made earlier lands on the desktop, so drag until the stroke shows.
        bool drawn = false;
        for (int attempt = 0; attempt < 10 && !drawn; ++attempt) {
            QVERIFY(test::dragWithXdotool(QPoint(2350, 550), QPoint(2650, 550)));
            drawn = QTest::qWaitFor([&] { return redPixels(screenArea(area)) > 100; }, 1000);
        }
        QVERIFY2(drawn, vorpix.out.constData());
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        QVERIFY2(vorpix.waitFor("Live annotation ended", 10000), vorpix.out.constData());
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
            QVERIFY2(xcompmgr.waitForStarted(), "xcompmgr is missing: scripts/setup.sh installs it");
        }
        const auto stopCompositor = qScopeGuard([&] {
            if (xcompmgr.state() != QProcess::NotRunning) {
                xcompmgr.terminate();
                xcompmgr.waitForFinished(5000);
            }
        });
        QTRY_COMPARE_WITH_TIMEOUT(compositorRunning(), compositor, 10000);

        const QColor green(0x20, 0xc0, 0x40);
        test::ProbeProcess probe({QStringLiteral("--rect"), QStringLiteral("2200,300,600,400"), QStringLiteral("--solid"),
                                  QStringLiteral("--colour"), green.name()});
        QVERIFY(probe.waitReady());
        const QRect beside(2250, 350, 80, 60); // inside the probe's window, away from the stroke
        QTRY_VERIFY_WITH_TIMEOUT(pixelsOf(screenArea(beside), green) == beside.width() * beside.height(), 10000);

        Program vorpix;
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+F7")}));
        QVERIFY2(vorpix.waitFor("Live annotation started · canvases = 2", 10000), vorpix.out.constData());
        // A stroke that shows proves the canvas is up over the probe's window.
        const QRect strokeArea(2300, 500, 400, 100);
        bool drawn = false;
        for (int attempt = 0; attempt < 10 && !drawn; ++attempt) {
            QVERIFY(test::dragWithXdotool(QPoint(2350, 550), QPoint(2650, 550)));
            drawn = QTest::qWaitFor([&] { return redPixels(screenArea(strokeArea)) > 100; }, 1000);
        }
        QVERIFY2(drawn, vorpix.out.constData());
        const QImage seen = screenArea(beside);
        QVERIFY2(pixelsOf(seen, green) == beside.width() * beside.height(),
                 qPrintable(QStringLiteral("the probe's window shows %1 under the canvas").arg(seen.pixelColor(10, 10).name())));
        // Each way was chosen by what the window system offers.
        QVERIFY2(vorpix.out.contains(compositor ? "· translucent" : "· frozen screen"), vorpix.out.constData());
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        QVERIFY2(vorpix.waitFor("Live annotation ended", 10000), vorpix.out.constData());
    }

    // A first start with --annotate begins live annotation at once.
    void annotateOptionAtFirstStart()
    {
        Program vorpix;
        QVERIFY2(vorpix.start({QStringLiteral("--annotate")}), vorpix.out.constData());
        QVERIFY2(vorpix.waitFor("Live annotation started · canvases = 2", 10000), vorpix.out.constData());
    }
};

QTEST_GUILESS_MAIN(TestLiveAnnotationE2E)
#include "tst_liveannotation_e2e.moc"
