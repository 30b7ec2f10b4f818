/*
 * Checks the geometry and the pixels of the marks drawn on an image: a framed box with a label, or
 * a callout card with a pointer. Sizes come from metricsFor, which scales with the image;
 * labelRect and calloutBoxFor place the text parts, and render draws the result. The geometry
 * tests call the placement functions directly, while the pixel tests paint on a transparent canvas
 * through paintMark and use the same functions to find where to sample. Most use a 640x480 image,
 * where the scale is 1 and the base sizes apply unchanged.
 */
#include "annotate/aimark.h"
#include "annotate/tools/callouttool.h"
#include "annotatetesting.h"

#include <QFontMetrics>
#include <QTest>

using namespace vorpix;
using test::isBlank;

namespace {

// Paints one mark on an otherwise transparent canvas, so any alpha found later comes from the
// mark. The size is used twice, for the canvas and as the image size from which render derives its
// scale.
QImage paintMark(bool callout, const QRect &rect, const QString &label, int type,
                 const QSize &size)
{
    QImage img = test::transparentCanvas(size);
    QPainter p(&img);
    aimark::render(p, callout, rect, label, type, size);
    return img;
}

} // namespace

class TestAiMark : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The sizes are base values times the scale, with the int ones rounded. At 1.5 the font is 13
    // * 1.5 = 19.5, so 20, and the padding 7 * 1.5 = 10.5, so 11. The callout's line follows the
    // box stroke: 2.5 gives 3, 3.125 gives 3 and 3.75 gives 4.
    void metrics_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<double>("stroke");
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("gap");
        QTest::addColumn<int>("fontPx");
        QTest::addColumn<int>("padX");
        QTest::addColumn<int>("padY");
        QTest::addColumn<int>("calloutWidth");
        QTest::addColumn<int>("calloutGap");
        QTest::addColumn<double>("scale");
        // The scale does not go below 1: this image is smaller than 1280x720 yet gets the same
        // sizes, which keeps labels readable.
        QTest::newRow("640x480") << QSize(640, 480) << 2.5 << 6.0 << 2.0 << 13 << 7 << 4 << 3 << 14 << 1.0;
        QTest::newRow("1280x720") << QSize(1280, 720) << 2.5 << 6.0 << 2.0 << 13 << 7 << 4 << 3 << 14 << 1.0;
        QTest::newRow("1600x900") << QSize(1600, 900) << 3.125 << 7.5 << 2.5 << 16 << 9 << 5 << 3 << 18 << 1.25;
        QTest::newRow("1920x1080") << QSize(1920, 1080) << 3.75 << 9.0 << 3.0 << 20 << 11 << 6 << 4 << 21 << 1.5;
        QTest::newRow("3840x2160") << QSize(3840, 2160) << 7.5 << 18.0 << 6.0 << 39 << 21 << 12 << 8 << 42 << 3.0;
        // Turning the image must not change the marks: the values equal those of 1920x1080.
        QTest::newRow("portrait 1080x1920") << QSize(1080, 1920) << 3.75 << 9.0 << 3.0 << 20 << 11 << 6 << 4 << 21 << 1.5;
    }
    void metrics()
    {
        QFETCH(QSize, image);
        QFETCH(double, stroke);
        QFETCH(double, radius);
        QFETCH(double, gap);
        QFETCH(int, fontPx);
        QFETCH(int, padX);
        QFETCH(int, padY);
        QFETCH(int, calloutWidth);
        QFETCH(int, calloutGap);
        QFETCH(double, scale);
        const aimark::Metrics m = aimark::metricsFor(image);
        QCOMPARE(m.stroke, stroke);
        QCOMPARE(m.radius, radius);
        QCOMPARE(m.labelGap, gap);
        QCOMPARE(m.fontPx, fontPx);
        QCOMPARE(m.padX, padX);
        QCOMPARE(m.padY, padY);
        QCOMPARE(m.calloutWidth, calloutWidth);
        QCOMPARE(m.calloutGap, calloutGap);
        QCOMPARE(m.scale, scale);
    }

    void labelPlacement()
    {
        const QSize image(640, 480);
        // The expected sizes hold only while this font matches the one labelRect measures with: 13
        // px, bold, default family.
        QFont f;
        f.setPixelSize(13);
        f.setWeight(QFont::Bold);
        const QFontMetrics fm(f);
        // 14 and 8 are the paddings of 7 and 4 on both sides. The .5 in the expected positions is
        // the centre of the edge pixel, along which the frame is drawn.
        const double w = fm.horizontalAdvance(QStringLiteral("Save")) + 14;
        const double h = fm.height() + 8;

        // Room above: the label sits on top of the box, 2 px away.
        QCOMPARE(aimark::labelRect(QRect(100, 100, 50, 40), QStringLiteral("Save"), image),
                 QRectF(100.5, 100.5 - h - 2, w, h));
        // At the top of the image: inside the box, 2 px under its top edge.
        QCOMPARE(aimark::labelRect(QRect(100, 0, 50, 40), QStringLiteral("Save"), image),
                 QRectF(100.5, 2.5, w, h));
        // At the right edge: shifted left to end at the image's edge.
        const QRectF right = aimark::labelRect(QRect(620, 100, 20, 20), QStringLiteral("Save"), image);
        // Starting at 620.5 the label would run past the image, so it is moved left until it ends
        // at 640. In QRectF that is the outer edge, not the last column.
        QCOMPARE(right.right(), 640.0);
        // Never left of 0 on an image narrower than the label.
        QCOMPARE(aimark::labelRect(QRect(0, 50, 5, 5), QStringLiteral("Save"), QSize(20, 480)).left(), 0.0);
        // No text gives an empty rectangle, not one made of padding alone.
        QVERIFY(aimark::labelRect(QRect(100, 100, 50, 40), QString(), image).isEmpty());
    }

    void calloutPlacement()
    {
        const QSize image(640, 480);
        // The card of a 13 px callout of weight 700: the text's advance + 20 across,
        // its line height + 12 down, at least 40 x 28.
        QFont font;
        // Unlike the box label, the callout names its font families; measuring with the default
        // family could give another card size.
        font.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("Microsoft YaHei UI")});
        font.setPixelSize(13);
        font.setWeight(QFont::Bold);
        const QFontMetrics fm(font);
        const auto cardFor = [&fm](const QString &text) {
            return QSize(std::max(40, fm.horizontalAdvance(text) + 20), std::max(28, fm.height() + 12));
        };
        const QSize card = cardFor(QStringLiteral("Next"));
        // The card starts at the area's left edge, with 14 free rows between them. A card 29 high
        // would start at 200 - 29 - 14 = 157 and end on row 185, leaving rows 186 to 199. Below
        // the area the gap is counted from QRect's inclusive bottom, 49, so the card starts at 63
        // with 13 free rows.
        QCOMPARE(aimark::calloutBoxFor(QRect(100, 200, 50, 40), QStringLiteral("Next"), image),
                 QRect(QPoint(100, 200 - card.height() - 14), card));
        // Near the top: below the area.
        QCOMPARE(aimark::calloutBoxFor(QRect(100, 10, 50, 40), QStringLiteral("Next"), image).top(),
                 49 + 14);
        // Near the right edge: flush with it.
        QCOMPARE(aimark::calloutBoxFor(QRect(630, 200, 10, 10), QStringLiteral("Next"), image).right(),
                 639);
        // The card is at least 40 wide and cannot fit into 30. The left limit wins over the right
        // one, so the start of the text stays visible.
        QCOMPARE(aimark::calloutBoxFor(QRect(0, 200, 10, 10), QStringLiteral("Next"), QSize(30, 480)).left(),
                 0);
        // An empty label measures "标注".
        QCOMPARE(aimark::calloutBoxFor(QRect(100, 200, 50, 40), QString(), image).size(), cardFor(QStringLiteral("标注")));
    }

    void colours_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QColor>("main");
        QTest::addColumn<QColor>("dark");
        QTest::newRow("error") << 0 << QColor("#E81C1C") << QColor("#C41414");
        QTest::newRow("action") << 1 << QColor("#0078D4") << QColor("#005A9E");
        QTest::newRow("input") << 2 << QColor("#8847E5") << QColor("#6B35B8");
        QTest::newRow("info") << 3 << QColor("#2BA85C") << QColor("#1F8044");
        QTest::newRow("other") << 4 << QColor("#FF8C1A") << QColor("#C46810");
        // A type outside the known range takes the colours of type 4 and does not fail.
        QTest::newRow("type 7") << 7 << QColor("#FF8C1A") << QColor("#C46810");
    }
    void colours()
    {
        QFETCH(int, type);
        QFETCH(QColor, main);
        QFETCH(QColor, dark);
        const QSize image(640, 480);
        const QRect rect(100, 100, 200, 100);
        const QImage img = paintMark(false, rect, QStringLiteral("W"), type, image);
        // The frame runs through the edge pixels, in the main colour.
        QCOMPARE(img.pixelColor(100, 150), main);
        // The bottom edge is centred on 199.5 and 2.5 px wide, so it covers 198.25 to 200.75. Row
        // 199 is filled completely, which is why the colour can be compared exactly.
        QCOMPARE(img.pixelColor(200, 199), main);
        // Inside: the faint tint.
        QCOMPARE(img.pixelColor(200, 150).alpha(), 28);
        // The label background, left of its text.
        const QRectF label = aimark::labelRect(rect, QStringLiteral("W"), image);
        // Three pixels in is still within the 7 px padding, so no glyph is hit, and the middle
        // height stays clear of the rounded corners.
        QCOMPARE(img.pixelColor(int(label.left()) + 3, int(label.center().y())), dark);
    }

    void boxMarkWithoutLabelIsOnlyAFrame()
    {
        const QSize image(640, 480);
        const QRect rect(100, 100, 200, 100);
        const QImage bare = paintMark(false, rect, QString(), 1, image);
        const QImage labelled = paintMark(false, rect, QStringLiteral("Go"), 1, image);
        // Nothing above the frame and its halo without a label.
        QVERIFY(isBlank(bare.copy(0, 0, 640, 96)));
        // The counterpart to the check above: the label does land in these rows, so their being
        // blank without one means something.
        QVERIFY(!isBlank(labelled.copy(0, 0, 640, 96)));
        // Corners in the wrong order make a rectangle of negative size: here the width is 40 - 50
        // + 1 = -9, in the next line the height. Neither kind of mark may paint a single pixel for
        // it.
        QVERIFY(isBlank(paintMark(false, QRect(QPoint(50, 50), QPoint(40, 60)), "x", 0, image)));
        QVERIFY(isBlank(paintMark(true, QRect(QPoint(50, 50), QPoint(60, 40)), "x", 0, image)));
    }

    void calloutMarkPointsAtTheAreaCentre()
    {
        const QSize image(640, 480);
        // Odd sides give a true centre pixel: columns 200 to 300 and rows 200 to 260 meet at (250,
        // 230). The tip is sampled one row above it, as the pointer comes from the card overhead.
        const QRect rect(200, 200, 101, 61);
        const QImage img = paintMark(true, rect, QStringLiteral("Type here"), 2, image);
        const QRect card = aimark::calloutBoxFor(rect, QStringLiteral("Type here"), image);
        // The card is nearly opaque white under the outline.
        const QColor inside = img.pixelColor(card.right() - 4, card.top() + 4);
        QVERIFY(inside.alpha() > 230 && inside.red() > 230);
        // The pointer's tip reaches the centre of the area, whose outline is not drawn.
        const QColor tip = img.pixelColor(250, 229);
        // Bounds instead of an exact colour, since the tip may be blended at its edges. They fit
        // the violet of type 2 (136, 71, 229) and rule out white, whose green is far above 120.
        QVERIFY(tip.alpha() > 200 && tip.blue() > 150 && tip.green() < 120);
        // The area's bottom left corner and the middle of its right edge stay empty; a box mark
        // would have drawn its frame there.
        QCOMPARE(img.pixelColor(200, 260).alpha(), 0);
        QCOMPARE(img.pixelColor(300, 230).alpha(), 0);
    }

    void marksGrowWithTheImage()
    {
        const QRect rect(400, 400, 400, 200);
        const QSize small(1280, 720), big(3840, 2160);
        const QRectF a = aimark::labelRect(rect, QStringLiteral("Label"), small);
        const QRectF b = aimark::labelRect(rect, QStringLiteral("Label"), big);
        // The scale goes from 1 to 3. Font heights do not grow in exact proportion, so 2.5 leaves
        // room for rounding.
        QVERIFY(b.height() > 2.5 * a.height());
        // The left edge is centred on 400.5 and reaches 3.75 px to either side, from 396.75 to
        // 404.25. Columns 397 to 403 are thus fully covered, while 396 and 404 are covered in part
        // and not tested. Row 500 is far from the rounded corners.
        const QImage img = paintMark(false, rect, QString(), 0, big);
        // A 7.5 px frame centred on the edge pixels' centres.
        for (int x = 397; x <= 403; ++x)
            QVERIFY2(img.pixelColor(x, 500).alpha() == 255, qPrintable(QString::number(x)));
    }
};

// Measuring and drawing text needs a GUI application, which this macro creates before the tests
// run.
QTEST_MAIN(TestAiMark)
#include "tst_aimark.moc"
