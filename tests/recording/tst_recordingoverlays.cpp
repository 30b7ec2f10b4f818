// What the recording draws over the desktop: click rings and key labels in the
// frames, and the dashed border window around the region.
#include "recording/recordingframe.h"
#include "recording/recordingoverlays.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

using namespace vorpix;

namespace {

// White fails this test because green and blue must lie more than 40 below red. A half-faded ring
// still passes: pure red at alpha 110 over white gives about (255, 145, 145).
bool isRingRed(QColor c)
{
    return c.red() > 200 && c.green() < c.red() - 40 && c.blue() < c.red() - 40;
}

// Runs of dark pixels along one row: one per pill.
int darkRuns(const QImage &img, int y)
{
    // A run is counted where it starts, so one that reaches the last column counts too. Light text
    // inside a pill would split its run in two.
    int runs = 0;
    bool inRun = false;
    for (int x = 0; x < img.width(); ++x) {
        const bool dark = qGray(img.pixel(x, y)) < 128;
        if (dark && !inRun)
            ++runs;
        inRun = dark;
    }
    return runs;
}

} // namespace

class TestRecordingOverlays : public QObject
{
    Q_OBJECT
private slots:
    void ringAndLabelTiming_data()
    {
        // The radii fit 8 + age / 30 and the ring alphas 220 - 220 * age / 1200, both cut toward
        // zero: 1499 gives 57 and -54.
        QTest::addColumn<qint64>("age");
        QTest::addColumn<int>("radius");
        QTest::addColumn<int>("ringAlpha");
        QTest::addColumn<int>("labelAlpha");
        QTest::newRow("new") << qint64(0) << 8 << 220 << 220;
        QTest::newRow("600 ms") << qint64(600) << 28 << 110 << 220;
        QTest::newRow("1200 ms") << qint64(1200) << 48 << 0 << 220;
        QTest::newRow("1499 ms") << qint64(1499) << 57 << -54 << 220;
        QTest::newRow("1650 ms") << qint64(1650) << 63 << -82 << 110;
        QTest::newRow("1800 ms") << qint64(1800) << 68 << -110 << 0;
    }
    void ringAndLabelTiming()
    {
        QFETCH(qint64, age);
        QFETCH(int, radius);
        QFETCH(int, ringAlpha);
        QFETCH(int, labelAlpha);
        QCOMPARE(recordoverlay::clickRadius(age), radius);
        // Ring alpha is compared only within the ring's life; the negative values in older rows
        // take no part.
        if (age <= recordoverlay::kClickLifeMs)
            QCOMPARE(recordoverlay::clickAlpha(age), ringAlpha);
        QCOMPARE(recordoverlay::keyAlpha(age), labelAlpha);
    }

    void ringIsDrawnAroundTheClickAtItsRadius()
    {
        QImage img(200, 200, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        // The frame shows the desktop from (100, 100) at ratio 2.
        p.scale(2, 2);
        // The painter applies the translation first, then the scale, so (150, 150) lands on pixel
        // (100, 100) and (110, 110) on (20, 20).
        p.translate(-100, -100);
        recordoverlay::drawClickRings(p, {{QPoint(150, 150), 600}, {QPoint(110, 110), 1201}});
        p.end();
        // Radius 28 logical = 56 pixels around (100, 100).
        QVERIFY(isRingRed(img.pixelColor(100 + 56, 100)));
        QVERIFY(isRingRed(img.pixelColor(100, 100 - 56)));
        QCOMPARE(img.pixelColor(100, 100), QColor(Qt::white)); // no fill
        // This point is 16 pixels inside the ring, so it also limits how far the stroke may reach
        // inwards.
        QCOMPARE(img.pixelColor(100 + 40, 100), QColor(Qt::white));
        // The ring past its life (radius 48 logical) is not drawn.
        QCOMPARE(img.pixelColor(20 + 96, 20), QColor(Qt::white));
    }

    void onlyTheLastFourLabelsShowCentredAboveTheBottom()
    {
        const QRect region(0, 0, 600, 200);
        QImage img(region.size(), QImage::Format_RGB32);
        img.fill(Qt::white);
        QList<recordoverlay::Key> keys;
        for (const char *k : {"A", "B", "C", "D", "E", "F"})
            keys.append({QString::fromLatin1(k), 100});
        QPainter p(&img);
        recordoverlay::drawKeyLabels(p, region, keys);
        p.end();

        // This font must match the one the labels are drawn with, since the expected pill height
        // is derived from it. With a text height of 22, h is 34, pillTop 149 and row 151.
        QFont font;
        font.setPixelSize(18);
        font.setWeight(QFont::Bold);
        const int h = QFontMetrics(font).height() + 12;
        const int pillTop = 199 - h - 16;
        // Two pixels below the pills' top, above their text: one dark run per pill.
        const int row = pillTop + 2;
        QCOMPARE(darkRuns(img, row), 4);
        QCOMPARE(qGray(img.pixel(300, pillTop - 2)), 255);
        QCOMPARE(qGray(img.pixel(300, pillTop + h + 2)), 255);
        // Centred: as much white on the left of the row as on the right.
        int first = 0, last = img.width() - 1;
        // Both scans rely on the run count above: a failed QCOMPARE leaves the test, so a row
        // without dark pixels never sends them past the image.
        while (qGray(img.pixel(first, row)) > 128)
            ++first;
        while (qGray(img.pixel(last, row)) > 128)
            --last;
        QVERIFY2(std::abs(first - (img.width() - 1 - last)) <= 2, qPrintable(QStringLiteral("%1 %2").arg(first).arg(last)));
    }

    void fadedLabelIsGone()
    {
        QImage img(300, 100, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        recordoverlay::drawKeyLabels(p, img.rect(), {{QStringLiteral("X"), 1800}});
        p.end();
        // Every row is scanned, so the result does not depend on where the pill would have been.
        for (int y = 0; y < img.height(); ++y)
            QCOMPARE(darkRuns(img, y), 0);
    }

    void borderWindowGrowsOutsideTheFlaggedEdges()
    {
        RecordingFrame frame;
        QVERIFY(frame.testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(frame.windowFlags() & Qt::WindowDoesNotAcceptFocus);
        // Each flagged edge adds 6 pixels: x goes from 100 to 94 and the width from 200 to 212.
        // Without the right edge the width is 206.
        frame.showOnRegion(QRect(100, 100, 200, 100), Qt::TopEdge | Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge);
        QCOMPARE(frame.geometry(), QRect(94, 94, 212, 112));
        frame.showOnRegion(QRect(100, 100, 200, 100), Qt::TopEdge | Qt::LeftEdge | Qt::BottomEdge);
        QCOMPARE(frame.geometry(), QRect(94, 94, 206, 112));

        QImage img(frame.size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        // DrawChildren alone leaves out the window background, which could otherwise cover the
        // transparent pixels checked below.
        frame.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        // A dashed red line at the top, none at the right, nothing over the region.
        int redOnTop = 0;
        for (int x = 0; x < img.width(); ++x)
            redOnTop += isRingRed(img.pixelColor(x, 1)) ? 1 : 0;
        // The upper bound proves there are gaps: a solid line would be red in all 206 columns.
        QVERIFY(redOnTop > img.width() / 3 && redOnTop < img.width());
        // Ten rows are skipped at each end to stay clear of the top and bottom lines.
        for (int y = 10; y < img.height() - 10; ++y)
            QCOMPARE(qAlpha(img.pixel(img.width() - 2, y)), 0);
        QCOMPARE(qAlpha(img.pixel(img.width() / 2, img.height() / 2)), 0);

        frame.setPaused(true);
        // render() paints over what the image holds, so red dashes from the first pass would
        // remain without this fill.
        img.fill(Qt::transparent);
        frame.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        for (int x = 0; x < img.width(); ++x)
            QVERIFY(!isRingRed(img.pixelColor(x, 1)));
    }
};

// QTEST_MAIN creates the application object that the widget and the font metrics need.
QTEST_MAIN(TestRecordingOverlays)
#include "tst_recordingoverlays.moc"
