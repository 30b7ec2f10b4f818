// The frozen screen as the overlay draws it: at every pixel ratio the same pixels as
// the painter's own drawing.

#include "capture/overlay/screenpixmap.h"
#include "testsupport.h"

#include <QPainter>
#include <QTest>

using namespace vorpix;

class TestScreenPixmap : public QObject {
    Q_OBJECT

    // Every pixel a different colour, so a shift by one pixel shows.
    static QPixmap screen(const QSize &size, qreal ratio)
    {
        QImage img(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                img.setPixel(x, y, qRgb((x * 7) % 256, (y * 13) % 256, (x + 3 * y) % 256));
        QPixmap pixmap = QPixmap::fromImage(img);
        pixmap.setDevicePixelRatio(ratio);
        return pixmap;
    }

private Q_SLOTS:
    void sameAsThePainter_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QPoint>("topLeft");
        QTest::addColumn<QSize>("pixels");
        QTest::newRow("1.5 at the origin") << 1.5 << QPoint(0, 0) << QSize(300, 180);
        QTest::newRow("1.5, second screen") << 1.5 << QPoint(200, 0) << QSize(300, 180);
        QTest::newRow("1.5, odd position (not whole pixels)") << 1.5 << QPoint(3, 1) << QSize(300, 180);
        QTest::newRow("1.25") << 1.25 << QPoint(40, 8) << QSize(250, 125);
        QTest::newRow("2") << 2.0 << QPoint(10, 5) << QSize(200, 100);
        QTest::newRow("1") << 1.0 << QPoint(7, 9) << QSize(200, 100);
    }
    void sameAsThePainter()
    {
        QFETCH(qreal, ratio);
        QFETCH(QPoint, topLeft);
        QFETCH(QSize, pixels);
        const QPixmap pixmap = screen(pixels, ratio);
        const QSize canvas(qCeil((topLeft.x() + pixels.width() / ratio) * ratio) + 4,
                           qCeil((topLeft.y() + pixels.height() / ratio) * ratio) + 4);
        QImage expected(canvas, QImage::Format_ARGB32_Premultiplied);
        expected.setDevicePixelRatio(ratio);
        expected.fill(Qt::black);
        QImage actual = expected;
        {
            QPainter p(&expected);
            p.drawPixmap(topLeft, pixmap);
        }
        {
            QPainter p(&actual);
            drawScreenPixmap(p, topLeft, pixmap);
        }
        QCOMPARE(actual, expected);
    }
};

QTEST_MAIN(TestScreenPixmap)
#include "tst_screenpixmap.moc"
