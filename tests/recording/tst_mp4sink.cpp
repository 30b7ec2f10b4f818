/*
 * Records short MP4 files through the sink that makeMp4Sink() returns and lets ffprobe judge
 * codecs, sizes, frame counts and durations. The order of calls is the same throughout:
 * beginAudio() first if there is to be sound, then open(), then frames and sound blocks, then
 * close(), which reports whether the file was finished. The record() helper runs that sequence
 * with generated pictures and a sine tone. Other tests drive the sink directly to reach refused
 * sizes, refused sound, a killed process and a path that cannot be created.
 */
#include "recording/mediainterfaces.h"
#include "recording/mp4sink.h"

#include "mediatesting.h"
#include "testsupport.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cmath>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace vorpix;

namespace {

// Neighbouring frames differ in hue and in the position of a black square, so the encoder gets
// real changes to code. The modulo keeps the hue within the 0 to 359 that fromHsv() accepts: index
// 60 gives 420, which wraps to 60.
QImage testFrame(int width, int height, int index)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((index * 7) % 360, 200, 220));
    QPainter p(&image);
    p.fillRect(QRect(index % width, 10, 40, 40), Qt::black);
    return image;
}

// `ms` of a 440 Hz sine as interleaved 16-bit PCM, starting at frame `first`.
QByteArray sine(int rate, int channels, int ms, qint64 first)
{
    // Counts frames, with one sample per channel in each: 100 ms at 48000 Hz is 4800 frames, or
    // 19200 bytes in stereo. The buffer can start uninitialized because the loops below write
    // every sample.
    const int frames = rate * ms / 1000;
    QByteArray pcm(frames * channels * 2, Qt::Uninitialized);
    auto *out = reinterpret_cast<qint16 *>(pcm.data());
    for (int i = 0; i < frames; ++i) {
        // The phase comes from the absolute position first + i, so a block continues the wave
        // where the previous one stopped, without a click at the seam. The peak of 8000 stays well
        // inside 16 bits.
        const auto v = qint16(8000 * std::sin(2 * M_PI * 440 * double(first + i) / rate));
        for (int c = 0; c < channels; ++c)
            *out++ = qToLittleEndian(v);
    }
    return pcm;
}

// Records `seconds` at `fps` with 48 kHz stereo sound when `withSound`.
bool record(const QString &path, QSize size, int fps, int seconds, bool withSound, QString *error)
{
    std::unique_ptr<VideoSink> sink = makeMp4Sink(path, size.width(), size.height(), fps, 0);
    // Sound has to be announced before open(). A refusal ends the helper here, although the sink
    // itself could still record pictures alone.
    if (withSound && !sink->audioTrack()->beginAudio(48000, 2, error))
        return false;
    if (!sink->open(error))
        return false;
    const int frameMs = 1000 / fps;
    qint64 audioFrames = 0;
    for (int i = 0; i < seconds * fps; ++i) {
        // The delay passed is 0, yet the tests expect 90 frames at 30 fps to last 3.0 s, so the
        // length must follow from the sink's frame rate.
        sink->writeFrame(testFrame(size.width(), size.height(), i), 0);
        // Sound is topped up about every 100 ms, which is every third frame at 30 fps. Below 10
        // fps the division gives 0, and the fallback of 1 avoids a modulo by zero.
        if (withSound && i % (fps / 10 ? fps / 10 : 1) == 0) {
            // Sound in 100 ms blocks, as a capture thread would deliver it.
            while (audioFrames * 1000 / 48000 < (i + 1) * frameMs) {
                // Sound stays level with or ahead of the picture. At 30 fps, frame 0 needs 33 ms
                // and gets one 100 ms block; frame 3 needs 132 ms and gets the second. The
                // timestamp is in microseconds, so 4800 frames become 100000.
                sink->audioTrack()->writeAudio(sine(48000, 2, 100, audioFrames),
                                               audioFrames * 1000000 / 48000);
                audioFrames += 4800;
            }
        }
    }
    return sink->close(error);
}

} // namespace

// Qt Test runs the slots in the order they are declared, and the hardware check test depends on
// that: it has to stay ahead of anything else that opens a sink.
class TestMp4Sink : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests, and a skip or failure raised here keeps all of them from
    // running.
    void initTestCase() { VORPIX_REQUIRE_FFPROBE(); }

    // The hardware encoder is asked for once in a process (this platform drives none,
    // and the probe says so); every recording goes to the software H.264 encoder. First
    // of the tests, so that its recordings are the first of the process.
    void oneProbeThenSoftwareEncoding()
    {
        // Capturing has to start before the first sink is made, or the single message of the check
        // would be missed.
        const test::MessageCapture log;
        QTemporaryDir dir;
        for (const QString &name : {QStringLiteral("a.mp4"), QStringLiteral("b.mp4")}) {
            QString error;
            QVERIFY2(record(dir.filePath(name), QSize(320, 240), 10, 1, false, &error), qPrintable(error));
            const QJsonObject video = test::probedStream(test::ffprobe(dir.filePath(name)), QStringLiteral("video"));
            QCOMPARE(video.value(QStringLiteral("codec_name")).toString(), QStringLiteral("h264"));
        }
        const QStringList probes = log.matching(QStringLiteral("hardware H.264 encoder check"));
        // Two recordings were made but one message is expected, so the second has to reuse the
        // first result.
        QCOMPARE(probes.size(), 1);
        QVERIFY2(probes.first().contains(QStringLiteral("not usable")), qPrintable(probes.first()));
    }

    void automaticBitrate_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("fps");
        QTest::addColumn<int>("bitrate");
        // The expected values are 0.09 bits per pixel and frame: 1920 × 1080 × 30 × 0.09 =
        // 5598720, and the 720p row follows the same rule.
        QTest::newRow("1080p30") << QSize(1920, 1080) << 30 << 5598720;
        QTest::newRow("720p30") << QSize(1280, 720) << 30 << 2488320;
        // The rule alone would give 276480 here, which is raised to the floor of 1500000.
        QTest::newRow("480p10 floor") << QSize(640, 480) << 10 << 1500000;
        // The rule alone would give 44789760, which is cut to the ceiling of 20000000.
        QTest::newRow("4K60 ceiling") << QSize(3840, 2160) << 60 << 20000000;
    }

    void automaticBitrate()
    {
        QFETCH(QSize, size);
        QFETCH(int, fps);
        QFETCH(int, bitrate);
        QCOMPARE(mp4AutoBitrate(size.width(), size.height(), fps), bitrate);
    }

    void sizeIsCheckedBeforeAnythingStarts_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("error");
        QTest::newRow("odd") << QSize(1921, 1080)
                             << QStringLiteral("MP4 录制要求宽高均为正偶数，当前为 1921×1080");
        QTest::newRow("zero") << QSize(0, 120) << QStringLiteral("MP4 录制要求宽高均为正偶数，当前为 0×120");
        // 158 is positive and even, so it passes the first rule and reaches the separate minimum
        // width of 160.
        QTest::newRow("narrow") << QSize(158, 120)
                                << QStringLiteral("录制区域太小（158×120），MP4 编码要求宽度至少 160 像素。"
                                                  "请框选大一点的区域，或在设置里把录屏格式改成 GIF。");
        QTest::newRow("smallest") << QSize(160, 120) << QString();
    }

    void sizeIsCheckedBeforeAnythingStarts()
    {
        QFETCH(QSize, size);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("s.mp4"));
        std::unique_ptr<VideoSink> sink = makeMp4Sink(path, size.width(), size.height(), 30, 0);
        QString got;
        // An empty expected message stands for success, so one column drives the return value, the
        // text and the existence of the file.
        QCOMPARE(sink->open(&got), error.isEmpty());
        QCOMPARE(got, error);
        // An accepted size creates the file in open(), before any frame; a refused one leaves
        // nothing on disk.
        QCOMPARE(QFile::exists(path), error.isEmpty());
        // close() succeeds both after a refused open and on an opened sink that got no frame.
        QVERIFY(sink->close(&got));
    }

    void writesH264AndAacThatFfprobeReads()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("clip.mp4"));
        QString error;
        // The size a 301 × 201 region at ratio 1.5 records at.
        QVERIFY2(record(path, QSize(450, 300), 30, 3, true, &error), qPrintable(error));
        const QJsonObject probe = test::ffprobe(path);
        const QJsonObject video = test::probedStream(probe, QStringLiteral("video"));
        const QJsonObject audio = test::probedStream(probe, QStringLiteral("audio"));
        QCOMPARE(video.value(QStringLiteral("codec_name")).toString(), QStringLiteral("h264"));
        QCOMPARE(video.value(QStringLiteral("width")).toInt(), 450);
        QCOMPARE(video.value(QStringLiteral("height")).toInt(), 300);
        QCOMPARE(test::probedFrames(video), 90);
        QCOMPARE(audio.value(QStringLiteral("codec_name")).toString(), QStringLiteral("aac"));
        // ffprobe reports the sample rate as a string but the channel count as a number, hence the
        // two kinds of comparison.
        QCOMPARE(audio.value(QStringLiteral("sample_rate")).toString(), QStringLiteral("48000"));
        QCOMPARE(audio.value(QStringLiteral("channels")).toInt(), 2);
        const double duration = test::probedDuration(probe);
        // 3 s of sound is 144000 samples, or 140.6 AAC frames of 1024, so the sound cannot end
        // exactly with the picture; the 0.1 s leaves room for that.
        QVERIFY2(qAbs(duration - 3.0) < 0.1, qPrintable(QString::number(duration)));
    }

    // 451 × 301 grabs (301 × 201 at ratio 1.5) go into the 450 × 300 sink.
    void framesOfAnotherSizeAreStretched()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("stretch.mp4"));
        std::unique_ptr<VideoSink> sink = makeMp4Sink(path, 450, 300, 10, 0);
        QString error;
        QVERIFY(sink->open(&error));
        QImage frame(451, 301, QImage::Format_ARGB32);
        frame.fill(Qt::white);
        for (int i = 0; i < 10; ++i)
            sink->writeFrame(frame, 100);
        QVERIFY2(sink->close(&error), qPrintable(error));
        const QJsonObject probe = test::ffprobe(path);
        const QJsonObject video = test::probedStream(probe, QStringLiteral("video"));
        QCOMPARE(video.value(QStringLiteral("width")).toInt(), 450);
        QCOMPARE(test::probedFrames(video), 10);
        // Ten frames of 100 ms each.
        QVERIFY2(qAbs(test::probedDuration(probe) - 1.0) < 0.05,
                 qPrintable(QString::number(test::probedDuration(probe))));
        // Sound was never begun on this sink, so the file must have no audio stream at all, not an
        // empty one.
        QVERIFY(test::probedStream(probe, QStringLiteral("audio")).isEmpty());
    }

    // The length makes drift visible: an error of just 1 ms per frame would add up to 0.3 s, three
    // times the tolerance.
    void tenSecondsAtThirtyReadBackAs300Frames()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ten.mp4"));
        QString error;
        QVERIFY2(record(path, QSize(320, 240), 30, 10, false, &error), qPrintable(error));
        const QJsonObject probe = test::ffprobe(path);
        QCOMPARE(test::probedFrames(test::probedStream(probe, QStringLiteral("video"))), 300);
        QVERIFY(qAbs(test::probedDuration(probe) - 10.0) < 0.1);
    }

    // The process writing a recording is killed (a crash, kill -9) after four and a half
    // seconds of frames: what it wrote plays, as ffprobe reads the file it left, up to
    // its last whole second at least; with sound, the sound plays too.
    void aKilledRecordingPlaysUpToItsLastSecond_data()
    {
        QTest::addColumn<bool>("withSound");
        QTest::newRow("picture") << false;
        QTest::newRow("picture and sound") << true;
    }
    void aKilledRecordingPlaysUpToItsLastSecond()
    {
        QFETCH(bool, withSound);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("killed.mp4"));
        const pid_t writer = ::fork();
        QVERIFY(writer >= 0);
        // The child must not return from this block, or two processes would go on running the
        // tests. SIGKILL runs no destructors, so the sink is not closed and the temporary
        // directory is left in place for the parent. The signal is sent even if the set-up fails,
        // and the frame count below then exposes that.
        if (writer == 0) {
            std::unique_ptr<VideoSink> sink = makeMp4Sink(path, 320, 240, 30, 0);
            if ((!withSound || sink->audioTrack()->beginAudio(48000, 2, nullptr)) && sink->open(nullptr)) {
                // 135 frames at 30 fps are 4.5 s.
                for (int i = 0; i < 135; ++i) {
                    sink->writeFrame(testFrame(320, 240, i), 0);
                    // One picture lasts 48000 / 30 = 1600 sound frames and 100000 / 3
                    // microseconds. The block at i = 3 therefore starts at frame 4800 and 100000
                    // microseconds, right where the first one ends.
                    if (withSound && i % 3 == 0) // 100 ms of sound every third frame
                        sink->audioTrack()->writeAudio(sine(48000, 2, 100, i * 1600LL), i * 100000LL / 3);
                }
            }
            ::kill(::getpid(), SIGKILL);
        }
        int status = 0;
        // Waiting for the child to be gone ensures that ffprobe does not read a file still being
        // written.
        QCOMPARE(::waitpid(writer, &status, 0), writer);
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        const QJsonObject probe = test::ffprobe(path);
        const int frames = test::probedFrames(test::probedStream(probe, QStringLiteral("video")));
        // 120 frames are the four whole seconds that must survive; 135 is all that was ever
        // written.
        QVERIFY2(frames >= 120 && frames <= 135, qPrintable(QStringLiteral("%1 frames play").arg(frames)));
        if (withSound) {
            // The bound below works out to 3.5 × 48000 / 1024 = 164.06, so at least 165 sound
            // frames have to be readable.
            const QJsonObject sound = test::probedStream(probe, QStringLiteral("audio"));
            QCOMPARE(sound.value(QStringLiteral("codec_name")).toString(), QStringLiteral("aac"));
            // AAC frames of 1024 samples: at least the first 3.5 s of sound.
            QVERIFY2(test::probedFrames(sound) >= 3.5 * 48000 / 1024, qPrintable(QJsonDocument(sound).toJson()));
        }
    }

    void unsupportedSoundLeavesAVideoOnlyFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mute.mp4"));
        std::unique_ptr<VideoSink> sink = makeMp4Sink(path, 320, 240, 10, 0);
        QString error;
        QVERIFY(!sink->audioTrack()->beginAudio(22050, 2, &error));
        QCOMPARE(error, QStringLiteral("AAC 只支持 44100/48000 Hz 与 1/2 声道，当前为 22050 Hz / 2 声道"));
        error.clear();
        QVERIFY(sink->open(&error));
        // The refusal was already reported by beginAudio(); it must not linger as a sound error of
        // the recording.
        QVERIFY(sink->audioTrack()->audioError().isEmpty());
        for (int i = 0; i < 5; ++i) {
            sink->writeFrame(testFrame(320, 240, i), 100);
            // A caller may go on delivering sound after the refusal. The blocks must neither make
            // close() fail nor add an audio stream.
            sink->audioTrack()->writeAudio(sine(22050, 2, 100, i * 2205), i * 100000);
        }
        QVERIFY(sink->close(&error));
        QVERIFY(sink->close(&error)); // a second close finds nothing to do
        const QJsonObject probe = test::ffprobe(path);
        QVERIFY(!test::probedStream(probe, QStringLiteral("video")).isEmpty());
        QVERIFY(test::probedStream(probe, QStringLiteral("audio")).isEmpty());
    }

    void uncreatableFileNamesTheStep()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("missing/x.mp4"));
        std::unique_ptr<VideoSink> sink = makeMp4Sink(path, 320, 240, 30, 0);
        QString error;
        QVERIFY(!sink->open(&error));
        // The path is escaped because characters such as its dots would otherwise act as pattern
        // syntax. The error code is matched by form alone, eight lower-case hex digits, since its
        // value depends on the system.
        QVERIFY2(QRegularExpression(QStringLiteral("^创建 MP4 输出「%1」失败（错误码 0x[0-9a-f]{8}）$")
                                        .arg(QRegularExpression::escape(path)))
                     .match(error)
                     .hasMatch(),
                 qPrintable(error));
    }

    void failedFinishIsReportedAndTheFileRemoved()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("full.mp4"));
        QString error;
        {
            // The limit covers the whole recording and ends with this block, so the checks after
            // it run without it.
            test::ScopedFileSizeLimit limit(40000);
            QVERIFY(!record(path, QSize(320, 240), 30, 3, true, &error));
        }
        // The prefix names the finishing step, which pins the failure to close() rather than to
        // beginAudio() or open().
        QVERIFY2(error.startsWith(QStringLiteral("收尾 MP4失败（错误码 0x")), qPrintable(error));
        // A finish that fails takes its file away, unlike a killed process, whose partial file
        // stays and plays.
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_MAIN(TestMp4Sink)
#include "tst_mp4sink.moc"
