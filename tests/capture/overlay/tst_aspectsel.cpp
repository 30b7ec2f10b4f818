// Selection geometry with a fixed ratio, and typed sizes.
#include "capture/overlay/aspectsel.h"

#include <QTest>

using namespace vorpix;

class TestAspectSel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dragRect_data()
    {
        QTest::addColumn<QPoint>("anchor");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QRect>("expected");
        const double r169 = 16.0 / 9.0;
        // Bounds are 0,0 1000x600 throughout.
        QTest::newRow("free") << QPoint(100, 100) << QPoint(259, 109) << 0.0 << QRect(100, 100, 160, 10);
        // The drag spans 160x10. The width is the longer demand, so the height becomes 160 /
        // (16/9) = 90.
        QTest::newRow("16:9 grows the short side") << QPoint(100, 100) << QPoint(259, 109) << r169
                                                   << QRect(100, 100, 160, 90);
        // The anchor stays the bottom-right pixel: 90 rows ending at y 300 start at 211.
        QTest::newRow("16:9 towards the upper left") << QPoint(500, 300) << QPoint(341, 291) << r169
                                                     << QRect(341, 211, 160, 90);
        // Here the height leads: the 10x50 drag becomes 50x50.
        QTest::newRow("1:1 tall drag") << QPoint(10, 10) << QPoint(19, 59) << 1.0 << QRect(10, 10, 50, 50);
        // The point is held to the last pixel inside the bounds, 999,599, which leaves 100x100.
        QTest::newRow("free clamped at bounds") << QPoint(900, 500) << QPoint(1200, 900) << 0.0
                                                << QRect(900, 500, 100, 100);
        // 16:9 from x 900: only 100 px to the right: height 56, then fits below.
        QTest::newRow("ratio clamped by width") << QPoint(900, 100) << QPoint(1400, 200) << r169
                                                << QRect(900, 100, 100, 56);
        // From y 560 only 40 px below: height 40, width 71.
        QTest::newRow("ratio clamped by height") << QPoint(100, 560) << QPoint(400, 580) << r169
                                                 << QRect(100, 560, 71, 40);
        // A press without movement still covers one pixel and is not an empty rect.
        QTest::newRow("click") << QPoint(5, 5) << QPoint(5, 5) << 0.0 << QRect(5, 5, 1, 1);
    }
    void dragRect()
    {
        QFETCH(QPoint, anchor);
        QFETCH(QPoint, point);
        QFETCH(double, ratio);
        QFETCH(QRect, expected);
        QCOMPARE(aspectsel::dragRect(anchor, point, ratio, QRect(0, 0, 1000, 600)), expected);
    }

    void resizeRect_data()
    {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<int>("edge");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QRect>("expected");
        const double r169 = 16.0 / 9.0;
        const QRect r(100, 100, 160, 90); // centre y 144
        // The left edge stays put and the new height is shared around the old centre: 180 - 90 =
        // 90 extra rows, 45 on each side, so the top moves from 100 to 55.
        QTest::newRow("right edge to 320 wide") << r << int(aspectsel::Right) << QPoint(419, 120) << r169
                                                << QRect(100, 55, 320, 180);
        QTest::newRow("right edge free keeps height") << r << int(aspectsel::Right) << QPoint(419, 120) << 0.0
                                                      << QRect(100, 100, 320, 90);
        // Room around centre y 144 is 2 x 144 + 1 = 289 px: a 640 px wide 16:9 would need 360.
        QTest::newRow("right edge limited by room above") << r << int(aspectsel::Right) << QPoint(739, 120) << r169
                                                          << QRect(100, 0, 514, 289);
        // The right edge stays at 259, so the width is 220 and the height 123.75, rounded to 124.
        // The 34 extra rows split into 17 and 17, giving top 83.
        QTest::newRow("left edge") << r << int(aspectsel::Left) << QPoint(40, 0) << r169 << QRect(40, 83, 220, 124);
        // The height leads and the width grows around the horizontal centre: 160 extra columns, 80
        // on each side, so x is 20. The point's x plays no part.
        QTest::newRow("bottom edge") << r << int(aspectsel::Bottom) << QPoint(0, 279) << r169
                                     << QRect(20, 100, 320, 180);
        // A corner keeps the opposite corner fixed, so nothing is centred. The pointer asks for
        // 320x10 and the width wins.
        QTest::newRow("bottom-right corner") << r << int(aspectsel::BottomRight) << QPoint(419, 109) << r169
                                             << QRect(100, 100, 320, 180);
        // The corner at 259,189 is fixed: 259 - 240 + 1 = 20 and 189 - 180 + 1 = 10.
        QTest::newRow("top-left corner from the far corner") << r << int(aspectsel::TopLeft) << QPoint(240, 180)
                                                             << 0.0 << QRect(240, 180, 20, 10);
    }
    void resizeRect()
    {
        QFETCH(QRect, rect);
        QFETCH(int, edge);
        QFETCH(QPoint, point);
        QFETCH(double, ratio);
        QFETCH(QRect, expected);
        QCOMPARE(aspectsel::resizeRect(rect, aspectsel::Edge(edge), point, ratio, QRect(0, 0, 1000, 600)), expected);
    }

    void parseSize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QSize>("size");
        QTest::newRow("x") << "1280x720" << true << QSize(1280, 720);
        QTest::newRow("X with spaces") << "  1280 X 720 " << true << QSize(1280, 720);
        QTest::newRow("times sign") << QStringLiteral("800×600") << true << QSize(800, 600);
        QTest::newRow("asterisk") << "800*600" << true << QSize(800, 600);
        // A space can be the separator itself, yet next to another separator, as in the "X with
        // spaces" row, it is mere padding.
        QTest::newRow("space") << "800 600" << true << QSize(800, 600);
        QTest::newRow("full-width comma") << QStringLiteral("800，600") << true << QSize(800, 600);
        QTest::newRow("ascii comma") << "800,600" << true << QSize(800, 600);
        QTest::newRow("zero parses (range checked by the caller)") << "0x600" << true << QSize(0, 600);
        QTest::newRow("six digits") << "123456x10" << false << QSize();
        QTest::newRow("one number") << "1280" << false << QSize();
        QTest::newRow("words") << "wide by tall" << false << QSize();
        QTest::newRow("two separators") << "800xx600" << false << QSize();
    }
    void parseSize()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QSize, size);
        QSize got;
        QCOMPARE(aspectsel::parseSize(text, &got), ok);
        // The size is compared only after a successful parse, so these tests promise nothing about
        // its value after a failure.
        if (ok)
            QCOMPARE(got, size);
    }
};

// Geometry and string parsing need no application object, so none is created.
QTEST_APPLESS_MAIN(TestAspectSel)
#include "tst_aspectsel.moc"
