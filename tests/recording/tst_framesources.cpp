/*
 * Checks that recordings can be read back as numbered frames, frame times and per-frame sound. The
 * tests make their own input with the program's sinks and encoders, or with ffmpeg and gifski,
 * then open it through the trim sources and compare what they get with the colours and lengths
 * that went in. A frame's colour is worked out from its number, so a wrong picture shows up even
 * when the frame count is right. initTestCase() writes one clip that several tests share and only
 * read; other files go into the same temporary folder under their own names or into a folder of
 * the test's own.
 */
#include "recording/framesources.h"
#include "recording/gifencoder.h"
#include "recording/recordingrecovery.h"
#include "recording/videoplayback.h"
#include "recording/videotrim.h"

#include "mediatesting.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QMovie>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace vorpix;

namespace {

// Turns a frame number into a colour by its decimal digits: units to red, tens to green, hundreds
// to blue. Frame 123 gives 75, 50, 90. From 400 on blue passes 255 and qRgb keeps the low eight
// bits, so 693 gives 390 - 256 = 134.
QRgb frameColor(int i)
{
    return qRgb((i % 10) * 25, ((i / 10) % 10) * 25, (i / 100) * 60 + 30);
}

// Video and GIF do not keep colours exactly, so each channel may be off by 10. That is less than
// half the 25 between neighbouring red or green steps, so a pixel cannot match two consecutive
// frame numbers. Alpha is not compared.
bool near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) <= 10 && qAbs(qGreen(a) - qGreen(b)) <= 10 && qAbs(qBlue(a) - qBlue(b)) <= 10;
}

} // namespace

class TestFrameSources : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Ten seconds of video with sound: 300 frames at 30 fps, frame i filled with frameColor(i).
    // Tests must not change it, since later ones read it again.
    QString m_clip;

private slots:
    void initTestCase()
    {
        m_clip = m_dir.filePath("clip.mp4");
        QVERIFY(test::writeColourClip(m_clip, 300, 30, frameColor, 48000));
    }

    void pngFolderListsOnlyFrames()
    {
        QTemporaryDir dir;
        for (int i = 0; i < 10; ++i) {
            // Each frame is one pixel wider than the one before, so a width tells which file an
            // index led to: frame 3 is 23 wide.
            QImage frame(20 + i, 10, QImage::Format_RGB32);
            frame.fill(Qt::yellow);
            // Six digits with leading zeros make the order by name the same as the order by
            // number.
            QVERIFY(frame.save(dir.filePath(QStringLiteral("frame_%1.png").arg(i, 6, 10, QLatin1Char('0')))));
        }
        // A file that is not a frame must not add to the count of 10.
        QFile note(dir.filePath("notes.txt"));
        QVERIFY(note.open(QIODevice::WriteOnly));
        note.close();
        std::unique_ptr<TrimFrameSource> source = makeTrimFrameSource(dir.path(), 10);
        QCOMPARE(source->name(), QStringLiteral("png-dir"));
        QCOMPARE(source->frameCount(), 10);
        QCOMPARE(source->frameAt(3).width(), 23);
        QVERIFY(source->frameAt(10).isNull());
        QVERIFY(source->frameAt(-1).isNull());
    }

    void missingPathGivesAnEmptySource()
    {
        test::MessageCapture log;
        // The factory still returns a source for a bad path, so the calls below need no null
        // check; it simply has no frames.
        std::unique_ptr<TrimFrameSource> source = makeTrimFrameSource(m_dir.filePath("none"), 10);
        QCOMPARE(source->name(), QStringLiteral("empty"));
        QCOMPARE(source->frameCount(), 0);
        QVERIFY(source->frameAt(0).isNull());
        QVERIFY(log.contains("TrimFrameSource · the source is neither a folder nor a file"));
    }

    void setAsideUnselected_data()
    {
        QTest::addColumn<QStringList>("keep");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QStringList>("cut");
        const QStringList all{"a", "b", "c", "d"};
        QTest::newRow("keep a c") << QStringList{"a", "c"} << true << QStringList{"a", "c"} << QStringList{"b", "d"};
        // The names to keep must appear in the order of the full list, once each and all known.
        // Otherwise the call returns false and the folder stays as it was.
        QTest::newRow("out of order") << QStringList{"c", "a"} << false << all << QStringList{};
        QTest::newRow("repeated") << QStringList{"a", "a"} << false << all << QStringList{};
        QTest::newRow("unknown") << QStringList{"a", "x"} << false << all << QStringList{};
        QTest::newRow("all") << all << true << all << QStringList{};
        QTest::newRow("none") << QStringList{} << true << QStringList{} << all;
    }

    void setAsideUnselected()
    {
        QFETCH(QStringList, keep);
        QFETCH(bool, ok);
        QFETCH(QStringList, left);
        QFETCH(QStringList, cut);
        QTemporaryDir dir;
        const QStringList all{"a", "b", "c", "d"};
        for (const QString &name : all) {
            QFile f(dir.filePath(name));
            // Opening for writing creates the empty file; only the names matter here.
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QCOMPARE(gifskiframes::setAsideUnselected(dir.path(), all, keep), ok);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name), left);
        // The subfolder for cut files is made only when something is cut. QDir::Files leaves
        // folders out of the listing above, so it never shows up among the files left.
        QCOMPARE(QDir(dir.path()).exists(gifskiframes::kCutSubdir), !cut.isEmpty());
        QCOMPARE(QDir(dir.filePath(gifskiframes::kCutSubdir)).entryList(QDir::Files, QDir::Name), cut);
    }

    void movieStopsOnItsLastFrame()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("five.gif");
        {
            // The inner scope destroys the encoder before QMovie opens the file. There is no
            // close() call, so finishing the GIF is left to the destructor.
            GifEncoder gif(path, 8, 8);
            QVERIFY(gif.open());
            for (int i = 0; i < 5; ++i) {
                QImage frame(8, 8, QImage::Format_RGB32);
                frame.fill(frameColor(i * 11));
                QVERIFY(gif.addFrame(frame, 20));
            }
        }
        QMovie movie(path);
        // Connected before start(), so that the change to the first frame is counted too.
        QSignalSpy changes(&movie, &QMovie::frameChanged);
        QVERIFY(makeMoviePlayOnce(&movie));
        QVERIFY(!makeMoviePlayOnce(nullptr));
        movie.start();
        QTRY_COMPARE(movie.state(), QMovie::NotRunning);
        // Stopping on frame 4 after exactly five changes shows that the movie neither began a
        // second round nor jumped back to frame 0.
        QCOMPARE(movie.currentFrameNumber(), 4);
        QCOMPARE(changes.size(), 5);
    }

    void videoFramesByIndex()
    {
        std::unique_ptr<TrimFrameSource> source = makeTrimFrameSource(m_clip, 30);
        QCOMPARE(source->name(), QStringLiteral("ffmpeg-video"));
        QCOMPARE(source->frameCount(), 300);
        // A frame rate of 0 gives the same count, so the count does not depend on the rate passed
        // in.
        QCOMPARE(makeVideoFrameSource(m_clip, 0)->frameCount(), 300);
        QVERIFY(source->frameAt(-1).isNull());
        QVERIFY(source->frameAt(300).isNull());
        // Forward steps, a long jump, a step back, and the last frame.
        for (int index : {0, 1, 59, 100, 99, 299}) {
            // The sample is taken at the middle of the picture, away from its borders.
            const QImage image = source->frameAt(index).toImage();
            QCOMPARE(image.size(), QSize(320, 240));
            QVERIFY2(near(image.pixel(160, 120), frameColor(index)), qPrintable(QString::number(index)));
        }
        // Equal keys mean that both calls share one pixmap; a second decode would have made a new
        // one with another key.
        QCOMPARE(source->frameAt(299).cacheKey(), source->frameAt(299).cacheKey());
    }

    // Frames without times of their own (a folder of PNG frames) start at index / fps;
    // the clip ends after the last one.
    void framesOfAFolderLastOneOverFps()
    {
        QTemporaryDir dir;
        // The folder is empty, so these times come from index and rate alone. They are rounded
        // down: 2 * 1000000 / 7 = 285714.28 gives 285714.
        std::unique_ptr<TrimFrameSource> source = makePngDirFrameSource(dir.path());
        QCOMPARE(source->frameStartUs(0, 30), qint64(0));
        QCOMPARE(source->frameStartUs(30, 30), qint64(1000000));
        QCOMPARE(source->frameStartUs(2, 7), qint64(285714));
        QCOMPARE(source->frameStartUs(10, 7), qint64(1428571));
    }

    // A recording's frames last as long as the screen took: twenty frames lasting 20 and
    // 80 ms by turns make a second, which at 30 fps would be thirty frames. The source
    // counts the twenty the file holds (as ffprobe does), places each at its own time,
    // shows each frame's own picture, and ends the clip where the file ends.
    void videoFramesKeepTheirOwnTimes()
    {
        const QString path = m_dir.filePath("uneven.mp4");
        {
            std::unique_ptr<VideoSink> sink = makeMp4Sink(path, 320, 240, 30, 0);
            QVERIFY(sink->open(nullptr));
            for (int i = 0; i < 20; ++i) {
                QImage frame(320, 240, QImage::Format_RGB32);
                frame.fill(frameColor(i * 7));
                // The second argument is how long the frame stays on screen, in milliseconds.
                sink->writeFrame(frame, i % 2 == 0 ? 20 : 80);
            }
            QVERIFY(sink->close(nullptr));
        }
        QCOMPARE(test::probedFrames(test::probedStream(test::ffprobe(path), QStringLiteral("video"))), 20);
        std::unique_ptr<TrimFrameSource> source = makeVideoFrameSource(path, 30);
        QCOMPARE(source->frameCount(), 20);
        qint64 at = 0;
        for (int i = 0; i < 20; ++i) {
            // Frame 3 starts at 20 + 80 + 20 = 120 ms, whereas index / fps would put it at 100 ms.
            // The 1 ms of slack cannot hide that difference.
            QVERIFY2(qAbs(source->frameStartUs(i, 30) - at) <= 1000, qPrintable(QStringLiteral("frame %1 at %2 µs").arg(i).arg(source->frameStartUs(i, 30))));
            at += i % 2 == 0 ? 20000 : 80000;
        }
        // The clip's end: after the last frame's 80 ms.
        QVERIFY2(qAbs(source->frameStartUs(20, 30) - at) <= 40000, qPrintable(QString::number(source->frameStartUs(20, 30))));
        for (int index : {0, 1, 9, 13, 19}) {
            const QImage image = source->frameAt(index).toImage();
            QVERIFY2(near(image.pixel(160, 120), frameColor(index * 7)), qPrintable(QString::number(index)));
        }
    }

    // A picture whose width is not a multiple of the converter's group of pixels shows
    // whole up to its right edge, in a file another program made (598 wide lost its last
    // 6 columns to whatever the memory held; 594 its last 2).
    void oddWidthsShowWholeToTheirRightEdge_data()
    {
        QTest::addColumn<int>("width");
        // All widths are even, since yuv420p with libx264 takes no odd ones.
        for (const int width : {598, 594, 602})
            QTest::addRow("%d wide", width) << width;
    }
    void oddWidthsShowWholeToTheirRightEdge()
    {
        QFETCH(int, width);
        const QString path = m_dir.filePath(QStringLiteral("odd-%1.mp4").arg(width));
        QProcess ffmpeg;
        // One flat colour means that every pixel has a known value, so any column not filled from
        // the picture stands out.
        ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-f", "lavfi", "-i",
                                                QStringLiteral("color=c=0x3060C0:s=%1x120:r=30:d=0.2").arg(width),
                                                "-pix_fmt", "yuv420p", "-c:v", "libx264", path});
        // The exit code is read only once the process has finished in time; waitForFinished() also
        // returns false if ffmpeg could not be started.
        QVERIFY2(ffmpeg.waitForFinished(test::scaledMs(60000)) && ffmpeg.exitCode() == 0, ffmpeg.readAllStandardError().constData());
        std::unique_ptr<TrimFrameSource> source = makeVideoFrameSource(path, 30);
        QVERIFY(source->frameCount() > 0);
        const QImage image = source->frameAt(0).toImage();
        QCOMPARE(image.size(), QSize(width, 120));
        for (int y = 0; y < image.height(); ++y) {
            // Twelve columns take in the widest loss named above, 6, with some of the intact
            // picture beside it.
            for (int x = width - 12; x < width; ++x)
                QVERIFY2(near(image.pixel(x, y), qRgb(0x30, 0x60, 0xC0)),
                         qPrintable(QStringLiteral("%1,%2 is %3").arg(x).arg(y).arg(QColor(image.pixel(x, y)).name())));
        }
    }

    // Every kind of file the program's recordings end up as is read whole, as ffprobe
    // reads it: all of its pictures, each showing its own frame, and its whole length.
    // A GIF keeps no index of its own; read from its index alone it was one frame long.
    void recordingsReadWhole_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("lastColour"); // the frame colour the last picture shows
        QTest::newRow("GIF of the built-in encoder") << QStringLiteral("gif") << 12;
        // Nine whole frames survive the cut, numbers 0 to 8.
        QTest::newRow("GIF cut short, mended") << QStringLiteral("gif cut") << 8;
        QTest::newRow("GIF made from a killed recording's frames") << QStringLiteral("gif from frames") << 6;
        QTest::newRow("GIF trimmed through gifski") << QStringLiteral("gifski") << 9;
        QTest::newRow("MP4 as recorded") << QStringLiteral("mp4") << 63;
        // Two seconds at 30 fps are 60 frames, so the last one left is 59.
        QTest::newRow("MP4 cut short, mended") << QStringLiteral("mp4 cut") << 59;
        QTest::newRow("MP4 trimmed") << QStringLiteral("mp4 trimmed") << 49;
    }
    void recordingsReadWhole()
    {
        VORPIX_REQUIRE_FFPROBE();
        QFETCH(QString, form);
        QFETCH(int, lastColour);
        QTemporaryDir dir;
        // Also true for "gifski", so all four GIF forms write clip.gif. The extension has to fit
        // the form, as the same path is later opened by the sources.
        const bool gif = form.startsWith(QLatin1String("gif"));
        const QString path = dir.filePath(gif ? QStringLiteral("clip.gif") : QStringLiteral("clip.mp4"));
        const auto frame = [](int i, QSize size) {
            QImage image(size, QImage::Format_RGB32);
            // Steps of 11 change red and green together from one frame to the next, so neighbours
            // differ in two channels. The table's lastColour is multiplied by 11 in the same way
            // at the end.
            image.fill(frameColor(i * 11));
            return image;
        };
        if (form == QLatin1String("gif") || form == QLatin1String("gif cut")) {
            // Thirteen frames of a tenth of a second, as a recording writes them.
            GifEncoder encoder(path, 96, 64);
            QVERIFY(encoder.open());
            QList<qint64> ends;
            for (int i = 0; i < 13; ++i) {
                QVERIFY(encoder.addFrame(frame(i, QSize(96, 64)), 100));
                // The file size after each frame marks where that frame ends, which lets the cut
                // below land inside a chosen one.
                ends << QFileInfo(path).size();
            }
            if (form == QLatin1String("gif cut")) {
                // Killed while the tenth frame was written.
                QFile file(path);
                // ends.at(8) is the end of the ninth frame, and 20 bytes more leave a broken start
                // of the tenth for cutToWhatPlays() to remove.
                QVERIFY(file.resize(ends.at(8) + 20));
                QVERIFY(recordingrecovery::cutToWhatPlays(path));
            } else {
                QVERIFY(encoder.close());
            }
        } else if (form == QLatin1String("gif from frames") || form == QLatin1String("gifski")) {
            QTemporaryDir frames;
            std::unique_ptr<VideoSink> sink = makePngDumpSink(frames.path());
            QVERIFY(sink->open(nullptr));
            for (int i = 0; i < 10; ++i)
                sink->writeFrame(frame(i, QSize(96, 64)), 100);
            if (form == QLatin1String("gif from frames")) {
                // Frames 0 to 6 remain of the ten, hence the expected last colour 6.
                for (const char *name : {"frame_000007.png", "frame_000008.png", "frame_000009.png"})
                    QVERIFY(QFile::remove(frames.filePath(QLatin1String(name))));
                // The target already exists and is empty when gifFromFrames() is called, so it
                // must replace that file and not refuse it.
                QVERIFY(test::writeFile(path, QByteArray()));
                QString error;
                QVERIFY2(recordingrecovery::gifFromFrames(frames.path(), path, &error), qPrintable(error));
            } else {
                // The export of a trim: gifski over the frames kept (the first two cut).
                const QString gifski = QStringLiteral(VORPIX_SOURCE_DIR "/third_party/gifski/node_modules/gifski/bin/debian/gifski");
                if (!QFileInfo(gifski).isExecutable())
                    QFAIL("gifski is missing: scripts/setup.sh installs it");
                QStringList args{QStringLiteral("--fps"), QStringLiteral("10"), QStringLiteral("-o"), path};
                // Starting at 2 cuts the first two frames, so the last picture is still frame 9.
                for (int i = 2; i < 10; ++i)
                    args << frames.filePath(QStringLiteral("frame_%1.png").arg(i, 6, 10, QLatin1Char('0')));
                QProcess run;
                run.start(gifski, args);
                QVERIFY2(run.waitForFinished(test::scaledMs(60000)) && run.exitCode() == 0, run.readAllStandardError().constData());
            }
        } else {
            // Sixty-four frames at 30 a second, written in fragments as a recording is.
            const QString recorded = form == QLatin1String("mp4") ? path : dir.filePath(QStringLiteral("recorded.mp4"));
            QList<qint64> fragmentEnds;
            {
                std::unique_ptr<VideoSink> sink = makeMp4Sink(recorded, 320, 240, 30, 0);
                QVERIFY(sink->open(nullptr));
                // Entry 0 is the size with the header alone, so entry n is the end of fragment n.
                fragmentEnds << QFileInfo(recorded).size(); // the header
                for (int i = 0; i < 64; ++i) {
                    sink->writeFrame(frame(i, QSize(320, 240)), 0);
                    // The file grows only when a fragment is written out, not with each frame, so
                    // a changed size marks a fragment's end.
                    if (QFileInfo(recorded).size() != fragmentEnds.last())
                        fragmentEnds << QFileInfo(recorded).size();
                }
                QVERIFY(sink->close(nullptr));
            }
            if (form == QLatin1String("mp4 cut")) {
                // Killed inside the third fragment: the first two seconds stay.
                QVERIFY(fragmentEnds.size() >= 3);
                // Copying the bytes up to 100 past the second fragment gives the file a kill would
                // leave, while the recorded file itself stays whole.
                QFile in(recorded);
                QVERIFY(in.open(QIODevice::ReadOnly));
                QVERIFY(test::writeFile(path, in.read(fragmentEnds.at(2) + 100)));
                QVERIFY(recordingrecovery::cutToWhatPlays(path));
            } else if (form == QLatin1String("mp4 trimmed")) {
                // Frames 10 to 49 kept.
                QString error;
                // The kept range is in microseconds, 333333 to 1666666. Its end is where frame 50
                // would start, so 49 is the last frame kept.
                QVERIFY2(trimVideo(recorded, path, {{10 * 1000000 / 30, 50 * 1000000 / 30}}, {}, {}, &error),
                         qPrintable(error));
            }
        }

        // ffprobe reads the file independently, so the expected count and length do not come from
        // the code under test.
        const QJsonObject probed = test::ffprobe(path);
        const int frames = test::probedFrames(test::probedStream(probed, QStringLiteral("video")));
        const double seconds = test::probedDuration(probed);
        // Without this, a file holding a single frame could agree with a source that stops after
        // one, and the comparison would prove nothing.
        QVERIFY2(frames > 1, qPrintable(path));
        std::unique_ptr<TrimFrameSource> source = makeTrimFrameSource(path, 10);
        QCOMPARE(source->frameCount(), frames);
        // The clip's end is where the file ends, within a frame.
        const double end = source->frameStartUs(frames, 10) / 1e6;
        QVERIFY2(qAbs(end - seconds) <= 0.05, qPrintable(QStringLiteral("%1 s read, %2 s in the file").arg(end).arg(seconds)));
        const QImage last = source->frameAt(frames - 1).toImage();
        QVERIFY2(near(last.pixel(last.width() / 2, last.height() / 2), frameColor(lastColour * 11)),
                 qPrintable(QColor(last.pixel(last.width() / 2, last.height() / 2)).name()));
        // Scrubbing back to the start and on to the middle shows those frames again.
        QVERIFY(!source->frameAt(0).isNull());
        QVERIFY(!source->frameAt(frames / 2).isNull());

        // Played without a frame rate (opened by path), it runs at its own pace.
        VideoPlayback playback(path, 0, 0);
        QCOMPARE(playback.frameCount, frames);
        // The expected pace is the average over the whole file: 13 frames in 1.3 s play at 10 fps.
        QCOMPARE(playback.fps, int(std::lround(frames / seconds)));
    }

    void unreadableVideoGivesNoFrames()
    {
        const QString path = m_dir.filePath("junk.mp4");
        QVERIFY(test::writeJunkFile(path));
        test::MessageCapture log;
        // As with a missing path, a failed open gives a source without frames and a log line, not
        // a null pointer.
        std::unique_ptr<TrimFrameSource> source = makeVideoFrameSource(path, 30);
        QCOMPARE(source->frameCount(), 0);
        QVERIFY(source->frameAt(0).isNull());
        QVERIFY(log.contains("TrimFrameSource · the video could not be opened"));
    }

    void soundIsCutPerFrame_data()
    {
        QTest::addColumn<int>("fps");
        QTest::addColumn<QList<int>>("samples");
        QTest::newRow("30 fps") << 30 << QList<int>{1600, 1600, 1600};
        // 48000 / 7 is not whole. Cutting at i * 48000 / 7 rounded down puts the sixth cut at
        // 41142 and the seventh at 48000, so the seventh frame gets 6858 samples and the seven add
        // up to exactly one second, without drift.
        QTest::newRow("7 fps") << 7 << QList<int>{6857, 6857, 6857, 6857, 6857, 6857, 6858};
    }

    void soundIsCutPerFrame()
    {
        QFETCH(int, fps);
        QFETCH(QList<int>, samples);
        std::unique_ptr<TrimAudioSource> audio = makeTrimAudioSource(m_clip, fps);
        QVERIFY(audio->isValid());
        QCOMPARE(audio->sampleRate(), 48000);
        QCOMPARE(audio->channels(), 1);
        for (int i = 0; i < samples.size(); ++i)
            QCOMPARE(audio->pcmForFrame(i).size(), samples[i] * 2);
        // A jump back and a frame past the end of the sound: still full length.
        QCOMPARE(audio->pcmForFrame(0).size(), samples[0] * 2);
        // Twenty seconds in, past the ten the clip lasts. The index is a whole number of seconds,
        // so the block is as long as frame 0's, and it is filled with zeros.
        const QByteArray past = audio->pcmForFrame(fps * 20);
        QCOMPARE(past.size(), samples[0] * 2);
        QCOMPARE(past, QByteArray(past.size(), '\0'));
    }

    void fileWithoutSoundIsSilent()
    {
        const QString path = m_dir.filePath("mute.mp4");
        // A sound rate of 0 makes a clip without an audio track.
        QVERIFY(test::writeColourClip(path, 30, 30, frameColor, 0));
        std::unique_ptr<TrimAudioSource> audio = makeTrimAudioSource(path, 30);
        QVERIFY(!audio->isValid());
        QCOMPARE(audio->sampleRate(), 0);
        QCOMPARE(audio->channels(), 0);
        // Without a track the result is empty, unlike the full-length silence given past the end
        // of a real one.
        QVERIFY(audio->pcmForFrame(0).isEmpty());
    }
};

// The frames are handed out as pixmaps, which need a GUI application, so the guiless main will not
// do here.
QTEST_MAIN(TestFrameSources)
#include "tst_framesources.moc"
