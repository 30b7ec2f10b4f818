/*
 * Replays clicks through the text, counter and stamp tools and paints callouts through a static
 * function, then measures the ink left on a transparent canvas. A tool takes its settings from
 * plain fields and from named Qt properties, and some of that state carries over from one gesture
 * to the next, which several tests rely on. Expected sizes come from fixed tables or from font
 * metrics read at run time, so the text checks follow the fonts that are installed. Each test
 * builds its own tools and images, so the order in which the tests run does not matter.
 */
#include "annotate/annotationdoc.h"
#include "annotate/tools/callouttool.h"
#include "annotate/tools/countertool.h"
#include "annotate/tools/stamptool.h"
#include "annotate/tools/texttool.h"
#include "annotatetesting.h"
#include "testsupport.h"

#include <QFontMetrics>
#include <QTest>

using namespace vorpix;
using test::inkBounds;
using test::isBlank;
using test::runGesture;

namespace {

// Puts the box at (60, 40) with a 16 px font, so a test finds the expected rectangle by passing
// the same position, font size and width to calloutBox. Change these values here and in those
// calls together. A non-empty `sizing` sets the size of the box while `text` is empty.
QImage paintCallout(const QPoint &anchor, const QString &text, bool numbered, int width,
                    const QString &sizing = QString())
{
    QImage img = test::transparentCanvas(QSize(240, 160));
    QPainter p(&img);
    CalloutTool::renderCallout(p, QPoint(60, 40), anchor, text, numbered, 3, 16, width,
                               QColor(0, 122, 255), sizing);
    return img;
}

} // namespace

// The private slots are the tests. A slot with the suffix _data fills the table for the test of
// the same name, and QFETCH looks its columns up by name and type, so both must agree with
// addColumn.
class TestObjectTools : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The level is held at both ends: 0 and 1 share weight 300, and from 4 up the weight stays
    // 900, so level 9 gives the same font as level 4.
    void fontWeights_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("weight");
        QTest::newRow("0") << 0 << 300;
        QTest::newRow("1") << 1 << 300;
        QTest::newRow("2") << 2 << 400;
        QTest::newRow("3") << 3 << 700;
        QTest::newRow("4") << 4 << 900;
        QTest::newRow("9") << 9 << 900;
    }
    void fontWeights()
    {
        QFETCH(int, level);
        QFETCH(int, weight);
        const QFont f = TextTool::buildFont(21, level);
        QCOMPARE(int(f.weight()), weight);
        QCOMPARE(f.pixelSize(), 21);
        // The order matters, because Qt tries the families in turn and takes from the second the
        // glyphs that the first lacks.
        QCOMPARE(f.families(), QStringList({"Segoe UI", "Microsoft YaHei UI"}));
    }

    // The fontPx property and the fontPx field are separate. A gesture copies the property into
    // the field only when there is text to place, so with inlineText unset or empty nothing is
    // painted and the field stays at 18 although the property says 30.
    void textToolNeedsInlineText()
    {
        TextTool tool;
        QCOMPARE(tool.fontPx, 18);
        tool.setProperty("fontPx", 30);
        QVERIFY(isBlank(runGesture(tool, {{10, 10}}, QSize(200, 80))));
        QCOMPARE(tool.fontPx, 18);
        tool.setProperty("inlineText", QString());
        QVERIFY(isBlank(runGesture(tool, {{10, 10}}, QSize(200, 80))));
        QCOMPARE(tool.fontPx, 18);

        tool.setProperty("inlineText", QStringLiteral("HHH"));
        const QImage big = runGesture(tool, {{10, 10}}, QSize(200, 80));
        QCOMPARE(tool.fontPx, 30);
        // An invalid QVariant clears the property. The field keeps the last size used, so the
        // second gesture paints the same 30 px text again.
        tool.setProperty("fontPx", QVariant());
        const QImage again = runGesture(tool, {{10, 10}}, QSize(200, 80));
        QCOMPARE(tool.fontPx, 30);
        QCOMPARE(again, big);

        // The top-left of the line is the click: the capitals hang below it, about as
        // tall as the cap height of a 30 px font.
        const QRect ink = inkBounds(big, 100);
        const QFontMetrics fm(TextTool::buildFont(30, 3));
        QVERIFY(ink.top() > 10 && ink.top() < 10 + fm.ascent());
        // "H" has no descender, so the lowest ink lies on the baseline, which is one ascent below
        // the click at y = 10.
        QVERIFY(qAbs(ink.bottom() - (10 + fm.ascent())) <= 2);
        QVERIFY(qAbs(ink.left() - 10) <= 4);
        QVERIFY(qAbs(ink.height() - fm.capHeight()) <= 3);
    }

    // Text that is still empty is measured as if it were a two-character placeholder, so a new
    // callout does not start as a sliver. The position passed in is the top-left corner of the
    // box.
    void calloutBoxSize()
    {
        const QRect empty = CalloutTool::calloutBox(QPoint(5, 6), QString(), false, 16, 3);
        QCOMPARE(empty, CalloutTool::calloutBox(QPoint(5, 6), QStringLiteral("标注"), false, 16, 3));
        QCOMPARE(empty.topLeft(), QPoint(5, 6));

        // A single narrow letter at 8 px needs less than the least box size, so the minimum of 40
        // x 28 applies in both directions.
        const QRect one = CalloutTool::calloutBox(QPoint(), QStringLiteral("i"), false, 8, 1);
        QCOMPARE(one.size(), QSize(40, 28));

        // The text's room: its advance and line height in the callout font (16 px, the
        // families "Segoe UI" then "Microsoft YaHei UI", weight 400 for level 2), plus
        // 20 px across and 12 px down; a numbered box adds a line-height square and 8 px.
        const QString text = QStringLiteral("Click here to continue");
        // The font is put together by hand instead of through TextTool::buildFont, so the expected
        // size does not depend on the code that the callout may share.
        QFont font;
        font.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("Microsoft YaHei UI")});
        font.setPixelSize(16);
        font.setWeight(QFont::Normal);
        const QFontMetrics fm(font);
        const QRect plain = CalloutTool::calloutBox(QPoint(), text, false, 16, 2);
        QCOMPARE(plain.width(), fm.horizontalAdvance(text) + 20);
        QCOMPARE(plain.height(), std::max(28, fm.height() + 12));
        const QRect numbered = CalloutTool::calloutBox(QPoint(), text, true, 16, 2);
        // 28 is the 20 px of side padding plus the 8 px gap after the badge; the badge itself is
        // as wide as the line is high.
        QCOMPARE(numbered.width(), fm.horizontalAdvance(text) + fm.height() + 28);
    }

    void calloutPointer_data()
    {
        QTest::addColumn<QPoint>("anchor");
        QTest::addColumn<bool>("pointer");
        // Must use the same arguments as the box in calloutPointer, since the anchors are placed
        // relative to it.
        const QRect box = CalloutTool::calloutBox(QPoint(60, 40), QString(), false, 16, 3);
        QTest::newRow("inside") << box.center() << false;
        // QRect::bottomRight() is the last pixel inside the rectangle, so this anchor still counts
        // as touching the box and gets no pointer.
        QTest::newRow("on the border") << box.bottomRight() << false;
        QTest::newRow("below") << QPoint(box.center().x(), 150) << true;
        QTest::newRow("left") << QPoint(5, box.center().y()) << true;
    }
    void calloutPointer()
    {
        QFETCH(QPoint, anchor);
        QFETCH(bool, pointer);
        const QImage img = paintCallout(anchor, QString(), false, 3);
        const QRect box = CalloutTool::calloutBox(QPoint(60, 40), QString(), false, 16, 3);
        // Ink beyond the box outline (half the 3 px line plus antialiasing) is pointer.
        QImage outside = img;
        QPainter p(&outside);
        // Clear mode erases what is under the rectangle. With the default mode, filling with a
        // transparent colour would change nothing and the box itself would count as pointer ink.
        // The painter works on a detached copy, so `img` keeps its pixels for the check below.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.fillRect(box.adjusted(-3, -3, 3, 3), Qt::transparent);
        p.end();
        QCOMPARE(!isBlank(outside), pointer);
        // The pointer has to reach its anchor. The sample is taken 2 px back towards the box,
        // because the very end of the line may be faint: the anchor (5, y) is read at x = 7, and
        // the one at y = 150 is read at y = 148.
        if (pointer)
            QVERIFY(qAlpha(img.pixel(anchor.x() + (anchor.x() < 60 ? 2 : 0),
                                     anchor.y() - (anchor.y() > 100 ? 2 : 0))) > 0);
    }

    void calloutPointerLeavesFromTheEdgeMiddle()
    {
        const QRect box = CalloutTool::calloutBox(QPoint(60, 40), QString(), false, 16, 3);
        const int midX = box.left() + box.width() / 2;
        const QImage img = paintCallout(QPoint(midX, 150), QString(), false, 3);
        // Straight below the centre: a vertical line from the middle of the bottom edge.
        for (int y = box.bottom() + 4; y < 130; y += 5) {
            const QRect ink = inkBounds(img.copy(0, y, img.width(), 1));
            QVERIFY2(qAbs(ink.center().x() - midX) <= 1, qPrintable(QString::number(y)));
            QVERIFY(ink.width() <= 4);
        }
    }

    void calloutWidthOneIsLightTextWithATwoPixelLine()
    {
        // The box and pointer look the same at width 1 and 2 (2 px is the least)...
        QCOMPARE(paintCallout(QPoint(200, 150), QString(), false, 1, QStringLiteral("Mark")),
                 paintCallout(QPoint(200, 150), QString(), false, 2, QStringLiteral("Mark")));
        // ...but the text weight follows the level.
        const QImage light = paintCallout(QPoint(200, 150), QStringLiteral("Mark"), false, 1);
        const QImage normal = paintCallout(QPoint(200, 150), QStringLiteral("Mark"), false, 2);
        QVERIFY(light != normal);
        // Level 1 gives weight 300 and level 2 gives 400, so the thinner letters cover fewer
        // pixels.
        QVERIFY(test::inkCount(light, 100) < test::inkCount(normal, 100));
    }

    void calloutSizingTextIsNotDrawn()
    {
        const QImage sized = paintCallout(QPoint(200, 150), QString(), false, 3,
                                          QStringLiteral("A much longer text"));
        const QImage plain = paintCallout(QPoint(200, 150), QString(), false, 3);
        const QRect ink = inkBounds(sized, 200);
        // The pointer ends at x = 200 in both pictures, so the ink gets wider only if the box
        // itself extends beyond that point.
        QVERIFY(ink.width() > inkBounds(plain, 200).width());
        // Only the outline: the inside of the box stays see-through.
        QVERIFY(qAlpha(sized.pixel(ink.left() + 30, ink.top() + 12)) < 60);
    }

    void calloutBadge()
    {
        const QImage withBadge = paintCallout(QPoint(200, 150), QStringLiteral("x"), true, 2);
        const QRect box = CalloutTool::calloutBox(QPoint(60, 40), QStringLiteral("x"), true, 16, 2);
        const QFontMetrics fm(TextTool::buildFont(16, 2));
        // The badge disc sits 10 px in from the left edge, in the box colour.
        const QPoint badgeCentre(box.left() + 10 + fm.height() / 2,
                                 (box.top() + box.bottom()) / 2);
        // Takes a 2 x 2 sample just under the top of the disc and 3 px left of its middle, away
        // from the centre where a digit would get in the way.
        QImage badgeArea = withBadge.copy(QRect(badgeCentre - QPoint(3, fm.height() / 2 - 1),
                                                QSize(2, 2)));
        QVERIFY(qBlue(badgeArea.pixel(0, 0)) > 200);
        QCOMPARE(qAlpha(badgeArea.pixel(0, 0)), 255);
    }

    // The diameter is 22 + 8 x level, with negative levels treated as 0: level 3 gives 22 + 24 =
    // 46. The ring is not thinner than 2 px in the table.
    void countersNumberOnAndGrow_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("diameter");
        QTest::addColumn<int>("ring");
        QTest::newRow("0") << 0 << 22 << 2;
        QTest::newRow("-2") << -2 << 22 << 2;
        QTest::newRow("1") << 1 << 30 << 2;
        QTest::newRow("2") << 2 << 38 << 2;
        QTest::newRow("3") << 3 << 46 << 3;
        QTest::newRow("5") << 5 << 62 << 4;
        QTest::newRow("8") << 8 << 86 << 6;
    }
    void countersNumberOnAndGrow()
    {
        QFETCH(int, level);
        QFETCH(int, diameter);
        QFETCH(int, ring);
        QCOMPARE(counterDiameter(level), diameter);
        CounterTool tool;
        tool.width = level;
        tool.color = QColor(0, 0, 255);
        const QPoint centre(60, 60);
        const QImage img = runGesture(tool, {centre}, QSize(120, 120));
        // Numbering starts at 1 and moves on after each placed counter.
        QCOMPARE(tool.next, 2);
        // The ring straddles the disc's edge: the ink is the diameter plus one ring width.
        const QRect ink = inkBounds(img, 100);
        QVERIFY2(qAbs(ink.width() - (diameter + ring)) <= 1,
                 qPrintable(QStringLiteral("ink %1").arg(ink.width())));
        // Along the middle row the white ring is `ring` px thick at the left edge.
        int white = 0;
        for (int x = ink.left(); x < ink.left() + ring + 3; ++x) {
            // The disc is pure blue, so red is the channel that tells the white ring from it. The
            // loop runs 3 px past the expected thickness so that a ring that is too thick is
            // noticed as well.
            const QColor c = img.pixelColor(x, centre.y());
            white += (c.alpha() > 200 && c.red() > 200 && c.blue() > 200) ? 1 : 0;
        }
        QVERIFY2(qAbs(white - ring) <= 1, qPrintable(QStringLiteral("ring %1").arg(white)));
        // A third of the diameter left of the centre is inside the ring but clear of the number:
        // for 46 px that is 15 px out, with the edge at 23.
        QCOMPARE(img.pixelColor(centre.x() - diameter / 3, centre.y()),
                 QColor(0, 0, 255));
    }

    void countersCountUp()
    {
        // One tool serves all three gestures, since the running number lives in the tool.
        CounterTool tool;
        tool.width = 3;
        QList<QImage> shots;
        for (int i = 0; i < 3; ++i)
            shots << runGesture(tool, {{40, 40}}, QSize(80, 80));
        QCOMPARE(tool.next, 4);
        // Size level 3: a 46 px disc, a 3 px ring, a 26 px number.
        for (int n = 1; n <= 3; ++n) {
            QImage expected = test::transparentCanvas(QSize(80, 80));
            QPainter p(&expected);
            test::drawReferenceCounter(p, {40, 40}, n, 46, 3, 26, tool.color);
            p.end();
            QCOMPARE(shots[n - 1], expected);
        }
        QVERIFY(shots[0] != shots[1]);
    }

    // The glyph is 8 px per width step with a minimum of 16, so widths 0 to 2 look alike and width
    // 3 gives 24.
    void stampGlyphSize_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("px");
        QTest::newRow("0") << 0 << 16;
        QTest::newRow("1") << 1 << 16;
        QTest::newRow("2") << 2 << 16;
        QTest::newRow("3") << 3 << 24;
        QTest::newRow("8") << 8 << 64;
    }
    void stampGlyphSize()
    {
        QFETCH(int, width);
        QFETCH(int, px);
        QCOMPARE(StampTool::glyphPixelSize(width), px);
    }

    void stampIsCentredOnTheClick()
    {
        StampTool tool;
        QCOMPARE(tool.property("stampGlyph").toString(), QString(QChar(0x2713)));
        // Width 6 makes a 48 px glyph, which is why the ink must be taller than 24, half of that.
        tool.width = 6;
        const QImage img = runGesture(tool, {{60, 50}}, QSize(120, 100));
        const QRect ink = inkBounds(img, 60);
        QVERIFY(!ink.isNull());
        QVERIFY2((ink.center() - QPoint(60, 50)).manhattanLength() <= 3,
                 qPrintable(QStringLiteral("%1,%2").arg(ink.center().x()).arg(ink.center().y())));
        QVERIFY2(ink.height() > 24, qPrintable(QStringLiteral("%1x%2").arg(ink.width()).arg(ink.height())));

        // An empty glyph falls back to the check mark; another glyph changes the ink.
        tool.setProperty("stampGlyph", QString());
        QCOMPARE(runGesture(tool, {{60, 50}}, QSize(120, 100)), img);
        tool.setProperty("stampGlyph", QString(QChar(0x2605)));
        QVERIFY(runGesture(tool, {{60, 50}}, QSize(120, 100)) != img);

        // The fallback to the check mark belongs to the tool. The static painter takes the glyph
        // as given, and an empty one paints nothing.
        QImage blank = test::transparentCanvas(QSize(40, 40));
        QPainter p(&blank);
        StampTool::renderStamp(p, {20, 20}, QString(), Qt::red, 3);
        p.end();
        QVERIFY(isBlank(blank));
    }
};

// Fonts and text painting need a running GUI application object, which this macro creates before
// the tests start.
QTEST_MAIN(TestObjectTools)
#include "tst_objecttools.moc"
