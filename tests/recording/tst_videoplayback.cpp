// Playback of recorded clips: which clips get sound, where playing starts and stops,
// and which sound reaches the output for each shown frame.

#include "mediatesting.h"
#include "playbackfakes.h"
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

    void oneFrameClipPlaysOneTickAndStops()
    {
        VideoPlayback playback(pngFolder(QStringLiteral("one"), 1), 0, 50);
        QSignalSpy playing(&playback, &VideoPlayback::playingChanged);
        playback.setPlaying(true);
        QVERIFY(playback.playing);
        QVERIFY(!playback.currentFrame.isNull());
        QTRY_VERIFY(!playback.playing);
        QCOMPARE(playing.size(), 2);
        QCOMPARE(playback.position, 0);
    }

    void playsToTheEndShowingEachFrame()
    {
        VideoPlayback playback(pngFolder(QStringLiteral("five"), 5), 0, 100);
        QSignalSpy shown(&playback, &VideoPlayback::frameChanged);
        playback.setPlaying(true);
        QTRY_VERIFY(!playback.playing);
        QList<int> indexes;
        for (const QList<QVariant> &args : std::as_const(shown))
            indexes << args.at(0).toInt();
        QCOMPARE(indexes, (QList<int>{0, 1, 2, 3, 4}));
        QCOMPARE(playback.position, 4);
        QCOMPARE(qRed(playback.currentFrame.toImage().pixel(0, 0)), 4);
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

    void seekWhilePlayingFlushesBeforeTheNewSound()
    {
        VideoPlayback playback(mp4Clip(), 0, 10);
        playback.setPlaying(true); // frame 0's sound
        playback.tick();           // frame 1 follows on: no flush
        m_log.calls.clear();
        playback.seekTo(6);
        QVERIFY(m_log.calls.isEmpty()); // seeking itself leaves the sound alone
        playback.tick();                // frame 7 does not follow frame 1
        QCOMPARE(m_log.calls, (QStringList{QStringLiteral("flush"), QStringLiteral("write")}));
        QCOMPARE(m_log.written.last().size(), (100 + 7) * 2);
        playback.setPlaying(false);
        QCOMPARE(m_log.calls.last(), QStringLiteral("pause"));
    }

    void mutedPlaybackWritesSilenceOfTheSameLength()
    {
        VideoPlayback playback(mp4Clip(), 0, 10);
        playback.muted = true;
        playback.setPlaying(true);
        playback.tick();
        playback.setPlaying(false);
        QCOMPARE(m_log.written.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(m_log.written.at(i).size(), (100 + i) * 2);
            QCOMPARE(m_log.written.at(i).count('\0'), m_log.written.at(i).size());
        }
    }
};

QTEST_MAIN(TestVideoPlayback)
#include "tst_videoplayback.moc"
