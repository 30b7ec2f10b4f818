/*
 * Replays drags through the rectangle, ellipse, line, arrow, pencil and highlighter tools and
 * inspects single pixels and ink bounds of the result. It also pins down the full tool list, with
 * its order, names and defaults. Tools are made either directly or through createAnnotationTools,
 * which hands them to a parent object. Several tests reuse one tool for a number of gestures, so a
 * gesture must start afresh and not build on the one before. The painters behind the tools are
 * called directly where the layer below the stroke matters.
 */
#include "annotate/tools/arrowtool.h"
#include "annotate/tools/brushtool.h"
#include "annotate/tools/ellipsetool.h"
#include "annotate/tools/highlightertool.h"
#include "annotate/tools/linetool.h"
#include "annotate/tools/recttool.h"
#include "annotate/tools/toolset.h"
#include "annotatetesting.h"

#include <QTest>

#include <cmath>

using namespace vorpix;
using test::inkBounds;
using test::isBlank;
using test::runGesture;

class TestStrokeTools : public QObject {
    Q_OBJECT
private:
    // Columns next to the tip (towards the tail) where the head is taller than the shaft.
    static int headDepth(const QImage &img, int tipX, int shaftWidth)
    {
        int first = tipX + 1;
        for (int x = tipX; x >= 0; --x) {
            int rows = 0;
            for (int y = 0; y < img.height(); ++y)
                rows += qAlpha(img.pixel(x, y)) > 0 ? 1 : 0;
            if (rows > shaftWidth + 3)
                first = x;
            else if (first <= tipX)
                break;
        }
        return tipX - first;
    }

private Q_SLOTS:
    void toolTable()
    {
        QObject owner;
        const QList<Tool *> tools = createAnnotationTools(&owner);
        const QStringList ids{"rect", "ellipse", "arrow",   "line",    "pencil", "highlighter",
                              "mosaic", "blur",  "text",    "callout", "counter", "stamp"};
        const QStringList names{"矩形", "椭圆", "箭头", "直线", "画笔", "高亮笔",
                                "马赛克", "模糊", "文字", "标注框", "计数", "图章"};
        // Checked before the loop, which uses the tool's index to read both lists of expected
        // strings.
        QCOMPARE(tools.size(), 12);
        for (int i = 0; i < tools.size(); ++i) {
            QCOMPARE(tools[i]->id(), ids[i]);
            QCOMPARE(tools[i]->name(), names[i]);
            QCOMPARE(tools[i]->parent(), &owner);
            // The last four entries, text, callout, counter and stamp, are placed with one click,
            // so their position in the list matters here.
            QCOMPARE(tools[i]->isOneShot(), i >= 8);
            QCOMPARE(tools[i]->color, QColor(255, 59, 48));
            // The default width is 3, and the highlighter, at index 5, draws four times as wide.
            QCOMPARE(tools[i]->effectiveWidth(), i == 5 ? 12 : 3);
            QVERIFY(tools[i]->icon().isNull());
        }
        QCOMPARE(findTool(tools, "blur"), tools[7]);
        QCOMPARE(findTool(tools, "nope"), nullptr);
    }

    // The drag from top-left to bottom-right is the reference, so the rows hold just the other
    // three directions.
    void boxesIgnoreDragDirection_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        for (const char *id : {"rect", "ellipse"}) {
            QTest::addRow("%s up-left", id) << QString(id) << QPoint(70, 60) << QPoint(10, 15);
            QTest::addRow("%s up-right", id) << QString(id) << QPoint(10, 60) << QPoint(70, 15);
            QTest::addRow("%s down-left", id) << QString(id) << QPoint(70, 15) << QPoint(10, 60);
        }
    }
    void boxesIgnoreDragDirection()
    {
        QFETCH(QString, id);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QObject owner;
        Tool *tool = findTool(createAnnotationTools(&owner), id);
        const QSize size(90, 80);
        const QImage reference =
            runGesture(*tool, {QPoint(10, 15), QPoint(40, 40), QPoint(70, 60)}, size);
        QVERIFY(!isBlank(reference));
        // The same tool draws again, so this also fails if the reference gesture leaves something
        // behind in it.
        const QImage img = runGesture(*tool, {from, QPoint(40, 40), to}, size);
        QCOMPARE(img, reference);
    }

    void rectangleOutlineOnly()
    {
        RectTool tool;
        tool.width = 3;
        const QImage img = runGesture(tool, {QPoint(10, 10), QPoint(60, 50)}, QSize(80, 70));
        const QRect ink = inkBounds(img, 127);
        QVERIFY(qAbs(ink.left() - 9) <= 1 && qAbs(ink.right() - 61) <= 1);
        QVERIFY(qAbs(ink.top() - 9) <= 1 && qAbs(ink.bottom() - 51) <= 1);
        QCOMPARE(qAlpha(img.pixel(35, 30)), 0);
        // Square corners (mitre join), not rounded.
        QCOMPARE(qAlpha(img.pixel(9, 9)), 255);
        // A 3 px line along x = 10 begins at 8.5, so with a mitre join a quarter of this pixel is
        // covered, about 64 of 255. A round join would leave next to nothing here.
        QVERIFY(qAlpha(img.pixel(8, 8)) > 40);
    }

    // Both corner pixels belong to a rectangle, so a click without a drag is still a box of one
    // pixel and stays visible, unlike a line of no length.
    void clickWithRectanglePaintsOnePixelBox()
    {
        RectTool tool;
        tool.width = 1;
        const QImage img = runGesture(tool, {QPoint(20, 20), QPoint(20, 20)}, QSize(40, 40));
        const QRect ink = inkBounds(img);
        QVERIFY(!ink.isNull());
        QVERIFY(ink.width() <= 4 && ink.height() <= 4);
        QVERIFY(ink.contains(QPoint(20, 20)));
    }

    void zeroLengthLineAndArrowPaintNothing()
    {
        LineTool line;
        QVERIFY(isBlank(runGesture(line, {QPoint(20, 20), QPoint(20, 20)}, QSize(40, 40))));
        ArrowTool arrow;
        QVERIFY(isBlank(runGesture(arrow, {QPoint(20, 20), QPoint(20, 20)}, QSize(40, 40))));
        QImage img = test::transparentCanvas(QSize(40, 40));
        QPainter p(&img);
        // The painter is also called directly, so the check for equal ends has to sit in it and
        // not just in the tool's mouse handling. Equal ends give no direction along which to lay
        // the head.
        ArrowTool::render(p, QPoint(5, 5), QPoint(5, 5), Qt::red, 3);
        p.end();
        QVERIFY(isBlank(img));
    }

    // The head is 4 px per width step and at least 8: width 1 would give 4 and is raised to 8,
    // width 3 gives 12.
    void arrowHeadLength_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("length");
        QTest::newRow("width 1 keeps the 8 px minimum") << 1 << 8;
        QTest::newRow("width 2") << 2 << 8;
        QTest::newRow("width 3") << 3 << 12;
        QTest::newRow("width 5") << 5 << 20;
    }
    void arrowHeadLength()
    {
        QFETCH(int, width);
        QFETCH(int, length);
        QCOMPARE(ArrowTool::headLength(width), length);
        ArrowTool tool;
        tool.width = width;
        const QImage img = runGesture(tool, {QPoint(10, 50), QPoint(100, 50)}, QSize(120, 100));
        // The head reaches back length x cos(28 deg) from the tip, plus the round join.
        const double expected = length * std::cos(28.0 * M_PI / 180.0) + width / 2.0;
        const int depth = headDepth(img, 100, width);
        QVERIFY2(std::abs(depth - expected) <= 1.5,
                 qPrintable(QStringLiteral("depth %1, expected %2").arg(depth).arg(expected)));
    }

    void pencilPoints()
    {
        BrushTool tool;
        tool.width = 6;
        // A press alone is recorded as a point but paints nothing, since a stroke needs two
        // points.
        QVERIFY(isBlank(runGesture(tool, {QPoint(20, 20)}, QSize(40, 40))));
        QCOMPARE(tool.points, QList<QPoint>{QPoint(20, 20)});

        // Two identical points: a round dot as wide as the pen.
        const QImage dot = runGesture(tool, {QPoint(20, 20), QPoint(20, 20)}, QSize(40, 40));
        const QRect ink = inkBounds(dot, 127);
        QVERIFY2(qAbs(ink.width() - 6) <= 1 && qAbs(ink.height() - 6) <= 1,
                 qPrintable(QStringLiteral("%1x%2").arg(ink.width()).arg(ink.height())));

        const QImage stroke =
            runGesture(tool, {QPoint(5, 5), QPoint(20, 5), QPoint(20, 30)}, QSize(40, 40));
        // Three and not more: the points of the earlier gestures are gone once a new one begins.
        QCOMPARE(tool.points.size(), 3);
        QVERIFY(qAlpha(stroke.pixel(12, 5)) > 200);
        QVERIFY(qAlpha(stroke.pixel(20, 25)) > 200);
        QCOMPARE(qAlpha(stroke.pixel(10, 25)), 0);
    }

    // The strokes cross at (40, 40), while (20, 40) is covered by the horizontal one alone, as the
    // vertical stroke spans only 12 px around x = 40.
    void highlighterOverlapDarkens()
    {
        HighlighterTool tool;
        tool.color = QColor(255, 204, 0);
        tool.width = 3;
        QCOMPARE(tool.effectiveWidth(), 12);

        QImage layer = test::transparentCanvas(QSize(80, 80));
        {
            // The inner block ends the painter before the layer's pixels are read.
            QPainter p(&layer);
            p.setRenderHint(QPainter::Antialiasing);
            // render takes the plain width 3 and widens it itself; passing effectiveWidth() would
            // widen it twice.
            HighlighterTool::render(p, {QPoint(5, 40), QPoint(75, 40)}, tool.color, tool.width);
        }
        const QColor single = layer.pixelColor(20, 40);
        QCOMPARE(single.alpha(), HighlighterTool::kAlpha);
        {
            QPainter p(&layer);
            p.setRenderHint(QPainter::Antialiasing);
            HighlighterTool::render(p, {QPoint(40, 5), QPoint(40, 75)}, tool.color, tool.width);
            // The painter comes back in its own composition mode.
            QCOMPARE(p.compositionMode(), QPainter::CompositionMode_SourceOver);
        }
        const QColor overlap = layer.pixelColor(40, 40);
        QVERIFY(overlap.alpha() > single.alpha());
        // Laying the same colour over itself in the normal way would raise the alpha but leave
        // green near 204. The drop shows that the strokes darken each other.
        QVERIFY(overlap.green() < single.green());

        // Over an image the colour stays see-through.
        QImage page(80, 80, QImage::Format_ARGB32_Premultiplied);
        page.fill(Qt::white);
        {
            QPainter p(&page);
            p.setRenderHint(QPainter::Antialiasing);
            HighlighterTool::render(p, {QPoint(5, 40), QPoint(75, 40)}, tool.color, tool.width);
        }
        const QColor tinted = page.pixelColor(20, 40);
        QCOMPARE(tinted.alpha(), 255);
        // Blue shows the tint best: the page has 255 and the stroke colour 0, so a value in
        // between means that both show through.
        QVERIFY(tinted.blue() > 60 && tinted.blue() < 250);
    }
};

QTEST_MAIN(TestStrokeTools)
#include "tst_stroketools.moc"
