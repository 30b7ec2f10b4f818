// What the region overlay produces and shows around the selection: the composed
// image and its export styling, the magnifier and colour pick, recognised-text
// selection, the picker buttons, the centred toast and the stall probe.
#include "annotate/floatingtoolbar.h"
#include "capture/overlay/jankprobe.h"
#include "../overlaytesting.h"
#include "platform/fake/fakeplatform.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <QToolButton>


using namespace vorpix;
using namespace vorpix::test;

namespace {

using Access = CaptureOverlayTestAccess;

// Builds a one-screen overlay. The logical rectangle is in window coordinates, the native one in
// screen pixels. Nothing here derives one from the other, so a caller passes values that agree:
// 800x600 at a ratio of 1.5 goes with 1200x900.
OverlayPtr overlayOn(const QRect &logical, const QRect &native, double dpr, QColor colour = Qt::darkGray)
{
    return OverlayPtr(new CaptureOverlay({solidSnapshot(logical, native, dpr, colour)}));
}

// Logical and native size are equal at a ratio of 1.0, so window coordinates in a test are also
// image pixels. The screen has the default dark grey of overlayOn(), the colour
// anOpenTextEditIsPartOfTheImage() takes as blank background.
OverlayPtr plainOverlay(const QSize &size = QSize(800, 600))
{
    return overlayOn(QRect(QPoint(0, 0), size), QRect(QPoint(0, 0), size), 1.0);
}

QPixmap solidPixmap(const QSize &size, QColor colour)
{
    return QPixmap::fromImage(solidImage(size, colour));
}

// Pixels of the image whose colour differs from the background colour, per row: the
// first and last such x of row y.
int firstColumnOf(const QImage &img, int y, QColor colour)
{
    // Scans from the left and stops at the first pixel that equals the colour exactly, so a
    // blended edge pixel does not count. A row without the colour gives -1.
    for (int x = 0; x < img.width(); ++x) {
        if (img.pixelColor(x, y) == colour)
            return x;
    }
    return -1;
}

} // namespace

// Most tests create an overlay, set its state through Access and drive it with synthetic pointer
// and key events. The clipboard, the text recognition engine and the list of fake windows belong
// to the process and outlive an overlay, so a test that depends on one of them has to put it into
// a known state first.
class TestOverlayOutputs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and before each data row, so the fake window
    // list that one case leaves behind does not reach the next.
    void init() { platform::fake::windows().clear(); }

    void composeAtThePhysicalResolution()
    {
        auto o = overlayOn(QRect(0, 0, 800, 600), QRect(0, 0, 1200, 900), 1.5, Qt::white);
        Access a{*o};
        // The selection is in logical coordinates: 200x100 at a ratio of 1.5 has to come out as
        // 300x150 pixels.
        a.selection() = QRect(100, 100, 200, 100);
        // An arrow from (20, 50) to (180, 50), selection-local.
        a.setActiveToolById(QStringLiteral("line"));
        drag(o.get(), QPoint(120, 150), QPoint(280, 150));
        QCOMPARE(a.shapes().size(), 1);

        const QPixmap shot = o->composeSelection();
        QCOMPARE(shot.size(), QSize(300, 150));
        QCOMPARE(shot.devicePixelRatio(), 1.5);
        const QImage img = shot.toImage();
        // The line lies at y 50 logical = 75 physical, from x 30 to 270 physical.
        QVERIFY(img.pixelColor(150, 75).red() > 240);
        // White has full red as well, so the check on red alone would pass on the bare background.
        // The low green is what proves that the stroke was drawn here.
        QVERIFY(img.pixelColor(150, 75).green() < 120);
        // Two blank points bound the line: one 35 pixels above it, and one 20 pixels before its
        // start at x 30. A line drawn at the wrong scale or offset would be likely to touch them
        // or miss the point checked above.
        QCOMPARE(img.pixelColor(150, 40), QColor(Qt::white));
        QCOMPARE(img.pixelColor(10, 75), QColor(Qt::white));
    }

    void composeAcrossTwoScreensSideBySide()
    {
        // The right screen comes first in the list on purpose. The composed image has to follow
        // the position of the screens, not their order in the list.
        CaptureOverlay o({solidSnapshot(QRect(400, 0, 400, 300), QRect(400, 0, 800, 600), 2.0, Qt::blue),
                          solidSnapshot(QRect(0, 0, 400, 300), QRect(0, 0, 400, 300), 1.0, Qt::red)});
        Access a{o};
        a.selection() = QRect(300, 50, 200, 100); // 100 px on each screen
        const QPixmap shot = o.composeSelection();
        // Each screen contributes its part at its own resolution: 100x100 pixels from the left at
        // 1.0, 200x200 from the right at 2.0. The widths add up and the taller part gives the
        // height.
        QCOMPARE(shot.size(), QSize(100 + 200, 200));
        // With two different ratios in one image neither of them fits the whole, and the result is
        // expected to carry 1.0.
        QCOMPARE(shot.devicePixelRatio(), 1.0);
        const QImage img = shot.toImage();
        QCOMPARE(img.pixelColor(50, 50), QColor(Qt::red)); // the left screen first
        QCOMPARE(img.pixelColor(200, 50), QColor(Qt::blue));
        QCOMPARE(img.pixelColor(50, 150), QColor(Qt::black)); // below the shorter part
    }

    // The overlay paints every pixel of its window itself, as the window's background is
    // not filled first: the screens, the mask over them, black where no screen lies.
    void everyPixelIsPainted_data()
    {
        QTest::addColumn<bool>("twoScreens");
        QTest::addColumn<QRect>("selection");
        QTest::addColumn<QPoint>("bare"); // a point no screen covers, or (-1, -1)
        QTest::newRow("one screen, nothing selected") << false << QRect() << QPoint(-1, -1);
        QTest::newRow("one screen, a selection") << false << QRect(100, 100, 200, 150) << QPoint(-1, -1);
        QTest::newRow("a shorter screen beside a taller one") << true << QRect() << QPoint(600, 400);
        QTest::newRow("the same, a selection over the gap") << true << QRect(500, 250, 200, 300) << QPoint(600, 400);
    }
    void everyPixelIsPainted()
    {
        QFETCH(bool, twoScreens);
        QFETCH(QRect, selection);
        QFETCH(QPoint, bare);
        // With the second screen the window is 800x600, but the blue screen ends at y 300. The
        // area from (400, 300) on belongs to no screen, and the bare point (600, 400) lies in it.
        QList<ScreenSnapshot> screens{solidSnapshot(QRect(0, 0, 400, 600), Qt::red)};
        if (twoScreens)
            screens.append(solidSnapshot(QRect(400, 0, 400, 300), Qt::blue));
        CaptureOverlay o(screens);
        // With this attribute Qt does not clear the widget before a paint event, so a pixel the
        // overlay leaves out would show whatever was in the buffer.
        QVERIFY(o.testAttribute(Qt::WA_OpaquePaintEvent));
        Access(o).selection() = selection;
        QImage image(o.size(), QImage::Format_RGB32);
        // Magenta is the marker for an untouched pixel. It is in neither screen, so finding it
        // after the rendering means that nothing was painted there.
        image.fill(Qt::magenta);
        // The empty flags matter: the default ones make render() draw the window background first,
        // which would cover the marker and hide a gap in the overlay's own painting. They also
        // leave out child widgets.
        o.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        for (int y = 0; y < image.height(); ++y) {
            // Format_RGB32 stores a pixel as one opaque 32-bit value, so a row can be read as QRgb
            // and compared directly with QColor::rgb(). This is far quicker than pixelColor() for
            // 480000 pixels.
            const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if (row[x] == QColor(Qt::magenta).rgb())
                    QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) left unpainted").arg(x).arg(y)));
            }
        }
        if (bare.x() >= 0)
            QCOMPARE(image.pixelColor(bare), QColor(Qt::black));
        QCOMPARE(image.pixelColor(10, 10).green(), 0); // the red screen under the mask
        // The point (10, 10) is outside the selection in every row of the data. The red may be
        // darkened there, but it has to stay visible and not turn black.
        QVERIFY(image.pixelColor(10, 10).red() > 60);
    }

    // Shown, it paints once: the focus and the activation going and coming repaint
    // nothing (each would be another pass over a screen-sized window).
    void shownAndFocusedItPaintsOnce()
    {
        OverlayPtr o = plainOverlay();
        // Sees the paint events before the overlay does and returns false to let them through. An
        // event counts when the bounding rectangle of its region has the size of the whole
        // overlay, so small partial repaints are ignored.
        struct PaintCounter : QObject {
            int whole = 0;
            QSize size;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Paint && static_cast<QPaintEvent *>(e)->rect().size() == size)
                    ++whole;
                return false;
            }
        } paints;
        // Has to be set before the overlay is shown: a default QSize is (-1, -1), which matches no
        // paint event, and the first paint would go uncounted.
        paints.size = o->size();
        o->installEventFilter(&paints);
        o->show();
        QVERIFY(QTest::qWaitForWindowExposed(o.get(), test::scaledMs(5000)));
        // Exposure of the window and delivery of the paint event need not coincide, so this waits
        // for the first count before the focus changes start.
        QTRY_COMPARE(paints.whole, 1);
        // The focus goes to another window and comes back.
        QWidget other;
        // Placed to the right of the 800 px wide overlay. A window on top of it could expose parts
        // of the overlay again and cause repaints that have nothing to do with focus.
        other.setGeometry(900, 0, 100, 100);
        other.show();
        other.activateWindow();
        QTRY_VERIFY(!o->hasFocus());
        o->activateWindow();
        QTRY_VERIFY(o->hasFocus() && o->isActiveWindow());
        // Whatever was asked for is painted now.
        QCoreApplication::sendPostedEvents();
        // update() only posts a request. Without running the queue first, a repaint caused by the
        // focus change could still be pending and the count would be read too early.
        QCoreApplication::processEvents();
        QCOMPARE(paints.whole, 1);
    }

    // Over a screen with nothing selected, a move of the pointer repaints only where the
    // magnifier and the frame of the window under the pointer were and are (the whole
    // frame when the pointer comes to another window), and what shows after each move
    // is what a whole repaint shows: nothing of them is left behind.
    void pointerMovesRepaintWhatFollowsIt()
    {
        // The colour changes with the position, so pixels left behind or copied to the wrong place
        // differ from what belongs there. On a screen of one colour such remnants could go
        // unnoticed.
        QImage pattern(800, 600, QImage::Format_RGB32);
        for (int y = 0; y < pattern.height(); ++y) {
            for (int x = 0; x < pattern.width(); ++x)
                pattern.setPixel(x, y, qRgb(x * 255 / 799, y * 255 / 599, (x ^ y) & 0xff));
        }
        ScreenSnapshot screen = solidSnapshot(QRect(0, 0, 800, 600));
        screen.pixmap = QPixmap::fromImage(pattern);
        OverlayPtr o(new CaptureOverlay({screen}));
        Access a{*o};
        // Two separate window rectangles with free screen around them, so that the steps below can
        // enter a window, move within it, go to the other one and leave both.
        a.snapRects() = {QRect(100, 100, 200, 150), QRect(450, 300, 300, 200)};
        // Collects the exact regions of the paint events, not their bounding rectangles. Two small
        // areas far apart, such as the old and the new magnifier, would otherwise count as the
        // large rectangle around both.
        struct PaintRegions : QObject {
            QRegion painted;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Paint)
                    painted |= static_cast<QPaintEvent *>(e)->region();
                return false;
            }
        } paints;
        o->installEventFilter(&paints);
        o->show();
        QVERIFY(QTest::qWaitForWindowExposed(o.get(), test::scaledMs(5000)));
        // The first full paint has to be over before the steps begin, or it would be added to the
        // area of the first move.
        QTRY_COMPARE(paints.painted, QRegion(o->rect()));
        // Reads the pixels the window shows at the moment. QWidget::grab() would not do, as it
        // renders the widget afresh and so would never show a remnant.
        const auto shown = [&o] { return o->screen()->grabWindow(o->winId()).toImage(); };
        // The rectangles of a QRegion do not overlap, so the sum of their areas is the exact
        // number of pixels.
        const auto area = [](const QRegion &r) {
            qint64 n = 0;
            for (const QRect &rect : r)
                n += qint64(rect.width()) * rect.height();
            return n;
        };
        // The limit for a partial repaint: 240000 of the 480000 pixels of an 800x600 window. The
        // larger window rectangle, 300x200, has 60000, so a step between windows stays well below
        // it even with the magnifier added.
        const qint64 half = qint64(o->width()) * o->height() / 2;
        struct Step {
            QPoint to;
            // True lifts the limit on the repainted area for this step. It does not demand a whole
            // repaint.
            bool whole; // the frame goes to or from the whole screen
        };
        const Step steps[] = {{{150, 150}, false}, // comes in over a window
                              {{170, 160}, false}, // within it
                              {{520, 380}, false}, // to another window
                              {{60, 520}, true},   // to no window: the screen is framed
                              {{90, 480}, false},  // within the screen
                              {{770, 40}, false},  // the magnifier turns to the left of the pointer
                              {{160, 170}, true}};
        // The steps build on each other: the state before a move is what the previous one left, so
        // their order decides which old frame and magnifier have to be cleared away.
        for (const Step &step : steps) {
            paints.painted = QRegion();
            move(o.get(), step.to, Qt::NoButton);
            QTRY_VERIFY(!paints.painted.isEmpty());
            // Taken before the forced repaint below, which would wipe out the remnants this
            // picture is meant to catch.
            const QImage afterMove = shown();
            QVERIFY2(step.whole || area(paints.painted) < half,
                     qPrintable(QStringLiteral("a move to %1,%2 repainted %3 pixels")
                                    .arg(step.to.x())
                                    .arg(step.to.y())
                                    .arg(area(paints.painted))));
            // repaint() draws the whole overlay at once, without waiting for the event loop. The
            // state has not changed since the move, so the two pictures may differ only if the
            // partial repaint missed something.
            o->repaint();
            QVERIFY2(shown() == afterMove, qPrintable(QStringLiteral("left behind after the move to %1,%2")
                                                          .arg(step.to.x())
                                                          .arg(step.to.y())));
        }
    }

    void nullSelectionKeepsTheOverlayOpen()
    {
        // A plain pointer with a QPointer beside it: the overlay may delete itself when it closes,
        // and the guard turns null if that happens.
        auto *o = new CaptureOverlay({solidSnapshot(QRect(0, 0, 800, 600))});
        QPointer<CaptureOverlay> guard(o);
        QSignalSpy confirmed(o, &CaptureOverlay::confirmed);
        QSignalSpy copied(o, &CaptureOverlay::copyAndExitRequested);
        QSignalSpy saved(o, &CaptureOverlay::saveRequested);
        o->confirmSelection();
        o->confirmAsCopy();
        o->saveSelection();
        QCOMPARE(confirmed.size() + copied.size() + saved.size(), 0);
        // Carries out any pending deleteLater(). Without it an overlay that had closed itself
        // could still be alive here, and the guard would prove nothing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard); // not closed
        // None of the three calls closed the overlay, so it is still the test's to delete.
        delete o;
    }

    void pinNeedsThreePixels()
    {
        // The screen does not start at the origin, which keeps window and screen coordinates
        // apart: the selection at (10, 20) has to be announced at (1010, 220).
        auto *o = new CaptureOverlay({solidSnapshot(QRect(1000, 200, 800, 600))});
        QPointer<CaptureOverlay> guard(o);
        Access a{*o};
        QSignalSpy pinned(o, &CaptureOverlay::pinRequestedAt);
        // The height of 50 would do, but the width of 2 is too small. One short side is enough to
        // refuse the pin.
        a.selection() = QRect(10, 20, 2, 50);
        o->pinSelection();
        QCOMPARE(pinned.size(), 0);
        a.selection() = QRect(10, 20, 3, 3);
        o->pinSelection();
        QCOMPARE(pinned.size(), 1);
        QCOMPARE(pinned.first().at(1).toPoint(), QPoint(1010, 220));
        QCOMPARE(pinned.first().at(0).value<QPixmap>().size(), QSize(3, 3));
        // A successful pin closes the overlay, which then deletes itself. This may need a turn of
        // the event loop, hence the waiting check, and the test must not delete the overlay again.
        QTRY_VERIFY(guard.isNull());
    }

    void anOpenTextEditIsPartOfTheImage()
    {
        auto o = plainOverlay();
        Access a{*o};
        a.selection() = QRect(100, 100, 300, 100);
        a.setActiveToolById(QStringLiteral("text"));
        click(o.get(), QPoint(120, 120));
        QVERIFY(a.textEditor());
        // The text is put in without Return, so the edit is still open when the image is composed.
        // The spaces at both ends show that the commit trims it.
        a.textEditor()->setText(QStringLiteral("  never committed  "));
        // Composing commits the open edit first. The editor is therefore gone afterwards and the
        // text is an ordinary object, which the checks below rely on.
        const QPixmap shot = o->composeSelection();
        QVERIFY(!a.textEditor());
        QCOMPARE(a.texts().size(), 1);
        QCOMPARE(a.texts().first().text, QStringLiteral("never committed"));
        const QImage img = shot.toImage();
        bool inked = false;
        // The click at (120, 120) is (20, 20) in the image, so the text is looked for to the right
        // of and below that point. One pixel that is not background is enough, which keeps the
        // check independent of the font.
        for (int y = 20; y < 45 && !inked; ++y) {
            for (int x = 20; x < 150 && !inked; ++x)
                inked = img.pixelColor(x, y) != QColor(Qt::darkGray);
        }
        QVERIFY(inked);
    }

    void beautifyGeometry_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("radius");
        // The percentage is taken of the shorter side and the fraction is dropped: 60 x 8 / 100 =
        // 4.8 gives 4.
        QTest::newRow("100x60 at 8%") << QSize(100, 60) << 8 << 4;
        // Here 60 x 2 / 100 is 1.2, yet the expected radius is 2, not 1. An empty rectangle, in
        // the last row, still gives 0.
        QTest::newRow("100x60 at 2%") << QSize(100, 60) << 2 << 2;
        QTest::newRow("100x60 at 50% is half the short side") << QSize(100, 60) << 50 << 30;
        QTest::newRow("empty") << QSize(0, 0) << 8 << 0;
    }
    void beautifyGeometry()
    {
        QFETCH(QSize, size);
        QFETCH(int, percent);
        QFETCH(int, radius);
        auto o = plainOverlay();
        Access a{*o};
        a.beautify().radiusPercent = percent;
        QCOMPARE(o->beautifyRadiusPx(QRect(QPoint(0, 0), size)), radius);
    }

    void beautifyOffReturnsTheImageUnchanged()
    {
        auto o = plainOverlay();
        const QPixmap in = solidPixmap(QSize(120, 80), Qt::green);
        const QPixmap out = o->applyBeautify(in);
        // Equal cache keys mean that both pixmaps share the same data, so this is stricter than
        // comparing pixels: with all styling off nothing may be redrawn or copied.
        QCOMPARE(out.cacheKey(), in.cacheKey());
    }

    void shadowCanvas_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("strength");
        QTest::addColumn<QSize>("canvas");
        QTest::addColumn<QPoint>("imageAt");
        // The margin on each side is the shorter side x strength / 600 + 12 in whole numbers: 800
        // x 55 / 600 = 73, plus 12 is 85. The canvas grows by twice that, to 1170x970.
        QTest::newRow("1000x800 at 55") << QSize(1000, 800) << 55 << QSize(1170, 970) << QPoint(85, 85);
        // Here 200 x 10 / 600 = 3, plus 12 is 15. That is below the least margin of 16, so 16
        // applies and the canvas is 232x232.
        QTest::newRow("200x200 at 10") << QSize(200, 200) << 10 << QSize(232, 232) << QPoint(16, 16);
    }
    void shadowCanvas()
    {
        QFETCH(QSize, size);
        QFETCH(int, strength);
        QFETCH(QSize, canvas);
        QFETCH(QPoint, imageAt);
        auto o = plainOverlay();
        Access a{*o};
        a.beautify().shadow = true;
        a.beautify().shadowStrength = strength;
        const QImage out = o->applyBeautify(solidPixmap(size, Qt::green)).toImage();
        QCOMPARE(out.size(), canvas);
        QCOMPARE(out.pixelColor(imageAt), QColor(Qt::green));
        // Together with the check above this fixes the corner to the pixel: the image begins at
        // imageAt and not one pixel earlier.
        QVERIFY(out.pixelColor(imageAt - QPoint(1, 1)) != QColor(Qt::green));
        // The opposite corner shows that the image was placed at its own size and not scaled to
        // the larger canvas.
        QCOMPARE(out.pixelColor(imageAt + QPoint(size.width() - 1, size.height() - 1)), QColor(Qt::green));
        QCOMPARE(out.pixelColor(0, 0).alpha(), 0); // outside the rings
        // A shadow below the image, offset downwards.
        QVERIFY(out.pixelColor(imageAt.x() + size.width() / 2, imageAt.y() + size.height() + 2).alpha() > 0);

        // Strength 0 removes the margin too, although the shadow is still switched on.
        a.beautify().shadowStrength = 0;
        QCOMPARE(o->applyBeautify(solidPixmap(size, Qt::green)).size(), size);
    }

    // The shadow equals the plain drawing: every ring painted over the whole canvas,
    // then the (rounded) image on top.
    void shadowMatchesLayerByLayerDrawing_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("strength");
        QTest::addColumn<int>("roundPercent"); // 0: square corners
        QTest::newRow("small, weak") << QSize(200, 200) << 10 << 0;
        QTest::newRow("wide, strong") << QSize(900, 300) << 100 << 0;
        QTest::newRow("rounded") << QSize(640, 360) << 60 << 25;
        QTest::newRow("round, tall, strong") << QSize(300, 700) << 100 << 50;
        // The shorter side of 9 px keeps the margin at its lower limit of 16, and the shadow is
        // larger than the image itself.
        QTest::newRow("tiny") << QSize(12, 9) << 100 << 50;
        // Over a million canvas pixels: the rows are written in bands on the worker threads.
        QTest::newRow("large, rounded") << QSize(1600, 900) << 80 << 10;
    }
    void shadowMatchesLayerByLayerDrawing()
    {
        QFETCH(QSize, size);
        QFETCH(int, strength);
        QFETCH(int, roundPercent);
        auto o = plainOverlay();
        Access a{*o};
        a.beautify().rounded = roundPercent > 0;
        a.beautify().radiusPercent = roundPercent;
        QImage source(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                source.setPixel(x, y, qRgb(x * 7 % 256, y * 5 % 256, (x ^ y) % 256));
        const QPixmap in = QPixmap::fromImage(source);
        // Has to be made while the shadow is still off. It is the layer that goes on top of the
        // rings in the expected picture, with its corners already rounded.
        const QPixmap front = o->applyBeautify(in); // rounded (or unchanged) image alone
        a.beautify().shadow = true;
        a.beautify().shadowStrength = strength;
        const QImage actual = o->applyBeautify(in).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);

        const int W = size.width(), H = size.height();
        // The corner radius of the image itself. The rings start from it and get rounder outwards;
        // with square corners it is 0.
        const int e = roundPercent > 0 ? o->beautifyRadiusPx(QRect(QPoint(0, 0), size)) : 0;
        // The spread of the shadow, in whole numbers. For 900x300 at strength 100 it is 300 x 100
        // / 600 + 12 = 62; for 12x9 it is 1 + 12 = 13.
        const int g = std::min(W, H) * strength / 600 + 12;
        // L is the offset of the image in the canvas, K the number of rings and margin what the
        // canvas gains in each direction. A spread of 62 gives 62, 31 and 124; anything up to 16
        // gives the fixed 16, 8 and 32.
        const int L = g > 16 ? g : 16, K = g > 16 ? g / 2 : 8, margin = g > 16 ? 2 * g : 32;
        // The opacity of a single ring out of 255. Strength 100 gives 8, while strength 10 would
        // give 0 and no shadow at all, so 3 is the least.
        const int alpha = std::max(3, strength / 12);
        QPixmap canvas(W + margin, H + margin);
        canvas.fill(Qt::transparent);
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, alpha));
        // From the largest ring to the smallest. They are filled and translucent, so they add up:
        // next to the image nearly all of them overlap, at the outside there is one, which makes
        // the shadow fade.
        for (int k = 0; k < K; ++k) {
            // Ring k reaches K - k pixels beyond the image to the left and right and lies 4 pixels
            // lower. With L 62 and K 31 the first starts at x 31 and is 62 pixels wider than the
            // image, the last starts at 61 and is 2 pixels wider.
            const int i = L - K + k;
            p.drawRoundedRect(QRectF(i, i + 4, W + 2 * K - 2 * k, H + 2 * K - 2 * k), e + L - i, e + L - i);
        }
        p.drawPixmap(L, L, front);
        p.end();
        // Both pictures are brought to the same format, so that the raw pixel values can be
        // compared. The comparison allows no tolerance, not even one step of rounding.
        const QImage expected = canvas.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(actual.size(), expected.size());
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                if (actual.pixel(x, y) != expected.pixel(x, y))
                    QFAIL(qPrintable(QStringLiteral("pixel (%1,%2): %3 instead of %4")
                                         .arg(x).arg(y)
                                         .arg(actual.pixel(x, y), 8, 16)
                                         .arg(expected.pixel(x, y), 8, 16)));
    }

    void borderScalesWithTheRatio()
    {
        auto o = plainOverlay();
        Access a{*o};
        a.beautify().border = true;
        a.beautify().borderWidth = 3;
        a.beautify().borderColor = Qt::black;
        QPixmap in = solidPixmap(QSize(300, 150), Qt::white);
        // Changes only how the pixels are interpreted: the pixmap keeps its 300x150 pixels and now
        // stands for 200x100 logical ones.
        in.setDevicePixelRatio(1.5);
        const QPixmap out = o->applyBeautify(in);
        QCOMPARE(out.devicePixelRatio(), 1.5);
        QCOMPARE(out.size(), QSize(300, 150));
        const QImage img = out.toImage();
        // round(3 x 1.5) = 5 physical pixels of border inside the edge.
        QCOMPARE(img.pixelColor(4, 75), QColor(Qt::black));
        // Column 4 is the last of the border and column 5 the first of the image, so a border of 4
        // or 6 pixels would fail, as would a blurred edge. The right side mirrors this at 295 and
        // 294.
        QCOMPARE(img.pixelColor(5, 75), QColor(Qt::white));
        QCOMPARE(img.pixelColor(295, 75), QColor(Qt::black));
        QCOMPARE(img.pixelColor(294, 75), QColor(Qt::white));
    }

    void roundedCornersAreTransparent()
    {
        auto o = plainOverlay();
        Access a{*o};
        a.beautify().rounded = true;
        // 40 percent of the shorter side of 100 is a radius of 40 pixels, large enough for the
        // outermost corner pixel to be fully transparent.
        a.beautify().radiusPercent = 40;
        const QImage img = o->applyBeautify(solidPixmap(QSize(200, 100), Qt::green)).toImage();
        QCOMPARE(img.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(img.pixelColor(100, 50), QColor(Qt::green));
        // Row 50 is halfway down, beyond the arcs of the corners, so the image has to reach the
        // very first column there.
        QCOMPARE(firstColumnOf(img, 50, Qt::green), 0);
    }

    void radiusHandleStopsAtHalf()
    {
        auto o = plainOverlay();
        Access a{*o};
        a.selection() = QRect(100, 100, 200, 100);
        a.beautify().rounded = true;
        // The handle lies on the top edge, as far from the left corner as the radius is long: 8
        // pixels for a shorter side of 100, as the radius starts at 8 percent.
        const QPoint handle(100 + 8, 100); // 8% of the short side from the left edge
        QVERIFY(a.roundedHandleRect().contains(handle));
        press(o.get(), handle);
        // The pointer is 300 pixels from the left edge, three times the shorter side, so the value
        // stops at 50. The next move, 20 pixels from the edge, gives 20: the drag follows the
        // pointer back and does not stay stuck at the limit.
        move(o.get(), QPoint(400, 100));
        QCOMPARE(a.beautify().radiusPercent, 50);
        move(o.get(), QPoint(120, 100));
        QCOMPARE(a.beautify().radiusPercent, 20);
        release(o.get(), QPoint(120, 100));
        // The handle sits on the border of the selection, so the press has to go to the radius and
        // must not resize or move the selection.
        QCOMPARE(o->selection(), QRect(100, 100, 200, 100));
    }

    // A selection shows the tool bar, not the export styling: the tool bar's styling
    // toggle opens it beside the selection, it follows later selections while it is
    // open, and the toggle closes it again. It never shows in picker mode.
    void stylingBarOpensFromTheToolbarOnly()
    {
        auto o = plainOverlay();
        Access a{*o};
        drag(o.get(), QPoint(100, 100), QPoint(300, 200));
        QVERIFY(a.toolbar()->isVisibleTo(o.get()));
        // The styling bar may not have been created yet, so the pointer is checked first.
        // isVisibleTo() is used since the overlay is not shown in this test, and isVisible() would
        // be false for its children in any case.
        QVERIFY(!a.beautifyBar() || !a.beautifyBar()->isVisibleTo(o.get()));
        auto *styling = a.toolbar()->findChild<QToolButton *>(QStringLiteral("styling"));
        QVERIFY(styling && styling->isVisibleTo(a.toolbar()));
        QCOMPARE(styling->accessibleName(), QStringLiteral("出图美化 · 圆角、边框、阴影"));
        QVERIFY(!styling->isChecked());

        styling->click();
        QVERIFY(styling->isChecked());
        QVERIFY(a.beautifyBar() && a.beautifyBar()->isVisibleTo(o.get()));
        QVERIFY(!a.beautifyBar()->geometry().intersects(o->selection()));

        // A new selection: both bars go while it is drawn and come back with it.
        drag(o.get(), QPoint(400, 300), QPoint(600, 450));
        // The centre of the new area is inside and the centre of the old one outside, so the
        // second drag drew a new selection and did not stretch the first.
        QVERIFY(o->selection().contains(QPoint(500, 375)) && !o->selection().contains(QPoint(200, 150)));
        QVERIFY(a.beautifyBar()->isVisibleTo(o.get()));
        QVERIFY(!a.beautifyBar()->geometry().intersects(o->selection()));

        styling->click();
        QVERIFY(!styling->isChecked());
        QVERIFY(!a.beautifyBar()->isVisibleTo(o.get()));
        // Once closed by the toggle the bar stays closed: a further selection must not bring it
        // back.
        drag(o.get(), QPoint(100, 100), QPoint(300, 200));
        QVERIFY(!a.beautifyBar()->isVisibleTo(o.get()));

        // A second overlay, put into picker mode before anything is selected. There the styling
        // bar must not even be created, while the tool bar may exist but has to stay hidden.
        auto picker = plainOverlay();
        picker->setRegionPicker({});
        Access p{*picker};
        drag(picker.get(), QPoint(100, 100), QPoint(300, 200));
        QVERIFY(!p.beautifyBar());
        QVERIFY(!p.toolbar()->isVisibleTo(picker.get()));
    }

    void magnifierPlacement()
    {
        auto o = plainOverlay();
        Access a{*o};
        a.magnifierPos() = QPoint(100, 100);
        // The normal place is 16 pixels to the right of and below the pointer.
        QCOMPARE(a.magnifierPanelPos(), QPoint(116, 116));
        a.magnifierPos() = QPoint(799, 599);
        // At the bottom right corner the panel would leave the window, so it goes to the left of
        // and above the pointer, to (655, 371).
        QCOMPARE(a.magnifierPanelPos(), QPoint(799 - 144, 599 - 228));
        // Every candidate meets the tool bar: clamped at (x + 16, y + 16).
        a.selection() = QRect(0, 0, 800, 600);
        // Has to come before the geometry is set by hand, as it places the tool bar itself and
        // would undo the enlarged rectangle if called later.
        a.positionToolbar();
        a.toolbar()->setGeometry(0, 0, 800, 600);
        a.magnifierPos() = QPoint(300, 200);
        QCOMPARE(a.magnifierPanelPos(), QPoint(316, 216));
    }

    void colourPickAndFormats()
    {
        auto o = overlayOn(QRect(0, 0, 400, 300), QRect(0, 0, 400, 300), 1.0, QColor(128, 128, 128));
        Access a{*o};
        // Colours are read from a backdrop that a pointer move prepares. Until then black is
        // returned, the same as for a point outside the screen below.
        QCOMPARE(a.pickColorAt(QPoint(10, 10)), QColor(Qt::black)); // no backdrop yet
        move(o.get(), QPoint(10, 10), Qt::NoButton);
        QCOMPARE(a.pickColorAt(QPoint(10, 10)), QColor(128, 128, 128));
        QCOMPARE(a.pickColorAt(QPoint(-1, 10)), QColor(Qt::black));
        // A grey has no hue or saturation, so both are written as 0. The lightness of 128 / 255 is
        // 50.2 percent and appears as 50.
        QCOMPARE(CaptureOverlay::formatColor(QColor(128, 128, 128), CaptureOverlay::Hsl), QStringLiteral("hsl(0, 0%, 50%)"));
        QCOMPARE(CaptureOverlay::formatColor(Qt::red, CaptureOverlay::Hex), QStringLiteral("#FF0000"));
        QCOMPARE(CaptureOverlay::formatColor(QColor(255, 59, 48), CaptureOverlay::Rgb), QStringLiteral("rgb(255, 59, 48)"));
        // The components 0x0a and 0x0c keep their leading zero and the letters are upper case, so
        // the text always has six digits after the sign.
        QCOMPARE(CaptureOverlay::formatColor(QColor(0x0a, 0xb0, 0x0c), CaptureOverlay::Hex), QStringLiteral("#0AB00C"));

        // Shift three times returns to hex; C copies in the current format.
        QVERIFY(a.magnifierActive());
        // The keys for the colour act on the magnifier, which is why it is checked to be active
        // first. The format goes from hex to rgb here, and two more presses below lead back to
        // hex.
        QTest::keyClick(o.get(), Qt::Key_Shift);
        QCOMPARE(a.colorFormat(), CaptureOverlay::Rgb);
        QTest::keyClick(o.get(), Qt::Key_C);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("rgb(128, 128, 128)"));
        QCOMPARE(a.hudText(), QStringLiteral("✓  已复制 rgb(128, 128, 128)"));
        QTest::keyClick(o.get(), Qt::Key_Shift);
        QTest::keyClick(o.get(), Qt::Key_Shift);
        QCOMPARE(a.colorFormat(), CaptureOverlay::Hex);
    }

    // The release that ends a new selection takes the magnifier away until the pointer
    // moves; it does not stay over the new selection.
    void magnifierRestsAfterTheRelease()
    {
        auto o = plainOverlay();
        Access a{*o};
        drag(o.get(), QPoint(100, 100), QPoint(300, 200));
        QVERIFY(!a.selection().isNull());
        QVERIFY(!a.magnifierActive());
        // Close to where the button was released, and just outside the selection: a small move is
        // enough to bring the magnifier back.
        move(o.get(), QPoint(302, 203), Qt::NoButton);
        QVERIFY(a.magnifierActive());
    }

    // The export-styling bar never covers the tool bar or the size label: beside the
    // selection where there is room, else above or below, else not at all.
    void beautifyBarPlace_data()
    {
        QTest::addColumn<QRect>("selection");
        QTest::addColumn<QList<QRect>>("avoid");
        QTest::addColumn<QPoint>("expected"); // (-1, -1): nowhere
        // The last column of the selection is 499, plus 8 is 507. It is centred in height: the
        // middle is (300 + 599) / 2 = 449, less half the bar's 120 is 389.
        QTest::newRow("right of it") << QRect(100, 300, 400, 300) << QList<QRect>{} << QPoint(507, 389);
        // To the right the bar would start at 1923, beyond the screen. On the left it starts at
        // 1600 - 160 - 8 = 1432. The tool bar begins at y 608, below the bar's end, so it is not
        // in the way.
        QTest::newRow("at the right edge: left of it")
            << QRect(1600, 300, 316, 300) << QList<QRect>{QRect(1500, 608, 416, 40)} << QPoint(1432, 389);
        // The place at (507, 389) meets the tool bar, and on the left the bar would start at -68.
        // It therefore keeps its x and moves above the tool bar: 380 - 120 - 8 = 252.
        QTest::newRow("tool bar beside: above it")
            << QRect(100, 300, 400, 300) << QList<QRect>{QRect(480, 380, 300, 40), QRect(0, 380, 100, 40)}
            << QPoint(507, 252);
        QTest::newRow("full screen: nowhere")
            << QRect(0, 0, 1920, 1080) << QList<QRect>{QRect(0, 0, 1920, 1080)} << QPoint(-1, -1);
    }
    void beautifyBarPlace()
    {
        QFETCH(QRect, selection);
        QFETCH(QList<QRect>, avoid);
        QFETCH(QPoint, expected);
        const QRect screen(0, 0, 1920, 1080);
        // A static function that depends on its arguments alone, so no overlay is needed. An empty
        // result means that no place was free, and it is mapped to the (-1, -1) of the data rows.
        const std::optional<QPoint> at = CaptureOverlay::beautifyBarPlace(selection, QSize(160, 120), screen, avoid);
        QCOMPARE(at.value_or(QPoint(-1, -1)), expected);
        if (at) {
            const QRect r(*at, QSize(160, 120));
            QVERIFY(screen.contains(r));
            for (const QRect &a : std::as_const(avoid))
                QVERIFY(!a.intersects(r));
        }
    }

    void magnifierHidesOverTheSelectionWhileAnnotating()
    {
        auto o = plainOverlay();
        Access a{*o};
        a.selection() = QRect(100, 100, 200, 100);
        move(o.get(), QPoint(150, 150), Qt::NoButton);
        QVERIFY(a.magnifierActive()); // no tool armed
        // An armed tool is what makes the difference: the pointer is still at the same place
        // inside the selection, and the magnifier now gives way to the drawing.
        a.setActiveTool(0);
        QVERIFY(!a.magnifierActive());
        // While the magnifier is hidden, Shift must not change the colour format unseen, so it is
        // still hex.
        QTest::keyClick(o.get(), Qt::Key_Shift);
        QCOMPARE(a.colorFormat(), CaptureOverlay::Hex);
        move(o.get(), QPoint(500, 400), Qt::NoButton); // outside the selection
        QVERIFY(a.magnifierActive());
    }

    void textSelectionSegments_data()
    {
        QTest::addColumn<QRect>("drag");
        QTest::addColumn<QString>("text");
        // Each box of five letters is 50 px wide, so a letter takes 10 px. The drag starts at x
        // 30, at the third letter of "Hello", and ends at x 90, after the second of "World". Two
        // boxes are joined by a line break even when they stand side by side.
        QTest::newRow("across two boxes of one line") << QRect(QPoint(30, 12), QPoint(90, 20)) << "llo\nWo";
        // Start and end fall into the same box: from 20 to 40 are the letters 1 to 2, counted from
        // 0.
        QTest::newRow("inside one box") << QRect(QPoint(20, 12), QPoint(40, 20)) << "el";
        // Both ends are at x 35, in the middle of a third letter, and that letter is included at
        // either end: "llo" and "las". The line between is taken whole, although the drag is only
        // one pixel wide there.
        QTest::newRow("three lines") << QRect(QPoint(35, 12), QPoint(35, 92)) << "llo\nmiddle\nlas";
    }
    void textSelectionSegments()
    {
        QFETCH(QRect, drag);
        QFETCH(QString, text);
        auto o = plainOverlay();
        Access a{*o};
        a.selection() = QRect(0, 0, 400, 300);
        a.textBoxes() = {{QStringLiteral("Hello"), QRect(10, 10, 50, 20)},
                         {QStringLiteral("World"), QRect(70, 10, 50, 20)},
                         {QStringLiteral("middle"), QRect(10, 50, 60, 20)},
                         {QStringLiteral("last"), QRect(10, 90, 40, 20)}};
        // The first two rows work with one line of text alone; the boxes further down are kept for
        // the drag over three lines.
        if (QTest::currentDataTag() != QByteArray("three lines"))
            a.textBoxes().resize(2);
        a.textSelectionRect() = drag;
        QCOMPARE(a.selectionText(), text);
    }

    void dragOnRecognisedTextCopies()
    {
        LocalOcrEngine::instance().setBackend(
            [](const QImage &, OcrService::BoxesCallback onBoxes, OcrService::ErrorCallback) {
                // The box is relative to the selected image, so with the selection at (100, 100)
                // the word starts at (110, 110) in the window.
                onBoxes({{QStringLiteral("Hello"), QRect(10, 10, 50, 20)}});
            });
        auto o = plainOverlay();
        Access a{*o};
        a.selection() = QRect(100, 100, 300, 200);
        move(o.get(), QPoint(300, 250), Qt::NoButton); // hovering starts the recognition
        QCOMPARE(a.textBoxes().size(), 1);
        QCOMPARE(o->cursor().shape(), Qt::SizeAllCursor);
        // This point lies on the word, so the text cursor replaces the cursor for moving the
        // selection.
        move(o.get(), QPoint(120, 120), Qt::NoButton);
        QCOMPARE(o->cursor().shape(), Qt::IBeamCursor);

        // A move of 2 px copies nothing; of 3 px it does.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        drag(o.get(), QPoint(120, 120), QPoint(122, 122));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        QVERIFY(a.textSelectionRect().isNull());
        // Within the word, which starts at x 110, the drag goes from 10 to 40. At 10 px a letter
        // this covers the letters 1 to 3, counted from 0: "ell".
        drag(o.get(), QPoint(120, 120), QPoint(150, 123));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ell"));
        QVERIFY(a.textSelectionRect().isValid());
        // The engine outlives this test, and withoutTheEngineNothingIsRecognised() needs it to
        // have no backend again.
        LocalOcrEngine::instance().setBackend({});
    }

    void withoutTheEngineNothingIsRecognised()
    {
        QVERIFY(!LocalOcrEngine::instance().isAvailable());
        auto o = plainOverlay();
        Access a{*o};
        a.selection() = QRect(100, 100, 300, 200);
        move(o.get(), QPoint(300, 250), Qt::NoButton);
        // The attempt counts as finished, with an empty result. The selection then behaves as one
        // without text, with the cursor for moving it.
        QVERIFY(a.textBoxesLoaded());
        QVERIFY(a.textBoxes().isEmpty());
        QCOMPARE(o->cursor().shape(), Qt::SizeAllCursor);
    }

    // Where the row of picker buttons goes: one edge of one button per placement.
    void pickerButtons_data()
    {
        QTest::addColumn<QRect>("selection");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("edge");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("centred");
        const int primary = CaptureOverlay::PrimaryAction;
        const int cancel = CaptureOverlay::CancelAction;
        // Room below: 12 px under the selection, centred.
        QTest::newRow("room below") << QRect(400, 100, 200, 100) << primary << "top" << 199 + 12 << true;
        // Near the bottom: above the selection.
        QTest::newRow("near the bottom") << QRect(400, 500, 200, 80) << primary << "top" << 500 - 80 << false;
        // No room above either: inside, 48 px above the bottom edge, never lower than
        // 40 px above the screen's bottom.
        QTest::newRow("no room above") << QRect(400, 50, 200, 549) << primary << "top" << std::min(598 - 48, 599 - 40)
                                       << false;
        // Touching the left edge: 4 px in; the right edge: ends 4 px before it.
        QTest::newRow("left edge") << QRect(0, 100, 50, 50) << primary << "left" << 4 << false;
        // QRect::right() is the last column inside the rectangle, one less than left plus width,
        // hence the further 1: the expected value is 994.
        QTest::newRow("right edge") << QRect(950, 100, 50, 50) << cancel << "right" << 999 - 4 - 1 << false;
    }
    void pickerButtons()
    {
        QFETCH(QRect, selection);
        QFETCH(int, action);
        QFETCH(QString, edge);
        QFETCH(int, expected);
        QFETCH(bool, centred);
        auto o = plainOverlay(QSize(1000, 600));
        o->setRegionPicker({QStringLiteral("录 GIF"), 22, QString(), 21, QStringLiteral("gif"), QString()});
        Access a{*o};
        // A button holds its title at 14 px and its key hint at 11 px, both of weight 400,
        // with 22 px around the title and 18 px before the hint; 32 px more, 120 at least.
        const auto advance = [&o](const QString &text, int px) {
            // Measured at run time with the overlay's own font, since the width of a text depends
            // on the fonts installed. A fixed number would hold on one machine only.
            QFont f = o->font();
            f.setPixelSize(px);
            f.setWeight(QFont::Normal);
            return QFontMetrics(f).horizontalAdvance(text);
        };
        const int gif = advance(QStringLiteral("录 GIF"), 14) + 22 + advance(QStringLiteral("Enter"), 11) + 18;
        const int cancelContent = advance(QStringLiteral("取消"), 14) + 22 + advance(QStringLiteral("Esc"), 11) + 18;
        // Both buttons get the same width, set by the one with the longer content.
        const int W = std::max(120, std::max(gif, cancelContent) + 32);
        QCOMPARE(a.recordingActionWidth(), W);

        a.selection() = selection;
        const QRect button = a.recordingActionRect(CaptureOverlay::RecordingAction(action));
        const int actual = edge == QLatin1String("top") ? button.top() : edge == QLatin1String("left") ? button.left() : button.right();
        QCOMPARE(actual, expected);
        // Two buttons W wide, 10 px apart, and no second start button.
        const QRect first = a.recordingActionRect(CaptureOverlay::PrimaryAction);
        // The distance between the left edges is one button plus the gap of 10, whatever the
        // placement.
        QCOMPARE(a.recordingActionRect(CaptureOverlay::CancelAction).left() - first.left(), W + 10);
        QVERIFY(a.recordingActionRect(CaptureOverlay::SecondaryAction).isNull());
        if (centred)
            QCOMPARE(first.left(), (selection.left() + selection.right()) / 2 - (2 * W + 10) / 2);
        // Tries points 5 px apart over the full width and 20 px above and below the row. The start
        // button that is not there must not be hit at any of them.
        for (int x = 0; x < 1000; x += 5) {
            for (int y = first.top() - 20; y <= first.bottom() + 20; y += 5)
                QVERIFY(a.hitTestRecordingAction(QPoint(x, y)) != CaptureOverlay::SecondaryAction);
        }

        QSignalSpy picked(o.get(), &CaptureOverlay::regionPickedForRecording);
        // The press alone makes the choice, without a release. The second argument of the signal
        // is the mode that was handed to setRegionPicker().
        press(o.get(), first.center());
        QCOMPARE(picked.size(), 1);
        QCOMPARE(picked.first().at(1).toString(), QStringLiteral("gif"));
    }

    void hudToastShowsTheLastTextFor800ms()
    {
        auto o = plainOverlay();
        Access a{*o};
        a.showHudToast(QStringLiteral("one"));
        a.showHudToast(QStringLiteral("two"));
        auto *shown = o->findChild<QTimer *>(QStringLiteral("hudToastTimer"));
        QVERIFY(shown);
        QVERIFY(shown->isActive());
        QCOMPARE(shown->interval(), 800);
        // Gives the running timer a different interval, so that the 800 checked below can come
        // only from the third toast starting it again.
        shown->start(5000); // stands for "some time left"
        a.showHudToast(QStringLiteral("three"));
        QCOMPARE(a.hudText(), QStringLiteral("three"));
        QCOMPARE(shown->interval(), 800); // the 800 ms count again from the last text
        QVERIFY(shown->isActive());
        // Lets the timer run out at the next turn of the event loop, so the test need not wait for
        // 800 ms.
        shown->start(0); // they are up
        QTRY_VERIFY(a.hudText().isEmpty());
    }

    void stallProbe()
    {
        // Has to exist before the probe starts, so that the line the probe logs is caught.
        MessageCapture log;
        jank::probeMainThread(QStringLiteral("blocked"), 400);
        // Blocks the main thread for 200 of the 400 ms, so no event is handled in that time. The
        // report can come only once the event loop runs again, in the waiting check below.
        QThread::msleep(200);
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("Main thread stalls · blocked")), test::scaledMs(3000));
        const QString line = log.matching(QStringLiteral("Main thread stalls · blocked")).first();
        // The block right after the start is a stall that begins at 0 ms.
        const QRegularExpression first(QStringLiteral("within 400ms, stalls over 40ms = (\\d+) · longest (\\d+)ms .* · @0ms stalled (\\d+)ms"));
        const QRegularExpressionMatch m = first.match(line);
        QVERIFY2(m.hasMatch(), qPrintable(line));
        QVERIFY(m.captured(1).toInt() >= 1);
        // A little below the 200 ms of the sleep, which leaves room for the resolution of the
        // clocks and for the time between the start of the probe and the sleep.
        QVERIFY2(m.captured(3).toInt() >= 190, qPrintable(line));
    }
};

QTEST_MAIN(TestOverlayOutputs)
#include "tst_overlayoutputs.moc"
