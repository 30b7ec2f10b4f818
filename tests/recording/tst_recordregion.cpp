// Composing a recorded region from per-screen images and cutting it into border
// pieces: pixels come from the right screen at the right scale, uncovered parts stay
// black, and only the region's own edges are flagged.
#include "recording/recordregion.h"

#include <QTest>

using namespace vorpix;
using recordregion::ScreenGeo;

// Feeds the recordregion functions with made-up screens and plain coloured images, so the results
// do not depend on the machine's displays. compose and pieces are checked on the same region: the
// pieces say which pixels go where, and the image shows that they arrived.
class TestRecordRegion : public QObject
{
    Q_OBJECT
private slots:
    void regionAcrossTwoScreensOfDifferentRatio()
    {
        // Left screen 0..99 at ratio 1 (red), right screen 100..199 at ratio 2 (blue).
        const QList<ScreenGeo> screens{{QRect(0, 0, 100, 100), 1.0}, {QRect(100, 0, 100, 100), 2.0}};
        QImage left(100, 100, QImage::Format_RGB32);
        left.fill(Qt::red);
        QImage right(200, 200, QImage::Format_RGB32);
        right.fill(Qt::blue);
        right.setPixelColor(0, 0, Qt::green); // logical (100, 0) of the right screen

        // The region covers x 90..109, ten units on each screen. At output ratio 2 it becomes 40 x
        // 20 pixels: the red half is doubled in size, the blue half taken one to one.
        const QImage out = recordregion::compose(QRect(90, 0, 20, 10), screens, {left, right}, 2.0);
        QCOMPARE(out.size(), QSize(40, 20));
        QCOMPARE(out.format(), QImage::Format_RGB32);
        QCOMPARE(out.pixelColor(5, 10), QColor(Qt::red));
        QCOMPARE(out.pixelColor(30, 10), QColor(Qt::blue));
        // Logical x 100 lies 10 units into the region, so it lands on output column 10 * 2 = 20.
        QCOMPARE(out.pixelColor(20, 0), QColor(Qt::green));

        const QList<recordregion::Piece> pieces = recordregion::pieces(QRect(90, 0, 20, 10), screens, 2.0);
        QCOMPARE(pieces.size(), 2);
        QCOMPARE(pieces.at(0).source, QRectF(90, 0, 10, 10));
        QCOMPARE(pieces.at(0).target, QRectF(0, 0, 20, 20));
        // A source is counted in the pixels of its own screen image, so it starts at 0 again and
        // is already scaled by 2.
        QCOMPARE(pieces.at(1).source, QRectF(0, 0, 20, 20));
        QCOMPARE(pieces.at(1).target, QRectF(20, 0, 20, 20));
    }

    void uncoveredPartsStayBlack()
    {
        const QList<ScreenGeo> screens{{QRect(0, 0, 100, 100), 1.0}};
        QImage img(100, 100, QImage::Format_RGB32);
        img.fill(Qt::white);
        const QImage out = recordregion::compose(QRect(50, 50, 100, 100), screens, {img}, 1.0);
        QCOMPARE(out.size(), QSize(100, 100));
        QCOMPARE(out.pixelColor(10, 10), QColor(Qt::white));
        // Output (60, 10) is logical (110, 60), right of the screen, which ends at 99.
        QCOMPARE(out.pixelColor(60, 10), QColor(Qt::black));
        QCOMPARE(out.pixelColor(10, 60), QColor(Qt::black));
    }

    void nothingDrawnGivesNull()
    {
        const QList<ScreenGeo> screens{{QRect(0, 0, 100, 100), 1.0}};
        // Three ways to draw nothing: no screen is touched, the screen's image is null, the region
        // has no width. Each gives a null image, not a black one.
        QVERIFY(recordregion::compose(QRect(200, 200, 10, 10), screens, {QImage()}, 1.0).isNull());
        QVERIFY(recordregion::compose(QRect(0, 0, 10, 10), screens, {QImage()}, 1.0).isNull());
        QVERIFY(recordregion::compose(QRect(0, 0, 0, 10), screens, {QImage()}, 1.0).isNull());
    }

    void framePieces()
    {
        const QList<QRect> screens{QRect(0, 0, 100, 100), QRect(100, 0, 100, 100)};
        const auto across = recordregion::framePieces(QRect(50, 10, 100, 50), screens);
        QCOMPARE(across.size(), 2);
        QCOMPARE(across.at(0).rect, QRect(50, 10, 50, 50));
        // The right edge is missing because the cut at x 100 is a seam between screens, not a
        // border of the region.
        QCOMPARE(across.at(0).edges, Qt::TopEdge | Qt::LeftEdge | Qt::BottomEdge);
        QCOMPARE(across.at(1).rect, QRect(100, 10, 50, 50));
        QCOMPARE(across.at(1).edges, Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);

        const auto inside = recordregion::framePieces(QRect(10, 10, 20, 20), screens);
        QCOMPARE(inside.size(), 1);
        QCOMPARE(inside.at(0).edges, Qt::TopEdge | Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge);

        // A region off every screen still comes back as one whole piece with its four edges.
        const auto nowhere = recordregion::framePieces(QRect(500, 500, 20, 20), screens);
        QCOMPARE(nowhere.size(), 1);
        QCOMPARE(nowhere.at(0).rect, QRect(500, 500, 20, 20));
        QCOMPARE(nowhere.at(0).edges, Qt::TopEdge | Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge);
    }
};

// QImage works without a GUI application, so a core one is enough here.
QTEST_GUILESS_MAIN(TestRecordRegion)
#include "tst_recordregion.moc"
