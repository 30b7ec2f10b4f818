/*
 * Checks the blur and mosaic tools at three levels: the effect pictures built from a source, the
 * flood fill that picks the region for a click, and the cache that lets saved shapes be painted
 * again. Small synthetic pictures go in, and the resulting pixels are compared with known
 * coordinates, with a reference walk or with a second way of painting the same thing. Gesture
 * tests drive a tool through a press, move and release path, while cache tests call renderShape or
 * magicRegionBounds with one ShapeEffectCache kept across calls. Source pixmaps are told apart by
 * their cacheKey, so several tests depend on reusing the very same pixmap.
 */
#include "annotate/shapeeffectcache.h"
#include "annotate/shaperender.h"
#include "annotate/strokes.h"
#include "annotate/tools/blurtool.h"
#include "annotate/tools/mosaictool.h"
#include "annotatetesting.h"
#include "referenceflood.h"

#include <QPainter>
#include <QTest>

#include <cstdlib>
#include <vector>

using namespace vorpix;
using test::inkBounds;
using test::isBlank;
using test::runGesture;

namespace {

// Every pixel a different colour, so pixelation and blur are visible.
QPixmap gradient(int w, int h)
{
    // The factors 7 and 11 are odd, so red and green run through 256 values before repeating.
    // Neighbouring pixels therefore differ at every size, though colours come back 256 pixels
    // further on.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x * 7) % 256, (y * 11) % 256, (x * y) % 256));
    return QPixmap::fromImage(img);
}

// A white image with a black bar in the middle columns.
QImage barImage()
{
    // The bar covers x 25 to 34 over the full height, so the white areas at x 0 to 24 and 35 to 59
    // share a colour but are not connected.
    QImage img(60, 40, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (int y = 0; y < 40; ++y)
        for (int x = 25; x < 35; ++x)
            img.setPixel(x, y, qRgb(0, 0, 0));
    return img;
}

int opaqueCount(const QImage &img)
{
    return test::inkCount(img);
}

// A screen-like test picture: a flat background broken by noisy "text" blocks and thin
// frames, so the walk winds around obstacles and meets its cap in a shape that depends
// on its order.
QImage clutteredScreen(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(qRgb(236, 238, 240));
    // The fixed start value gives the same picture on every run, so a row that reaches the flood
    // cap keeps reaching it.
    quint32 state = 12345;
    const auto next = [&state] {
        // Unsigned arithmetic wraps at 32 bits by definition. Dropping the low 8 bits removes the
        // ones that repeat soonest in this kind of generator and leaves a value below 2^24, so the
        // casts to int stay non-negative.
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    // Blocks are 8 to 127 pixels wide and 4 to 43 high. About a third of their pixels are
    // recoloured, which leaves gaps the walk can enter.
    for (int i = 0; i < 400; ++i) {
        const int bx = int(next() % quint32(w)), by = int(next() % quint32(h));
        const int bw = 8 + int(next() % 120), bh = 4 + int(next() % 40);
        // The start lies inside the picture but the block may reach past it, so the right and
        // bottom ends are clipped; setPixel needs valid coordinates.
        for (int y = by; y < std::min(h, by + bh); ++y)
            for (int x = bx; x < std::min(w, bx + bw); ++x)
                if (next() % 3 == 0)
                    img.setPixel(x, y, qRgb(int(next() % 256), int(next() % 256), int(next() % 256)));
    }
    // Each corner sends a line up to 300 pixels right and 200 down. Against the background the
    // channels differ by 206 + 208 + 210 = 624, more than the 3 x 120 = 360 allowed by the widest
    // tolerance tested, so a fill seeded on background cannot cross a line.
    for (int i = 0; i < 60; ++i) {
        const int fx = int(next() % quint32(w)), fy = int(next() % quint32(h));
        for (int x = fx; x < std::min(w, fx + 300); ++x)
            img.setPixel(x, fy, qRgb(30, 30, 30));
        for (int y = fy; y < std::min(h, fy + 200); ++y)
            img.setPixel(fx, y, qRgb(30, 30, 30));
    }
    return img;
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills a table first, and the
// slot of the same name without the suffix then runs once per row, reading its values with QFETCH.
class TestEffectTools : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void mosaicBlocks_data()
    {
        // The column names must match the variable names in QFETCH, and the column types must
        // match too.
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("narrower than 24 px: one column") << 20 << 1;
        QTest::newRow("24 px: two columns of 12") << 24 << 2;
        QTest::newRow("120 px: ten columns") << 120 << 10;
    }
    void mosaicBlocks()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        const QImage fx = MosaicTool::buildEffect(gradient(width, 30)).toImage();
        QCOMPARE(fx.size(), QSize(width, 30));
        // The rows give blocks of 20 / 1 = 20, 24 / 2 = 12 and 120 / 10 = 12 pixels.
        const int block = width / columns;
        // Every pixel must equal the first pixel of its block in the same row; with blocks of 12,
        // x = 17 is compared with x = 12.
        for (int y = 0; y < fx.height(); ++y) {
            for (int x = 0; x < width; ++x)
                QCOMPARE(fx.pixel(x, y), fx.pixel((x / block) * block, y));
        }
        // Without this a picture of one flat colour would pass. A single column has no second
        // block, and x = block would lie outside the image.
        if (columns > 1)
            QVERIFY(fx.pixel(0, 0) != fx.pixel(block, 0));
        QVERIFY(MosaicTool::buildEffect(QPixmap()).isNull());
    }

    void blurEffectKeepsTheSize()
    {
        // One-pixel black and white stripes blur to greys.
        QImage stripes(100, 50, QImage::Format_RGB32);
        // Only x decides the colour, so horizontal neighbours in the source differ by the full
        // 255.
        for (int x = 0; x < 100; ++x)
            for (int y = 0; y < 50; ++y)
                stripes.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        const QImage fx = BlurTool::buildEffect(QPixmap::fromImage(stripes)).toImage();
        QCOMPARE(fx.size(), stripes.size());
        QVERIFY(qAbs(qRed(fx.pixel(50, 20)) - qRed(fx.pixel(51, 20))) < 40);
        // An even mix of the stripes is near 127. The wide range allows for the scaling filter but
        // rejects a result that merely picked one of the two stripe colours.
        QVERIFY(qRed(fx.pixel(50, 20)) > 60 && qRed(fx.pixel(50, 20)) < 200);
        QVERIFY(BlurTool::buildEffect(QPixmap()).isNull());
        // A picture this small shrinks to a single column on the way, so the check is that it
        // still comes back at 10 x 10.
        QCOMPARE(BlurTool::buildEffect(gradient(10, 10)).size(), QSize(10, 10));
    }

    // Anything the pointer does within 5 px (|dx| + |dy|) of the press is a click.
    void clickOrStroke_data()
    {
        QTest::addColumn<QList<QPoint>>("path");
        QTest::addColumn<bool>("dragged");
        // The distance is 3 + 2 = 5, the largest that still counts as a click.
        QTest::newRow("5 px is a click") << QList<QPoint>{{40, 20}, {43, 22}, {43, 22}} << false;
        // The distance is 3 + 3 = 6, one past the limit.
        QTest::newRow("6 px is a stroke") << QList<QPoint>{{40, 20}, {43, 23}, {43, 23}} << true;
        // The path ends 0 px from the press after having been 6 px away, so the decision must be
        // kept once made and not taken again from the last point.
        QTest::newRow("a stroke that returns stays a stroke")
            << QList<QPoint>{{40, 20}, {46, 20}, {40, 20}} << true;
    }
    void clickOrStroke()
    {
        QFETCH(QList<QPoint>, path);
        QFETCH(bool, dragged);
        MosaicTool tool;
        tool.source = QPixmap::fromImage(barImage());
        // Width 1 means a brush of 10 px, small enough to tell a stroke from a filled area.
        tool.width = 1;
        const QImage preview = runGesture(tool, path, QSize(60, 40));
        QCOMPARE(tool.dragged, dragged);
        QCOMPARE(tool.start, path.first());
        QCOMPARE(tool.points.size(), path.size());
        if (dragged) {
            // The brush around the path, not the whole white area.
            QVERIFY(qAlpha(preview.pixel(5, 35)) == 0);
            // This point is 2 px from the start of the path, well inside the brush radius of 5.
            QVERIFY(qAlpha(preview.pixel(42, 20)) > 0);
        } else {
            // The magic wand: the whole connected white area right of the bar.
            QCOMPARE(qAlpha(preview.pixel(55, 35)), 255);
            // The left area has the seed's colour but lies behind the bar, so a fill that matched
            // colour without connection would fail here.
            QCOMPARE(qAlpha(preview.pixel(5, 35)), 0);
        }
    }

    void mosaicWithoutSourcePaintsNothing()
    {
        // The source stays unset. The gesture must still be tracked, which the dragged check
        // shows, while nothing reaches the canvas.
        MosaicTool tool;
        QVERIFY(isBlank(runGesture(tool, {{5, 5}, {30, 30}}, QSize(40, 40))));
        QVERIFY(tool.dragged);
        BlurTool blur;
        QVERIFY(isBlank(runGesture(blur, {{5, 5}, {30, 30}}, QSize(40, 40))));
    }

    void magicTolerance()
    {
        MosaicTool tool;
        QCOMPARE(tool.tolerance(), 40);
        // The tolerance is read from a property looked up by name at the time of the call; until
        // it is set the default of 40 applies.
        tool.setProperty("magicTolerance", 7);
        QCOMPARE(tool.tolerance(), 7);
    }

    void floodFill()
    {
        // Two grey levels: the seed's (100) and one 12 levels away per channel, and a
        // diagonal-only neighbour of the seed's colour.
        QImage img(5, 5, QImage::Format_ARGB32);
        img.fill(qRgb(112, 112, 112));
        img.setPixel(0, 0, qRgba(100, 100, 100, 10)); // alpha is ignored
        img.setPixel(1, 0, qRgb(100, 100, 100));
        img.setPixel(2, 1, qRgb(100, 100, 100)); // touches (1, 0) only diagonally

        // The fill starts at (1, 0) and takes (0, 0) beside it, which makes 2 pixels. Only the
        // four direct neighbours count, so (2, 1) stays out.
        const QImage exact = MosaicTool::floodMask(img, 1, 0, 0);
        QCOMPARE(exact.format(), QImage::Format_ARGB32);
        QCOMPARE(opaqueCount(exact), 2);
        // Mask pixels are opaque white whatever the source alpha was, here 10.
        QCOMPARE(exact.pixel(0, 0), 0xFFFFFFFFu);
        QCOMPARE(qAlpha(exact.pixel(2, 1)), 0);

        // 3 x 12 = 36 is within 3 x tolerance 12: everything joins.
        QCOMPARE(opaqueCount(MosaicTool::floodMask(img, 1, 0, 12)), 25);
        // 3 x 11 = 33 is less than the difference of 36, so the grey pixels are refused again.
        QCOMPARE(opaqueCount(MosaicTool::floodMask(img, 1, 0, 11)), 2);

        // Column 5 is one past the last. A seed outside the image gives an empty mask of the full
        // size, not a null image.
        const QImage outside = MosaicTool::floodMask(img, 5, 0, 100);
        QCOMPARE(outside.size(), img.size());
        QVERIFY(isBlank(outside));
        QVERIFY(isBlank(MosaicTool::floodMask(img, -1, 2, 100)));
    }

    void floodFillStopsAtFourMillionPixels()
    {
        // 2001 x 2000 is 4,002,000 pixels, slightly more than the cap, and one flat colour means
        // that only the cap can stop the walk.
        QImage img(2001, 2000, QImage::Format_RGB32);
        img.fill(Qt::gray);
        const QImage mask = MosaicTool::floodMask(img, 1000, 1000, 0);
        qint64 filled = 0;
        for (int y = 0; y < mask.height(); ++y) {
            // Reading a row as QRgb needs a format with 32 bits per pixel; floodMask returns
            // ARGB32.
            const auto *row = reinterpret_cast<const QRgb *>(mask.constScanLine(y));
            for (int x = 0; x < mask.width(); ++x)
                filled += qAlpha(row[x]) ? 1 : 0;
        }
        QCOMPARE(filled, qint64(MosaicTool::kFloodLimit));
    }

    void floodTakesTheSamePixelsAsTheDepthFirstWalk_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("seed");
        QTest::addColumn<int>("tolerance");
        QTest::addColumn<bool>("capped");
        // More than four million pixels of background: the cap decides the shape.
        QTest::newRow("capped, background") << QSize(2600, 1800) << QPoint(1300, 900) << 10 << true;
        // The seed is in the last row and first column, so the walk has no neighbours to the left
        // or below at its start.
        QTest::newRow("capped, seed in a corner") << QSize(2600, 1800) << QPoint(0, 1799) << 10 << true;
        QTest::newRow("capped, wide tolerance") << QSize(2600, 1800) << QPoint(700, 300) << 120 << true;
        // 640 x 480 is 307,200 pixels, too few to reach the cap at all.
        QTest::newRow("below the cap") << QSize(640, 480) << QPoint(320, 240) << 10 << false;
        QTest::newRow("exact colour only") << QSize(640, 480) << QPoint(5, 5) << 0 << false;
        // A sum of absolute differences is never below 0, so no neighbour can meet a limit of 3 x
        // -3 = -9.
        QTest::newRow("negative tolerance: the seed alone") << QSize(64, 48) << QPoint(10, 10) << -3 << false;
        // The seed is the last pixel of a picture with no row above or below it.
        QTest::newRow("one row") << QSize(500, 1) << QPoint(499, 0) << 40 << false;
    }
    void floodTakesTheSamePixelsAsTheDepthFirstWalk()
    {
        QFETCH(QSize, size);
        QFETCH(QPoint, seed);
        QFETCH(int, tolerance);
        QFETCH(bool, capped);
        const QImage src = clutteredScreen(size.width(), size.height());
        const QImage expected = test::referenceFloodMask(src, seed.x(), seed.y(), tolerance);
        // Guards the table itself: if the test picture changed so that a capped row no longer
        // reached the limit, the comparison below would pass without testing the cap.
        QCOMPARE(opaqueCount(expected) == MosaicTool::kFloodLimit, capped);
        QCOMPARE(MosaicTool::floodMask(src, seed.x(), seed.y(), tolerance), expected);

        // The fill the press shows: the mosaic where the walk went, clear elsewhere.
        const QPixmap source = QPixmap::fromImage(src);
        const QPixmap effect = MosaicTool::buildEffect(source);
        const QImage expectedFill = test::referenceMagicFill(source, effect, seed, tolerance);
        const QImage fill = MosaicTool::magicFillImage(source, effect, seed, tolerance);
        QCOMPARE(fill.format(), QImage::Format_ARGB32);
        QCOMPARE(fill, expectedFill);
        // QImage comparison fails when the formats differ, and a pixmap may hand back a
        // premultiplied image, so the result is converted first.
        QCOMPARE(MosaicTool::magicFill(source, effect, seed, tolerance).toImage().convertToFormat(QImage::Format_ARGB32),
                 expectedFill);
    }

    // The effects built from an image (on a worker) are the ones the pixmaps' own
    // scaling made, and the prepared ones are those.
    void preparedEffectsEqualTheDirectOnes_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qreal>("ratio");
        // Both sides are below 24, so the mosaic goes through a single pixel.
        QTest::newRow("small") << QSize(20, 15) << 1.0;
        // 1001 / 12 gives 83 and 1001 / 8 gives 125, both rounded down, so scaling back up uses
        // factors that are not whole numbers.
        QTest::newRow("odd sizes") << QSize(1001, 333) << 1.0;
        QTest::newRow("ratio 1.5") << QSize(960, 540) << 1.5;
    }
    void preparedEffectsEqualTheDirectOnes()
    {
        QFETCH(QSize, size);
        QFETCH(qreal, ratio);
        QPixmap source = gradient(size.width(), size.height());
        // Set before any effect is built, because the results are expected to carry the ratio.
        // width() and height() still count device pixels.
        source.setDevicePixelRatio(ratio);

        // The effects as the pixmaps' own scaling makes them.
        const int w = source.width(), h = source.height();
        // Fast scaling picks single pixels and does not mix them, so shrinking by about 12 and
        // enlarging again gives flat blocks. The minimum of 1 avoids a scale to size 0.
        const QPixmap mosaic = source.scaled(w < 24 ? 1 : w / 12, h < 24 ? 1 : h / 12, Qt::IgnoreAspectRatio,
                                             Qt::FastTransformation)
                                   .scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        // scaledToWidth derives the height and rounds it. Scaling back with the ratio kept could
        // then miss the source size by a pixel, so the ratio is ignored.
        const QPixmap blur = source.scaledToWidth(w < 16 ? 1 : w / 8, Qt::SmoothTransformation)
                                 .scaled(source.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QCOMPARE(MosaicTool::buildEffect(source).toImage(), mosaic.toImage());
        QCOMPARE(BlurTool::buildEffect(source).toImage(), blur.toImage());
        // Preparing comes before effectFor, so the lookups below can use prepared effects. The
        // results must be the same either way.
        MosaicTool::prepareEffect(source);
        BlurTool::prepareEffect(source);
        const QPixmap preparedMosaic = MosaicTool::effectFor(source);
        const QPixmap preparedBlur = BlurTool::effectFor(source);
        QCOMPARE(preparedMosaic.toImage(), mosaic.toImage());
        // Image comparison does not look at the device pixel ratio, so it is checked separately.
        QCOMPARE(preparedMosaic.devicePixelRatio(), mosaic.devicePixelRatio());
        QCOMPARE(preparedBlur.toImage(), blur.toImage());
        QCOMPARE(preparedBlur.devicePixelRatio(), blur.devicePixelRatio());
        // Asked again for the same source: the same pixmap, not a new build.
        QCOMPARE(MosaicTool::effectFor(source).cacheKey(), preparedMosaic.cacheKey());

        // Another source (never prepared) is built on the spot.
        const QPixmap other = gradient(size.width() + 1, size.height());
        QCOMPARE(MosaicTool::effectFor(other).toImage(), MosaicTool::buildEffectImage(other.toImage()));
    }

    // The press paints only the part of the fill that holds pixels: over a busy layer
    // the result is what painting the whole fill gives, and the bounds hold every
    // pixel of the fill.
    void clickPreviewPaintsTheWholeFill()
    {
        MosaicTool tool;
        tool.source = QPixmap::fromImage(clutteredScreen(640, 480));
        QImage layer(640, 480, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                layer.setPixel(x, y, qRgba(x % 256, y % 256, 90, 200));
        // Copied before the tool paints, so both ways of painting start from the same layer. Image
        // data is copied on write, which leaves this one untouched.
        QImage expected = layer;
        {
            // The inner scope ends the painter before the layer is compared.
            QPainter p(&layer);
            tool.drawStart(QPoint(320, 240), p);
        }
        QVERIFY(!tool.magic.isNull());
        // Bounds covering the full canvas would make this test pass without showing that the
        // smaller paint is complete.
        QVERIFY(tool.magicBounds.isValid() && tool.magicBounds != QRect(0, 0, 640, 480));
        {
            QPainter p(&expected);
            p.drawPixmap(0, 0, tool.magic);
        }
        QCOMPARE(layer, expected);
        const QImage fill = tool.magic.toImage();
        // The union equals the bounds only if no pixel of the fill lies outside them. Looser
        // bounds would pass as well.
        QCOMPARE(test::inkBounds(fill).united(tool.magicBounds), tool.magicBounds);
    }

    void magicFillClampsTheSeed()
    {
        const QPixmap src = QPixmap::fromImage(barImage());
        const QPixmap fx = MosaicTool::buildEffect(src);
        // Far to the right and below: the seed becomes the bottom-right pixel.
        const QImage fill = MosaicTool::magicFill(src, fx, QPoint(500, 900), 10).toImage();
        // The clamped seed (59, 39) is in the right white area, so that area is filled while the
        // bar and the left area stay clear.
        QCOMPARE(qAlpha(fill.pixel(59, 39)), 255);
        QCOMPARE(qAlpha(fill.pixel(30, 20)), 0);
        QCOMPARE(qAlpha(fill.pixel(5, 5)), 0);
        QVERIFY(MosaicTool::magicFill(QPixmap(), fx, QPoint(), 10).isNull());
        QVERIFY(MosaicTool::magicFill(src, QPixmap(), QPoint(), 10).isNull());
    }

    void brushDiameter_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("diameter");
        // The two larger widths give 8 px per unit of width, while width 1 gives 10 and not 8.
        QTest::newRow("width 1") << 1 << 10;
        QTest::newRow("width 3") << 3 << 24;
        QTest::newRow("width 5") << 5 << 40;
    }
    void brushDiameter()
    {
        QFETCH(int, width);
        QFETCH(int, diameter);
        QCOMPARE(strokes::effectBrushDiameter(width), diameter);
        QPixmap effect(80, 80);
        effect.fill(Qt::blue);
        QImage img = test::transparentCanvas(QSize(80, 80));
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        // A path of one point must paint a round dot, so its ink width is the brush diameter. The
        // largest, 40, fits the 80 px canvas with 20 px to spare on each side.
        strokes::paintEffectBrush(p, {QPoint(40, 40)}, width, effect);
        p.end();
        const QRect ink = inkBounds(img, 127);
        // Antialiased edge pixels are only partly covered, so the measured width may be off by
        // one.
        QVERIFY2(qAbs(ink.width() - diameter) <= 1,
                 qPrintable(QStringLiteral("%1 px").arg(ink.width())));
    }

    void committedStrokesMatchThePreview_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("blur") << int(shapekind::Blur);
        QTest::newRow("mosaic") << int(shapekind::Mosaic);
    }
    void committedStrokesMatchThePreview()
    {
        QFETCH(int, kind);
        const QPixmap src = gradient(90, 60);
        std::unique_ptr<Tool> tool;
        if (kind == shapekind::Blur)
            tool = std::make_unique<BlurTool>();
        else
            tool = std::make_unique<MosaicTool>();
        tool->source = src;
        tool->width = 2;
        const QList<QPoint> path{{10, 10}, {40, 30}, {80, 50}};
        const QImage preview = runGesture(*tool, path, src.size());

        ShapeItem item;
        item.kind = kind;
        // The shape gets the same points and width as the gesture, so any difference in the pixels
        // comes from the two painting paths.
        item.points = path;
        item.width = 2;
        ShapeEffectCache cache;
        QImage committed = test::transparentCanvas(src.size());
        QPainter p(&committed);
        // Edge pixels depend on this hint and the comparison below is exact.
        p.setRenderHint(QPainter::Antialiasing);
        renderShape(p, item, src, cache);
        p.end();
        // Two blank images would compare equal, so the preview must hold some ink.
        QVERIFY(!isBlank(preview));
        QCOMPARE(committed, preview);
        // Rendering has also tied the cache to this source.
        QCOMPARE(cache.sourceKey, src.cacheKey());
    }

    void movedMagicRegion()
    {
        const QPixmap src = QPixmap::fromImage(barImage());
        ShapeItem item;
        item.kind = shapekind::MagicMosaic;
        item.p1 = QPoint(30, 20); // on the black bar, x 25..34
        item.tolerance = 10;
        ShapeEffectCache cache;
        QCOMPARE(magicRegionBounds(item, src, cache), QRect(25, 0, 10, 40));
        // Asking for the bounds already computes the fill and stores it.
        QCOMPARE(cache.magic.size(), 1);
        const auto regionBefore = cache.magic.value(ShapeEffectCache::magicKey(item)).pixmap;

        item.dx = -20;
        item.dy = 3;
        // The stored region is only shifted: 25 - 20 = 5 and 0 + 3 = 3, with the size unchanged.
        QCOMPARE(magicRegionBounds(item, src, cache), QRect(5, 3, 10, 40));
        // The fill was not computed again.
        QCOMPARE(cache.magic.size(), 1);
        // An equal cacheKey shows that the entry still holds the same pixmap, not an equal one
        // built again.
        QCOMPARE(cache.magic.value(ShapeEffectCache::magicKey(item)).pixmap.cacheKey(),
                 regionBefore.cacheKey());

        // Painted at its new place with the mosaic of the (white) image there.
        QImage out = test::transparentCanvas(src.size());
        QPainter p(&out);
        renderShape(p, item, src, cache);
        p.end();
        // The region now ends at 3 + 40 = 43 but the canvas at 40, so 37 rows remain.
        QCOMPARE(inkBounds(out), QRect(5, 3, 10, 37));
        QCOMPARE(QColor(out.pixel(10, 20)), QColor(Qt::white));

        // Unmoved it shows the black bar's mosaic in place.
        item.dx = item.dy = 0;
        // A fresh canvas and the same cache: the earlier move must leave nothing behind in the
        // stored region.
        QImage still = test::transparentCanvas(src.size());
        QPainter q(&still);
        renderShape(q, item, src, cache);
        q.end();
        QCOMPARE(inkBounds(still), QRect(25, 0, 10, 40));
        QVERIFY(qAlpha(still.pixel(10, 20)) == 0);
    }

    void newSourceDropsEverything()
    {
        const QPixmap first = QPixmap::fromImage(barImage());
        ShapeItem item;
        item.kind = shapekind::MagicMosaic;
        item.p1 = QPoint(5, 5);
        ShapeEffectCache cache;
        // Called for what it leaves in the cache: the mosaic, one region and its bounds. The blur
        // is only built by the call after it.
        magicRegionBounds(item, first, cache);
        cache.blurFor(first);
        QVERIFY(!cache.mosaic.isNull() && !cache.blur.isNull());
        QCOMPARE(cache.magicBounds.size(), 1);

        // The key is unchanged, so nothing may be dropped.
        cache.syncTo(first);
        QCOMPARE(cache.magic.size(), 1);

        // The new source has the size of the first, so a cache that compared sizes would wrongly
        // keep its content.
        const QPixmap second = gradient(60, 40);
        cache.syncTo(second);
        QCOMPARE(cache.sourceKey, second.cacheKey());
        QVERIFY(cache.mosaic.isNull() && cache.blur.isNull());
        QVERIFY(cache.magic.isEmpty() && cache.magicBounds.isEmpty());
        QCOMPARE(cache.magicBytes, 0);
    }

    // The magic fills stay within the cache's budget; the least recently used go first
    // and come back unchanged when needed again.
    void magicRegionsAreBounded()
    {
        QImage img(100, 100, QImage::Format_RGB32);
        img.fill(Qt::white);
        // Four separate 20 x 20 squares of one colour each.
        const QList<QPoint> seeds{{10, 10}, {60, 10}, {10, 60}, {60, 60}};
        for (const QPoint &s : seeds)
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 20; ++x)
                    img.setPixel(s.x() - 5 + x, s.y() - 5 + y, qRgb(0, 0, 200));
        const QPixmap src = QPixmap::fromImage(img);

        ShapeEffectCache cache;
        // One region takes 20 x 20 x 4 = 1600 bytes, so the budget is 3200.
        cache.magicBudgetBytes = 2 * 20 * 20 * 4; // room for two regions
        // The cache is captured by reference, so the calls share it and push out each other's
        // regions.
        const auto paint = [&](const QPoint &seed) {
            ShapeItem item;
            item.kind = shapekind::MagicMosaic;
            item.p1 = seed;
            QImage out = test::transparentCanvas(src.size());
            QPainter p(&out);
            renderShape(p, item, src, cache);
            return out;
        };
        const QImage firstPaint = paint(seeds[0]);
        QCOMPARE(inkBounds(firstPaint), QRect(5, 5, 20, 20));
        // Regions are kept cropped to their pixels.
        QCOMPARE(cache.magicBytes, 20 * 20 * 4);
        // The first seed is found in the cache, the second fills the budget, the third pushes out
        // the first and the fourth the second. The last two remain.
        for (const QPoint &s : seeds)
            paint(s);
        QVERIFY(cache.magicBytes <= cache.magicBudgetBytes);
        QCOMPARE(cache.magic.size(), 2);
        ShapeItem oldest;
        oldest.kind = shapekind::MagicMosaic;
        oldest.p1 = seeds[0];
        QVERIFY(!cache.magic.contains(ShapeEffectCache::magicKey(oldest)));
        // The region has to be computed again here, since its entry is gone.
        QCOMPARE(paint(seeds[0]), firstPaint);
    }

    void magicKeyIgnoresTheOffset()
    {
        ShapeItem a;
        a.p1 = QPoint(3, 4);
        a.tolerance = 0x12345;
        ShapeItem b = a;
        b.dx = 7;
        b.dy = -2;
        QCOMPARE(ShapeEffectCache::magicKey(a), ShapeEffectCache::magicKey(b));
        // The key holds x from bit 40, y from bit 16 and the low 16 bits of the tolerance, so
        // 0x12345 counts as 0x2345.
        QCOMPARE(ShapeEffectCache::magicKey(a),
                 (quint64(3) << 40) ^ (quint64(4) << 16) ^ quint64(0x2345));
        // Swapped coordinates must give another key, which a plain sum of x and y would not.
        b.p1 = QPoint(4, 3);
        QVERIFY(ShapeEffectCache::magicKey(a) != ShapeEffectCache::magicKey(b));
    }
};

// The generated main creates the application object before the tests run, which QPixmap needs. The
// moc output is included below because the Q_OBJECT class is declared in a source file, not a
// header.
QTEST_MAIN(TestEffectTools)
#include "tst_effecttools.moc"
