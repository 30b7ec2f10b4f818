// The frozen screen as the overlay draws it: at every pixel ratio the same pixels as
// the painter's own drawing.

#include "capture/overlay/screenpixmap.h"
#include "testsupport.h"

#include <QPainter>
#include <QTest>
#include <QWidget>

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

    // Where the screen is copied row by row (on the worker threads when large), the
    // result is still the painter's, for either window format, and a window's repaint
    // touches nothing outside the region it repaints.
    void copiedRowsMatchThePainter_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<int>("format");
        QTest::addColumn<QRegion>("repainted"); // empty: the whole window
        const QRegion twoParts = QRegion(10, 20, 300, 90) + QRegion(500, 300, 700, 400);
        QTest::newRow("large, 1.5") << 1.5 << QSize(1500, 900) << int(QImage::Format_ARGB32_Premultiplied) << QRegion();
        QTest::newRow("large, 1, RGB32 window") << 1.0 << QSize(1500, 900) << int(QImage::Format_RGB32) << QRegion();
        QTest::newRow("large, 1.5, part repainted") << 1.5 << QSize(1500, 900)
                                                    << int(QImage::Format_ARGB32_Premultiplied) << twoParts;
        QTest::newRow("small, 1, part repainted") << 1.0 << QSize(400, 300) << int(QImage::Format_RGB32)
                                                  << QRegion(7, 9, 50, 60);
    }
    void copiedRowsMatchThePainter()
    {
        QFETCH(qreal, ratio);
        QFETCH(QSize, pixels);
        QFETCH(int, format);
        QFETCH(QRegion, repainted);
        const QPixmap pixmap = screen(pixels, ratio);
        // A window that paints the screen at its top left, the overlay's way or the
        // painter's, into an image standing in for its backing store.
        class Window : public QWidget {
        public:
            Window(const QPixmap &pixmap, bool overlayWay) : m_pixmap(pixmap), m_overlayWay(overlayWay)
            {
                setAttribute(Qt::WA_NoSystemBackground);
                resize((pixmap.deviceIndependentSize() + QSizeF(0.999, 0.999)).toSize());
            }

        protected:
            void paintEvent(QPaintEvent *) override
            {
                QPainter p(this);
                if (m_overlayWay)
                    drawScreenPixmap(p, QPoint(0, 0), m_pixmap);
                else
                    p.drawPixmap(QPoint(0, 0), m_pixmap);
            }

        private:
            QPixmap m_pixmap;
            bool m_overlayWay;
        };
        const auto render = [&](bool overlayWay) {
            Window window(pixmap, overlayWay);
            QImage image(pixels, QImage::Format(format));
            image.setDevicePixelRatio(ratio);
            image.fill(qRgb(255, 0, 255)); // what was there before the repaint
            window.render(&image, QPoint(), repainted, QWidget::RenderFlags());
            return image;
        };
        const QImage expected = render(false);
        const QImage actual = render(true);
        // The region is drawn with its top left at the image's; the top right corner
        // lies outside it and keeps what was there.
        if (!repainted.isEmpty())
            QCOMPARE(expected.pixel(pixels.width() - 1, 0), qRgb(255, 0, 255));
        QCOMPARE(actual, expected);
    }
};

QTEST_MAIN(TestScreenPixmap)
#include "tst_screenpixmap.moc"
