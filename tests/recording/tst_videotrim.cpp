/*
 * Cuts generated clips with trimVideo and judges the results from outside, with ffprobe for
 * lengths and streams and ffmpeg for pixels. A frame's colour encodes its index, so a pixel of the
 * output tells which source frame landed there. initTestCase writes the ten-second clip that
 * several cases read and none changes; the others generate a source of their own in the shared
 * temporary folder. Ranges are start and end in microseconds. The failing cases check both the
 * message and what is left at the destination.
 */
#include "recording/mediainterfaces.h"
#include "recording/videotrim.h"

#include "mediatesting.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace vorpix;

namespace {

// A frame lasts 100 ms, so ranges in whole tenths of a second fall on frame edges.
constexpr int kFps = 10;
using Ranges = QList<std::pair<qint64, qint64>>;

// Frame i of the fixture: red tells the units, green the tens.
QRgb frameColor(int i)
{
    // Frame 37 gives red 175 and green 75. The pairs are distinct for indexes 0 to 99, with 225 as
    // the highest value, so a fixture may hold at most 100 frames.
    return qRgb((i % 10) * 25, (i / 10) * 25, 60);
}

// The centre pixel of the first frame that starts at or after `seconds`, decoded by the
// ffmpeg program.
QRgb colorAt(const QString &path, double seconds)
{
    // With -ss after -i, ffmpeg decodes from the start and drops frames before that time, so the
    // pick is exact and not the nearest key frame. The crop takes the middle 2 × 2 pixels of a 320
    // × 240 picture.
    QProcess p;
    p.start("ffmpeg", {"-v", "error", "-i", path, "-ss", QString::number(seconds), "-frames:v", "1",
                       "-vf", "crop=2:2:159:119", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    if (!p.waitForFinished(test::scaledMs(60000)))
        return 0;
    const QByteArray rgb = p.readAllStandardOutput();
    // Bytes above 127 would turn negative where char is signed, hence uchar. A failure gives 0,
    // which near() cannot tell from frame 0, so compare only with later frames.
    return rgb.size() >= 3 ? qRgb(uchar(rgb[0]), uchar(rgb[1]), uchar(rgb[2])) : 0;
}

bool near(QRgb a, QRgb b)
{
    // Different frames are at least 25 apart in red or green, so 8 absorbs coding loss without
    // accepting a neighbour. Blue is the same in all of them and is not compared.
    return qAbs(qRed(a) - qRed(b)) <= 8 && qAbs(qGreen(a) - qGreen(b)) <= 8;
}

} // namespace

class TestVideoTrim : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_clip;

private slots:
    void initTestCase()
    {
        VORPIX_REQUIRE_FFPROBE();
        m_clip = m_dir.filePath("ten.mp4");
        QVERIFY(test::writeColourClip(m_clip, 10 * kFps, kFps, frameColor, 48000));
    }

    void keptRangesJoinWithoutGaps()
    {
        const QString out = m_dir.filePath("cut.mp4");
        QList<int> reported;
        QString error;
        // Keeps 2 s and 1 s, so 30 frames are expected: 0 to 19, then 50 to 59.
        QVERIFY2(trimVideo(m_clip, out, {{0, 2000000}, {5000000, 6000000}},
                           [&](int p) { reported << p; }, {}, &error),
                 qPrintable(error));
        const QJsonObject probe = test::ffprobe(out);
        QVERIFY2(qAbs(test::probedDuration(probe) - 3.0) < 0.1, qPrintable(QString::number(test::probedDuration(probe))));
        QCOMPARE(test::probedFrames(test::probedStream(probe, "video")), 3 * kFps);
        QCOMPARE(test::probedStream(probe, "audio").value("codec_name").toString(), QStringLiteral("aac"));
        // The frame from 5.0 s now plays at 2.0 s, right after the one from 1.9 s.
        QVERIFY(near(colorAt(out, 1.899), frameColor(19)));
        // The times sit 1 ms before a frame's start because colorAt takes the first frame at or
        // after them: 1.999 picks the one at 2.0 s, and 2.899 the output's frame 29, which is
        // source frame 50 + 9.
        QVERIFY(near(colorAt(out, 1.999), frameColor(50)));
        QVERIFY(near(colorAt(out, 2.899), frameColor(59)));
        // Progress: whole percentages below 100, each one different from the last, then 100.
        QVERIFY(!reported.isEmpty());
        QCOMPARE(reported.last(), 100);
        QCOMPARE(reported.count(100), 1);
        for (int i = 0; i + 1 < reported.size(); ++i) {
            QVERIFY(reported[i] >= 0 && reported[i] <= 99);
            QVERIFY(reported[i] != reported[i + 1]);
        }
    }

    // A recording's sound runs on past its last picture (the sound device is stopped
    // after the last frame was taken): the trimmed file still ends its sound with its
    // pictures, whichever ranges it keeps, cut to the sample at each range's edges.
    void trimmedSoundAndPicturesKeepOneLength_data()
    {
        QTest::addColumn<Ranges>("keep");
        QTest::newRow("to the end") << Ranges{{1000000, 20000000}};
        // 1.03 s and 2.01 s fall inside frames, where sound can be cut exactly but pictures
        // cannot. The end at 20 s lies far past the source's end.
        QTest::newRow("middle cut") << Ranges{{0, 1030000}, {2010000, 20000000}};
        QTest::newRow("middle only") << Ranges{{520000, 2480000}};
    }
    void trimmedSoundAndPicturesKeepOneLength()
    {
        QFETCH(Ranges, keep);
        const QString source = m_dir.filePath("longsound.mp4");
        // Written by the first row and reused by the later ones.
        if (!QFile::exists(source)) {
            // Three seconds of pictures, 3.7 s of sound, written in pieces of 0.1 s.
            std::unique_ptr<VideoSink> sink = makeMp4Sink(source, 320, 240, kFps, 0);
            QVERIFY(sink->audioTrack()->beginAudio(48000, 1, nullptr));
            QVERIFY(sink->open(nullptr));
            for (int i = 0; i < 37; ++i) {
                if (i < 3 * kFps) {
                    QImage frame(320, 240, QImage::Format_RGB32);
                    frame.fill(frameColor(i));
                    sink->writeFrame(frame, 0);
                }
                // 4800 samples of two bytes are 0.1 s at 48 kHz mono. The last piece starts at 3.6
                // s, while pictures stop after i = 29.
                sink->audioTrack()->writeAudio(QByteArray(4800 * 2, '\x20'), qint64(i) * 100000);
            }
            QVERIFY(sink->close(nullptr));
            const QJsonObject probe = test::ffprobe(source);
            // Makes sure the source really has the longer sound; otherwise the comparison below
            // would prove nothing.
            QVERIFY(test::probedStream(probe, "audio").value("duration").toString().toDouble() > 3.5);
        }
        const QString out = m_dir.filePath("onelength.mp4");
        QString error;
        QVERIFY2(trimVideo(source, out, keep, {}, {}, &error), qPrintable(error));
        const QJsonObject probe = test::ffprobe(out);
        // ffprobe gives durations as strings. A missing one reads as 0, and two zeros would agree,
        // so the check below also demands more than 0.5 s of video.
        const double video = test::probedStream(probe, "video").value("duration").toString().toDouble();
        const double audio = test::probedStream(probe, "audio").value("duration").toString().toDouble();
        qInfo("video %.3f s, audio %.3f s", video, audio);
        // Within a frame (and the sound coder's own block of 21 ms).
        QVERIFY2(video > 0.5 && std::abs(video - audio) <= 0.1,
                 qPrintable(QStringLiteral("video %1 s, audio %2 s").arg(video).arg(audio)));
    }

    void nothingToKeepLeavesTheDestination_data()
    {
        QTest::addColumn<Ranges>("ranges");
        QTest::newRow("empty") << Ranges{};
        // Neither a range that ends before it starts nor one of zero length counts as something to
        // keep.
        QTest::newRow("reversed") << Ranges{{3000000, 1000000}, {5, 5}};
    }

    void nothingToKeepLeavesTheDestination()
    {
        QFETCH(Ranges, ranges);
        const QString out = m_dir.filePath("keep.mp4");
        QFile f(out);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("earlier");
        f.close();
        QString error;
        QVERIFY(!trimVideo(m_clip, out, ranges, {}, {}, &error));
        QCOMPARE(error, QStringLiteral("没有要保留的片段"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("earlier"));
    }

    void cancelRemovesTheOutput()
    {
        const QString out = m_dir.filePath("cancel.mp4");
        int polls = 0;
        QString error;
        // The first poll lets the work go on and the second cancels it; a count of exactly 2 shows
        // that nothing asks again afterwards.
        QVERIFY(!trimVideo(m_clip, out, {{0, 10000000}}, {}, [&] { return ++polls >= 2; }, &error));
        QCOMPARE(error, QStringLiteral("已取消"));
        QCOMPARE(polls, 2);
        QVERIFY(!QFile::exists(out));
    }

    void silentSourceGivesSilentOutput()
    {
        const QString source = m_dir.filePath("mute.mp4");
        QVERIFY(test::writeColourClip(source, 3 * kFps, kFps, frameColor, 0));
        const QString out = m_dir.filePath("mute-cut.mp4");
        QString error;
        QVERIFY2(trimVideo(source, out, {{1000000, 2000000}}, {}, {}, &error), qPrintable(error));
        const QJsonObject probe = test::ffprobe(out);
        QCOMPARE(test::probedFrames(test::probedStream(probe, "video")), kFps);
        // The output must have no audio stream at all, not one filled with silence.
        QVERIFY(test::probedStream(probe, "audio").isEmpty());
    }

    void unreadableSourceNamesTheStep()
    {
        const QString source = m_dir.filePath("not-a-video.mp4");
        QVERIFY(test::writeJunkFile(source));
        const QString out = m_dir.filePath("never.mp4");
        QString error;
        QVERIFY(!trimVideo(source, out, {{0, 1000000}}, {}, {}, &error));
        // Only the start is compared, up to the error code's prefix, so the code itself may vary.
        QVERIFY2(error.startsWith(QStringLiteral("打开源文件「%1」失败（错误码 0x").arg(source)), qPrintable(error));
        QVERIFY(!QFile::exists(out));
    }
};

QTEST_MAIN(TestVideoTrim)
#include "tst_videotrim.moc"
