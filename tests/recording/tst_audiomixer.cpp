/*
 * Checks the mixing of two capture inputs into one 48 kHz stereo stream at two levels. The first
 * tests push blocks straight into AudioMixer and compare samples and timestamps, which are in
 * microseconds. The others wrap two ScriptedSource objects with makeMixedAudioSource, then open
 * it, start it and deliver blocks by hand, so timing is decided by the stamps the test passes and
 * not by a real device. Output is released only as far as both inputs have delivered, and much of
 * the arithmetic below follows from that.
 */
#include "recording/audiomixer.h"

#include "testsupport.h"

#include "mediatesting.h"

#include <QTest>
#include <QThread>
#include <QtEndian>

#include <atomic>

using namespace vorpix;

namespace {

// A capture source the test drives: open answers as configured, and deliver() calls the
// consumer as a capture thread would.
class ScriptedSource : public AudioSource
{
public:
    // A non-empty openError makes open() fail with that text; the format is then never handed out.
    ScriptedSource(QString name, AudioFormat format, QString openError = {})
        : m_name(std::move(name)), m_format(format), m_openError(std::move(openError))
    {
    }
    bool open(AudioFormat *format, QString *error) override
    {
        if (!m_openError.isEmpty()) {
            *error = m_openError;
            return false;
        }
        *format = m_format;
        return true;
    }
    // Keeps the consumer for deliver(), which must therefore not be called before start().
    bool start(PcmCallback onPcm, QString *) override
    {
        m_onPcm = std::move(onPcm);
        return true;
    }
    // Only records the call. The stored callback stays, so nothing here blocks a delivery made
    // after stop().
    void stop() override { stopped = true; }
    void setPaused(bool paused) override { this->paused = paused; }
    QString name() const override { return m_name; }
    // Runs the consumer on the calling thread, which lets a test choose the thread a block arrives
    // on.
    void deliver(const QByteArray &block, qint64 timestampUs) { m_onPcm(block, timestampUs); }

    bool stopped = false;
    bool paused = false;

private:
    QString m_name;
    AudioFormat m_format;
    QString m_openError;
    PcmCallback m_onPcm;
};

} // namespace

class TestAudioMixer : public QObject
{
    Q_OBJECT

private slots:
    void monoAt44kJoinsStereoAt48k()
    {
        AudioMixer mixer({48000, 2}, {44100, 1});
        QCOMPARE(mixer.outputRate(), 48000);
        QList<int> mono;
        for (int i = 0; i < 441; ++i)
            mono.append(i * 10);
        // 441 frames at 44100 Hz last 10 ms, which is 480 frames at 48000 Hz. The result is
        // interleaved, so frame n has its two channels at 2n and 2n + 1.
        const QList<short> converted = mixer.toOutputFormat(1, test::pcmOf(mono));
        QCOMPARE(converted.size(), 480 * 2);
        for (int i = 0; i < 480; ++i)
            QCOMPARE(converted[2 * i], converted[2 * i + 1]);
        // Frame 240 sits at 220.5 input frames: halfway between 2200 and 2210.
        QCOMPARE(int(converted[480]), 2205);
        // The last output frame sits at 479 * 441 / 480 = 440.08 input frames, past the final one
        // at 440. There is no later frame to blend with, so the final value 4400 is held.
        QCOMPARE(int(converted.last()), 4400);
    }

    void inputsAreAddedAndClamped()
    {
        AudioMixer mixer({48000, 1}, {48000, 1});
        qint64 ts = -1;
        // Nothing comes out yet, because input 1 has not covered this stretch.
        QVERIFY(mixer.push(0, test::pcmOf({32767, 1000, -32768, 5}), 0, &ts).isEmpty());
        // Three frames are now covered by both inputs. 32767 + 32767 is clamped to 32767, 1000 +
        // 2000 gives 3000, and each mono sum is written to both channels.
        const QByteArray out = mixer.push(1, test::pcmOf({32767, 2000, -32768}), 0, &ts);
        QCOMPARE(ts, 0);
        QCOMPARE(test::samplesOf(out), (QList<int>{32767, 32767, 3000, 3000, -32768, -32768}));
        // The fourth frame waits for input 1; flushing releases it.
        QCOMPARE(test::samplesOf(mixer.flush(&ts)), (QList<int>{5, 5}));
        // The released frame is number 3, and 3 * 1000000 / 48000 is 62 µs in integer division.
        QCOMPARE(ts, 3 * 1000000 / 48000);
        QVERIFY(mixer.flush(&ts).isEmpty()); // heads equal: nothing new
    }

    void lateBlocksAreDroppedOrShifted()
    {
        // At 1000 Hz a frame lasts 1000 µs, so a timestamp divided by 1000 is a frame position.
        // The block stamped 3000 covers frames 3 to 5 and is moved whole to 4 to 6.
        AudioMixer mixer({1000, 1}, {1000, 1});
        qint64 ts = 0;
        mixer.push(0, test::pcmOf({1, 1, 1, 1}), 0, &ts);
        QCOMPARE(mixer.push(1, test::pcmOf({2, 2, 2, 2}), 0, &ts).size(), 4 * 4); // released up to 4
        mixer.push(0, test::pcmOf({7, 7}), 1000, &ts);                           // ends before 4: dropped
        mixer.push(0, test::pcmOf({3, 3, 3}), 3000, &ts);                        // straddles: moved to 4
        const QByteArray out = mixer.push(1, test::pcmOf({0, 0, 0}), 4000, &ts);
        QCOMPARE(ts, 4000);
        // Input 0 counts as delivered up to 6 (where its block was stamped to end)...
        QCOMPARE(test::samplesOf(out), (QList<int>{3, 3, 3, 3}));
        // ...and its shifted last frame comes with the flush.
        QCOMPARE(test::samplesOf(mixer.flush(&ts)), (QList<int>{3, 3}));
        QCOMPARE(ts, 6000);
    }

    void oneInputAloneTrailsBy200ms()
    {
        test::MessageCapture log;
        // The mixed source takes ownership below; this plain pointer only lets the test drive the
        // source and read its flags, and is valid no longer than the mixed source keeps it.
        auto *microphone = new ScriptedSource("pulse-mic", {48000, 1});
        std::unique_ptr<AudioSource> mixed = makeMixedAudioSource(
            std::make_unique<ScriptedSource>("pulse-monitor", AudioFormat{}, "找不到音频输出设备"),
            std::unique_ptr<AudioSource>(microphone));
        AudioFormat format;
        QString error;
        QVERIFY(mixed->open(&format, &error));
        QCOMPARE(format.sampleRate, 48000);
        QCOMPARE(format.channels, 2);
        QCOMPARE(mixed->name(), QStringLiteral("pulse-mic"));
        QVERIFY(log.contains("Audio · only one of the two inputs opened · 找不到音频输出设备"));
        qint64 received = 0;
        QVERIFY(mixed->start([&](const QByteArray &out, qint64) { received += out.size() / 4; }, &error));
        for (int i = 0; i < 50; ++i) // 500 ms
            microphone->deliver(QByteArray(480 * 2, '\x01'), i * 10000);
        // 500 ms went in and 300 ms came out: 14400 frames, with the last 200 ms held back in case
        // the other input still delivers.
        QCOMPARE(received, 48000 * 3 / 10);
        mixed->stop();
        QVERIFY(microphone->stopped);
        // stop() hands the held 200 ms to the consumer, which brings the total to all 24000
        // frames.
        QCOMPARE(received, 48000 / 2);
    }

    void openAndStartFailures()
    {
        std::unique_ptr<AudioSource> none = makeMixedAudioSource(
            std::make_unique<ScriptedSource>("a", AudioFormat{}, "系统声音不可用"),
            std::make_unique<ScriptedSource>("b", AudioFormat{}, "麦克风不可用"));
        QString error;
        // start() before open() must be refused with its own message and not reach the inputs.
        QVERIFY(!none->start([](const QByteArray &, qint64) {}, &error));
        QCOMPARE(error, QStringLiteral("混音器未初始化"));
        AudioFormat format;
        QVERIFY(!none->open(&format, &error));
        // With both inputs failing, open() fails and joins the two reasons, system sound first.
        QCOMPARE(error, QStringLiteral("系统声音不可用;麦克风不可用"));
        QCOMPARE(none->name(), QStringLiteral("mixed(none)"));
    }

    void deliveriesFromTwoThreadsNeverOverlap()
    {
        auto *system = new ScriptedSource("pulse-monitor", {48000, 2});
        auto *microphone = new ScriptedSource("pulse-mic", {44100, 1});
        std::unique_ptr<AudioSource> mixed =
            makeMixedAudioSource(std::unique_ptr<AudioSource>(system), std::unique_ptr<AudioSource>(microphone));
        AudioFormat format;
        QString error;
        QVERIFY(mixed->open(&format, &error));
        QCOMPARE(mixed->name(), QStringLiteral("mixed(system+mic)"));
        // Counts the threads inside the callback. A previous value other than 0 means that a
        // second one came in before the first had left.
        std::atomic<int> inside{0};
        bool overlapped = false, backwards = false;
        qint64 last = -1;
        QVERIFY(mixed->start(
            [&](const QByteArray &, qint64 ts) {
                if (inside.fetch_add(1) != 0)
                    overlapped = true;
                // Keeps the callback busy a little, so that two unserialised deliveries would be
                // likely to meet in it.
                QThread::usleep(50);
                // Stamps must strictly rise. Starting `last` at -1 lets a first stamp of 0 pass.
                if (ts <= last)
                    backwards = true;
                last = ts;
                inside.fetch_sub(1);
            },
            &error));
        std::unique_ptr<QThread> a(QThread::create([&] {
            for (int i = 0; i < 400; ++i)
                system->deliver(QByteArray(480 * 4, '\x02'), i * 10000);
        }));
        // 441 frames at 44100 Hz last 10 ms just like the other thread's 480 at 48000 Hz, so both
        // inputs cover the same 4 seconds with equal stamps.
        std::unique_ptr<QThread> b(QThread::create([&] {
            for (int i = 0; i < 400; ++i)
                microphone->deliver(QByteArray(441 * 2, '\x03'), i * 10000);
        }));
        a->start();
        b->start();
        QVERIFY(a->wait(test::scaledMs(30000)) && b->wait(test::scaledMs(30000)));
        mixed->stop();
        QVERIFY(!overlapped);
        QVERIFY(!backwards);
        QVERIFY(last > 0);
    }
};

QTEST_GUILESS_MAIN(TestAudioMixer)
#include "tst_audiomixer.moc"
