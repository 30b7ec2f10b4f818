/*
 * Records system sound or the microphone as 16-bit PCM and hands it block by block to a callback.
 * open() only settles a rate and channel count; start() launches a thread that opens the device,
 * reads it and runs the callback, and stop() joins that thread. The owner steers the thread
 * through two atomic flags and gets one error text back after the join. The call order is open,
 * start, pauses as needed, stop.
 */
#include "recording/audiocapture.h"

#include "base/logger.h"
#include "platform/soundcapture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>

namespace vorpix {

namespace {

// Looks the text up in the context "AudioSource", the same one the QT_TRANSLATE_NOOP marks name;
// with differing contexts the lookup would miss and return the source text.
QString captureText(const char *text)
{
    return QCoreApplication::translate("AudioSource", text);
}

bool allZero(const QByteArray &pcm)
{
    for (char c : pcm) {
        if (c)
            return false;
    }
    return true;
}

// Captures on its own thread until asked to stop; keeps the delivered time in step
// with the clock by silence when the device delivers too little or has failed.
class PulseCaptureThread : public QThread
{
public:
    PulseCaptureThread(AudioFormat format, bool loopback, AudioSource::PcmCallback onPcm)
        : m_format(format), m_loopback(loopback), m_onPcm(std::move(onPcm))
    {
    }

    std::atomic<bool> stopRequested{false};
    std::atomic<bool> paused{false};
    QString lastError; // read by the owner only after the thread has finished

protected:
    // Time is kept in two counts: activeUs, the clock time spent unpaused, and emittedFrames, the
    // frames handed on. Timestamps come from emittedFrames alone, so they show no gap where a
    // pause was.
    void run() override
    {
        // The device is opened here, on the capture thread, when start() may already have returned
        // true; a failure shows only in lastError, which stop() logs.
        std::unique_ptr<platform::SoundCaptureStream> stream =
            platform::openSoundCapture(m_loopback, m_format.sampleRate, m_format.channels);
        if (!stream) {
            lastError = captureText(QT_TRANSLATE_NOOP("AudioSource", "采集线程打开音频设备失败"));
            return;
        }
        const int rate = m_format.sampleRate;
        const int block = m_format.channels * 2;
        qint64 emittedFrames = 0, activeUs = 0, previousUs = 0;
        qint64 packets = 0, realPackets = 0, silentPackets = 0;
        bool alive = true;
        QElapsedTimer clock;
        clock.start();
        while (!stopRequested.load()) {
            const qint64 nowUs = clock.nsecsElapsed() / 1000;
            const bool isPaused = paused.load();
            if (!isPaused)
                activeUs += nowUs - previousUs;
            if (alive) {
                QByteArray pcm;
                // Read even while paused, with the data dropped: the read is what paces the loop
                // as long as the stream is alive.
                if (!stream->read(&pcm)) {
                    qCWarning(vpService)
                        << "AudioSource · the sound device stopped working · silence is recorded from here on";
                    lastError = captureText(QT_TRANSLATE_NOOP("AudioSource", "录制中音频设备失效，该时段没有声音"));
                    alive = false;
                } else if (!isPaused && pcm.size() >= block) {
                    ++packets;
                    if (allZero(pcm))
                        ++silentPackets;
                    else
                        ++realPackets;
                    // The stamp is taken before the block is counted, so it marks the block's
                    // first frame: with 24000 frames out at 48000 Hz it is 500000 us.
                    m_onPcm(pcm, emittedFrames * 1000000 / rate);
                    emittedFrames += pcm.size() / block;
                }
            }
            if (!isPaused) {
                const qint64 expected = qint64(rate) * activeUs / 1000000;
                // A shortfall of up to 30 ms is tolerated, so small unevenness in delivery adds no
                // silence. At 48000 Hz with 1 s active and 46000 frames out, 48000 exceeds 46000 +
                // 1440 and 2000 frames of silence follow.
                if (expected > emittedFrames + qint64(rate) * 30 / 1000) {
                    // At most one second of silence per pass bounds the buffer; a longer gap is
                    // closed over the next passes.
                    const qint64 frames = qMin<qint64>(expected - emittedFrames, rate);
                    m_onPcm(QByteArray(frames * block, '\0'), emittedFrames * 1000000 / rate);
                    emittedFrames += frames;
                }
            }
            // Moved on during a pause too, otherwise the first pass after it would count the whole
            // pause as active time and fill it with silence.
            previousUs = nowUs;
            if (!alive)
                QThread::msleep(10); // a live stream paces the loop by its reads
        }
        const char *hint = packets == 0 ? "· no sound arrived at all: the stream never ran"
                           : realPackets == 0
                               ? "· only silence arrived: nothing was playing (volume 0, muted, or the sound "
                                 "plays on a remote computer)"
                               : "";
        qCInfo(vpService).noquote() << "AudioSource ·" << (m_loopback ? "system sound" : "microphone")
                                    << "capture ended · blocks =" << packets << "(with sound" << realPackets
                                    << "/ silent" << silentPackets << ")" << hint;
    }

private:
    AudioFormat m_format;
    bool m_loopback;
    AudioSource::PcmCallback m_onPcm;
};

class PulseAudioSource : public AudioSource
{
public:
    explicit PulseAudioSource(bool loopback) : m_loopback(loopback) {}
    ~PulseAudioSource() override { stop(); }

    bool open(AudioFormat *format, QString *error) override
    {
        platform::SoundDeviceFormat device;
        if (!platform::defaultSoundDeviceFormat(m_loopback, &device)) {
            if (error)
                *error = m_loopback ? captureText(QT_TRANSLATE_NOOP("AudioSource", "找不到音频输出设备，无法录制系统声音"))
                                    : captureText(QT_TRANSLATE_NOOP("AudioSource", "找不到麦克风"));
            return false;
        }
        const int channels = qMin(device.channels, 2);
        const int forced = qEnvironmentVariableIntValue("VORPIX_TEST_AUDIO_RATE");
        // Only 44100 and 48000 are ever chosen. A device at 96000 Hz with six channels ends up as
        // 48000 Hz stereo, with m_converted set.
        int rate = 48000;
        if (forced == 44100 || forced == 48000)
            rate = forced;
        else if (device.sampleRate == 44100 || device.sampleRate == 48000)
            rate = device.sampleRate;
        m_converted = rate != device.sampleRate;
        if (m_converted) {
            qCInfo(vpService).noquote() << "AudioSource ·" << name() << "· the device runs at" << device.sampleRate
                                        << "Hz · the system converts it to" << rate << "Hz";
        }
        m_format = {rate, channels};
        if (format)
            *format = m_format;
        return true;
    }

    bool start(PcmCallback onPcm, QString *error) override
    {
        if (m_format.sampleRate <= 0 || m_format.channels <= 0) {
            if (error)
                *error = captureText(QT_TRANSLATE_NOOP("AudioSource", "音频设备未打开"));
            return false;
        }
        // Ends a capture still running; the new thread counts its timestamps from 0 again.
        stop();
        m_thread = std::make_unique<PulseCaptureThread>(m_format, m_loopback, std::move(onPcm));
        m_thread->start();
        qCInfo(vpService).noquote() << "AudioSource ·" << name() << "started ·" << m_format.sampleRate << "Hz ·"
                                    << m_format.channels << "ch"
                                    << (m_converted ? "· converted by the system (AAC does not take the device's rate)"
                                                    : "");
        return true;
    }

    // Waits for the thread that runs the callback, so it must not be called from inside the
    // callback. Once it returns no more blocks come; a second call does nothing.
    void stop() override
    {
        if (!m_thread)
            return;
        m_thread->stopRequested = true;
        if (!m_thread->wait(5000)) {
            qCWarning(vpService) << "AudioSource · the capture thread did not end within 5 s";
            m_thread->wait(); // never destroyed while it runs
        }
        if (!m_thread->lastError.isEmpty())
            qCWarning(vpService).noquote() << "AudioSource · the capture thread reported ·" << m_thread->lastError;
        m_thread.reset();
    }

    // Has no effect without a thread, and a new thread begins unpaused, so a pause set before
    // start() is not kept.
    void setPaused(bool paused) override
    {
        if (m_thread)
            m_thread->paused = paused;
    }

    QString name() const override
    {
        return m_loopback ? QStringLiteral("pulse-monitor") : QStringLiteral("pulse-mic");
    }

private:
    bool m_loopback;
    AudioFormat m_format;
    bool m_converted = false;
    std::unique_ptr<PulseCaptureThread> m_thread;
};

} // namespace

std::unique_ptr<AudioSource> makeAudioSource(AudioSourceKind kind)
{
    return std::make_unique<PulseAudioSource>(kind == AudioSourceKind::System);
}

// A constant: no device is looked for here, that happens in open().
bool audioCaptureSupported()
{
    return true;
}

QString defaultAudioDeviceName(AudioSourceKind kind)
{
    return platform::defaultSoundDeviceName(kind == AudioSourceKind::System);
}

QList<AudioDeviceInfo> enumerateAudioDevices(AudioSourceKind kind)
{
    QList<AudioDeviceInfo> list;
    for (const platform::SoundDevice &d : platform::soundDevices(kind == AudioSourceKind::System))
        list.append({d.id, d.name, d.isDefault});
    return list;
}

} // namespace vorpix
