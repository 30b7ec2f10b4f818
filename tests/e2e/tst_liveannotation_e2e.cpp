// Live annotation of the real program, driven from outside: its hotkey opens a canvas
// on every screen, and a drag on the second screen draws there, as another client
// reading the screen sees it.
#include "e2eprogram.h"
#include "platform/xcb/xcbsupport.h"
#include "testsupport.h"

#include <QImage>
#include <QTest>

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
