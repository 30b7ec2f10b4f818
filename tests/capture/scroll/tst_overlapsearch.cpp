// The overlap search of the scrolling capture on synthetic frames: where the bottom
// band of the long image lies in the next frame, the fallback on a textured band when
// the bottom is blank, and how a frame is classified (stitched, unmoved, moved too
// little, lost).
#include "capture/scroll/overlapsearch.h"
#include "capture/scroll/scrollcaptureservice.h"
#include "scrolldoc.h"
#include "testsupport.h"

#include <QTest>

using namespace vorpix;
using test::makeDocument;
using test::ScrollWindow;
using R = ScrollCaptureService::StitchResult;

class TestOverlapSearch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A frame scrolled by s rows shows the previous frame's bottom band at
    // (height - band) - s, whenever that lies between the margins: a band of 128 rows
    // as far as it reaches, the smallest band of 32 beyond that, up to the top margin.
    void findsTheScrolledBand_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("scroll");
        QTest::addColumn<int>("expected");
        QTest::newRow("400 rows, scroll 100") << 600 << 400 << 100 << 400 - 128 - 100;
        QTest::newRow("400 rows, farthest of the full band") << 600 << 400 << 240 << 32;
        QTest::newRow("400 rows, past the full band's reach") << 600 << 400 << 241 << 400 - 32 - 241;
        QTest::newRow("400 rows, largest stitchable scroll") << 600 << 400 << 336 << 32;
        QTest::newRow("400 rows, scroll past the top margin") << 600 << 400 << 337 << -1;
        QTest::newRow("400 rows, scroll inside the bottom margin") << 600 << 400 << 20 << -1;
        QTest::newRow("1080 rows at 1920 wide") << 1920 << 1080 << 500 << 1080 - 128 - 500;
        // A short rectangle: one notch of the wheel moves the page farther than a full
        // band reaches (43 rows).
        QTest::newRow("203 rows, one notch of 75") << 789 << 203 << 75 << 203 - 32 - 75;
        QTest::newRow("203 rows, a notch of 45") << 789 << 203 << 45 << 203 - 32 - 45;
        QTest::newRow("203 rows, two notches of 75") << 789 << 203 << 150 << -1;
        QTest::newRow("band limited by a short frame") << 300 << 120 << 20 << -1;
    }
    void findsTheScrolledBand()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, scroll);
        QFETCH(int, expected);
        const QImage doc = makeDocument(width, 4000, 7);
        ScrollWindow win{doc, height};
        QCOMPARE(ScrollCaptureService::findOverlapOffset(win.frameAt(1000), win.frameAt(1000 + scroll)), expected);
    }

    void tooSmallOrMismatchedImagesGiveNoAnswer()
    {
        const QImage doc = makeDocument(300, 2000);
        const QImage frame = doc.copy(0, 100, 300, 300);
        QCOMPARE(ScrollCaptureService::findOverlapOffset(doc.copy(0, 0, 300, 31), frame), -1);
        // 32 + 32 + 31 rows: no room for a band of 32 between the margins.
        QCOMPARE(ScrollCaptureService::findOverlapOffset(doc.copy(0, 0, 300, 200), doc.copy(0, 50, 300, 95)), -1);
        QCOMPARE(ScrollCaptureService::findOverlapOffset(doc.copy(0, 0, 300, 200), doc.copy(0, 0, 301, 300)), -1);
        QCOMPARE(ScrollCaptureService::findOverlapOffset(doc.copy(0, 0, 300, 200),
                                                          frame.convertToFormat(QImage::Format_ARGB32)),
                 -1);
    }

    // A blank bottom band matches everywhere: the search anchors on the most detailed
    // band above it and checks the bottom rows there.
    void blankBottomBandAnchorsOnTexturedBand()
    {
        // Text only in rows 1100..1249 of the page; blank above and below.
        QImage doc = makeDocument(500, 3000, 3);
        {
            QPainter p(&doc);
            p.fillRect(0, 0, 500, 1100, QColor(252, 252, 250));
            p.fillRect(0, 1250, 500, 1750, QColor(252, 252, 250));
        }
        ScrollWindow win{doc, 500};
        // The previous frame ends in the blank part; the text lies above its bottom band.
        const QImage prev = win.frameAt(900);  // rows 900..1399
        const QImage next = win.frameAt(1000); // scrolled by 100
        test::MessageCapture log;
        QCOMPARE(ScrollCaptureService::findOverlapOffset(prev, next), 500 - 128 - 100);
        QVERIFY(log.contains(QStringLiteral("anchored on textured band")));
    }

    void pageWithoutDetailHasNoAnchor()
    {
        ScrollWindow win{makeDocument(500, 3000, 1, true), 400};
        QCOMPARE(ScrollCaptureService::findOverlapOffset(win.frameAt(100), win.frameAt(200)), -1);
    }

    void classifiesFrames_data()
    {
        QTest::addColumn<int>("scroll");
        QTest::addColumn<bool>("final");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("offset");
        QTest::newRow("scrolled 150") << 150 << false << int(R::Stitched) << 400 - 128 - 150;
        QTest::newRow("unmoved") << 0 << false << int(R::NoMotion) << -1;
        QTest::newRow("unmoved, final") << 0 << true << int(R::NoMotion) << -1;
        QTest::newRow("scrolled 10: too little") << 10 << false << int(R::TooLittleMotion) << -1;
        QTest::newRow("scrolled 10 as the final frame") << 10 << true << int(R::Stitched) << 400 - 128 - 10;
        QTest::newRow("jumped too far") << 1200 << false << int(R::TrackingLost) << -1;
        QTest::newRow("jumped too far, final") << 1200 << true << int(R::TrackingLost) << -1;
    }
    void classifiesFrames()
    {
        QFETCH(int, scroll);
        QFETCH(bool, final);
        QFETCH(int, result);
        QFETCH(int, offset);
        ScrollWindow win{makeDocument(640, 4000, 11), 400};
        const QImage prev = win.frameAt(500);
        const ScrollCaptureService::FrameAnalysis a =
            ScrollCaptureService::analyzeFrame(prev, prev, win.frameAt(500 + scroll), final);
        QCOMPARE(int(a.result), result);
        QCOMPARE(a.offset, offset);
    }

    // A frame equal to the previous one is unmoved even where the search would find
    // the band; noise up to the per-row allowance (a blinking caret) changes nothing;
    // more is motion.
    void noMotionToleratesNoise()
    {
        ScrollWindow win{makeDocument(640, 4000, 5), 400};
        const QImage prev = win.frameAt(300);
        QImage noisy = prev.copy();
        const int cols = 640 - 24;
        const int allowance = 3 * cols + 3060; // per row
        // A caret: a 2-pixel wide bar, each pixel changed by 255 in all three channels.
        for (int y = 100; y < 118; ++y)
            for (int x = 50; x < 52; ++x)
                noisy.setPixel(x, y, prev.pixel(x, y) ^ 0x00ffffffu);
        QVERIFY(2 * 765 <= allowance);
        QCOMPARE(ScrollCaptureService::analyzeFrame(prev, prev, noisy, false).result, R::NoMotion);
        // Without a previous frame the unmoved test is skipped: the band is found at
        // the very bottom, so nothing would be appended.
        QCOMPARE(ScrollCaptureService::analyzeFrame(prev, QImage(), prev, false).result, R::NoMotion);
        // A changed line of text is more than noise.
        for (int x = 0; x < 600; ++x)
            noisy.setPixel(x, 200, 0xff000000u);
        QVERIFY(!scrollmatch::rowsUnchanged(prev, noisy, cols));
    }

    // A terminal's page moved by whole lines is motion, however few pixels of each row
    // change; and where the band lies beyond the search, lines that look alike are no
    // answer.
    void thinTextScrolledByLines()
    {
        ScrollWindow win{test::makeTerminal(590, 300), 33 * 13};
        win.scrollBar = 0;
        // Lines 161-193, then 164-196: no row differs by more than a few pixels.
        const QImage prev = win.frameAt(160 * 13);
        const QImage next = win.frameAt(163 * 13);
        QVERIFY(!scrollmatch::rowsUnchanged(prev, next, 590 - 24));
        const ScrollCaptureService::FrameAnalysis a = ScrollCaptureService::analyzeFrame(prev, prev, next, false);
        QCOMPARE(int(a.result), int(R::Stitched));
        QCOMPARE(a.offset, 33 * 13 - 128 - 3 * 13);
        // 24 lines on, past the full band's reach, the smallest band finds the place;
        // 30 lines on it is out of any reach, and the best place the search sees is other
        // lines that look alike.
        QCOMPARE(ScrollCaptureService::findOverlapOffset(win.frameAt(146 * 13), win.frameAt(170 * 13)),
                 33 * 13 - 32 - 24 * 13);
        QCOMPARE(ScrollCaptureService::findOverlapOffset(win.frameAt(140 * 13), win.frameAt(170 * 13)), -1);
    }

    // Lines that are all the same but for one mark, scrolled by three of them: every
    // row differs from the unmoved frame by no more than a blinking caret would, and
    // the changes stay in one small spot, yet the view moved. The long image's end
    // matching exactly three lines up is motion, not an unchanged frame; the same
    // frame again is unchanged.
    void nearIdenticalLinesScrolledAreMotion()
    {
        const QImage line = test::makeTerminalText(590, 1, "the same words on every line ", "");
        QImage doc(590, 100 * 13, QImage::Format_RGB32);
        {
            QPainter p(&doc);
            for (int i = 0; i < 100; ++i)
                p.drawImage(0, i * 13, line);
        }
        // The mark: six columns, twenty rows, each pixel as far from the page as it gets.
        for (int y = 40 * 13 + 150; y < 40 * 13 + 170; ++y)
            for (int x = 300; x < 306; ++x)
                doc.setPixel(x, y, doc.pixel(x, y) ^ 0x00ffffffu);
        ScrollWindow win{doc, 19 * 13};
        win.scrollBar = 0;
        const QImage prev = win.frameAt(40 * 13);
        const QImage next = win.frameAt(43 * 13);
        QVERIFY(scrollmatch::rowsUnchanged(prev, next, 590 - 24));
        const ScrollCaptureService::FrameAnalysis a = ScrollCaptureService::analyzeFrame(prev, prev, next, false);
        QCOMPARE(int(a.result), int(R::Stitched));
        QCOMPARE(a.offset, 19 * 13 - 128 - 3 * 13);
        QCOMPARE(int(ScrollCaptureService::analyzeFrame(prev, prev, prev, false).result), int(R::NoMotion));
    }

    // Lines that differ only in their number, between the same words: a frame whose
    // rows the long image holds is placed exactly, also past the full band's reach;
    // one scrolled beyond any reach is lost, although its lines look like the ones the
    // long image ends with (the tens digit aside) wherever the search looks, at the
    // very bottom as well.
    void lookAlikeLinesOutOfReach_data()
    {
        QTest::addColumn<int>("lines"); // scrolled by
        QTest::addColumn<bool>("final");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("offset");
        const int content = 19 * 13;
        QTest::newRow("5 lines on") << 5 << false << int(R::Stitched) << content - 128 - 5 * 13;
        QTest::newRow("5 lines on, final") << 5 << true << int(R::Stitched) << content - 128 - 5 * 13;
        QTest::newRow("unmoved") << 0 << false << int(R::NoMotion) << -1;
        QTest::newRow("10 lines on") << 10 << false << int(R::Stitched) << content - 32 - 10 * 13;
        QTest::newRow("10 lines on, final") << 10 << true << int(R::Stitched) << content - 32 - 10 * 13;
        QTest::newRow("14 lines on") << 14 << false << int(R::Stitched) << content - 32 - 14 * 13;
        QTest::newRow("15 lines on") << 15 << false << int(R::TrackingLost) << -1;
        QTest::newRow("15 lines on, final") << 15 << true << int(R::TrackingLost) << -1;
        QTest::newRow("20 lines on") << 20 << false << int(R::TrackingLost) << -1;
    }
    void lookAlikeLinesOutOfReach()
    {
        QFETCH(int, lines);
        QFETCH(bool, final);
        QFETCH(int, result);
        QFETCH(int, offset);
        ScrollWindow win{test::makeTerminalText(590, 120, "Line ", " of the scrolling capture test text"), 19 * 13};
        win.scrollBar = 0;
        const QImage prev = win.frameAt(39 * 13); // lines 40 to 58
        const ScrollCaptureService::FrameAnalysis a =
            ScrollCaptureService::analyzeFrame(prev, prev, win.frameAt((39 + lines) * 13), final);
        QCOMPARE(int(a.result), result);
        QCOMPARE(a.offset, offset);
    }

    // The scroll bar's thumb moves in the rightmost columns; those never count.
    void scrollBarColumnsDoNotCount()
    {
        ScrollWindow win{makeDocument(640, 4000, 9), 400};
        win.scrollBar = 24;
        const QImage prev = win.frameAt(500);
        QImage same = prev.copy();
        QPainter(&same).fillRect(640 - 24, 0, 24, 400, Qt::red);
        QCOMPARE(ScrollCaptureService::analyzeFrame(prev, prev, same, false).result, R::NoMotion);
        QImage scrolled = win.frameAt(600);
        QPainter(&scrolled).fillRect(640 - 24, 0, 24, 400, Qt::green);
        QCOMPARE(ScrollCaptureService::findOverlapOffset(prev, scrolled), 400 - 128 - 100);
    }

    void widthMismatchOrNullInputs()
    {
        const QImage a = makeDocument(300, 400);
        QCOMPARE(ScrollCaptureService::analyzeFrame(QImage(), a, a, false).result, R::Invalid);
        QCOMPARE(ScrollCaptureService::analyzeFrame(a, a, QImage(), false).result, R::Invalid);
        QCOMPARE(ScrollCaptureService::analyzeFrame(a, a, makeDocument(301, 400), false).result, R::TrackingLost);
    }

    void limitsAndThresholds_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("maxRows");
        QTest::newRow("32") << 32 << 0;
        QTest::newRow("64") << 64 << 0;
        QTest::newRow("96") << 96 << 32;
        QTest::newRow("203") << 203 << 139;
        QTest::newRow("1000") << 1000 << 936;
        QTest::newRow("10") << 10 << 0;
    }
    void limitsAndThresholds()
    {
        QFETCH(int, height);
        QFETCH(int, maxRows);
        QCOMPARE(ScrollCaptureService::maxStitchableScrollRows(height), maxRows);
        QCOMPARE(scrollmatch::sadThresholdPerRow(800 - 24), quint64(29682));
        QCOMPARE(scrollmatch::sadThresholdPerRow(2116 - 24), quint64(80000));
        QCOMPARE(scrollmatch::sadThresholdPerRow(2000), quint64(76500));
    }

    // Two equally good candidates: the earlier row wins.
    void equalCandidatesPreferTheEarlierRow()
    {
        QImage band(64, 40, QImage::Format_RGB32);
        band.fill(Qt::white);
        QImage hay(64, 200, QImage::Format_RGB32);
        hay.fill(Qt::white);
        const scrollmatch::BandMatch m = scrollmatch::matchBand(band, 0, 40, hay, 10, 100, 40);
        QCOMPARE(m.bestY, 10);
        QCOMPARE(m.bestSad, quint64(0));
        QVERIFY(m.ambiguous);
    }

    void rowHashesFollowFnv1a()
    {
        QImage img(2, 2, QImage::Format_RGB32);
        img.fill(QColor(1, 2, 3));
        img.setPixel(1, 1, qRgb(0, 0, 0));
        // FNV-1a 64 over the bytes r, g, b of each pixel, written out by hand.
        auto fnv = [](std::initializer_list<int> bytes) {
            quint64 h = 14695981039346656037ull;
            for (int b : bytes) {
                h ^= quint64(b);
                h *= 1099511628211ull;
            }
            return h;
        };
        const QList<quint64> h = ScrollCaptureService::rowHashes(img);
        QCOMPARE(h.size(), 2);
        QCOMPARE(h[0], fnv({1, 2, 3, 1, 2, 3}));
        QCOMPARE(h[1], fnv({1, 2, 3, 0, 0, 0}));
    }
};

QTEST_MAIN(TestOverlapSearch)
#include "tst_overlapsearch.moc"
