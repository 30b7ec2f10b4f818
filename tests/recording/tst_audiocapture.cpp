// Runs beside a private PulseAudio daemon (scripts/pulse-session.sh): a null sink at
// 48000 Hz stereo is the default output, a 440 Hz sine source at 48000 Hz mono the
// default input.

#include "recording/audiocapture.h"

#include "mediatesting.h"
#include "testsupport.h"

#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QTest>

#include <cmath>

using namespace vorpix;

namespace {

struct Capture {
    QMutex mutex;
    QList<std::pair<qint64, qsizetype>> blocks; // timestamp, bytes
    qint64 sumSquares = 0;
    qint64 samples = 0;
    int peak = 0;

    AudioSource::PcmCallback callback()
    {
        return [this](const QByteArray &pcm, qint64 ts) {
            QMutexLocker lock(&mutex);
            blocks.append({ts, pcm.size()});
            for (int s : test::samplesOf(pcm)) {
                sumSquares += qint64(s) * s;
                peak = qMax(peak, std::abs(s));
            }
            samples += pcm.size() / 2;
        };
    }
    qint64 bytes()
    {
        QMutexLocker lock(&mutex);
        qint64 n = 0;
        for (const auto &b : blocks)
            n += b.second;
        return n;
    }
    double rms()
    {
        QMutexLocker lock(&mutex);
        return samples ? std::sqrt(double(sumSquares) / samples) : 0;
    }
    // Every timestamp is the frames delivered before it.
    bool timestampsFollowTheFrames(int rate, int channels)
    {
        QMutexLocker lock(&mutex);
        qint64 frames = 0;
        for (const auto &[ts, size] : blocks) {
            if (ts != frames * 1000000 / rate)
                return false;
            frames += size / (channels * 2);
        }
        return !blocks.isEmpty();
    }
};

} // namespace

class TestAudioCapture : public QObject
{
    Q_OBJECT

private slots:
    // Runs first: the sound server's client library comes with the first use of a
    // device, not with the program.
    void clientLibraryOpensOnFirstUse()
    {
        const auto mapped = [] {
            QFile maps(QStringLiteral("/proc/self/maps"));
            return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libpulse.so.0");
        };
        QVERIFY(!mapped());
        QVERIFY(!enumerateAudioDevices(AudioSourceKind::Microphone).isEmpty());
        QVERIFY(mapped());
    }

    void microphoneDeliversTheSine()
    {
        std::unique_ptr<AudioSource> mic = makeAudioSource(AudioSourceKind::Microphone);
        QCOMPARE(mic->name(), QStringLiteral("pulse-mic"));
        AudioFormat format;
        QString error;
        QVERIFY2(mic->open(&format, &error), qPrintable(error));
        QCOMPARE(format.sampleRate, 48000);
        QCOMPARE(format.channels, 1);
        Capture capture;
        QVERIFY(mic->start(capture.callback(), &error));
        QTRY_VERIFY_WITH_TIMEOUT(capture.bytes() >= 48000 * 2 / 2, test::scaledMs(10000)); // half a second
        mic->stop();
        QVERIFY(capture.timestampsFollowTheFrames(48000, 1));
        QVERIFY2(capture.rms() > 1000, qPrintable(QString::number(capture.rms())));
    }

    void systemSoundHearsWhatPlays()
    {
        std::unique_ptr<AudioSource> system = makeAudioSource(AudioSourceKind::System);
        AudioFormat format;
        QString error;
        QVERIFY2(system->open(&format, &error), qPrintable(error));
        QCOMPARE(format.sampleRate, 48000);
        QCOMPARE(format.channels, 2);
        Capture capture;
        QVERIFY(system->start(capture.callback(), &error));
        // Two seconds of a loud square wave into the default sink.
        QByteArray wave;
        for (int i = 0; i < 96000; ++i) {
            const QByteArray frame = test::pcmOf({(i / 50) % 2 ? 12000 : -12000, (i / 50) % 2 ? 12000 : -12000});
            wave += frame;
        }
        QProcess pacat;
        pacat.start("pacat", {"--playback", "--format=s16le", "--rate=48000", "--channels=2"});
        QVERIFY(pacat.waitForStarted(test::scaledMs(30000)));
        pacat.write(wave);
        pacat.closeWriteChannel();
        QVERIFY(pacat.waitForFinished(test::scaledMs(20000)));
        QTRY_VERIFY_WITH_TIMEOUT(capture.peak > 8000, test::scaledMs(10000));
        system->stop();
        QVERIFY(capture.timestampsFollowTheFrames(48000, 2));
    }

    // Sound made while paused is never delivered. The sound server hands the sine out
    // in bursts, so the pause lasts until another reader of the same source has been
    // handed sound made after the pause began, and a burst more: the capture thread
    // then had such sound to read (and drop) while paused.
    void pausedSoundIsDropped()
    {
        QProcess other;
        other.start("parec", {"--raw", "--format=s16le", "--rate=48000", "--channels=1", "-d", "vorpix_sine"});
        QVERIFY(other.waitForStarted(test::scaledMs(30000)));
        qint64 heard = 0;
        const auto hear = [&] {
            other.waitForReadyRead(20);
            heard += other.readAllStandardOutput().size();
            return heard;
        };
        std::unique_ptr<AudioSource> mic = makeAudioSource(AudioSourceKind::Microphone);
        AudioFormat format;
        QString error;
        QVERIFY(mic->open(&format, &error));
        Capture capture;
        QVERIFY(mic->start(capture.callback(), &error));
        QTRY_VERIFY(capture.bytes() >= 48000 * 2 / 5);
        mic->setPaused(true);
        const qint64 atPause = capture.bytes();
        const qint64 heardAtPause = hear();
        QVERIFY(QTest::qWaitFor([&] { return hear() >= heardAtPause + 48000 * 2 * 3; }, test::scaledMs(30000)));
        const qint64 atResume = capture.bytes();
        mic->setPaused(false);
        other.kill();
        other.waitForFinished(test::scaledMs(30000));
        // At most a block that was on its way when the pause began.
        QVERIFY2(atResume - atPause <= 48000 * 2 / 100, qPrintable(QString::number(atResume - atPause)));
        QTRY_VERIFY(capture.bytes() >= atResume + 48000 * 2 / 5);
        mic->stop();
        mic->stop();
        QVERIFY(capture.timestampsFollowTheFrames(48000, 1));
    }

    void forcedRateIsDelivered()
    {
        test::ScopedEnv rate("VORPIX_TEST_AUDIO_RATE", "44100");
        test::MessageCapture log;
        std::unique_ptr<AudioSource> mic = makeAudioSource(AudioSourceKind::Microphone);
        AudioFormat format;
        QString error;
        QVERIFY(mic->open(&format, &error));
        QCOMPARE(format.sampleRate, 44100);
        QVERIFY(log.contains("the device runs at 48000 Hz · the system converts it to 44100 Hz"));
        Capture capture;
        QVERIFY(mic->start(capture.callback(), &error));
        QTRY_VERIFY(capture.bytes() >= 44100 * 2 / 4);
        mic->stop();
        QVERIFY(capture.timestampsFollowTheFrames(44100, 1));
    }

    void startBeforeOpenFails()
    {
        std::unique_ptr<AudioSource> mic = makeAudioSource(AudioSourceKind::Microphone);
        QString error;
        QVERIFY(!mic->start([](const QByteArray &, qint64) {}, &error));
        QCOMPARE(error, QStringLiteral("音频设备未打开"));
    }

    void devicesAreListed()
    {
        const QList<AudioDeviceInfo> inputs = enumerateAudioDevices(AudioSourceKind::Microphone);
        QCOMPARE(inputs.size(), 1); // monitors of outputs are not microphones
        QCOMPARE(inputs[0].id, QStringLiteral("vorpix_sine"));
        QVERIFY(inputs[0].isDefault);
        const QList<AudioDeviceInfo> outputs = enumerateAudioDevices(AudioSourceKind::System);
        QCOMPARE(outputs.size(), 1);
        QCOMPARE(outputs[0].id, QStringLiteral("vorpix_null"));
        QVERIFY(!defaultAudioDeviceName(AudioSourceKind::System).isEmpty());
    }
};

QTEST_MAIN(TestAudioCapture)
#include "tst_audiocapture.moc"
