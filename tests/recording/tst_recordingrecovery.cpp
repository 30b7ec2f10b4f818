// What a recording cut short leaves, made to play: an MP4 cut anywhere (inside its
// header, a fragment's header, a fragment's pictures, or right after a fragment) keeps
// its whole fragments; a GIF cut anywhere keeps its whole frames and gets its end; the
// PNG frames of a GIF recording become the GIF, each frame as long as it was recorded.
// The files are read back by ffprobe; where the files are cut comes from watching the
// writers write them, not from the code under test.
#include "recording/gifencoder.h"
#include "recording/mediainterfaces.h"
#include "recording/recordingfiles.h"
#include "recording/recordingrecovery.h"

#include "mediatesting.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace vorpix;

namespace {

QImage colourFrame(int index)
{
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((index * 37) % 360, 200, 220));
    return image;
}

// The first `bytes` of `source` as a file of its own.
QString cutCopy(const QString &source, qint64 bytes, const QString &path)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly) || !test::writeFile(path, in.read(bytes)))
        return {};
    return path;
}

} // namespace

class TestRecordingRecovery : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_mp4;
    QList<qint64> m_fragmentEnds; // the file's size each time it grew while frames came in
    QString m_gif;
    QList<qint64> m_frameEnds; // the GIF's size after each frame

private Q_SLOTS:
    void initTestCase()
    {
        VORPIX_REQUIRE_FFPROBE();
        // Four seconds at 30 frames a second, as a recording writes them; the file grows
        // by whole fragments, each about a second of it.
        m_mp4 = m_dir.filePath(QStringLiteral("clip.mp4"));
        std::unique_ptr<VideoSink> sink = makeMp4Sink(m_mp4, 320, 240, 30, 0);
        QVERIFY(sink->open(nullptr));
        m_fragmentEnds << QFileInfo(m_mp4).size(); // the header
        for (int i = 0; i < 120; ++i) {
            sink->writeFrame(colourFrame(i), 0);
            if (const qint64 size = QFileInfo(m_mp4).size(); size != m_fragmentEnds.last())
                m_fragmentEnds << size;
        }
        QVERIFY(sink->close(nullptr));
        QCOMPARE(m_fragmentEnds.size(), 4); // the header and three whole seconds before the close

        // Five frames of a tenth of a second each.
        m_gif = m_dir.filePath(QStringLiteral("clip.gif"));
        GifEncoder gif(m_gif, 160, 120);
        QVERIFY(gif.open());
        m_frameEnds << QFileInfo(m_gif).size();
        for (int i = 0; i < 5; ++i) {
            QVERIFY(gif.addFrame(colourFrame(i).scaled(160, 120), 100));
            m_frameEnds << QFileInfo(m_gif).size();
        }
        QVERIFY(gif.close());
    }

    // Where the writer was when it was stopped, and the whole seconds that then play.
    void mp4KeepsItsWholeFragments_data()
    {
        QTest::addColumn<int>("after"); // the cut lies after this many whole fragments (-1: none, the header cut)...
        QTest::addColumn<int>("into");  // ...this many bytes into the next one (negative: before its end)
        QTest::addColumn<int>("frames"); // frames that play afterwards; 0: nothing plays
        QTest::newRow("inside the header") << -1 << -40 << 0;
        QTest::newRow("right after the header") << 0 << 0 << 0;
        QTest::newRow("inside the first fragment") << 0 << 24 << 0;
        QTest::newRow("right after a fragment") << 2 << 0 << 60;
        QTest::newRow("inside a fragment's header") << 2 << 24 << 60;
        QTest::newRow("inside a fragment's pictures") << 2 << -100 << 60;
        QTest::newRow("finished") << 4 << 0 << 120;
    }
    void mp4KeepsItsWholeFragments()
    {
        QFETCH(int, after);
        QFETCH(int, into);
        QFETCH(int, frames);
        // The header, the three seconds written while frames came in, the last at the close.
        const QList<qint64> ends = m_fragmentEnds + QList<qint64>{QFileInfo(m_mp4).size()};
        const qint64 at = after < 0 ? ends.first() + into : into < 0 ? ends.at(after + 1) + into : ends.at(after) + into;
        const QString cut = cutCopy(m_mp4, at, m_dir.filePath(QStringLiteral("cut %1.mp4").arg(QTest::currentDataTag())));
        QVERIFY(!cut.isEmpty());
        QCOMPARE(recordingrecovery::cutToWhatPlays(cut), frames > 0);
        if (frames == 0) {
            QCOMPARE(QFileInfo(cut).size(), at); // left as it was
            return;
        }
        QCOMPARE(QFileInfo(cut).size(), ends.at(after));
        const QJsonObject video = test::probedStream(test::ffprobe(cut), QStringLiteral("video"));
        QCOMPARE(test::probedFrames(video), frames);
    }

    void gifKeepsItsWholeFrames_data()
    {
        QTest::addColumn<int>("after"); // the cut lies after this many whole frames (-1: the header cut)...
        QTest::addColumn<int>("into");  // ...this many bytes into the next one (negative: before its end)
        QTest::addColumn<int>("frames");
        QTest::newRow("inside the header") << -1 << -100 << 0;
        QTest::newRow("before any frame") << 0 << 0 << 0;
        QTest::newRow("inside the first frame") << 0 << 30 << 0;
        QTest::newRow("right after a frame") << 2 << 0 << 2;
        QTest::newRow("inside a frame's delay") << 2 << 4 << 2;
        QTest::newRow("inside a frame's colours") << 3 << 100 << 3;
        QTest::newRow("inside a frame's pixels") << 3 << -2 << 3;
        QTest::newRow("only the end missing") << 5 << 0 << 5;
    }
    void gifKeepsItsWholeFrames()
    {
        QFETCH(int, after);
        QFETCH(int, into);
        QFETCH(int, frames);
        const qint64 at = after < 0 ? m_frameEnds.first() + into
                          : into < 0 ? m_frameEnds.at(after + 1) + into
                                     : m_frameEnds.at(after) + into;
        const QString cut = cutCopy(m_gif, at, m_dir.filePath(QStringLiteral("cut %1.gif").arg(QTest::currentDataTag())));
        QVERIFY(!cut.isEmpty());
        QCOMPARE(recordingrecovery::cutToWhatPlays(cut), frames > 0);
        if (frames == 0) {
            QCOMPARE(QFileInfo(cut).size(), at);
            return;
        }
        QCOMPARE(QFileInfo(cut).size(), m_frameEnds.at(after) + 1); // the frames, then the trailer
        const QJsonObject probed = test::ffprobe(cut);
        QCOMPARE(test::probedFrames(test::probedStream(probed, QStringLiteral("video"))), frames);
        QCOMPARE(test::probedDuration(probed), frames * 0.1);
    }

    // A finished GIF is left as it is.
    void finishedGifStays()
    {
        const QString copy = cutCopy(m_gif, QFileInfo(m_gif).size(), m_dir.filePath(QStringLiteral("finished.gif")));
        QVERIFY(recordingrecovery::cutToWhatPlays(copy));
        QCOMPARE(test::readFile(copy), test::readFile(m_gif));
    }

    void neitherMp4NorGifPlays()
    {
        const QString path = m_dir.filePath(QStringLiteral("notes.mp4"));
        QVERIFY(test::writeJunkFile(path, QByteArray(5000, 'x')));
        QVERIFY(!recordingrecovery::cutToWhatPlays(path));
        QCOMPARE(QFileInfo(path).size(), 5000);
        QVERIFY(!recordingrecovery::cutToWhatPlays(m_dir.filePath(QStringLiteral("gone.mp4"))));
    }

    // A GIF recording's frames, as the recording wrote them until it was killed (the
    // last one half written), become the GIF; each frame lasts as it was recorded, or a
    // tenth of a second where the folder does not list it.
    void framesBecomeTheGif_data()
    {
        QTest::addColumn<bool>("listed");
        QTest::addColumn<double>("seconds");
        QTest::newRow("delays listed") << true << 1.0;
        QTest::newRow("no list") << false << 0.4;
    }
    void framesBecomeTheGif()
    {
        QFETCH(bool, listed);
        QFETCH(double, seconds);
        QTemporaryDir frames;
        std::unique_ptr<VideoSink> sink = makePngDumpSink(frames.path());
        QVERIFY(sink->open(nullptr));
        for (int i = 0; i < 4; ++i)
            sink->writeFrame(colourFrame(i), 100 * (i + 1));
        QVERIFY(test::writeFile(frames.filePath(QStringLiteral("frame_000004.png")), QByteArrayLiteral("\x89PNG\r\n\x1a\n")));
        if (!listed)
            QVERIFY(QFile::remove(frames.filePath(QLatin1String(recordingfiles::kFrameDelaysFile))));

        const QString gif = m_dir.filePath(QStringLiteral("from frames %1.gif").arg(QTest::currentDataTag()));
        QVERIFY(test::writeFile(gif, QByteArray())); // the recording's empty claim
        QString error;
        QVERIFY2(recordingrecovery::gifFromFrames(frames.path(), gif, &error), qPrintable(error));
        const QJsonObject probed = test::ffprobe(gif);
        const QJsonObject video = test::probedStream(probed, QStringLiteral("video"));
        QCOMPARE(test::probedFrames(video), 4);
        QCOMPARE(video.value(QStringLiteral("width")).toInt(), 320);
        QCOMPARE(test::probedDuration(probed), seconds);
    }

    void noFrameNoGif()
    {
        QTemporaryDir frames;
        QVERIFY(test::writeFile(frames.filePath(QStringLiteral("frame_000000.png")), QByteArrayLiteral("\x89PNG")));
        const QString gif = m_dir.filePath(QStringLiteral("nothing.gif"));
        QVERIFY(test::writeFile(gif, QByteArray()));
        QString error;
        QVERIFY(!recordingrecovery::gifFromFrames(frames.path(), gif, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(QFileInfo(gif).size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestRecordingRecovery)
#include "tst_recordingrecovery.moc"
