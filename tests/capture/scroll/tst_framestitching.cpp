// A scrolling-capture session on scripted frames: how frames are stitched into the
// long image (one copy of a fixed footer, a textured sidebar cut off, the seam between
// lines of text), the canvas growing to its cap, undo and its depth, and the session's
// refusals. The expected long images are drawn independently (scrolldoc.h).
#include "capture/scroll/scrollcaptureservice.h"
#include "scrolldoc.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <QTest>

using namespace vorpix;
using test::differingPixels;
using test::makeDocument;
using test::ScrollWindow;
using R = ScrollCaptureService::StitchResult;

namespace {

ScrollCaptureService &service()
{
    return ScrollCaptureService::instance();
}

} // namespace

class TestFrameStitching : public QObject {
    Q_OBJECT

    ScrollWindow m_win;
    int m_offset = 0;

    // Opens a session over the scripted window at offset 0.
    bool open()
    {
        m_offset = 0;
        service().setFrameGrabber([this](const QRect &) { return m_win.frameAt(m_offset); });
        return service().start(QRect(0, 0, m_win.doc.width(), m_win.height));
    }
    // Scrolls by `rows` and stitches a frame now.
    R scrollAndCapture(int rows)
    {
        m_offset = std::clamp(m_offset + rows, 0, m_win.maxOffset());
        return service().captureNow();
    }
    QPixmap finish()
    {
        QSignalSpy done(&service(), &ScrollCaptureService::finishedWithImage);
        service().finish();
        return done.isEmpty() ? QPixmap() : done.first().first().value<QPixmap>();
    }

private Q_SLOTS:
    void cleanup()
    {
        service().cancel();
        service().setFrameGrabber({});
    }

    // Scrolled to the end in steps of several sizes, the long image is the whole
    // document with the header once on top and the footer once at the bottom.
    void stitchesTheWholeDocument_data()
    {
        QTest::addColumn<int>("header");
        QTest::addColumn<int>("footer");
        QTest::addColumn<int>("step");
        QTest::newRow("plain page, steps of 200") << 0 << 0 << 200;
        QTest::newRow("40-row footer, steps of 150") << 0 << 40 << 150;
        QTest::newRow("header and footer, steps of 97") << 48 << 40 << 97;
        QTest::newRow("header and footer, largest steps") << 48 << 40 << 400 - 88 - 160;
    }
    void stitchesTheWholeDocument()
    {
        QFETCH(int, header);
        QFETCH(int, footer);
        QFETCH(int, step);
        m_win = ScrollWindow{makeDocument(700, 2600, 21), 400, header, footer};
        test::MessageCapture log;
        QVERIFY(open());
        // The last scroll may be too short to stitch; the final frame of finish()
        // is matched with no bottom margin and takes it.
        while (m_offset < m_win.maxOffset()) {
            const R r = scrollAndCapture(step);
            QVERIFY(r == R::Stitched || (m_offset == m_win.maxOffset() && r == R::TooLittleMotion));
        }
        if (footer)
            QVERIFY(log.contains(QStringLiteral("fixed footer rows = %1").arg(footer)));
        const QImage result = finish().toImage();
        const QImage ideal = m_win.ideal(0, 700);
        QCOMPARE(result.size(), ideal.size());
        QCOMPARE(differingPixels(result, ideal, m_win.scrollBar), 0);
    }

    // A terminal's lines of a few digits each, scrolled by whole lines: every step moves
    // (a line one further on differs from it by only a few pixels in each row), no
    // footer is taken from the lines that happen to agree, and the long image is the
    // whole page. Lines that all begin with the same words keep those words: their
    // columns stay put like a sidebar's, but they move with the page too. So do lines
    // that differ only in a number between the same words on either side, whose
    // columns right of the number stay put as well.
    void terminalLinesStitchWhole_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QByteArray>("prefix");
        QTest::addColumn<QByteArray>("suffix");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("top"); // the first line in the frame
        const QByteArray alike = "581470369258"; // the same twelve glyphs on every line
        const QByteArray words = " of the scrolling capture test text";
        QTest::newRow("5 lines a step (one wheel notch)") << 5 * 13 << QByteArray() << QByteArray() << 300 << 83;
        QTest::newRow("10 lines a step") << 10 * 13 << QByteArray() << QByteArray() << 300 << 83;
        QTest::newRow("3 lines a step") << 3 * 13 << QByteArray() << QByteArray() << 300 << 83;
        QTest::newRow("lines beginning alike, 5 lines a step") << 5 * 13 << alike << QByteArray() << 300 << 83;
        QTest::newRow("lines beginning alike, 10 lines a step") << 10 * 13 << alike << QByteArray() << 300 << 83;
        QTest::newRow("words around the number, 10 lines a step")
            << 10 * 13 << QByteArray("Line ") << words << 120 << 23;
        QTest::newRow("words around the number, 5 lines a step")
            << 5 * 13 << QByteArray("Line ") << words << 120 << 23;
        QTest::newRow("words around the number, from line 1, 10 lines a step")
            << 10 * 13 << QByteArray("Line ") << words << 120 << 1;
    }
    void terminalLinesStitchWhole()
    {
        QFETCH(int, step);
        QFETCH(QByteArray, prefix);
        QFETCH(QByteArray, suffix);
        QFETCH(int, lines);
        QFETCH(int, top);
        m_win = ScrollWindow{test::makeTerminalText(590, lines, prefix, suffix), 33 * 13};
        m_win.scrollBar = 0;
        m_offset = (top - 1) * 13;
        service().setFrameGrabber([this](const QRect &) { return m_win.frameAt(m_offset); });
        QVERIFY(service().start(QRect(0, 0, 590, 33 * 13)));
        while (m_offset < m_win.maxOffset()) {
            const R r = scrollAndCapture(step);
            QVERIFY2(r == R::Stitched || (m_offset == m_win.maxOffset() && r == R::TooLittleMotion),
                     qPrintable(QStringLiteral("result %1 at line %2").arg(int(r)).arg(m_offset / 13 + 1)));
        }
        // At most the blank rows under the last line agree by themselves: no line of
        // text is taken for a footer.
        QVERIFY2(service().fixedFooterRows() < 13, qPrintable(QString::number(service().fixedFooterRows())));
        const QImage result = finish().toImage();
        const QImage ideal = m_win.doc.copy(0, (top - 1) * 13, 590, m_win.doc.height() - (top - 1) * 13);
        QCOMPARE(result.size(), ideal.size());
        QCOMPARE(differingPixels(result, ideal), 0);
    }

    // A static textured sidebar of 200 columns on a 1600-wide frame is cut off, on
    // either side: the long image is the 1400-wide pane. A plain one (uniform columns)
    // stays.
    void sidebarIsCutOff_data()
    {
        QTest::addColumn<bool>("plain");
        QTest::addColumn<bool>("onRight");
        QTest::addColumn<int>("paneLeft");
        QTest::addColumn<int>("paneRight");
        QTest::newRow("textured sidebar") << false << false << 200 << 1600;
        QTest::newRow("plain sidebar") << true << false << 0 << 1600;
        QTest::newRow("textured sidebar on the right") << false << true << 0 << 1400;
        QTest::newRow("plain sidebar on the right") << true << true << 0 << 1600;
    }
    void sidebarIsCutOff()
    {
        QFETCH(bool, plain);
        QFETCH(bool, onRight);
        QFETCH(int, paneLeft);
        QFETCH(int, paneRight);
        m_win = ScrollWindow{makeDocument(1600, 1500, 4), 360, 0, 30, 200, plain};
        if (onRight) {
            m_win.sidebarRight = true;
            m_win.scrollBar = 0;
        }
        QVERIFY(open());
        while (m_offset < m_win.maxOffset())
            QCOMPARE(scrollAndCapture(120), R::Stitched);
        QCOMPARE(service().paneLeftColumn(), paneLeft);
        QCOMPARE(service().paneRightColumn(), paneRight);
        const QImage result = finish().toImage();
        QCOMPARE(result.width(), paneRight - paneLeft);
        QCOMPARE(differingPixels(result, m_win.ideal(paneLeft, paneRight), m_win.scrollBar), 0);
    }

    // Columns in which every line holds the same words look static between frames
    // scrolled by whole lines, like a sidebar, on either side of the page; they move
    // with it all the same, so nothing of them is cut off and every line keeps them.
    void bandsMovingWithThePageAreKept_data()
    {
        QTest::addColumn<int>("x0");
        QTest::addColumn<int>("x1");
        QTest::newRow("on the right") << 700 << 1000;
        QTest::newRow("on the left") << 0 << 300;
    }
    void bandsMovingWithThePageAreKept()
    {
        QFETCH(int, x0);
        QFETCH(int, x1);
        m_win = ScrollWindow{test::makeDocumentWithAlikeColumns(1000, 2600, x0, x1, 6), 26 * 15};
        m_win.scrollBar = 0;
        QVERIFY(open());
        // The last scroll may be too short to stitch; the final frame takes it.
        while (m_offset < m_win.maxOffset()) {
            const R r = scrollAndCapture(26 * 4);
            QVERIFY(r == R::Stitched || (m_offset == m_win.maxOffset() && r == R::TooLittleMotion));
        }
        QCOMPARE(service().paneLeftColumn(), 0);
        QCOMPARE(service().paneRightColumn(), 1000);
        const QImage result = finish().toImage();
        QCOMPARE(result.size(), m_win.doc.size());
        QCOMPARE(differingPixels(result, m_win.doc), 0);
    }

    // Static bands that would leave a pane under 30 % of the width keep the full
    // width (the static band then takes part in matching, and this frame is lost).
    void narrowPaneKeepsTheFullWidth()
    {
        m_win = ScrollWindow{makeDocument(1000, 1500, 4), 360, 0, 0, 750};
        QVERIFY(open());
        QCOMPARE(scrollAndCapture(120), R::TrackingLost);
        QCOMPARE(service().paneLeftColumn(), 0);
        QCOMPARE(service().paneRightColumn(), 1000);
    }

    // The seam falls on a blank row between two lines of text inside the overlap,
    // not on the overlap's first row. The second frame is tinted (one step of blue,
    // far below the match threshold), so its rows show where it was cut in.
    void seamFallsBetweenLines()
    {
        m_win = ScrollWindow{makeDocument(600, 3000, 8), 400};
        QVERIFY(open());
        service().setFrameGrabber([this](const QRect &) {
            QImage f = m_win.frameAt(m_offset);
            for (int y = 0; y < f.height(); ++y) {
                auto *row = reinterpret_cast<quint32 *>(f.scanLine(y));
                for (int x = 0; x < f.width(); ++x)
                    row[x] ^= 1u;
            }
            return f;
        });
        QCOMPARE(scrollAndCapture(130), R::Stitched);
        const QImage result = service().accumulatedImage();
        QCOMPARE(result.height(), 400 + 130);
        int seam = -1;
        for (int y = 0; y < result.height() && seam < 0; ++y) {
            if ((result.pixel(0, y) ^ m_win.doc.pixel(0, y)) & 1u)
                seam = y;
        }
        const int overlapTop = 400 - 128; // the first row of the matched band
        QVERIFY2(seam > overlapTop && seam <= 400, qPrintable(QString::number(seam)));
        for (int x = 0; x < 600 - 24; ++x)
            QCOMPARE(m_win.doc.pixel(x, seam), m_win.doc.pixel(0, seam)); // a blank row
        // Above the seam the first frame, below it the second: the document either way.
        QCOMPARE(differingPixels(result.copy(0, 0, 600, seam), m_win.doc.copy(0, 0, 600, seam), m_win.scrollBar), 0);
    }

    // The canvas starts at four frame heights, doubles as the image grows, never
    // exceeds 256 MiB, and refuses frames beyond it while keeping what it has.
    void canvasDoublesUpToItsCap()
    {
        const int width = 8192; // 8192 rows of this width fill 256 MiB
        m_win = ScrollWindow{makeDocument(width, 12000, 2), 512};
        QVERIFY(open());
        QCOMPARE(service().canvasCapacityRows(), 4 * 512);
        QList<int> capacities{service().canvasCapacityRows()};
        QSignalSpy limit(&service(), &ScrollCaptureService::limitReached);
        R r = R::Stitched;
        while (r == R::Stitched) {
            r = scrollAndCapture(300);
            if (capacities.last() != service().canvasCapacityRows())
                capacities.append(service().canvasCapacityRows());
        }
        QCOMPARE(r, R::LimitReached);
        QCOMPARE(capacities, (QList<int>{2048, 4096, 8192}));
        QCOMPARE(limit.size(), 1);
        const int kept = service().accumulatedSize().height();
        QVERIFY(kept <= 8192 && kept > 8192 - 300);
        QCOMPARE(scrollAndCapture(300), R::LimitReached); // refused, unchanged
        QCOMPARE(service().accumulatedSize().height(), kept);
        QVERIFY(!service().startAutoScroll());
        // An undo lets frames in again.
        QVERIFY(service().undoLastFrame());
        QCOMPARE(finish().height(), kept - 300);
    }

    // Undo restores exactly the rows a stitch overwrote (the old footer reappears);
    // 20 undos are kept, the 21st is refused.
    void undoRestoresAndKeepsTwentySteps()
    {
        m_win = ScrollWindow{makeDocument(500, 9000, 13), 300, 0, 40};
        QVERIFY(open());
        QVERIFY(!service().undoLastFrame()); // only the first frame
        QCOMPARE(scrollAndCapture(80), R::Stitched);
        const QImage afterOne = service().accumulatedImage();
        QCOMPARE(scrollAndCapture(80), R::Stitched);
        QSignalSpy undone(&service(), &ScrollCaptureService::frameUndone);
        QVERIFY(service().undoLastFrame());
        QCOMPARE(undone.size(), 1);
        QCOMPARE(differingPixels(service().accumulatedImage(), afterOne), 0);
        m_offset -= 80; // the user scrolls back to where the image ends now

        for (int i = 0; i < 21; ++i)
            QCOMPARE(scrollAndCapture(80), R::Stitched);
        QCOMPARE(service().framesTaken(), 23);
        int undos = 0;
        while (service().undoLastFrame())
            ++undos;
        QCOMPARE(undos, 20);
        QCOMPARE(service().framesTaken(), 3);
    }

    void finishRightAfterStartDeliversTheFirstFrame()
    {
        m_win = ScrollWindow{makeDocument(300, 2000, 6), 200};
        QVERIFY(open());
        const QImage result = finish().toImage();
        QCOMPARE(differingPixels(result, m_win.frameAt(0)), 0);
        // Closed: nothing more happens.
        QSignalSpy done(&service(), &ScrollCaptureService::finishedWithImage);
        service().finish();
        service().cancel();
        QVERIFY(done.isEmpty());
    }

    void idleFiresOnceAtTheSecondUnmovedFrame()
    {
        m_win = ScrollWindow{makeDocument(300, 3000, 6), 300};
        QVERIFY(open());
        QSignalSpy idle(&service(), &ScrollCaptureService::autoIdle);
        QCOMPARE(scrollAndCapture(0), R::NoMotion);
        QCOMPARE(idle.size(), 0);
        QCOMPARE(scrollAndCapture(0), R::NoMotion);
        QCOMPARE(scrollAndCapture(0), R::NoMotion);
        QCOMPARE(idle.size(), 1);
        QCOMPARE(scrollAndCapture(100), R::Stitched);
        QCOMPARE(scrollAndCapture(0), R::NoMotion);
        QCOMPARE(scrollAndCapture(0), R::NoMotion);
        QCOMPARE(idle.size(), 2);
    }

    // A frame of another width (display scaling changed) is refused with its reason;
    // the next frame of the right width stitches.
    void widthChangeIsRefusedWithAReason()
    {
        m_win = ScrollWindow{makeDocument(400, 3000, 6), 300};
        QVERIFY(open());
        QSignalSpy rejected(&service(), &ScrollCaptureService::stitchRejected);
        QSignalSpy lost(&service(), &ScrollCaptureService::trackingLost);
        service().setFrameGrabber([this](const QRect &) { return m_win.frameAt(m_offset).copy(0, 0, 380, 300); });
        QCOMPARE(scrollAndCapture(100), R::TrackingLost);
        QCOMPARE(rejected.size(), 1);
        QCOMPARE(rejected.first().first().toString(), QStringLiteral("区域宽度不一致（可能 DPI 变化）"));
        QCOMPARE(lost.size(), 1);
        service().setFrameGrabber([this](const QRect &) { return m_win.frameAt(m_offset); });
        QCOMPARE(scrollAndCapture(0), R::Stitched);
    }

    void startRefusals_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("15 x 100") << QSize(15, 100) << false;
        QTest::newRow("100 x 31") << QSize(100, 31) << false;
        QTest::newRow("16 x 32") << QSize(16, 32) << true;
    }
    void startRefusals()
    {
        QFETCH(QSize, size);
        QFETCH(bool, accepted);
        service().setFrameGrabber([size](const QRect &) { return makeDocument(size.width(), size.height()); });
        test::MessageCapture log;
        QCOMPARE(service().start(QRect(QPoint(10, 10), size)), accepted);
        QCOMPARE(log.contains(QStringLiteral("Region too small:")), !accepted);
        if (accepted)
            QVERIFY(!service().start(QRect(QPoint(10, 10), size))); // one session at a time
    }

    void failedFirstGrabRefusesAndEmitsNothing()
    {
        service().setFrameGrabber([](const QRect &) { return QImage(); });
        QSignalSpy stitched(&service(), &ScrollCaptureService::frameStitched);
        QVERIFY(!service().start(QRect(0, 0, 200, 200)));
        QVERIFY(!service().isActive());
        QVERIFY(stitched.isEmpty());
    }

};

QTEST_MAIN(TestFrameStitching)
#include "tst_framestitching.moc"
