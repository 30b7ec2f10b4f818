// The recording bar (placement off the recorded region, capture exclusion, time text,
// sound meter) and the dashed frame around the region.

#include "config/configmanager.h"
#include "base/durationtext.h"
#include "recording/recordingframe.h"
#include "recording/recordingindicator.h"
#include "testsupport.h"

#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

using namespace vorpix;
using namespace vorpix::test;

// Checks the bar, its sound meter and the region frame through their geometry, window mask,
// signals and rendered pixels. The expected positions are worked out for the single 1920 × 1080
// screen that main() sets up, so changing that screen means recalculating them.
class TestRecordingBar : public QObject
{
    Q_OBJECT

private:
    // Starts from a transparent image and leaves out the DrawWindowBackground flag, so a pixel the
    // widget does not paint itself keeps alpha 0. The tests use that to tell gaps and clear areas
    // from drawn lines.
    static QImage rendered(QWidget &w)
    {
        QImage image(w.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        w.render(&image, {}, {}, QWidget::DrawChildren);
        return image;
    }

private Q_SLOTS:
    // Candidates in order: screen corner, below, above, right, left, other corners.
    void placementOrder_data()
    {
        QTest::addColumn<QString>("caseName");
        QTest::newRow("middle of the screen: corner") << QStringLiteral("middle");
        QTest::newRow("corner covered: below") << QStringLiteral("below");
        QTest::newRow("corner and below covered: above") << QStringLiteral("above");
        QTest::newRow("corner column to the top: left") << QStringLiteral("left");
        QTest::newRow("full screen: corner over it") << QStringLiteral("full");
    }
    void placementOrder()
    {
        QFETCH(QString, caseName);
        RecordingIndicator bar;
        // The bar is not shown here, so it has to be sized explicitly before its width and height
        // can go into the expected positions.
        bar.adjustSize();
        const int w = bar.width();
        const int h = bar.height();
        QCOMPARE(w, 280);
        // 1919 and 1079 are the last pixel column and row. With a width of 280 the bar's left edge
        // comes to 1919 - 280 - 24 = 1615.
        const QPoint corner(1919 - w - 24, 1079 - h - 24);
        QRect region;
        QPoint expected;
        if (caseName == QLatin1String("middle")) {
            region = QRect(800, 400, 200, 200);
            expected = corner;
        } else if (caseName == QLatin1String("below")) {
            // Its last row touches the corner spot; just enough room stays under it.
            region = QRect(QPoint(1600, 500), QPoint(1799, 1055 - h));
            // The region ends on row 1055 - h, exactly the corner spot's first row, so the two
            // overlap by one row. Placed 24 below that, the bar starts at 1079 - h and still fits
            // on the screen.
            expected = QPoint(1699 - w / 2, region.bottom() + 24);
        } else if (caseName == QLatin1String("above")) {
            // The region reaches the right and bottom screen edges, which rules out the corner,
            // below and right. Above, the bar is centred on column (1400 + 1919) / 2 = 1659 and
            // starts at x 1519.
            region = QRect(1400, 700, 520, 380);
            expected = QPoint((1400 + 1919) / 2 - w / 2, 700 - 24 - h);
        } else if (caseName == QLatin1String("left")) {
            // Only 50 rows remain above the region, too few for the gap and the bar, so the left
            // side is next: x = 1400 - 24 - 280 = 1096, centred on row 564.
            region = QRect(1400, 50, 520, 1030);
            expected = QPoint(1400 - 24 - w, (50 + 1079) / 2 - h / 2);
        } else {
            // No spot is free of a full-screen region, so the first candidate is used in spite of
            // the overlap. That is why the intersection check below leaves this case out.
            region = QRect(0, 0, 1920, 1080);
            expected = corner;
        }
        bar.positionForRegion(region);
        QCOMPARE(bar.pos(), expected);
        if (caseName != QLatin1String("full"))
            QVERIFY(!bar.geometry().intersects(region));
    }

    void captureExclusionFollowsTheSetting_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<bool>("excluded");
        // Overlap decides the result in "auto" alone; "off" and "always" are each tried in the
        // situation where "auto" would answer the opposite.
        QTest::newRow("auto, overlapping") << "auto" << true << true;
        QTest::newRow("auto, off the region") << "auto" << false << false;
        QTest::newRow("off, overlapping") << "off" << true << false;
        QTest::newRow("always, off the region") << "always" << false << true;
    }
    void captureExclusionFollowsTheSetting()
    {
        QFETCH(QString, mode);
        QFETCH(bool, fullScreen);
        ConfigManager::instance().setRecordingBarCaptureMode(mode);
        RecordingIndicator bar;
        bar.positionForRegion(fullScreen ? QRect(0, 0, 1920, 1080) : QRect(100, 100, 300, 200));
        bar.show();
        QTEST(bar.excludedFromCapture(), "excluded");
        // The setting belongs to the shared ConfigManager instance and outlives the bar, so it is
        // put back for the tests that follow.
        ConfigManager::instance().setRecordingBarCaptureMode(QStringLiteral("auto"));
    }

    void unknownRegionCountsAsOverlapping()
    {
        ConfigManager::instance().setRecordingBarCaptureMode(QStringLiteral("auto"));
        RecordingIndicator bar;
        // positionForRegion() was not called, so the bar cannot tell whether it covers the
        // recording. In "auto" it then takes the cautious answer and is excluded.
        bar.show();
        QVERIFY(bar.excludedFromCapture());
    }

    void timeText_data()
    {
        QTest::addColumn<int>("elapsedMs");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("warns");
        // Milliseconds are cut, not rounded: 3599999 is still second 3599, so the hour form starts
        // exactly at 3600000.
        QTest::newRow("just under an hour") << 3599999 << "59:59" << false;
        QTest::newRow("an hour") << 3600000 << "1:00:00" << false;
        QTest::newRow("65 s") << 65000 << "01:05" << false;
        QTest::newRow("-5 s") << -5000 << "00:00" << true;
        // -500 / 1000 is 0 in integer division, so no negative second arises and nothing is
        // logged, unlike the -5 s row, which is shown as 00:00 with a warning.
        QTest::newRow("-0.5 s is 0") << -500 << "00:00" << false;
    }
    void timeText()
    {
        QFETCH(int, elapsedMs);
        QFETCH(bool, warns);
        MessageCapture log;
        RecordingIndicator bar;
        bar.updateProgress(120, elapsedMs);
        QTEST(bar.timeText(), "text");
        QCOMPARE(bar.toolTip(), QStringLiteral("已录 120 帧"));
        // Comparing with the column checks both directions: the warning must appear for negative
        // seconds and stay away otherwise.
        QCOMPARE(log.contains(QStringLiteral("negative seconds =")), warns);
    }

    void longDurations()
    {
        // elapsed() takes seconds, whereas updateProgress() takes milliseconds. 3725 is 3600 + 2 ×
        // 60 + 5, and the hour has no leading zero.
        QCOMPARE(duration::elapsed(3725), QStringLiteral("1:02:05"));
        QCOMPARE(duration::elapsed(45296), QStringLiteral("12:34:56"));
    }

    void pauseLookAndControls()
    {
        RecordingIndicator bar;
        QSignalSpy pause(&bar, &RecordingIndicator::pauseToggleRequested);
        QSignalSpy stop(&bar, &RecordingIndicator::stopRequested);
        bar.pauseButton()->click();
        bar.stopButton()->click();
        QCOMPARE(pause.size(), 1);
        QCOMPARE(stop.size(), 1);
        QVERIFY(!bar.isPausedLook()); // the bar only asks
        // Clicking emits a request and leaves the look alone; the look changes when the owner of
        // the recording calls setPaused(). The tooltip then names what the next click would ask
        // for, so a paused bar offers to continue.
        bar.setPaused(true);
        QCOMPARE(bar.pauseButton()->toolTip(), QStringLiteral("继续"));
        bar.updateAudioLevel(0.9); // dropped while paused
        QCOMPARE(bar.levelBar()->levels().last(), 0.0);
        bar.setPaused(false);
        QCOMPARE(bar.pauseButton()->toolTip(), QStringLiteral("暂停"));
        bar.updateAudioLevel(0.9);
        QCOMPARE(bar.levelBar()->levels().last(), 0.9);
    }

    void levelColumns_data()
    {
        QTest::addColumn<double>("level");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("height");
        QTest::addColumn<QColor>("colour");
        // The meter is 20 pixels high and a full column takes 18. Levels are clamped to 0 to 1
        // first, so 1.7 is drawn like 1.0, from row 1 to row 18.
        QTest::newRow("above full") << 1.7 << 1 << 18 << QColor(0x4C, 0xC7, 0x8C);
        QTest::newRow("negative") << -0.2 << 10 << 1 << QColor(0x6A, 0x6A, 0x6A);
        // NaN has to be caught explicitly, as ordinary comparisons with it are false; it is drawn
        // like silence, a single grey row.
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 10 << 1 << QColor(0x6A, 0x6A, 0x6A);
        // Half of 18 is 9 rows. Centring them in 20 gives 5.5, which becomes row 6.
        QTest::newRow("half") << 0.5 << 6 << 9 << QColor(0x4C, 0xC7, 0x8C);
    }
    void levelColumns()
    {
        QFETCH(double, level);
        QFETCH(int, top);
        QFETCH(int, height);
        QFETCH(QColor, colour);
        AudioLevelBar meter;
        // The meter is never laid out or shown, so it is given its preferred size by hand; the
        // pixel columns checked below depend on that width.
        meter.resize(meter.sizeHint());
        meter.pushLevel(level);
        const QImage image = rendered(meter);
        // The newest level is the last column: x 69, two pixels wide.
        for (int y = 0; y < 20; ++y) {
            const bool inside = y >= top && y < top + height;
            // Both sides are booleans, so rows outside the column must fail the test as surely as
            // rows inside must pass it. Alpha is checked separately because a QColor built from a
            // QRgb ignores it.
            QCOMPARE(QColor(image.pixel(69, y)) == colour && qAlpha(image.pixel(69, y)) == 255, inside);
            QCOMPARE(qAlpha(image.pixel(71, y)), 0); // the gap between columns
        }
    }

    void frameIsTheRegionGrownBySixPixels_data()
    {
        QTest::addColumn<int>("edges");
        QTest::addColumn<QRect>("geometry");
        // Each drawn edge adds 6 pixels on its own side. With all four, 300 × 150 becomes 312 ×
        // 162 and the origin moves to (94, 194).
        const QRect region(100, 200, 300, 150);
        QTest::newRow("all four") << int(Qt::TopEdge | Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge)
                                  << QRect(94, 194, 312, 162);
        // A region across two screens gets one frame per screen. The side where it continues has
        // no line and does not grow, so the width is 300 + 6.
        QTest::newRow("left piece of two screens") << int(Qt::TopEdge | Qt::LeftEdge | Qt::BottomEdge)
                                                   << QRect(94, 194, 306, 162);
        // Without a left edge, x stays at the region's own 100.
        QTest::newRow("right piece of two screens") << int(Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge)
                                                    << QRect(100, 194, 306, 162);
    }
    void frameIsTheRegionGrownBySixPixels()
    {
        QFETCH(int, edges);
        QFETCH(QRect, geometry);
        RecordingFrame frame;
        frame.showOnRegion(QRect(100, 200, 300, 150), Qt::Edges(edges));
        QCOMPARE(frame.geometry(), geometry);
        QVERIFY(frame.isVisible());
        QVERIFY(frame.testAttribute(Qt::WA_TransparentForMouseEvents));
        // The window is shaped to its line: the region's pixels are not part of it, so
        // nothing of the window covers them, composited desktop or not.
        const QPoint regionCentre = QRect(100, 200, 300, 150).center() - geometry.topLeft();
        // The mask is in window coordinates, hence the subtraction of the window's origin from the
        // region's centre.
        QVERIFY(!frame.mask().contains(regionCentre));
        QCOMPARE(frame.mask().contains(QPoint(geometry.width() / 2, 1)), bool(edges & Qt::TopEdge));
        QCOMPARE(frame.mask().contains(QPoint(geometry.width() - 2, geometry.height() / 2)), bool(edges & Qt::RightEdge));

        const QImage image = rendered(frame);
        auto isRed = [&](int x, int y) {
            const QColor c = QColor::fromRgba(image.pixel(x, y));
            // Thresholds instead of an exact colour leave room for blending at the edge of a dash.
            return c.alpha() > 150 && c.red() > 200 && c.green() < 100;
        };
        const int w = image.width(), h = image.height();
        // A dash starts at each line's start; the region's own pixels stay clear.
        QCOMPARE(isRed(3, 1), bool(edges & Qt::TopEdge));
        QCOMPARE(isRed(1, 3), bool(edges & Qt::LeftEdge));
        QCOMPARE(isRed(w - 2, 3), bool(edges & Qt::RightEdge));
        QCOMPARE(isRed(3, h - 2), bool(edges & Qt::BottomEdge));
        QCOMPARE(qAlpha(image.pixel(w / 2, h / 2)), 0);
        const QPoint regionCorner = QRect(100, 200, 300, 150).topLeft() - geometry.topLeft();
        // This is the region's first pixel, (6, 6) in a window with all four edges and (0, 6) in
        // the right piece. Being clear, it shows that the line stops right at the region.
        QCOMPARE(qAlpha(image.pixel(regionCorner)), 0);

        frame.setPaused(true);
        const QImage grey = rendered(frame);
        const QColor top = QColor::fromRgba(grey.pixel(3, (edges & Qt::TopEdge) ? 1 : h - 2));
        // Equal red and green rule out the running colour, for which isRed() wants red above 200
        // and green below 100.
        QCOMPARE(top.red(), top.green());
    }
};

int main(int argc, char **argv)
{
    // The screen layout has to be in place before QApplication is constructed, because the
    // platform plugin sets up its screens then. This is why the file has its own main() instead of
    // QTEST_MAIN.
    const OffscreenScreens screens(R"([{"name": "A", "x": 0, "y": 0, "width": 1920, "height": 1080, "dpr": 1}])");
    QApplication app(argc, argv);
    TestRecordingBar test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recordingbar.moc"
