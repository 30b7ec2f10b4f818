/*
 * Checks stored annotation shapes: how they are painted, where their resize handles sit and which
 * points count as a hit. A ShapeItem is a plain record whose kind number decides which of its
 * other fields matter, and the same record goes to renderShape, shapeHandles and shapeHitArea.
 * Painting and hit testing also take the source picture and a ShapeEffectCache, because some kinds
 * depend on the picture's pixels. Hit areas are probed a fraction of a pixel either side of their
 * expected edge, so a small change in a band's width makes a test fail.
 */
#include "annotate/aimark.h"
#include "annotate/shaperender.h"
#include "annotate/tools/toolset.h"
#include "annotatetesting.h"

#include <QTest>

#include <cmath>

using namespace vorpix;
using test::isBlank;

namespace {

QPixmap plainSource(int w = 200, int h = 150)
{
    QPixmap pm(w, h);
    pm.fill(Qt::white);
    return pm;
}

// Paints one shape on a transparent canvas of the source's size. The cache is new for each call,
// so nothing computed for another shape or picture can influence the result.
QImage render(const ShapeItem &item, const QPixmap &source)
{
    ShapeEffectCache cache;
    QImage img = test::transparentCanvas(source.size());
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    renderShape(p, item, source, cache);
    return img;
}

// The kinds used here are 0 rectangle, 1 ellipse, 2 line, 3 arrow, 4 pencil, 5 highlighter, 6
// blur, 7 mosaic, 8 magic region, 9 stamp, 10 labelled box and 11 labelled callout. Only the two
// corners and the colour are filled in; a test must add points for the freehand kinds 4 to 7 and
// text for a stamp.
ShapeItem shape(int kind, QPoint p1 = {40, 30}, QPoint p2 = {140, 100})
{
    ShapeItem s;
    s.kind = kind;
    s.p1 = p1;
    s.p2 = p2;
    s.color = QColor(0, 122, 255);
    return s;
}

} // namespace

class TestShapeRender : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A committed shape looks exactly like the tool's preview of the same gesture.
    void committedLooksLikeThePreview_data()
    {
        QTest::addColumn<QString>("toolId");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("width");
        QTest::newRow("rect") << "rect" << 0 << 3;
        QTest::newRow("ellipse") << "ellipse" << 1 << 5;
        QTest::newRow("line") << "line" << 2 << 2;
        QTest::newRow("arrow") << "arrow" << 3 << 3;
        QTest::newRow("pencil") << "pencil" << 4 << 4;
        QTest::newRow("highlighter") << "highlighter" << 5 << 3;
        QTest::newRow("stamp") << "stamp" << 9 << 5;
    }
    void committedLooksLikeThePreview()
    {
        QFETCH(QString, toolId);
        QFETCH(int, kind);
        QFETCH(int, width);
        // The tools are children of `owner` and are deleted with it, so it has to outlive `tool`.
        QObject owner;
        Tool *tool = findTool(createAnnotationTools(&owner), toolId);
        tool->width = width;
        tool->color = QColor(0, 122, 255);
        // Runs up and to the left, so the shape's p1 is its bottom-right corner. The middle point
        // matters only to the freehand kinds, which keep the whole path.
        const QList<QPoint> gesture{{150, 110}, {90, 60}, {30, 20}};
        const QPixmap source = plainSource();
        const QImage preview = test::runGesture(*tool, gesture, source.size());
        // Without this check two blank pictures would compare as equal and the test would pass for
        // nothing.
        QVERIFY(!isBlank(preview));

        ShapeItem item = shape(kind, gesture.first(), gesture.last());
        // The item stores the tool's plain width. Any scaling, such as the highlighter's wider
        // stroke, has to happen in the painting code on both paths.
        item.width = width;
        if (kind == 4 || kind == 5)
            item.points = gesture;
        if (kind == 9)
            item.text = tool->property("stampGlyph").toString();
        QCOMPARE(render(item, source), preview);
    }

    // Incomplete items must be harmless. p1 and p2 are set in the pen rows too, but a pen stroke
    // is built from its points alone and needs at least two of them.
    void emptyAndUnknownShapesPaintNothing_data()
    {
        QTest::addColumn<ShapeItem>("item");
        QTest::newRow("kind 12") << shape(12);
        QTest::newRow("kind -1") << shape(-1);
        QTest::newRow("stamp without glyph") << shape(9);
        QTest::newRow("zero-length line") << shape(2, {5, 5}, {5, 5});
        QTest::newRow("pen without points") << shape(4);
        ShapeItem onePoint = shape(4);
        onePoint.points = {{50, 50}};
        QTest::newRow("pen of one point") << onePoint;
    }
    void emptyAndUnknownShapesPaintNothing()
    {
        QFETCH(ShapeItem, item);
        QVERIFY(isBlank(render(item, plainSource())));
    }

    void painterStateAfterRendering()
    {
        QImage img = test::transparentCanvas(QSize(100, 100));
        QPainter p(&img);
        ShapeEffectCache cache;
        ShapeItem rect = shape(0, {5, 5}, {50, 50});
        renderShape(p, rect, plainSource(), cache);
        // The box kinds leave their pen on the painter...
        QCOMPARE(p.pen().color(), rect.color);
        QCOMPARE(p.brush().style(), Qt::NoBrush);
        // ...the others restore it.
        p.setPen(QPen(Qt::green, 7));
        ShapeItem stamp = shape(9);
        // A stamp without text paints nothing, so it needs a letter here for its painting code to
        // run and have a pen to restore.
        stamp.text = QStringLiteral("A");
        renderShape(p, stamp, plainSource(), cache);
        ShapeItem mark = shape(11);
        mark.label = QStringLiteral("OK");
        renderShape(p, mark, plainSource(), cache);
        QCOMPARE(p.pen().color(), QColor(Qt::green));
        QCOMPARE(p.pen().width(), 7);
    }

    void handles()
    {
        // The corners are passed in reverse, yet the handles are named by where they lie: TopLeft
        // is (40, 30) although that is p2. The side handles sit halfway, x = (40 + 140) / 2 = 90
        // and y = (30 + 100) / 2 = 65. The order of the list is part of the comparison.
        const auto box = shapeHandles(shape(0, {140, 100}, {40, 30}));
        const QList<std::pair<ShapeHandle, QPoint>> expected{
            {ShapeHandle::TopLeft, {40, 30}},     {ShapeHandle::Top, {90, 30}},
            {ShapeHandle::TopRight, {140, 30}},   {ShapeHandle::Left, {40, 65}},
            {ShapeHandle::Right, {140, 65}},      {ShapeHandle::BottomLeft, {40, 100}},
            {ShapeHandle::Bottom, {90, 100}},     {ShapeHandle::BottomRight, {140, 100}},
        };
        QCOMPARE(box, expected);
        QCOMPARE(shapeHandles(shape(1)).size(), 8);
        QCOMPARE(shapeHandles(shape(10)).size(), 8);
        // Lines and arrows have only their two ends, with p1 as the start and p2 as the end.
        const QList<std::pair<ShapeHandle, QPoint>> line{{ShapeHandle::LineStart, {40, 30}},
                                                         {ShapeHandle::LineEnd, {140, 100}}};
        QCOMPARE(shapeHandles(shape(3)), line);
        QCOMPARE(shapeHandles(shape(2)), line);
        // Kind 11 has no handles although its sibling, kind 10, has the eight of a box.
        for (int kind : {4, 5, 6, 7, 8, 9, 11, 12, -1})
            QVERIFY(shapeHandles(shape(kind)).isEmpty());
    }

    // Width 3 with tolerance 4 makes a band 11 px wide: 5.5 px either side of the line.
    void rectangleHitBand_data()
    {
        QTest::addColumn<QPointF>("press");
        QTest::addColumn<bool>("hit");
        // The outline runs along x = 40 (left edge of the box 40..140 x 30..100).
        QTest::newRow("on the outline") << QPointF(40, 60) << true;
        QTest::newRow("5.4 px outside") << QPointF(34.6, 60) << true;
        QTest::newRow("5.4 px inside") << QPointF(45.4, 60) << true;
        QTest::newRow("5.6 px outside") << QPointF(34.4, 60) << false;
        QTest::newRow("5.6 px inside") << QPointF(45.6, 60) << false;
        QTest::newRow("centre") << QPointF(90.5, 65.5) << false;
        // The right edge lies on the far side of the last pixel (x = 141).
        QTest::newRow("right edge, 5.4 px out") << QPointF(146.4, 60) << true;
        QTest::newRow("right edge, 5.6 px out") << QPointF(146.6, 60) << false;
    }
    void rectangleHitBand()
    {
        QFETCH(QPointF, press);
        QFETCH(bool, hit);
        ShapeEffectCache cache;
        ShapeItem item = shape(0, {140, 100}, {40, 30});
        item.width = 3;
        const QPainterPath area = shapeHitArea(item, plainSource(), cache, 4);
        // Winding fill keeps overlapping parts of an area solid; with the odd-even rule, a spot
        // covered twice would become a hole.
        QCOMPARE(area.fillRule(), Qt::WindingFill);
        QCOMPARE(area.contains(press), hit);
    }

    void arrowHitsAroundItsTip()
    {
        ShapeEffectCache cache;
        // The tip is p2. The shaft's band is 2 + 2 x 3 = 8 px wide, 4 px either side of y = 75, so
        // 78.9 is a hit and 79.2 is not.
        ShapeItem arrow = shape(3, {20, 75}, {150, 75});
        arrow.width = 2; // head 8 px, with t = 3 a disc of 11 px round the tip
        const QPainterPath area = shapeHitArea(arrow, plainSource(), cache, 3);
        QVERIFY(area.contains(QPointF(150, 75 - 10.8)));
        QVERIFY(area.contains(QPointF(150 + 10.8, 75)));
        QVERIFY(area.contains(QPointF(145, 78))); // where the disc and the shaft band overlap
        QVERIFY(!area.contains(QPointF(150, 75 - 11.3)));
        QVERIFY(area.contains(QPointF(80, 78.9)));
        QVERIFY(!area.contains(QPointF(80, 79.2)));
    }

    void strokeHitAreas_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("halfBand");
        // width 2, t = 2: pen 2 + 4; highlighter 8 + 4; blur/mosaic max(10, 16) + 4.
        QTest::newRow("pen") << 4 << 3.0;
        QTest::newRow("highlighter") << 5 << 6.0;
        QTest::newRow("blur") << 6 << 10.0;
        QTest::newRow("mosaic") << 7 << 10.0;
    }
    void strokeHitAreas()
    {
        QFETCH(int, kind);
        QFETCH(double, halfBand);
        ShapeEffectCache cache;
        ShapeItem item = shape(kind);
        item.width = 2;
        // Without points there is nothing to hit, even though p1 and p2 are set.
        QVERIFY(shapeHitArea(item, plainSource(), cache, 2).isEmpty());

        // One point already gives a round spot to hit, while a pen stroke of one point paints
        // nothing.
        item.points = {{50, 50}};
        const QPainterPath dot = shapeHitArea(item, plainSource(), cache, 2);
        QVERIFY(dot.contains(QPointF(50, 50 + halfBand - 0.2)));
        QVERIFY(!dot.contains(QPointF(50, 50 + halfBand + 0.2)));
        QVERIFY(qAbs(dot.boundingRect().width() - 2 * halfBand) < 0.1);

        item.points = {{20, 50}, {120, 50}, {120, 120}};
        const QPainterPath path = shapeHitArea(item, plainSource(), cache, 2);
        QVERIFY(path.contains(QPointF(70, 50 - halfBand + 0.2)));
        QVERIFY(!path.contains(QPointF(70, 50 - halfBand - 0.2)));
        QVERIFY(path.contains(QPointF(120 + halfBand - 0.2, 90)));
        // This point is 40 px below the horizontal leg and 50 px left of the vertical one, far
        // beyond the widest half band of 10.
        QVERIFY(!path.contains(QPointF(70, 90)));
    }

    // The square is centred on p1 and counts the centre pixel itself, so its side is 2 x 15 + 1 =
    // 31.
    void stampHitSquare()
    {
        ShapeEffectCache cache;
        ShapeItem stamp = shape(9, {100, 80});
        stamp.text = QStringLiteral("A");
        stamp.width = 3; // 24 px glyph
        const QPainterPath area = shapeHitArea(stamp, plainSource(), cache, 2.5);
        // g = ceil(2.5) + 12 = 15: the square 85..116 x 65..96.
        QCOMPARE(area.boundingRect(), QRectF(85, 65, 31, 31));
    }

    // The region is the dark block of 40 x 20 px around the seed p1, grown by the 2 px hit
    // tolerance on every side: 30 - 2 = 28, 20 - 2 = 18 and 44 x 24 in size. `tolerance` on the
    // item is the colour tolerance, a different thing.
    void magicRegionHitsAtItsNewPlace()
    {
        QImage img(200, 150, QImage::Format_RGB32);
        img.fill(Qt::white);
        for (int y = 20; y < 40; ++y)
            for (int x = 30; x < 70; ++x)
                img.setPixel(x, y, qRgb(20, 20, 20));
        const QPixmap src = QPixmap::fromImage(img);
        ShapeEffectCache cache;
        ShapeItem region = shape(8, {50, 30});
        region.tolerance = 5;
        QPainterPath area = shapeHitArea(region, src, cache, 2);
        QCOMPARE(area.boundingRect(), QRectF(28, 18, 44, 24));
        // p1 stays on the block, because the region is still looked up there; dx and dy only shift
        // the result, 28 + 100 = 128 and 18 + 90 = 108. The same cache is used again, so a kept
        // region must not hide the move.
        region.dx = 100;
        region.dy = 90;
        area = shapeHitArea(region, src, cache, 2);
        QCOMPARE(area.boundingRect(), QRectF(128, 108, 44, 24));
        QVERIFY(!area.contains(QPointF(50, 30)));

        // Without a source there is no region, and nothing to hit.
        ShapeEffectCache none;
        QVERIFY(shapeHitArea(region, QPixmap(), none, 2).isEmpty());
    }

    void aiMarkHitAreas()
    {
        const QPixmap src = plainSource(640, 480);
        ShapeEffectCache cache;
        ShapeItem box = shape(10, {100, 100}, {200, 160});
        box.label = QStringLiteral("Submit");
        const QPainterPath boxArea = shapeHitArea(box, src, cache, 3);
        QVERIFY(boxArea.contains(QPointF(100, 130)));
        QVERIFY(!boxArea.contains(QPointF(150, 130)));
        // QRect counts both end pixels, so the corners 100 and 200 make a width of 101, and 100
        // and 160 a height of 61.
        const QRectF label = aimark::labelRect(QRect(100, 100, 101, 61), box.label, QSize(640, 480));
        QVERIFY(boxArea.contains(label.center()));

        ShapeItem callout = shape(11, {100, 100}, {200, 160});
        callout.label = QStringLiteral("Submit");
        const QPainterPath calloutArea = shapeHitArea(callout, src, cache, 3);
        const QRect card = aimark::calloutBoxFor(QRect(100, 100, 101, 61), callout.label,
                                                 QSize(640, 480));
        QVERIFY(calloutArea.contains(QPointF(card.center())));
        QVERIFY(calloutArea.contains(QPointF(150, 130))); // the pointer's end
        // Inside the marked area but away from the pointer, so the callout leaves the area itself
        // free.
        QVERIFY(!calloutArea.contains(QPointF(105, 155)));

        for (int kind : {12, -1})
            QVERIFY(shapeHitArea(shape(kind), src, cache, 3).isEmpty());
    }

    void aiMarkImageSize()
    {
        // The vorpix:: prefix is needed, because this slot has the same name and would hide the
        // function. A null picture gives a very large size instead of an empty one.
        QCOMPARE(vorpix::aiMarkImageSize(QPixmap()), QSize(32768, 32768));
        QPixmap hi(301, 200);
        hi.setDevicePixelRatio(2);
        // The size is in logical pixels: 301 / 2 = 150.5 becomes 151, so the odd last column is
        // not cut off.
        QCOMPARE(vorpix::aiMarkImageSize(hi), QSize(151, 100));
    }
};

QTEST_MAIN(TestShapeRender)
#include "tst_shaperender.moc"
