// The frozen screen as the overlay draws it: at every pixel ratio the same pixels as
// the painter's own drawing.

#include "capture/overlay/screenpixmap.h"
#include "testsupport.h"

#include <QPaintEngine>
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
        QTest::addColumn<bool>("dimmed");        // the screen drawn under the overlay's dimming
        const QRegion twoParts = QRegion(10, 20, 300, 90) + QRegion(500, 300, 700, 400);
        for (const bool dimmed : {false, true}) {
            const char *const d = dimmed ? ", dimmed" : "";
            QTest::addRow("large, 1.5%s", d) << 1.5 << QSize(1500, 900) << int(QImage::Format_ARGB32_Premultiplied)
                                             << QRegion() << dimmed;
            QTest::addRow("large, 1, RGB32 window%s", d) << 1.0 << QSize(1500, 900) << int(QImage::Format_RGB32)
                                                         << QRegion() << dimmed;
            QTest::addRow("large, 1.5, part repainted%s", d)
                << 1.5 << QSize(1500, 900) << int(QImage::Format_ARGB32_Premultiplied) << twoParts << dimmed;
            QTest::addRow("small, 1, part repainted%s", d) << 1.0 << QSize(400, 300) << int(QImage::Format_RGB32)
                                                           << QRegion(7, 9, 50, 60) << dimmed;
        }
    }
    void copiedRowsMatchThePainter()
    {
        QFETCH(qreal, ratio);
        QFETCH(QSize, pixels);
        QFETCH(int, format);
        QFETCH(QRegion, repainted);
        QFETCH(bool, dimmed);
        const QPixmap pixmap = screen(pixels, ratio);
        const QColor mask(0, 0, 0, 140);
        DimmedScreen cache;
        bool declined = false;
        // A window that paints the screen at its top left, the overlay's way or the
        // painter's, into an image standing in for its backing store.
        class Window : public QWidget {
        public:
            Window(const QPixmap &pixmap, bool overlayWay, const QColor *mask, DimmedScreen *cache)
                : m_pixmap(pixmap), m_overlayWay(overlayWay), m_mask(mask), m_cache(cache)
            {
                setAttribute(Qt::WA_NoSystemBackground);
                resize((pixmap.deviceIndependentSize() + QSizeF(0.999, 0.999)).toSize());
            }
            bool declined = false;

        protected:
            void paintEvent(QPaintEvent *) override
            {
                QPainter p(this);
                if (m_overlayWay && m_mask) {
                    // The overlay's way: the dimmed copy, or where it is declined the
                    // screen and the mask as usual.
                    declined = !drawDimmedScreen(p, QPoint(0, 0), m_pixmap, *m_mask, rect(), *m_cache);
                    if (declined) {
                        drawScreenPixmap(p, QPoint(0, 0), m_pixmap);
                        p.fillRect(rect(), *m_mask);
                    }
                } else if (m_overlayWay) {
                    drawScreenPixmap(p, QPoint(0, 0), m_pixmap);
                } else {
                    p.drawPixmap(QPoint(0, 0), m_pixmap);
                    if (m_mask)
                        p.fillRect(rect(), *m_mask);
                }
            }

        private:
            QPixmap m_pixmap;
            bool m_overlayWay;
            const QColor *m_mask;
            DimmedScreen *m_cache;
        };
        const auto render = [&](bool overlayWay) {
            Window window(pixmap, overlayWay, dimmed ? &mask : nullptr, &cache);
            QImage image(pixels, QImage::Format(format));
            image.setDevicePixelRatio(ratio);
            image.fill(qRgb(255, 0, 255)); // what was there before the repaint
            window.render(&image, QPoint(), repainted, QWidget::RenderFlags());
            declined = window.declined;
            return image;
        };
        const QImage expected = render(false);
        const QImage actual = render(true);
        // The region is drawn with its top left at the image's; the top right corner
        // lies outside it and keeps what was there.
        if (!repainted.isEmpty())
            QCOMPARE(expected.pixel(pixels.width() - 1, 0), qRgb(255, 0, 255));
        QCOMPARE(actual, expected);
        // Rendering a part of a window clips the painter, so only a whole window takes
        // the dimmed way. Its first picture goes straight into the window's image; the
        // second repaint makes the dimmed copy and the third reuses it.
        QCOMPARE(declined, dimmed && !repainted.isEmpty());
        if (dimmed && repainted.isEmpty()) {
            QVERIFY(cache.image.isNull());
            const DimmedScreen afterFirst = cache;
            QCOMPARE(render(true), expected);
            QVERIFY(!cache.image.isNull());
            const qint64 made = cache.image.cacheKey();
            QCOMPARE(render(true), expected);
            QCOMPARE(cache.image.cacheKey(), made);
            // Made ahead after the first picture, the copy is the one the second repaint
            // makes, and that repaint copies it; another mask makes nothing ahead.
            DimmedScreen ahead = afterFirst;
            prepareDimmedScreen(pixmap, QColor(0, 0, 0, 90), ahead);
            QVERIFY(ahead.image.isNull());
            prepareDimmedScreen(pixmap, mask, ahead);
            QCOMPARE(ahead.image, cache.image);
            cache = ahead;
            const qint64 prepared = cache.image.cacheKey();
            QCOMPARE(render(true), expected);
            QCOMPARE(cache.image.cacheKey(), prepared);
        }
    }

    // A window repainting a part of itself (the painter's system clip) before any second
    // whole repaint gets that part blended straight in and nothing outside it touched; the
    // next whole repaint makes the dimmed copy, which later parts are copied from.
    void partsBlendStraightInUntilAWholeRepaint()
    {
        const QPixmap pixmap = screen(QSize(1500, 900), 1.0);
        const QColor mask(0, 0, 0, 140);
        QImage expected(pixmap.size(), QImage::Format_RGB32);
        {
            QPainter p(&expected);
            p.drawPixmap(0, 0, pixmap);
            p.fillRect(expected.rect(), mask);
        }
        DimmedScreen cache;
        QImage image(pixmap.size(), QImage::Format_RGB32);
        const QRgb untouched = qRgb(255, 0, 255);
        const auto repaint = [&](const QRegion &part) {
            image.fill(untouched);
            image.paintEngine()->setSystemClip(part);
            QPainter p(&image);
            const bool drawn = drawDimmedScreen(p, QPoint(0, 0), pixmap, mask, image.rect(), cache);
            p.end();
            image.paintEngine()->setSystemClip(QRegion());
            return drawn;
        };
        const auto sameInside = [&](const QRegion &part) {
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb want = part.isEmpty() || part.contains(QPoint(x, y)) ? expected.pixel(x, y) : untouched;
                    if (image.pixel(x, y) != want)
                        return false;
                }
            }
            return true;
        };
        const QRegion part = QRegion(10, 20, 300, 90) + QRegion(500, 300, 700, 400);
        QVERIFY(repaint(QRegion())); // the first picture
        QVERIFY(sameInside(QRegion()));
        QVERIFY(cache.image.isNull());
        QVERIFY(repaint(part));
        QVERIFY(sameInside(part));
        QVERIFY(cache.image.isNull());
        QVERIFY(repaint(QRegion())); // a second whole repaint
        QVERIFY(sameInside(QRegion()));
        QVERIFY(!cache.image.isNull());
        const qint64 made = cache.image.cacheKey();
        QVERIFY(repaint(part));
        QVERIFY(sameInside(part));
        QCOMPARE(cache.image.cacheKey(), made);
    }

    // The dimmed copy is only taken where it is exact; otherwise nothing is drawn and
    // the caller draws and dims the usual way.
    void dimmedCopyDeclines()
    {
        const QPixmap pixmap = screen(QSize(300, 200), 1.0);
        DimmedScreen cache;
        QImage image(QSize(320, 200), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::blue);
        const QImage before = image;
        QPainter p(&image);
        // A screen smaller than the window, one not at the top left, a mask that does not
        // cover the window, and a painter with a clip of its own.
        QVERIFY(!drawDimmedScreen(p, QPoint(0, 0), pixmap, Qt::black, image.rect(), cache));
        const QPixmap wide = screen(QSize(320, 200), 1.0);
        QVERIFY(!drawDimmedScreen(p, QPoint(1, 0), wide, Qt::black, image.rect(), cache));
        QVERIFY(!drawDimmedScreen(p, QPoint(0, 0), wide, Qt::black, QRect(0, 0, 320, 199), cache));
        p.setClipRect(QRect(0, 0, 10, 10));
        QVERIFY(!drawDimmedScreen(p, QPoint(0, 0), wide, Qt::black, image.rect(), cache));
        p.end();
        QCOMPARE(image, before);
        QVERIFY(cache.image.isNull());
    }
};

QTEST_MAIN(TestScreenPixmap)
#include "tst_screenpixmap.moc"
