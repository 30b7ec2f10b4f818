// The recording service over the platform stand-ins, on two offscreen screens (ratio
// 1 and 1.5): the encoded size, refusals, pacing with pauses, the outcome of a
// recording, and the export through gifski (a scripted stand-in for the exact
// command line, the real program for a GIF that decodes) and through MP4 trimming.
#include "base/datapaths.h"
#include "base/workingfiles.h"
#include "config/configmanager.h"
#include "mediatesting.h"
#include "platform/fake/fakeplatform.h"
#include "recording/recordingfiles.h"
#include "recording/recordingservice.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QMovie>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

using namespace vorpix;
using Format = RecordingService::Format;
using Audio = RecordingService::Audio;
using Ranges = QList<RecordingService::FrameRange>;

namespace {

RecordingService &service()
{
    return RecordingService::instance();
}

// The signals that end a recording or an export.
struct Outcome {
    QSignalSpy ready{&service(), &RecordingService::recordingReadyForTrim};
    QSignalSpy finished{&service(), &RecordingService::recordingFinished};
    QSignalSpy failed{&service(), &RecordingService::recordingFailed};
    int count() const { return int(ready.count() + finished.count() + failed.count()); }
    bool waitOne(int timeoutMs = test::scaledMs(30000))
    {
        return QTest::qWaitFor([this] { return count() > 0; }, timeoutMs);
    }
    QString failure() const { return failed.isEmpty() ? QString() : failed.last().at(0).toString(); }
};

// A stand-in for gifski on the search path: writes its arguments, one a line, to
// $VORPIX_FAKE_GIFSKI_ARGS, and a small file to the --output path; with
// $VORPIX_FAKE_GIFSKI_FAIL set it writes "boom" to its error output and exits 3.
const char kFakeGifski[] = R"(#!/bin/sh
printf '%s\n' "$@" > "$VORPIX_FAKE_GIFSKI_ARGS"
if [ -n "$VORPIX_FAKE_GIFSKI_FAIL" ]; then echo boom >&2; exit 3; fi
prev=""; for a in "$@"; do [ "$prev" = "--output" ] && printf 'GIF89a' > "$a"; prev="$a"; done
exit 0
)";

QString realGifski()
{
    return QStringLiteral(VORPIX_SOURCE_DIR "/third_party/gifski/node_modules/gifski/bin/debian/gifski");
}

} // namespace

class TestRecordingService : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QTemporaryDir m_bin; // the search path of the gifski tests
    QByteArray m_plainPath;

    // Only the folder of the gifski stand-in (or the real one) is searched then.
    void useGifski(const QString &program)
    {
        QFile::remove(m_bin.filePath("gifski"));
        if (program.isEmpty()) {
            QVERIFY(test::writeFile(m_bin.filePath("gifski"), kFakeGifski));
            QVERIFY(QFile::setPermissions(m_bin.filePath("gifski"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        } else {
            QVERIFY(QFile::link(program, m_bin.filePath("gifski")));
        }
        qputenv("PATH", m_bin.path().toLocal8Bit() + ':' + m_plainPath);
    }
    void noGifski()
    {
        QFile::remove(m_bin.filePath("gifski"));
        qputenv("PATH", m_plainPath);
    }

    // Records until `frames` frames were sent, then stops and waits for the outcome.
    void recordFrames(Outcome &o, const QRect &region, const QString &path, Format format, int frames)
    {
        QVERIFY(service().start(region, path, format, Audio::ForceOff));
        QTRY_VERIFY_WITH_TIMEOUT(service().framesRecorded() >= frames, test::scaledMs(30000));
        service().stop();
        QVERIFY(o.waitOne());
    }

private slots:
    void initTestCase()
    {
        VORPIX_REQUIRE_FFPROBE();
        m_plainPath = qgetenv("PATH");
        QVERIFY(QStandardPaths::findExecutable("gifski").isEmpty());
        platform::fake::FakeDisplay &display = platform::fake::display();
        display = platform::fake::FakeDisplay();
        display.monitorList = {{QRect(0, 0, 800, 600), QStringLiteral("a")},
                               {QRect(800, 0, 1200, 900), QStringLiteral("b")}};
        // Screen a green, screen b blue, both with white stripes.
        QImage desktop(2000, 900, QImage::Format_RGB32);
        desktop.fill(QColor(20, 120, 40));
        QPainter(&desktop).fillRect(800, 0, 1200, 900, QColor(30, 30, 200));
        for (int x = 0; x < desktop.width(); x += 50)
            for (int y = 0; y < desktop.height(); ++y)
                desktop.setPixelColor(x, y, Qt::white);
        display.desktop = desktop;
    }

    void init()
    {
        noGifski();
        ConfigManager &cfg = ConfigManager::instance();
        cfg.setRecordingFps(0);
        cfg.setGifMaxWidth(0);
        cfg.setRecordingAudio(QStringLiteral("both"));
        QVERIFY(!service().isRecording());
        QTRY_VERIFY(!service().isFinishing());
    }

    void encodedSize_data()
    {
        QTest::addColumn<QRect>("region");
        QTest::addColumn<Format>("format");
        QTest::addColumn<int>("gifMaxWidth");
        QTest::addColumn<QSize>("encoded");
        QTest::addColumn<QRect>("recorded");
        QTest::newRow("301x201 at ratio 1") << QRect(10, 10, 301, 201) << Format::Gif << 0 << QSize(300, 200)
                                            << QRect(10, 10, 300, 200);
        QTest::newRow("301x201 at ratio 1.5") << QRect(810, 10, 301, 201) << Format::Mp4 << 0 << QSize(450, 300)
                                              << QRect(810, 10, 300, 200);
        QTest::newRow("107 wide at 1.5 is just wide enough") << QRect(810, 10, 107, 100) << Format::Mp4 << 0
                                                            << QSize(160, 150) << QRect(810, 10, 106, 100);
        QTest::newRow("GIF width cap") << QRect(800, 0, 800, 600) << Format::Gif << 640 << QSize(640, 480)
                                       << QRect(800, 0, 800, 600);
        QTest::newRow("no cap for MP4") << QRect(800, 0, 800, 600) << Format::Mp4 << 640 << QSize(1200, 900)
                                        << QRect(800, 0, 800, 600);
    }
    void encodedSize()
    {
        QFETCH(QRect, region);
        QFETCH(Format, format);
        QFETCH(int, gifMaxWidth);
        QFETCH(QSize, encoded);
        QFETCH(QRect, recorded);
        ConfigManager::instance().setGifMaxWidth(gifMaxWidth);
        Outcome o;
        // A name of each row's own: a finished recording never replaces another file.
        const QString path = m_dir.filePath(QStringLiteral("size %1.%2").arg(QLatin1String(QTest::currentDataTag()),
                                                                             format == Format::Mp4 ? "mp4" : "gif"));
        QVERIFY(service().start(region, path, format, Audio::ForceOff));
        QCOMPARE(service().encodedSize(), encoded);
        QCOMPARE(service().recordedRegion(), recorded);
        QTRY_VERIFY(service().framesRecorded() >= 2);
        service().stop();
        QVERIFY(o.waitOne());
        QCOMPARE(o.failed.count(), 0);
        if (format == Format::Mp4) {
            QSignalSpy done(&service(), &RecordingService::recordingFinished);
            service().exportSegments({});
            QCOMPARE(done.count(), 1);
        }
        const QJsonObject video = test::probedStream(test::ffprobe(path), QStringLiteral("video"));
        QCOMPARE(video.value("width").toInt(), encoded.width());
        QCOMPARE(video.value("height").toInt(), encoded.height());
    }

    // The file a recording is written to goes away while it records (another program
    // removed it): the recording ends as failed, with the reason, never as finished.
    void aRecordingWhoseFileWentAwayFails()
    {
        Outcome o;
        const QString path = m_dir.filePath(QStringLiteral("gone.mp4"));
        QVERIFY(service().start(QRect(10, 10, 320, 240), path, Format::Mp4, Audio::ForceOff));
        QTRY_VERIFY(service().framesRecorded() >= 2);
        QTRY_VERIFY(QFileInfo(recordingfiles::workingPath(path)).size() > 0);
        QVERIFY(QFile::remove(recordingfiles::workingPath(path)));
        service().stop();
        QVERIFY(o.waitOne());
        service().exportSegments({});
        QCOMPARE(o.finished.count(), 0);
        QCOMPARE(o.failed.count(), 1);
        QVERIFY2(o.failure().contains(QStringLiteral("被移走或删掉")) && o.failure().contains(path), qPrintable(o.failure()));
        QVERIFY(!QFileInfo::exists(path));
    }

    // Another file takes the recording's name while it records, and the next free name
    // is one letter too long for the file system: the recording stays, finished, under
    // its working name, which is no longer a working file for a later start to take.
    void aRecordingThatCannotTakeItsNameStaysWhereItIs()
    {
        QVERIFY(datapaths::ensureAppDataDir());
        Outcome o;
        // "Vorpix_<stamp>.mp4" of 254 bytes, its working name of 255.
        const QString path = recordingfiles::reserveRecordingPath(m_dir.path(), QString(243, u'a'), QStringLiteral("mp4"));
        QCOMPARE(QFileInfo(path).fileName().size(), 254);
        const QString working = recordingfiles::workingPath(path);
        QVERIFY(service().start(QRect(10, 10, 320, 240), path, Format::Mp4, Audio::ForceOff));
        QTRY_VERIFY(service().framesRecorded() >= 2);
        QVERIFY(workingfiles::isLive(datapaths::appDataDir(), working));
        QVERIFY(test::writeFile(path, "the user's"));
        service().stop();
        QVERIFY(o.waitOne());
        service().exportSegments({});
        QTRY_COMPARE(o.finished.count(), 1);
        QCOMPARE(o.finished.last().at(0).toString(), working);
        QVERIFY(QFileInfo(working).size() > 0);
        QCOMPARE(test::readFile(path), QByteArray("the user's"));
        QVERIFY(!workingfiles::isLive(datapaths::appDataDir(), working));
    }

    void narrowMp4IsRefused_data()
    {
        QTest::addColumn<QRect>("region");
        QTest::addColumn<QString>("size");
        QTest::newRow("150 at ratio 1") << QRect(10, 10, 150, 100) << QStringLiteral("150×100");
        QTest::newRow("106 at ratio 1.5") << QRect(810, 10, 106, 100) << QStringLiteral("158×150");
    }
    void narrowMp4IsRefused()
    {
        QFETCH(QRect, region);
        QFETCH(QString, size);
        QSignalSpy failed(&service(), &RecordingService::recordingFailed);
        QSignalSpy started(&service(), &RecordingService::recordingStarted);
        QVERIFY(!service().start(region, m_dir.filePath("narrow.mp4"), Format::Mp4, Audio::ForceOff));
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).toString(),
                 QStringLiteral("录制区域太小（%1），MP4 编码要求宽度至少 160 像素。请框选大一点的区域，或在设置里把录屏格式改成 GIF。")
                     .arg(size));
        QCOMPARE(started.count(), 0);
        QVERIFY(!service().isRecording());
        QVERIFY(!QFileInfo::exists(m_dir.filePath("narrow.mp4")));
    }

    void emptyRegionIsRefusedSilently()
    {
        QSignalSpy failed(&service(), &RecordingService::recordingFailed);
        QVERIFY(!service().start(QRect(10, 10, 0, 100), m_dir.filePath("empty.gif"), Format::Gif));
        QCOMPARE(failed.count(), 0);
    }

    void tickInterval_data()
    {
        QTest::addColumn<int>("setting");
        QTest::addColumn<Format>("format");
        QTest::addColumn<int>("interval");
        QTest::newRow("GIF default") << 0 << Format::Gif << 100;
        QTest::newRow("MP4 default") << 0 << Format::Mp4 << 33;
        QTest::newRow("60 fps") << 60 << Format::Gif << 16;
    }
    void tickInterval()
    {
        QFETCH(int, setting);
        QFETCH(Format, format);
        QFETCH(int, interval);
        ConfigManager::instance().setRecordingFps(setting);
        Outcome o;
        QVERIFY(service().start(QRect(0, 0, 320, 240), m_dir.filePath("tick.bin"), format, Audio::ForceOff));
        const QList<QTimer *> timers = service().findChildren<QTimer *>(Qt::FindDirectChildrenOnly);
        QCOMPARE(timers.size(), 1);
        QCOMPARE(timers.first()->interval(), interval);
        QCOMPARE(timers.first()->timerType(), Qt::PreciseTimer);
        service().stop();
        QVERIFY(o.waitOne());
    }

    // 2 s recorded at 10 fps with a pause of almost a second in the middle: frames
    // whose delays add up to the recorded time, not to the wall-clock time.
    void pausesAreLeftOutOfTheGif()
    {
        const QString path = m_dir.filePath("paused.gif");
        Outcome o;
        QSignalSpy pauses(&service(), &RecordingService::pauseStateChanged);
        QVERIFY(service().start(QRect(20, 20, 200, 100), path, Format::Gif, Audio::ForceOff));
        service().resume(); // not paused: nothing
        QCOMPARE(pauses.count(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(service().recordedMs() >= 1000, test::scaledMs(5000));
        service().pause();
        service().pause();
        QCOMPARE(pauses.count(), 1);
        const qint64 atPause = service().recordedMs();
        const int framesAtPause = service().framesRecorded();
        // The pause itself, long enough for nine ticks of the 10 fps timer to come due:
        // time that must not show in the file.
        QVERIFY(test::passTimersDueWithin(900));
        QCOMPARE(service().recordedMs(), atPause);
        QCOMPARE(service().framesRecorded(), framesAtPause);
        service().resume();
        QCOMPARE(pauses.count(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(service().recordedMs() >= 2000, test::scaledMs(5000));
        const qint64 recorded = service().recordedMs();
        const int sent = service().framesRecorded();
        service().stop();
        QVERIFY(o.waitOne());
        QCOMPARE(o.finished.count(), 1);
        QCOMPARE(o.finished.at(0).at(0).toString(), path);
        QCOMPARE(o.finished.at(0).at(1).toLongLong(), QFileInfo(path).size());

        // Every recorded frame is in the file, and the file lasts the recorded time (at
        // least 2 s; a slow machine may record a little more before the stop), not the
        // wall-clock time with the pause in it.
        const QJsonObject probe = test::ffprobe(path);
        const int frames = test::probedFrames(test::probedStream(probe, QStringLiteral("video")));
        QVERIFY2(std::abs(frames - sent) <= 1, qPrintable(QStringLiteral("%1 in the file, %2 sent").arg(frames).arg(sent)));
        const double seconds = test::probedDuration(probe);
        QVERIFY2(std::abs(seconds * 1000 - recorded) <= 150,
                 qPrintable(QStringLiteral("%1 s in the file, %2 ms recorded").arg(seconds).arg(recorded)));
        // The measured rate: frames per second of recorded time, as the file has them
        // (however many ticks a busy machine let through).
        QVERIFY2(std::abs(service().lastFps() - frames / seconds) <= 1,
                 qPrintable(QStringLiteral("%1 fps measured, %2 frames in %3 s").arg(service().lastFps()).arg(frames).arg(seconds)));
        // The length the service reports is the file's, as ffprobe reads it, within two frames.
        QVERIFY2(std::abs(service().lastDurationMs() - seconds * 1000) <= 200,
                 qPrintable(QStringLiteral("%1 ms reported, %2 s in the file").arg(service().lastDurationMs()).arg(seconds)));
        QVERIFY(!service().firstFrame().isNull());
        QCOMPARE(service().firstFrame().size(), QSize(200, 100));
    }

    void stopBeforeAnyTickRecordsNothing()
    {
        Outcome o;
        QVERIFY(service().start(QRect(0, 0, 100, 100), m_dir.filePath("none.gif"), Format::Gif, Audio::ForceOff));
        service().stop();
        QVERIFY(o.waitOne());
        QCOMPARE(o.failure(), QStringLiteral("未录到任何帧"));
        QCOMPARE(o.count(), 1);
    }

    // The previous file is still being completed: a new start would cut it off.
    void startWhileFinishingIsRefused()
    {
        Outcome o;
        const QString first = m_dir.filePath("first.gif");
        QVERIFY(service().start(QRect(0, 0, 100, 100), first, Format::Gif, Audio::ForceOff));
        QTRY_VERIFY(service().framesRecorded() >= 3);
        service().stop();
        QVERIFY(service().isFinishing());
        QVERIFY(!service().start(QRect(0, 0, 100, 100), m_dir.filePath("second.gif"), Format::Gif, Audio::ForceOff));
        QVERIFY(o.waitOne());
        QCOMPARE(o.finished.count(), 1);
        QVERIFY(!test::ffprobe(first).isEmpty());
        QVERIFY(!service().isFinishing());
        QVERIFY(service().start(QRect(0, 0, 100, 100), m_dir.filePath("second.gif"), Format::Gif, Audio::ForceOff));
        service().stop();
        QVERIFY(o.waitOne());
    }

    void encoderFailureEndsTheRecording()
    {
        Outcome o;
        QSignalSpy progress(&service(), &RecordingService::recordingProgress);
        QVERIFY(service().start(QRect(0, 0, 100, 100), m_dir.filePath("no/such/folder/x.gif"), Format::Gif,
                                Audio::ForceOff));
        QVERIFY(o.waitOne());
        QCOMPARE(o.failed.count(), 1);
        QVERIFY(!o.failure().isEmpty());
        QVERIFY(!service().isRecording());
        QVERIFY(!service().isFinishing());
        const auto ticks = progress.count();
        QVERIFY(test::passTimersDueWithin(300)); // three ticks would have come due
        QCOMPARE(progress.count(), ticks);
    }

    // A file that could not be completed (a full disk) is a failure, never "finished".
    void unfinishedFileIsReportedAsFailure()
    {
        const QString path = m_dir.filePath("full.gif");
        Outcome o;
        {
            const test::ScopedFileSizeLimit limit(1000);
            QVERIFY(service().start(QRect(0, 0, 200, 100), path, Format::Gif, Audio::ForceOff));
            QTRY_VERIFY(service().framesRecorded() >= 3);
            service().stop();
            QVERIFY(o.waitOne());
        }
        QCOMPARE(o.finished.count(), 0);
        QCOMPARE(o.failed.count(), 1);
        QVERIFY2(o.failure().startsWith(QStringLiteral("写入 GIF 文件失败")), qPrintable(o.failure()));
        QVERIFY(!service().isFinishing());
        // A later recording's outcome comes after anything the torn-down encoder could
        // still have sent: the only "finished" is the later one's.
        QVERIFY(service().start(QRect(0, 0, 100, 100), m_dir.filePath("after-full.gif"), Format::Gif, Audio::ForceOff));
        QTRY_VERIFY(service().framesRecorded() >= 1);
        service().stop();
        QTRY_COMPARE_WITH_TIMEOUT(o.finished.count(), 1, test::scaledMs(30000));
        QCOMPARE(o.finished.at(0).at(0).toString(), m_dir.filePath("after-full.gif"));
        QCOMPARE(o.failed.count(), 1);
    }

    // A region across both screens is composed from the two grabs; the mode is logged
    // once when it changes.
    void regionAcrossScreensIsComposed()
    {
        const test::MessageCapture log;
        Outcome o;
        recordFrames(o, QRect(700, 100, 200, 100), m_dir.filePath("across.gif"), Format::Gif, 3);
        QCOMPARE(log.matching(QStringLiteral("Recording · frames are now taken")).size(), 1);
        QVERIFY(log.contains(QStringLiteral("screen by screen and put together")));
        const QImage first = service().firstFrame();
        QCOMPARE(first.size(), QSize(200, 100));
        QCOMPARE(first.pixelColor(20, 50), QColor(20, 120, 40));
        QCOMPARE(first.pixelColor(180, 50), QColor(30, 30, 200));
    }

    void regionFollowsAWindow()
    {
        platform::fake::FakeWindows &windows = platform::fake::windows();
        windows.clear();
        platform::WindowProps w;
        w.id = 42;
        w.title = QStringLiteral("followed");
        w.frameRect = QRect(300, 200, 400, 300);
        w.mapped = true;
        windows.addWindow(w);
        QSignalSpy moved(&service(), &RecordingService::recordingRegionMoved);
        Outcome o;
        QVERIFY(service().start(QRect(100, 100, 200, 100), m_dir.filePath("follow.gif"), Format::Gif, Audio::ForceOff));
        service().followWindow(42);
        QTRY_COMPARE(moved.count(), 1);
        QCOMPARE(moved.at(0).at(0).toRect(), QRect(300, 200, 200, 100));
        QCOMPARE(service().recordedRegion(), QRect(300, 200, 200, 100));

        {
            QMutexLocker lock(&windows.mutex);
            windows.windowList[0].minimized = true;
            windows.windowList[0].mapped = false;
            windows.windowList[0].frameRect = QRect(10, 10, 400, 300);
        }
        const int ticks = service().framesRecorded();
        QTRY_VERIFY(service().framesRecorded() >= ticks + 4); // past a follow check
        QCOMPARE(moved.count(), 1);
        {
            QMutexLocker lock(&windows.mutex);
            windows.windowList[0].minimized = false;
            windows.windowList[0].mapped = true;
        }
        QTRY_COMPARE(moved.count(), 2);
        QCOMPARE(moved.at(1).at(0).toRect(), QRect(10, 10, 200, 100));

        // A closed window stops the following for good.
        windows.removeWindow(42);
        const int later = service().framesRecorded();
        QTRY_VERIFY(service().framesRecorded() >= later + 4);
        w.frameRect = QRect(50, 50, 400, 300);
        windows.addWindow(w);
        const int again = service().framesRecorded();
        QTRY_VERIFY(service().framesRecorded() >= again + 4);
        QCOMPARE(moved.count(), 2);
        QCOMPARE(service().recordedRegion(), QRect(10, 10, 200, 100));
        service().stop();
        QVERIFY(o.waitOne());
        windows.clear();
    }

    void levelFromPeak_data()
    {
        QTest::addColumn<int>("peak");
        QTest::addColumn<double>("level");
        QTest::newRow("silence") << 0 << 0.0;
        QTest::newRow("full scale") << 32767 << 1.0;
        QTest::newRow("-32768") << 32768 << 1.0;
        QTest::newRow("below -60 dBFS") << 32 << 0.0;
        QTest::newRow("-20 dBFS") << 3277 << 0.6667;
    }
    void levelFromPeak()
    {
        QFETCH(int, peak);
        QFETCH(double, level);
        QVERIFY(std::abs(RecordingService::levelFromPeak(peak) - level) < 0.001);
    }

    void gainSetting_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("db");
        QTest::newRow("off in capitals") << QStringLiteral("  OFF ") << int(AudioGain::Off) << 0.0;
        QTest::newRow("auto") << QStringLiteral("auto") << int(AudioGain::Auto) << 0.0;
        QTest::newRow("empty") << QString() << int(AudioGain::Auto) << 0.0;
        QTest::newRow("6 dB") << QStringLiteral("6") << int(AudioGain::Manual) << 6.0;
        QTest::newRow("-6 dB") << QStringLiteral("-6") << int(AudioGain::Manual) << -6.0;
        QTest::newRow("a word") << QStringLiteral("loud") << int(AudioGain::Auto) << 0.0;
    }
    void gainSetting()
    {
        QFETCH(QString, setting);
        QFETCH(int, mode);
        QFETCH(double, db);
        AudioGain g;
        g.limited = true;
        RecordingService::applyGainSetting(g, setting);
        QCOMPARE(int(g.mode), mode);
        QVERIFY(!g.limited);
        if (mode == AudioGain::Manual)
            QVERIFY(std::abs(g.currentDb() - db) < 0.01);
    }

    void mp4ExportCutsTheKeptRanges()
    {
        ConfigManager::instance().setRecordingFps(25);
        const QString path = m_dir.filePath("cut.mp4");
        Outcome o;
        recordFrames(o, QRect(0, 0, 320, 240), path, Format::Mp4, 55);
        QCOMPARE(o.ready.count(), 1);
        const int n = o.ready.at(0).at(1).toInt();
        const int rate = o.ready.at(0).at(2).toInt();
        // The trim step plays the file where it is written, hidden until it is whole.
        const QString working = recordingfiles::workingPath(path);
        QCOMPARE(o.ready.at(0).at(0).toString(), working);
        QCOMPARE(o.ready.at(0).at(3).toString(), working);
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(n >= 55);
        QVERIFY2(rate >= test::scaledRate(20) && rate <= 30, qPrintable(QString::number(rate)));

        QSignalSpy progress(&service(), &RecordingService::trimProgress);
        Outcome e;
        service().exportSegments({{10, 19}, {40, 49}});
        QVERIFY(e.waitOne(test::scaledMs(60000)));
        QCOMPARE(e.failed.count(), 0);
        QCOMPARE(e.finished.count(), 1);
        QCOMPARE(e.finished.at(0).at(0).toString(), path);
        QCOMPARE(e.finished.at(0).at(1).toLongLong(), QFileInfo(path).size());
        QVERIFY(!QFileInfo::exists(working + ".trim.mp4"));
        QVERIFY(!QFileInfo::exists(working));
        QCOMPARE(progress.first().at(0).toInt(), 0);
        QCOMPARE(progress.last().at(0).toInt(), 100);
        QCOMPARE(service().lastFps(), rate);
        // The twenty frames kept, each as long as it was recorded (longer than 1 / rate
        // on a busy machine); the history's duration is the file's.
        const QJsonObject probed = test::ffprobe(path);
        QCOMPARE(test::probedFrames(test::probedStream(probed, QStringLiteral("video"))), 20);
        const double seconds = test::probedDuration(probed);
        QVERIFY2(std::abs(seconds * 1000 - service().lastDurationMs()) < 50,
                 qPrintable(QStringLiteral("%1 s in the file, %2 ms reported").arg(seconds).arg(service().lastDurationMs())));

        // Nothing waits any more.
        service().exportSegments({});
        QCOMPARE(e.failure(), QStringLiteral("无可导出的录制帧"));
    }

    // The trimmed MP4 holds exactly the frames kept, as ffprobe counts them, although
    // the frames came faster than the whole-number rate says: sixty a second asked
    // for, a timer of 16 ms, frames about 62 a second.
    void mp4TrimKeepsExactlyTheKeptFrames()
    {
        VORPIX_REQUIRE_FFPROBE();
        ConfigManager::instance().setRecordingFps(60);
        const QString path = m_dir.filePath("exact.mp4");
        Outcome o;
        recordFrames(o, QRect(0, 0, 320, 240), path, Format::Mp4, 100);
        QCOMPARE(o.ready.count(), 1);
        Outcome e;
        service().exportSegments({{10, 49}, {60, 79}});
        QVERIFY(e.waitOne(test::scaledMs(60000)));
        QCOMPARE(e.failure(), QString());
        QCOMPARE(e.finished.at(0).at(0).toString(), path);
        QCOMPARE(test::probedFrames(test::probedStream(test::ffprobe(path), QStringLiteral("video"))), 60);
    }

    // The machine held the recording up for a moment, so one frame lasts far longer than
    // the others: the trim still keeps exactly the frames chosen (as the trim dialog
    // numbers them), each as long as it was recorded.
    void mp4ExportKeepsTheChosenFramesOfAnUnevenRecording()
    {
        ConfigManager::instance().setRecordingFps(10);
        platform::fake::FakeDisplay &display = platform::fake::display();
        const QImage desktop = display.desktop;
        // Frame i shows colour(i): the screen changes once a frame was taken.
        const auto colour = [](int i) { return QColor::fromHsv(i * 40 % 360, 200, 220); };
        display.desktop.fill(colour(0));
        const QMetaObject::Connection paint = connect(&service(), &RecordingService::recordingProgress, this, [&](int frames) {
            display.desktop.fill(colour(frames));
            // Nothing else runs for a second after the third frame, as on a busy machine:
            // the fourth comes that much later.
            if (frames == 3)
                QThread::msleep(1000);
        });
        const QString path = m_dir.filePath("uneven.mp4");
        Outcome o;
        recordFrames(o, QRect(0, 0, 320, 240), path, Format::Mp4, 9);
        disconnect(paint);
        display.desktop = desktop;
        QCOMPARE(o.ready.count(), 1);

        Outcome e;
        service().exportSegments({{1, 2}, {5, 6}});
        QVERIFY(e.waitOne(test::scaledMs(60000)));
        QCOMPARE(e.failure(), QString());
        const QJsonObject probed = test::ffprobe(path);
        QCOMPARE(test::probedFrames(test::probedStream(probed, QStringLiteral("video"))), 4);
        const auto near = [](QColor a, QColor b) {
            return qAbs(a.red() - b.red()) < 16 && qAbs(a.green() - b.green()) < 16 && qAbs(a.blue() - b.blue()) < 16;
        };
        const QColor first = service().firstFrame().pixelColor(160, 120);
        QVERIFY2(near(first, colour(1)), qPrintable(first.name() + u' ' + colour(1).name()));
        const double seconds = test::probedDuration(probed);
        QVERIFY2(std::abs(seconds * 1000 - service().lastDurationMs()) < 50,
                 qPrintable(QStringLiteral("%1 s in the file, %2 ms reported").arg(seconds).arg(service().lastDurationMs())));
    }

    // After a trim the recording is shown by the first frame it kept, not by the first
    // one recorded: green for the first frames, red from a later one on, and only red
    // frames kept.
    void trimmedRecordingShowsItsFirstKeptFrame_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("MP4") << int(Format::Mp4);
        QTest::newRow("GIF") << int(Format::Gif);
    }
    void trimmedRecordingShowsItsFirstKeptFrame()
    {
        QFETCH(int, format);
        if (Format(format) == Format::Gif) {
            useGifski(QString());
            qputenv("VORPIX_FAKE_GIFSKI_ARGS", m_dir.filePath("args.txt").toLocal8Bit());
        }
        platform::fake::FakeDisplay &display = platform::fake::display();
        const QImage desktop = display.desktop;
        display.desktop.fill(QColor(20, 160, 40));
        const QString path = m_dir.filePath(Format(format) == Format::Gif ? "first.gif" : "first.mp4");
        Outcome o;
        QVERIFY(service().start(QRect(0, 0, 320, 240), path, Format(format), Audio::ForceOff));
        QTRY_VERIFY_WITH_TIMEOUT(service().framesRecorded() >= 10, test::scaledMs(30000));
        display.desktop.fill(QColor(200, 30, 30));
        QTRY_VERIFY_WITH_TIMEOUT(service().framesRecorded() >= 40, test::scaledMs(30000));
        service().stop();
        QVERIFY(o.waitOne());
        display.desktop = desktop;
        QCOMPARE(o.ready.count(), 1);
        const int n = o.ready.at(0).at(1).toInt();
        const auto near = [](QColor a, QColor b) {
            return qAbs(a.red() - b.red()) < 16 && qAbs(a.green() - b.green()) < 16 && qAbs(a.blue() - b.blue()) < 16;
        };
        QVERIFY(near(service().firstFrame().pixelColor(160, 120), QColor(20, 160, 40)));

        Outcome e;
        service().exportSegments({{30, n - 1}});
        QVERIFY(e.waitOne(test::scaledMs(60000)));
        QCOMPARE(e.failure(), QString());
        const QColor first = service().firstFrame().pixelColor(160, 120);
        QVERIFY2(near(first, QColor(200, 30, 30)), qPrintable(first.name()));
    }

    void mp4KeptWholeIsReportedAtOnce()
    {
        const QString path = m_dir.filePath("whole.mp4");
        Outcome o;
        recordFrames(o, QRect(0, 0, 320, 240), path, Format::Mp4, 5);
        const int n = o.ready.at(0).at(1).toInt();
        const qint64 size = QFileInfo(recordingfiles::workingPath(path)).size();
        QSignalSpy progress(&service(), &RecordingService::trimProgress);
        service().exportTrimmed(0, n - 1);
        QCOMPARE(o.finished.count(), 1);
        QCOMPARE(o.finished.at(0).at(0).toString(), path);
        QCOMPARE(o.finished.at(0).at(1).toLongLong(), size);
        QCOMPARE(progress.count(), 0);
    }

    void gifskiGetsTheExactCommandLine()
    {
        useGifski(QString());
        const test::ScopedEnv argsFile("VORPIX_FAKE_GIFSKI_ARGS", m_dir.filePath("args.txt").toLocal8Bit());
        ConfigManager::instance().setRecordingFps(30);
        const QString out = m_dir.filePath("exact.gif");
        Outcome o;
        recordFrames(o, QRect(0, 0, 160, 120), out, Format::Gif, 30);
        QCOMPARE(o.ready.count(), 1);
        const QString frames = o.ready.at(0).at(0).toString();
        const int n = o.ready.at(0).at(1).toInt();
        const int rate = o.ready.at(0).at(2).toInt();
        QCOMPARE(o.ready.at(0).at(3).toString(), recordingfiles::workingPath(out));
        QCOMPARE(QDir(frames).entryList({"frame_*.png"}, QDir::Files).size(), n);
        const QImage png(QDir(frames).filePath("frame_000000.png"));
        QCOMPARE(png.size(), QSize(160, 120));

        // (20, 5) is the single frame 20; a pair past the end is clamped to the last frame.
        Outcome e;
        service().exportSegments({{20, 5}, {n - 3, n + 100}});
        QVERIFY(e.waitOne());
        QCOMPARE(e.failure(), QString());
        QCOMPARE(e.finished.count(), 1);
        QCOMPARE(e.finished.at(0).at(0).toString(), out);
        // gifski writes the hidden working file, which takes the GIF's name once whole.
        QStringList expected{"--fps", QString::number(rate), "--quality", "90", "--width", "160", "--output",
                             recordingfiles::workingPath(out), "frame_000020.png"};
        for (int i = n - 3; i < n; ++i)
            expected.append(QStringLiteral("frame_%1.png").arg(i, 6, 10, QLatin1Char('0')));
        QCOMPARE(QString::fromUtf8(test::readFile(m_dir.filePath("args.txt"))).split('\n', Qt::SkipEmptyParts),
                 expected);
        QCOMPARE(service().lastFps(), rate);
        QCOMPARE(service().lastDurationMs(), 4 * 1000 / rate);
        QVERIFY(!QFileInfo::exists(frames));

        service().exportSegments({});
        QCOMPARE(e.failure(), QStringLiteral("无可导出的录制帧"));
    }

    // The list of names does not fit on the command line but the pattern does: the
    // frames left out are set aside and gifski gets exactly the kept ones.
    void longListFallsBackToThePattern()
    {
        useGifski(QString());
        const test::ScopedEnv argsFile("VORPIX_FAKE_GIFSKI_ARGS", m_dir.filePath("args.txt").toLocal8Bit());
        ConfigManager::instance().setRecordingFps(30);
        const qint64 base = RecordingService::commandLineLength(RecordingService::findGifski(),
                                                                {"--fps", "30", "--quality", "90", "--width", "100", "--output", ""});
        // With the pattern (14 more) the line ends 19 short of the limit (the working
        // file's name has a dot more); with the five names (95 more) it is 62 over.
        const QString prefix = m_dir.path() + QLatin1Char('/');
        const QString out = prefix + QString(int(32766 - base - 14 - 20 - prefix.size()), QLatin1Char('p'));
        const test::MessageCapture log;
        Outcome o;
        recordFrames(o, QRect(0, 0, 100, 100), out, Format::Gif, 10);
        const int rate = o.ready.at(0).at(2).toInt();
        Outcome e;
        service().exportSegments({{2, 4}, {7, 8}});
        QVERIFY(e.waitOne());
        // A name this long fits no file system: the stand-in cannot write the file, and
        // the export ends as failed rather than finished.
        QVERIFY2(e.failure().contains(QStringLiteral("被移走或删掉")), qPrintable(e.failure().left(100)));
        QVERIFY(log.contains(QStringLiteral("too many frames to name one by one, passing a pattern · frames = 5")));
        QCOMPARE(QString::fromUtf8(test::readFile(m_dir.filePath("args.txt"))).split('\n', Qt::SkipEmptyParts),
                 (QStringList{"--fps", QString::number(rate), "--quality", "90", "--width", "100", "--output",
                             recordingfiles::workingPath(out), "frame_000002.png",
                              "frame_000003.png", "frame_000004.png", "frame_000007.png", "frame_000008.png"}));
    }

    void gifskiFailureKeepsTheFrames()
    {
        useGifski(QString());
        const test::ScopedEnv argsFile("VORPIX_FAKE_GIFSKI_ARGS", m_dir.filePath("args.txt").toLocal8Bit());
        const test::ScopedEnv fail("VORPIX_FAKE_GIFSKI_FAIL", "1");
        Outcome o;
        recordFrames(o, QRect(0, 0, 100, 100), m_dir.filePath("fails.gif"), Format::Gif, 2);
        const QString frames = o.ready.at(0).at(0).toString();
        Outcome e;
        service().exportSegments({});
        QVERIFY(e.waitOne());
        QVERIFY2(e.failure().startsWith(QStringLiteral("gifski 失败（exit 3）： boom")), qPrintable(e.failure()));
        QVERIFY(e.failure().contains(QStringLiteral("录制帧已保留在：") + frames));
        QVERIFY(QFileInfo::exists(QDir(frames).filePath("frame_000000.png")));
        QDir(frames).removeRecursively();
    }

    // Even the pattern does not fit when the output path alone is too long: the frames
    // stay where the message says.
    void tooLongCommandLineKeepsTheFrames()
    {
        useGifski(QString());
        Outcome o;
        const QString out = m_dir.filePath(QString(33000, QLatin1Char('g')) + ".gif");
        recordFrames(o, QRect(0, 0, 100, 100), out, Format::Gif, 2);
        const QString frames = o.ready.at(0).at(0).toString();
        const int n = o.ready.at(0).at(1).toInt();
        Outcome e;
        service().exportSegments({});
        QCOMPARE(e.failed.count(), 1);
        const qint64 length = RecordingService::commandLineLength(
            RecordingService::findGifski(),
            {"--fps", QString::number(o.ready.at(0).at(2).toInt()), "--quality", "90", "--width", "100", "--output",
             recordingfiles::workingPath(out), "frame_*.png"});
        QVERIFY2(e.failure().startsWith(QStringLiteral("这段录制有 %1 帧，一次合成放不下（命令行上限 32767 字符，本次需要 %2）。")
                                            .arg(n)
                                            .arg(length)),
                 qPrintable(e.failure().left(200)));
        QVERIFY(QFileInfo::exists(QDir(frames).filePath("frame_000000.png")));
        QDir(frames).removeRecursively();
    }

    void realGifskiMakesAGifThatDecodes_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("frames");
        QTest::addColumn<QSize>("size");
        QTest::newRow("four frames") << 2 << 5 << 4 << QSize(200, 100);
        // gifski refuses a lone input file; a one-frame recording must still export.
        QTest::newRow("one frame") << 3 << 3 << 1 << QSize(200, 100);
        // Left to itself gifski halves a whole 800 × 600 screen: the GIF keeps the
        // recording's size.
        QTest::newRow("a whole screen") << 2 << 4 << 3 << QSize(800, 600);
    }

    void realGifskiMakesAGifThatDecodes()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(int, frames);
        QFETCH(QSize, size);
        if (!QFileInfo(realGifski()).isExecutable())
            QFAIL("gifski is missing: scripts/setup.sh installs it into third_party/gifski");
        useGifski(realGifski());
        const QString out = m_dir.filePath(QStringLiteral("real %1.gif").arg(QLatin1String(QTest::currentDataTag())));
        // A desktop that changes between frames (gifski merges equal frames).
        platform::fake::FakeDisplay &display = platform::fake::display();
        const QImage still = display.desktop;
        int step = 0;
        QTimer changer;
        connect(&changer, &QTimer::timeout, this, [&] { display.desktop.fill(QColor::fromHsv((step++ * 37) % 360, 200, 200)); });
        changer.start(20);
        Outcome o;
        recordFrames(o, QRect(QPoint(0, 0), size), out, Format::Gif, 8);
        changer.stop();
        display.desktop = still;
        Outcome e;
        service().exportSegments({{first, last}});
        QVERIFY(e.waitOne(test::scaledMs(60000)));
        QCOMPARE(e.failure(), QString());
        QCOMPARE(e.finished.count(), 1);
        QMovie movie(out);
        QVERIFY(movie.isValid());
        QCOMPARE(movie.frameCount(), frames);
        const QJsonObject video = test::probedStream(test::ffprobe(out), QStringLiteral("video"));
        QCOMPARE(video.value("codec_name").toString(), QStringLiteral("gif"));
        QCOMPARE(test::probedFrames(video), frames);
        QCOMPARE(QSize(video.value("width").toInt(), video.value("height").toInt()), size);
    }

    void findGifskiPrefersTheProgramFolder()
    {
        noGifski();
        QCOMPARE(RecordingService::findGifski(), QString());
        useGifski(QString());
        QCOMPARE(RecordingService::findGifski(), m_bin.filePath("gifski"));
        QCOMPARE(RecordingService::commandLineLength("abc", {"d", "ef"}), qint64(3 + 3 + 1 + 3 + 2 + 3));
    }
};

int main(int argc, char **argv)
{
    const test::OffscreenScreens screens(R"([
        {"name": "a", "x": 0, "y": 0, "width": 800, "height": 600, "dpr": 1},
        {"name": "b", "x": 800, "y": 0, "width": 800, "height": 600, "dpr": 1.5}])");
    QApplication app(argc, argv);
    TestRecordingService t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_recordingservice.moc"
