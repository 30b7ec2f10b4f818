/*
 * Drives RecordingEncoder through its three outputs, a folder of numbered PNG files, a GIF file
 * and an MP4 file, and checks both its signals and the files it leaves. A recording runs in a
 * fixed order: one begin call, then for each frame an increment of pendingFrames by the caller
 * followed by encodeFrame, then finish. Most tests make these calls directly, so the spies can be
 * checked as soon as a call returns; the last one queues them to a worker thread. Results are read
 * back with Qt's image classes or ffprobe.
 */
#include "recording/recordingencoder.h"

#include "mediatesting.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QImageReader>
#include <QMovie>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/stat.h>

using namespace vorpix;

namespace {

QImage frame(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Must be built before the begin call: an output that cannot open reports its failure from within
// that call, and a spy attached later would miss it.
struct Spies {
    explicit Spies(RecordingEncoder *e)
        : failed(e, &RecordingEncoder::failed), degraded(e, &RecordingEncoder::degraded),
          finished(e, &RecordingEncoder::finished)
    {
    }
    QSignalSpy failed, degraded, finished;
};

// A frame no encoder can shrink much, different each time.
QImage noiseFrame(QSize size, quint32 seed)
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    // RGB32 takes four bytes a pixel, so a row is exactly width 32-bit values and the fill leaves
    // no gap. A fixed seed gives the same picture on every run.
    for (int y = 0; y < size.height(); ++y)
        random.fillRange(reinterpret_cast<quint32 *>(image.scanLine(y)), size.width());
    return image;
}

// Bytes the file occupies on its disk, held room included.
qint64 allocatedBytes(const QString &path)
{
    // st_blocks counts units of 512 bytes whatever the block size of the file system, and it
    // includes blocks reserved beyond the end of the file, which the file's size does not show.
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_blocks) * 512 : -1;
}

} // namespace

// Each test makes its own encoder and temporary folder, so no counter, signal or file carries over
// from one to the next.
class TestRecordingEncoder : public QObject
{
    Q_OBJECT

private slots:
    void pngDumpNumbersEveryFrame()
    {
        QTemporaryDir dir;
        RecordingEncoder encoder;
        Spies spies(&encoder);
        encoder.beginPngDump(dir.path());
        const QList<int> delays{100, 0, 7};
        for (int i = 0; i < 3; ++i) {
            // The caller counts a frame in before handing it over and encodeFrame counts it out,
            // so the balance must be back at 0 after finish.
            encoder.pendingFrames.fetch_add(1);
            encoder.encodeFrame(frame(30 + i, 20, Qt::blue), delays[i]);
        }
        encoder.finish();
        QCOMPARE(encoder.pendingFrames.load(), 0);
        QCOMPARE(spies.failed.size(), 0);
        QCOMPARE(spies.finished.size(), 1);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 (QStringList{"frame_000000.png", "frame_000001.png", "frame_000002.png"}));
        // The widths are 30, 31 and 32, so a width of 32 in file 000002 shows that the numbers
        // follow the order of the frames.
        QCOMPARE(QImageReader(dir.filePath("frame_000002.png")).size(), QSize(32, 20));
    }

    // Losses are gathered into a single failed signal that carries their number, here 3, and
    // finished still follows it.
    void pngFramesLostToAFullDiskAreReported()
    {
        QTemporaryDir dir;
        RecordingEncoder encoder;
        Spies spies(&encoder);
        {
            // The limit has to cover finish as well as the frames, so the scope closes only after
            // it. The pattern changes from pixel to pixel to keep each PNG above the limit.
            test::ScopedFileSizeLimit limit(1000);
            encoder.beginPngDump(dir.path());
            QImage noise(64, 64, QImage::Format_RGB32);
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                    noise.setPixel(x, y, qRgb((x * 37 + y * 11) & 255, (x * y) & 255, (x ^ y) * 4));
            for (int i = 0; i < 3; ++i) {
                encoder.pendingFrames.fetch_add(1);
                encoder.encodeFrame(noise, 100);
            }
            encoder.finish();
        }
        QCOMPARE(spies.failed.size(), 1);
        QCOMPARE(spies.failed[0][0].toString(), QStringLiteral("有 3 帧未能写入 PNG 输出目录：%1").arg(dir.path()));
        QCOMPARE(spies.finished.size(), 1);
    }

    // The temporary folder does not exist yet when the rows are made, so %1 stands in for its path
    // until the test fills it in.
    void sinksThatCannotOpenFail_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("png folder missing") << "png" << "PNG 输出目录不存在：%1/none";
        QTest::newRow("gif unwritable") << "gif" << "无法写入 GIF 文件：%1/none/a.gif";
        QTest::newRow("mp4 too small") << "mp4"
                                       << "录制区域太小（100×80），MP4 编码要求宽度至少 160 像素。"
                                          "请框选大一点的区域，或在设置里把录屏格式改成 GIF。";
    }

    void sinksThatCannotOpenFail()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QTemporaryDir dir;
        RecordingEncoder encoder;
        Spies spies(&encoder);
        if (kind == "png")
            encoder.beginPngDump(dir.filePath("none"));
        else if (kind == "gif")
            encoder.beginGifEncode(dir.filePath("none/a.gif"), 100, 80);
        else
            encoder.beginMp4Encode(dir.filePath("a.mp4"), 100, 80, 30, 0, 48000, 2);
        QCOMPARE(spies.failed.size(), 1);
        // The MP4 text has no %1; arg then returns it unchanged with a warning, so one comparison
        // serves all three rows.
        QCOMPARE(spies.failed[0][0].toString(), message.arg(dir.path()));
        // Frames still count down, and finish still ends the recording.
        encoder.pendingFrames.fetch_add(1);
        encoder.encodeFrame(frame(100, 80, Qt::red), 100);
        QCOMPARE(encoder.pendingFrames.load(), 0);
        encoder.finish();
        // A second finish is answered with a second finished signal, but the failure already
        // reported is not repeated.
        encoder.finish();
        QCOMPARE(spies.finished.size(), 2);
        QCOMPARE(spies.failed.size(), 1);
    }

    // A rate and channel count of 0 ask for a silent file, which is no degradation. A refused rate
    // also gives a file without sound, but says so through degraded.
    void mp4SoundFollowsTheChannels_data()
    {
        QTest::addColumn<int>("sampleRate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<bool>("hasSound");
        QTest::addColumn<QString>("degraded");
        QTest::newRow("stereo") << 48000 << 2 << true << QString();
        QTest::newRow("none") << 0 << 0 << false << QString();
        QTest::newRow("refused rate") << 22050 << 1 << false
                                      << "AAC 只支持 44100/48000 Hz 与 1/2 声道，当前为 22050 Hz / 1 声道";
    }

    void mp4SoundFollowsTheChannels()
    {
        VORPIX_REQUIRE_FFPROBE();
        QFETCH(int, sampleRate);
        QFETCH(int, channels);
        QFETCH(bool, hasSound);
        QFETCH(QString, degraded);
        QTemporaryDir dir;
        const QString path = dir.filePath("a.mp4");
        RecordingEncoder encoder;
        Spies spies(&encoder);
        encoder.beginMp4Encode(path, 320, 240, 10, 0, sampleRate, channels);
        for (int i = 0; i < 10; ++i) {
            encoder.pendingFrames.fetch_add(1);
            encoder.encodeFrame(frame(320, 240, QColor::fromHsv(i * 30, 255, 255)), 100);
            // Sound is sent even in the silent row, as 48000 / 10 * 1 * 2 = 9600 bytes a call, and
            // must be ignored there. The stereo row sends 48000 / 10 * 2 * 2 = 19200 bytes, a
            // tenth of a second of 16-bit samples to match the 100 ms frame.
            const int rate = sampleRate ? sampleRate : 48000;
            encoder.encodeAudio(QByteArray(rate / 10 * qMax(1, channels) * 2, '\x10'), i * 100000);
        }
        encoder.finish();
        QCOMPARE(spies.failed.size(), 0);
        QCOMPARE(spies.degraded.size(), degraded.isEmpty() ? 0 : 1);
        if (!degraded.isEmpty())
            QCOMPARE(spies.degraded[0][0].toString(), degraded);
        const QJsonObject probe = test::ffprobe(path);
        // Ten frames are expected in every row: losing the sound must not cost any picture.
        QCOMPARE(test::probedFrames(test::probedStream(probe, "video")), 10);
        QCOMPARE(!test::probedStream(probe, "audio").isEmpty(), hasSound);
    }

    // The disk fills while a sink writes (another program takes the last byte): the sink
    // says so at once, takes no more frames, and the file it ends is whole, with exactly
    // the frames it reports; no room stays held past its end.
    void fullDiskEndsTheFileAfterItsLastFrame_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("gif") << "gif";
        QTest::newRow("png frames") << "png";
        QTest::newRow("mp4") << "mp4";
    }

    void fullDiskEndsTheFileAfterItsLastFrame()
    {
        VORPIX_REQUIRE_FFPROBE();
        QFETCH(QString, kind);
        QTemporaryDir dir;
        // Declared after the folder it lies in and before the encoder, so the encoder is destroyed
        // first, then the disk, then the folder.
        test::SmallTmpfs disk(dir.filePath("disk"), 24 * 1024);
        if (!disk.isMounted())
            QSKIP("cannot mount a small tmpfs: that needs root with the right to mount (CI runs as root)");
        const QString path = disk.path() + "/rec." + kind;
        const QSize size(640, 480);
        RecordingEncoder encoder;
        Spies spies(&encoder);
        QSignalSpy outOfRoom(&encoder, &RecordingEncoder::outOfRoom);
        if (kind == "gif")
            encoder.beginGifEncode(path, size.width(), size.height());
        else if (kind == "png")
            encoder.beginPngDump(disk.path());
        else // a high rate, so that the room the file holds is used up within a few seconds
            encoder.beginMp4Encode(path, size.width(), size.height(), 30, 40000000, 0, 0);
        QCOMPARE(spies.failed.size(), 0);
        auto sendFrame = [&](int i) {
            encoder.pendingFrames.fetch_add(1);
            encoder.encodeFrame(noiseFrame(size, quint32(i)), 33);
        };
        // These frames go in while there is still room, so the file has content to keep and the
        // count checked below is at least 3.
        for (int i = 0; i < 3; ++i)
            sendFrame(i);
        QVERIFY(disk.fill());
        int sent = 3;
        // Frames may still fit after the fill, in room the output already holds, so the number
        // needed is not fixed. The cap of 2000 ends the loop if the signal does not come.
        while (outOfRoom.isEmpty() && sent < 2000)
            sendFrame(sent++);
        QCOMPARE(outOfRoom.size(), 1);
        const int written = encoder.framesWritten.load();
        QVERIFY2(written >= 3 && written <= sent, qPrintable(QStringLiteral("%1 of %2").arg(written).arg(sent)));
        for (int i = 0; i < 5; ++i) // frames still queued are dropped
            sendFrame(sent++);
        QCOMPARE(encoder.framesWritten.load(), written);
        encoder.finish();
        // Running out of room is told through outOfRoom alone; closing the file afterwards counts
        // as a success.
        QCOMPARE(spies.failed.size(), 0);
        QCOMPARE(outOfRoom.size(), 1);
        QCOMPARE(encoder.pendingFrames.load(), 0);

        if (kind == "png") {
            const QStringList frames = QDir(disk.path()).entryList({"frame_*.png"}, QDir::Files, QDir::Name);
            QCOMPARE(frames.size(), written);
            // read decodes the whole picture and gives a null image on an error, so a PNG cut
            // short fails the size check, which reading the header alone might not show.
            for (const QString &name : frames)
                QCOMPARE(QImageReader(disk.path() + u'/' + name).read().size(), size);
            return;
        }
        const QJsonObject video = test::probedStream(test::ffprobe(path), "video");
        QCOMPARE(video.value("codec_name").toString(), kind == "gif" ? QStringLiteral("gif") : QStringLiteral("h264"));
        QCOMPARE(test::probedFrames(video), written);
        // The allowance of 8192 bytes covers rounding up to whole blocks; room still reserved for
        // further frames would exceed it.
        QVERIFY2(allocatedBytes(path) < QFileInfo(path).size() + 8192,
                 qPrintable(QStringLiteral("%1 bytes held for a file of %2").arg(allocatedBytes(path)).arg(QFileInfo(path).size())));
    }

    // Both signals are written to one list because two separate spies could not tell which came
    // first. Exactly two entries also means that the 60 frames bring no failure reports of their
    // own.
    void failedFinishIsReportedBeforeFinished()
    {
        QTemporaryDir dir;
        RecordingEncoder encoder;
        QStringList order;
        connect(&encoder, &RecordingEncoder::failed, this, [&](const QString &m) { order << "failed:" + m; });
        connect(&encoder, &RecordingEncoder::finished, this, [&] { order << "finished"; });
        {
            test::ScopedFileSizeLimit limit(30000);
            encoder.beginMp4Encode(dir.filePath("a.mp4"), 320, 240, 30, 0, 0, 0);
            QImage noise(320, 240, QImage::Format_RGB32);
            for (int i = 0; i < 60; ++i) {
                for (int y = 0; y < 240; ++y)
                    for (int x = 0; x < 320; ++x)
                        noise.setPixel(x, y, qRgb((x * y + i * 77) & 255, (x + i * 13) & 255, (y * i) & 255));
                encoder.pendingFrames.fetch_add(1);
                encoder.encodeFrame(noise, 33);
            }
            encoder.finish();
        }
        QCOMPARE(order.size(), 2);
        QVERIFY2(order[0].startsWith("failed:收尾 MP4失败"), qPrintable(order[0]));
        QCOMPARE(order[1], QStringLiteral("finished"));
        // An MP4 that could not be completed is removed, so no broken file is left under the
        // recording's name.
        QVERIFY(!QFile::exists(dir.filePath("a.mp4")));
    }

    void runsOnItsOwnThreadByQueuedCalls()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("t.gif");
        QThread thread;
        thread.setObjectName("vorpix-rec-encoder");
        // Created without a parent, since an object with a parent cannot be moved to another
        // thread. The thread's finished signal deletes it, so the encoder must not be touched once
        // the thread has been told to quit.
        auto *encoder = new RecordingEncoder;
        encoder->moveToThread(&thread);
        connect(&thread, &QThread::finished, encoder, &QObject::deleteLater);
        QSignalSpy finished(encoder, &RecordingEncoder::finished);
        thread.start();
        // The methods are looked up by name at run time, so a changed name or argument type still
        // compiles and the call is simply not made. Queued calls from one thread to one object run
        // in the order they were posted, which keeps begin, frames and finish in sequence.
        QMetaObject::invokeMethod(encoder, "beginGifEncode", Qt::QueuedConnection,
                                  Q_ARG(QString, path), Q_ARG(int, 64), Q_ARG(int, 48));
        for (int i = 0; i < 5; ++i) {
            encoder->pendingFrames.fetch_add(1);
            QMetaObject::invokeMethod(encoder, "encodeFrame", Qt::QueuedConnection,
                                      Q_ARG(QImage, frame(64, 48, Qt::green)), Q_ARG(int, 100));
        }
        QMetaObject::invokeMethod(encoder, "finish", Qt::QueuedConnection);
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(encoder->pendingFrames.load(), 0);
        thread.quit();
        // Destroying a QThread that is still running aborts the program, so the thread has to end
        // before it leaves scope.
        thread.wait();
        QMovie movie(path);
        // The five pictures are identical, and each must still be a frame of its own in the GIF.
        QCOMPARE(movie.frameCount(), 5);
    }
};

QTEST_MAIN(TestRecordingEncoder)
#include "tst_recordingencoder.moc"
