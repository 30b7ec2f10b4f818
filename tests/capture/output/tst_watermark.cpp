/*
 * Checks applyWatermark and the anchor key conversions by examining the resulting pixels, without
 * stored reference images. The placement and visibility tests build a black canvas and a
 * WatermarkConfig, draw, and hand the result to paintedArea, whose bounding box is compared with
 * the expected place or the expected absence of paint. Boxes, canvas sizes and margins are in
 * device pixels, so rows at 2x scale their expected values as well. Black counts as untouched, so
 * paint of exactly that colour would not show up in a box.
 */
#include "capture/output/watermark.h"

#include <QGuiApplication>
#include <QTest>

using namespace vorpix;

namespace {

// Bounding box of the pixels that differ from the untouched background.
QRect paintedArea(const QImage &img, QRgb background)
{
    // A null rect united with a pixel becomes that pixel, so the box starts at the first
    // difference and not at 0,0. With no difference it stays null, and isEmpty() then means
    // nothing was painted.
    QRect box;
    // The loop reads each line as QRgb and compares it with an opaque qRgb() value, so RGB32 and
    // premultiplied results are first brought to one 32-bit form.
    const QImage argb = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (line[x] != background)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

WatermarkConfig config(const QString &text, WatermarkAnchor anchor = WatermarkAnchor::BottomRight)
{
    WatermarkConfig c;
    c.enabled = true;
    c.text = text;
    c.anchor = anchor;
    c.fontPx = 16;
    return c;
}

// w and h count device pixels: canvas(200, 100, 2.0) measures 100x50 in logical units.
QImage canvas(int w, int h, qreal dpr = 1.0)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::black);
    img.setDevicePixelRatio(dpr);
    return img;
}

} // namespace

class TestWatermark : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nothingToDrawKeepsTheImage()
    {
        const QImage img = canvas(50, 30);
        WatermarkConfig off = config(QStringLiteral("x"));
        off.enabled = false;
        QCOMPARE(applyWatermark(img, off), img);
        // A drawn result is premultiplied, as the next test shows, so RGB32 here means the drawing
        // step was skipped.
        QCOMPARE(applyWatermark(img, off).format(), QImage::Format_RGB32);
        QCOMPARE(applyWatermark(img, config(QStringLiteral("   "))), img);
        QVERIFY(applyWatermark(QImage(), config(QStringLiteral("x"))).isNull());
    }

    void drawnResultIsPremultipliedAndKeepsRatio()
    {
        const QImage out = applyWatermark(canvas(200, 100, 2.0), config(QStringLiteral("Vorpix")));
        QCOMPARE(out.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(out.devicePixelRatio(), 2.0);
        QVERIFY(!paintedArea(out, qRgb(0, 0, 0)).isEmpty());
    }

    void anchorsPlaceTheTextWithTheMargin_data()
    {
        QTest::addColumn<int>("anchor");
        QTest::addColumn<qreal>("dpr");
        QTest::newRow("bottom right") << int(WatermarkAnchor::BottomRight) << 1.0;
        QTest::newRow("top left") << int(WatermarkAnchor::TopLeft) << 1.0;
        QTest::newRow("center") << int(WatermarkAnchor::Center) << 1.0;
        QTest::newRow("bottom right at 2x") << int(WatermarkAnchor::BottomRight) << 2.0;
        QTest::newRow("top left at 2x") << int(WatermarkAnchor::TopLeft) << 2.0;
    }

    void anchorsPlaceTheTextWithTheMargin()
    {
        QFETCH(int, anchor);
        QFETCH(qreal, dpr);
        // Everything is scaled by the ratio: at 2x the canvas is 800x400, the margin 24 and the
        // slack 8.
        const int w = int(400 * dpr), h = int(200 * dpr);
        const QRect area = paintedArea(applyWatermark(canvas(w, h, dpr), config(QStringLiteral("Vorpix"), WatermarkAnchor(anchor))),
                                       qRgb(0, 0, 0));
        QVERIFY(!area.isEmpty());
        const int margin = int(12 * dpr);
        // The outline, side bearings and the font's ascent above the capitals.
        const int slack = int(4 * dpr);
        switch (WatermarkAnchor(anchor)) {
        case WatermarkAnchor::BottomRight:
            // right() is the last painted column, hence w - 1. At 1x the ideal is 399 - 12 = 387,
            // and 383 to 391 passes.
            QVERIFY2(qAbs(w - 1 - area.right() - margin) <= slack, qPrintable(QString::number(area.right())));
            QVERIFY2(qAbs(h - 1 - area.bottom() - margin) <= slack, qPrintable(QString::number(area.bottom())));
            break;
        case WatermarkAnchor::TopLeft:
            QVERIFY(qAbs(area.left() - margin) <= slack);
            QVERIFY(qAbs(area.top() - margin) <= slack);
            break;
        // Center is the one row that lands here; no margin applies, and at 1x the middle may lie
        // at x 196 to 204.
        default:
            QVERIFY(qAbs(area.center().x() - w / 2) <= slack);
            QVERIFY(qAbs(area.center().y() - h / 2) <= slack);
        }
    }

    void opacityIsClamped()
    {
        // On black, white text leaves a pure white pixel only at full opacity, so 150 has to act
        // as the maximum. The large, heavy letters give strokes with fully covered pixels.
        WatermarkConfig full = config(QStringLiteral("MMMM"));
        full.fontPx = 40;
        full.opacity = 150;
        const QImage opaque = applyWatermark(canvas(300, 100), full).convertToFormat(QImage::Format_ARGB32);
        bool white = false;
        for (int y = 0; y < opaque.height() && !white; ++y)
            for (int x = 0; x < opaque.width() && !white; ++x)
                white = opaque.pixel(x, y) == qRgb(255, 255, 255);
        QVERIFY(white);

        // Same text and size as the visible case, so an empty box can only come from the opacity.
        WatermarkConfig none = full;
        none.opacity = -5;
        QVERIFY(paintedArea(applyWatermark(canvas(300, 100), none), qRgb(0, 0, 0)).isEmpty());
    }

    void wideTextStartsAtTheLeftEdge()
    {
        WatermarkConfig c = config(QString(60, u'W'));
        c.fontPx = 30;
        const QRect area = paintedArea(applyWatermark(canvas(200, 100), c), qRgb(0, 0, 0));
        // The limit is below the 12 px margin: text wider than the canvas gives up the margin,
        // even with the BottomRight anchor used here.
        QVERIFY(area.left() <= 3);
    }

    void anchorKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("anchor");
        QTest::newRow("lower case") << QStringLiteral("bottomright") << int(WatermarkAnchor::BottomRight);
        QTest::newRow("hyphenated") << QStringLiteral("Bottom-Right") << int(WatermarkAnchor::BottomRight);
        QTest::newRow("center") << QStringLiteral("center") << int(WatermarkAnchor::Center);
        QTest::newRow("top centre") << QStringLiteral("TopCenter") << int(WatermarkAnchor::TopCenter);
    }

    void anchorKeys()
    {
        QFETCH(QString, key);
        QFETCH(int, anchor);
        QCOMPARE(int(watermarkAnchorFromKey(key)), anchor);
        QCOMPARE(watermarkAnchorFromKey(watermarkAnchorToKey(WatermarkAnchor(anchor))), WatermarkAnchor(anchor));
        // A value outside the enum falls back to the BottomRight key.
        QCOMPARE(watermarkAnchorToKey(WatermarkAnchor(42)), QStringLiteral("BottomRight"));
    }
};

// Fonts need a QGuiApplication, which this macro creates before the tests run.
QTEST_MAIN(TestWatermark)
#include "tst_watermark.moc"
