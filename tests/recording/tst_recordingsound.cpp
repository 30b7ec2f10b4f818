// The sound of an MP4 recording and the input monitor, beside a private PulseAudio
// daemon whose default input is a 440 Hz sine and whose default output is a null sink
// (silent unless something plays): what ends up in the file, the loudness warnings and
// the level meter.
#include "config/configmanager.h"
#include "mediatesting.h"
#include "recording/recordingservice.h"
#include "testsupport.h"

#include <QApplication>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace vorpix;

namespace {

const QString kNoSound = QStringLiteral("这次完全没有采到声音。检查录音设备是否被静音，或在设置里换一个录音来源。");

RecordingService &service()
{
    return RecordingService::instance();
}

// RMS of the file's sound decoded by the ffmpeg program to 16-bit mono; -1 without sound.
double soundRms(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), {"-v", "error", "-i", path, "-vn", "-f", "s16le", "-ac", "1", "-"});
    if (!p.waitForFinished(test::scaledMs(60000)) || p.exitCode() != 0)
        return -1;
    const QList<int> samples = test::samplesOf(p.readAllStandardOutput());
    if (samples.isEmpty())
        return -1;
    double sum = 0;
    for (int s : samples)
        sum += double(s) * s;
    return std::sqrt(sum / samples.size());
}

} // namespace

class TestRecordingSound : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Records an MP4 of `ms` recorded milliseconds and exports it whole; the degraded
    // reasons seen before the outcome.
    QStringList recordMp4(const QString &path, RecordingService::Audio audio, int ms)
    {
        QSignalSpy degraded(&service(), &RecordingService::recordingDegraded);
        QSignalSpy ready(&service(), &RecordingService::recordingReadyForTrim);
        QSignalSpy finished(&service(), &RecordingService::recordingFinished);
        if (!service().start(QRect(0, 0, 320, 240), path, RecordingService::Format::Mp4, audio))
            return {QStringLiteral("start failed")};
        // A recording cut short shows in the duration the callers check.
        (void)QTest::qWaitFor([&] { return service().recordedMs() >= ms; }, ms + test::scaledMs(10000));
        service().stop();
        if (!QTest::qWaitFor([&] { return !ready.isEmpty(); }, test::scaledMs(30000)))
            return {QStringLiteral("no outcome")};
        QStringList reasons;
        for (const QList<QVariant> &args : std::as_const(degraded))
            reasons.append(args.at(0).toString());
        service().exportSegments({});
        if (finished.isEmpty())
            reasons.append(QStringLiteral("not finished"));
        return reasons;
    }

private slots:
    void initTestCase()
    {
        VORPIX_REQUIRE_FFPROBE();
        ConfigManager::instance().setRecordingGain(QStringLiteral("off"));
    }

    void mixedSoundIsInTheFile()
    {
        ConfigManager::instance().setRecordingAudio(QStringLiteral("both"));
        const QString path = m_dir.filePath("both.mp4");
        QSignalSpy levels(&service(), &RecordingService::audioLevel);
        const QStringList reasons = recordMp4(path, RecordingService::Audio::FromSettings, 1500);
        QCOMPARE(reasons, QStringList());
        const QJsonObject probe = test::ffprobe(path);
        const QJsonObject audio = test::probedStream(probe, QStringLiteral("audio"));
        QCOMPARE(audio.value("codec_name").toString(), QStringLiteral("aac"));
        QCOMPARE(audio.value("sample_rate").toString(), QStringLiteral("48000"));
        QCOMPARE(audio.value("channels").toInt(), 2);
        const double rms = soundRms(path);
        QVERIFY2(rms > 1000, qPrintable(QString::number(rms)));
        // The meter moved, at most 20 times a second.
        QVERIFY(!levels.isEmpty());
        bool loud = false;
        for (const QList<QVariant> &l : std::as_const(levels))
            loud = loud || l.at(0).toDouble() > 0.3;
        QVERIFY(loud);
        QVERIFY2(levels.size() <= 2 + 20 * 3, qPrintable(QString::number(levels.size())));
    }

    void silenceGivesTheNoSoundWarning()
    {
        ConfigManager::instance().setRecordingAudio(QStringLiteral("system"));
        const QString path = m_dir.filePath("silent.mp4");
        const QStringList reasons = recordMp4(path, RecordingService::Audio::FromSettings, 800);
        QCOMPARE(reasons, QStringList{kNoSound});
        // The file is still complete.
        QVERIFY(test::probedFrames(test::probedStream(test::ffprobe(path), QStringLiteral("video"))) > 0);
    }

    void noSoundTrack_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("forceOff");
        QTest::newRow("forced off") << QStringLiteral("both") << true;
        QTest::newRow("none") << QStringLiteral("none") << false;
        QTest::newRow("case matters") << QStringLiteral("Both") << false;
    }
    void noSoundTrack()
    {
        QFETCH(QString, setting);
        QFETCH(bool, forceOff);
        ConfigManager::instance().setRecordingAudio(setting);
        const QString path = m_dir.filePath("mute.mp4");
        QFile::remove(path);
        const QStringList reasons = recordMp4(
            path, forceOff ? RecordingService::Audio::ForceOff : RecordingService::Audio::FromSettings, 500);
        QCOMPARE(reasons, QStringList());
        const QJsonObject probe = test::ffprobe(path);
        QVERIFY(!test::probedStream(probe, QStringLiteral("video")).isEmpty());
        QVERIFY(test::probedStream(probe, QStringLiteral("audio")).isEmpty());
    }

    void inputMonitor()
    {
        QSignalSpy levels(&service(), &RecordingService::audioLevel);
        service().stopInputMonitor(); // none runs: nothing
        QCOMPARE(levels.count(), 0);
        QVERIFY(service().startInputMonitor(AudioSourceKind::Microphone));
        QVERIFY(service().startInputMonitor(AudioSourceKind::Microphone));
        QTRY_VERIFY_WITH_TIMEOUT(!levels.isEmpty() && levels.last().at(0).toDouble() > 0.3, test::scaledMs(10000));
        service().stopInputMonitor();
        QCOMPARE(levels.last().at(0).toDouble(), 0.0);
        const auto afterStop = levels.count();
        // The capture thread has ended; levels it posted before that are delivered now
        // and must not move the meter again.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(levels.count(), afterStop);

        // A recording stops the monitor and refuses a new one while it runs.
        QVERIFY(service().startInputMonitor(AudioSourceKind::Microphone));
        QSignalSpy ready(&service(), &RecordingService::recordingReadyForTrim);
        QVERIFY(service().start(QRect(0, 0, 320, 240), m_dir.filePath("monitor.mp4"), RecordingService::Format::Mp4,
                                RecordingService::Audio::ForceOff));
        QCOMPARE(levels.last().at(0).toDouble(), 0.0);
        QVERIFY(!service().startInputMonitor(AudioSourceKind::Microphone));
        QTRY_VERIFY(service().framesRecorded() >= 2);
        service().stop();
        QTRY_VERIFY_WITH_TIMEOUT(!ready.isEmpty(), test::scaledMs(30000));
        service().exportSegments({});
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestRecordingSound t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_recordingsound.moc"
