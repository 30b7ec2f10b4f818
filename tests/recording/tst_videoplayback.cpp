// Playback of recorded clips: which clips get sound, where playing starts and stops,
// and which sound reaches the output for each shown frame.

#include "mediatesting.h"
#include "playbackfakes.h"
#include "recording/gifencoder.h"
#include "recording/mp4sink.h"
#include "recording/videoplayback.h"

#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace vorpix;
using namespace vorpix::test;

class TestVideoPlayback : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    RendererLog m_log;
    int m_audioFactoryCalls = 0;

    // A folder of `n` PNG frames, frame i a flat colour with red = i.
    QString pngFolder(const QString &name, int n)
    {
        const QString dir = m_dir.filePath(name);
        QDir().mkpath(dir);
        for (int i = 0; i < n; ++i) {
            QImage frame(16, 12, QImage::Format_RGB32);
            frame.fill(qRgb(i, 0, 0));
            frame.save(QStringLiteral("%1/frame_%2.png").arg(dir).arg(i, 6, 10, QLatin1Char('0')));
        }
        return dir;
    }

    // A GIF of 64 × 48 frames of alternating colours lasting these delays.
    static bool writeGif(const QString &path, const QList<int> &delaysMs)
    {
        GifEncoder gif(path, 64, 48);
        if (!gif.open())
            return false;
        for (qsizetype i = 0; i < delaysMs.size(); ++i) {
            QImage frame(64, 48, QImage::Format_RGB32);
            frame.fill(i % 2 ? Qt::blue : Qt::yellow);
            if (!gif.addFrame(frame, delaysMs[i]))
                return false;
        }
        return gif.close();
    }

    // An MP4 whose frames last these times, as a recording on a busy machine has them.
    static bool writeUnevenMp4(const QString &path, const QList<int> &delaysMs)
    {
        std::unique_ptr<VideoSink> sink = makeMp4Sink(path, 320, 240, 30, 0);
        if (!sink->open(nullptr))
            return false;
        for (qsizetype i = 0; i < delaysMs.size(); ++i) {
            QImage frame(320, 240, QImage::Format_RGB32);
            frame.fill(qRgb(int(40 * i) % 256, 0, 0));
            sink->writeFrame(frame, delaysMs[i]);
        }
        return sink->close(nullptr);
    }

    QString mp4Clip()
    {
        const QString path = m_dir.filePath(QStringLiteral("clip.MP4"));
        if (!QFile::exists(path))
            writeColourClip(path, 10, 10, [](int i) { return qRgb(20 * i, 0, 0); }, 0);
        return path;
    }

private Q_SLOTS:
    void init()
    {
        m_log = RendererLog{};
        m_audioFactoryCalls = 0;
        VideoPlayback::setAudioFactoriesForTests([this] { return std::make_unique<LoggingRenderer>(&m_log); },
                                                 [this](const QString &, int) {
                                                     ++m_audioFactoryCalls;
                                                     return std::make_unique<NumberedClipSound>();
                                                 });
    }
    void cleanupTestCase() { VideoPlayback::setAudioFactoriesForTests({}, {}); }

    void soundOnlyForMp4Files()
    {
        VideoPlayback mp4(mp4Clip(), 0, 10);
        QCOMPARE(m_audioFactoryCalls, 1);
        QVERIFY(mp4.hasAudio());
        QCOMPARE(mp4.frameCount, 10);
        // One frame of sound is queued before the device starts: 1 s / 10 fps.
        QCOMPARE(m_log.calls.value(0), QStringLiteral("open 8000 1 100000"));

        const QString gif = m_dir.filePath(QStringLiteral("clip.gif"));
        writeJunkFile(gif);
        VideoPlayback gifPlayback(gif, 5, 10);
        VideoPlayback folder(pngFolder(QStringLiteral("frames"), 3), 0, 10);
        QCOMPARE(m_audioFactoryCalls, 1);
        QVERIFY(!gifPlayback.hasAudio());
        QVERIFY(!folder.hasAudio());
        QCOMPARE(folder.frameCount, 3);
        QVERIFY(folder.sourceUsable());
        QVERIFY(!gifPlayback.sourceUsable());
    }

    void rendererThatCannotOpenPlaysSilently()
    {
        m_log.failOpen = true;
        QTest::ignoreMessage(QtWarningMsg, "VideoPlayback · no sound output · playing without sound · no output device");
        VideoPlayback playback(mp4Clip(), 0, 10);
        QVERIFY(playback.hasAudio());
        playback.setPlaying(true);
        playback.tick();
        QCOMPARE(m_log.written.size(), 0);
        playback.setPlaying(false);
    }

    void whereStartingBegins_data()
    {
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("start");
        QTest::newRow("last frame starts over") << 100 << 99 << 0;
        QTest::newRow("mid clip stays") << 100 << 5 << 5;
        QTest::newRow("past the end starts over") << 100 << 140 << 0;
    }
    void whereStartingBegins()
    {
        QFETCH(int, frames);
        QFETCH(int, position);
        QFETCH(int, start);
        VideoPlayback playback(pngFolder(QStringLiteral("starts"), 2), frames, 10);
        playback.position = position;
        QSignalSpy playing(&playback, &VideoPlayback::playingChanged);
        playback.setPlaying(true);
        QCOMPARE(playback.position, start);
        QCOMPARE(playing.size(), 1);
        playback.setPlaying(false);
    }

    void oneFrameClipPlaysItsFrameAndStops()
    {
        VideoPlayback playback(pngFolder(QStringLiteral("one"), 1), 0, 50);
        QSignalSpy playing(&playback, &VideoPlayback::playingChanged);
        playback.setPlaying(true);
        QVERIFY(playback.playing);
        QVERIFY(!playback.currentFrame.isNull());
        QTRY_VERIFY(!playback.playing);
        QCOMPARE(playing.size(), 2);
        QCOMPARE(playback.position, 0);
        QVERIFY(playback.ranToTheEnd);
    }

    void playsToTheEndShowingEachFrame()
    {
        VideoPlayback playback(pngFolder(QStringLiteral("five"), 5), 0, 100);
        qint64 now = 0;
        playback.clockUs = [&now] { return now; };
        QSignalSpy shown(&playback, &VideoPlayback::frameChanged);
        playback.setPlaying(true);
        for (int i = 1; i <= 5 && playback.playing; ++i) {
            now = i * 10000;
            playback.tick();
        }
        QVERIFY(!playback.playing);
        QList<int> indexes;
        for (const QList<QVariant> &args : std::as_const(shown))
            indexes << args.at(0).toInt();
        QCOMPARE(indexes, (QList<int>{0, 1, 2, 3, 4}));
        QCOMPARE(playback.position, 4);
        QCOMPARE(qRed(playback.currentFrame.toImage().pixel(0, 0)), 4);
    }

    // Every clip plays at its own pace, read from the clip: each frame shows for as long
    // as the clip gives it (a GIF's delays, one long still frame, an MP4's uneven times),
    // never at a fixed 1000 / fps. Checked against the play clock: at each moment the
    // frame whose time it is shows, the wait for the next is what is left of it, and
    // play ends when the last frame's time is over.
    void playsAtTheClipsOwnPace_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QList<int>>("delaysMs");
        QTest::newRow("gif, uneven delays") << QStringLiteral("gif") << QList<int>{160, 840, 300, 500};
        QTest::newRow("gif, one long frame") << QStringLiteral("gif") << QList<int>{7440};
        QTest::newRow("mp4, uneven times") << QStringLiteral("mp4") << QList<int>{40, 400, 100, 1200, 40};
    }
    void playsAtTheClipsOwnPace()
    {
        QFETCH(QString, kind);
        QFETCH(QList<int>, delaysMs);
        const QString path = m_dir.filePath(QStringLiteral("paced-%1.%2").arg(QTest::currentDataTag()).arg(kind).replace(u' ', u'_'));
        QVERIFY(kind == QLatin1String("gif") ? writeGif(path, delaysMs) : writeUnevenMp4(path, delaysMs));
        VideoPlayback playback(path, 0, 0);
        QCOMPARE(playback.frameCount, delaysMs.size());
        qint64 now = 5000000; // any origin
        playback.clockUs = [&now] { return now; };
        QSignalSpy shown(&playback, &VideoPlayback::frameChanged);
        playback.setPlaying(true);
        qint64 start = 0; // of frame i, in the clip
        for (int i = 0; i < delaysMs.size(); ++i) {
            const qint64 end = start + delaysMs[i] * 1000;
            // Just before its end the frame still shows, and the wait is what is left.
            now = 5000000 + end - 1000;
            playback.tick();
            QVERIFY2(playback.playing, qPrintable(QStringLiteral("stopped in frame %1").arg(i)));
            QCOMPARE(playback.position, i);
            QVERIFY2(std::abs(playback.nextFrameDueMs() - 1) <= 1, qPrintable(QString::number(playback.nextFrameDueMs())));
            QVERIFY2(std::abs(playback.playedUs() - (end - 1000)) <= 20000, qPrintable(QString::number(playback.playedUs())));
            start = end;
        }
        // The last frame's time over: play ends, having shown every frame once, in order.
        now = 5000000 + start + 20000;
        playback.tick();
        QVERIFY(!playback.playing);
        QVERIFY(playback.ranToTheEnd);
        QCOMPARE(shown.size(), delaysMs.size());
    }

    // A machine too busy to show a frame in time skips it: play keeps the clip's time.
    void lateTicksSkipFramesWhoseTimeIsOver()
    {
        const QString path = m_dir.filePath(QStringLiteral("late.gif"));
        QVERIFY(writeGif(path, {100, 100, 100, 100, 100}));
        VideoPlayback playback(path, 0, 0);
        qint64 now = 0;
        playback.clockUs = [&now] { return now; };
        playback.setPlaying(true);
        now = 350000;
        playback.tick();
        QCOMPARE(playback.position, 3);
        QVERIFY(std::abs(playback.nextFrameDueMs() - 50) <= 10);
    }

    void negativeSeekShowsNothingAndBlocksStart()
    {
        VideoPlayback playback(pngFolder(QStringLiteral("neg"), 4), 0, 10);
        QSignalSpy position(&playback, &VideoPlayback::positionChanged);
        QSignalSpy shown(&playback, &VideoPlayback::frameChanged);
        QSignalSpy playing(&playback, &VideoPlayback::playingChanged);
        playback.seekTo(-3);
        QCOMPARE(playback.position, -3);
        QCOMPARE(position.size(), 1);
        QCOMPARE(position.at(0).at(0).toInt(), -3);
        QCOMPARE(shown.size(), 0);
        playback.setPlaying(true);
        QVERIFY(!playback.playing);
        QCOMPARE(playing.size(), 0);
        QCOMPARE(position.size(), 1);
    }

    // Each frame's sound is the span of the clip it shows for (8 kHz here: 800 samples
    // for a tenth of a second); a sought frame's sound does not follow on, so what was
    // queued goes first.
    void seekWhilePlayingFlushesBeforeTheNewSound()
    {
        VideoPlayback playback(mp4Clip(), 0, 10);
        qint64 now = 0;
        playback.clockUs = [&now] { return now; };
        playback.setPlaying(true); // frame 0's sound
        now = 100000;
        playback.tick();           // frame 1 follows on: no flush
        QCOMPARE(playback.position, 1);
        m_log.calls.clear();
        playback.seekTo(6);
        QVERIFY(m_log.calls.isEmpty()); // seeking itself leaves the sound alone
        now += 100000;
        playback.tick();                // frame 7 does not follow frame 1
        QCOMPARE(playback.position, 7);
        QCOMPARE(m_log.calls, (QStringList{QStringLiteral("flush"), QStringLiteral("write")}));
        QCOMPARE(m_log.written.last().size(), 800 * 2);
        QCOMPARE(int(m_log.written.last().at(0)), 8);
        playback.setPlaying(false);
        QCOMPARE(m_log.calls.last(), QStringLiteral("pause"));
    }

    void mutedPlaybackWritesSilenceOfTheSameLength()
    {
        VideoPlayback playback(mp4Clip(), 0, 10);
        qint64 now = 0;
        playback.clockUs = [&now] { return now; };
        playback.muted = true;
        playback.setPlaying(true);
        now = 100000;
        playback.tick();
        playback.setPlaying(false);
        QCOMPARE(m_log.written.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(m_log.written.at(i).size(), 800 * 2);
            QCOMPARE(m_log.written.at(i).count('\0'), m_log.written.at(i).size());
        }
    }
};

QTEST_MAIN(TestVideoPlayback)
#include "tst_videoplayback.moc"
