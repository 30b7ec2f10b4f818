#include "recording/audiocapture.h"

#include "base/logger.h"
#include "platform/soundcapture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>

namespace vorpix {

namespace {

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
class WasapiThread : public QThread
{
public:
    WasapiThread(AudioFormat format, bool loopback, AudioSource::PcmCallback onPcm)
        : m_format(format), m_loopback(loopback), m_onPcm(std::move(onPcm))
    {
    }

    std::atomic<bool> stopRequested{false};
    std::atomic<bool> paused{false};
    QString lastError; // read by the owner only after the thread has finished

protected:
    void run() override
    {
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
                if (!stream->read(&pcm)) {
                    qCWarning(vpService) << "AudioSource · 采集设备失效，后续只补静音";
                    lastError = captureText(QT_TRANSLATE_NOOP("AudioSource", "录制中音频设备失效，该时段没有声音"));
                    alive = false;
                } else if (!isPaused && pcm.size() >= block) {
                    ++packets;
                    if (allZero(pcm))
                        ++silentPackets;
                    else
                        ++realPackets;
                    m_onPcm(pcm, emittedFrames * 1000000 / rate);
                    emittedFrames += pcm.size() / block;
                }
            }
            if (!isPaused) {
                const qint64 expected = qint64(rate) * activeUs / 1000000;
                if (expected > emittedFrames + qint64(rate) * 30 / 1000) {
                    const qint64 frames = qMin<qint64>(expected - emittedFrames, rate);
                    m_onPcm(QByteArray(frames * block, '\0'), emittedFrames * 1000000 / rate);
                    emittedFrames += frames;
                }
            }
            previousUs = nowUs;
            if (!alive)
                QThread::msleep(10); // a live stream paces the loop by its reads
        }
        const char *hint = packets == 0 ? "← 一个包都没收到，流没跑起来"
                           : realPackets == 0
                               ? "← 全是静音包：系统此刻没有声音在播（音量为 0 / 被静音 / 音频被远程重定向）"
                               : "";
        qCInfo(vpService).noquote() << "AudioSource ·" << (m_loopback ? "环回" : "麦克风") << "采集结束 · 包"
                                    << packets << "（真实" << realPackets << "/ 静音" << silentPackets << "）" << hint;
    }

private:
    AudioFormat m_format;
    bool m_loopback;
    AudioSource::PcmCallback m_onPcm;
};

class WasapiAudioSource : public AudioSource
{
public:
    explicit WasapiAudioSource(bool loopback) : m_loopback(loopback) {}
    ~WasapiAudioSource() override { stop(); }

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
        int rate = 48000;
        if (forced == 44100 || forced == 48000)
            rate = forced;
        else if (device.sampleRate == 44100 || device.sampleRate == 48000)
            rate = device.sampleRate;
        m_converted = rate != device.sampleRate;
        if (m_converted) {
            qCInfo(vpService).noquote() << "AudioSource ·" << name() << "设备混音率" << device.sampleRate
                                        << "Hz，经系统转换为" << rate << "Hz";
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
        stop();
        m_thread = std::make_unique<WasapiThread>(m_format, m_loopback, std::move(onPcm));
        m_thread->start();
        qCInfo(vpService).noquote() << "AudioSource ·" << name() << "已启动 ·" << m_format.sampleRate << "Hz ·"
                                    << m_format.channels << "ch"
                                    << (m_converted ? "· 系统转换（设备混音率不被 AAC 支持）" : "");
        return true;
    }

    void stop() override
    {
        if (!m_thread)
            return;
        m_thread->stopRequested = true;
        if (!m_thread->wait(5000)) {
            qCWarning(vpService) << "AudioSource · 采集线程未在 5 秒内退出";
            m_thread->wait(); // never destroyed while it runs
        }
        if (!m_thread->lastError.isEmpty())
            qCWarning(vpService).noquote() << "AudioSource · 采集线程报错 ·" << m_thread->lastError;
        m_thread.reset();
    }

    void setPaused(bool paused) override
    {
        if (m_thread)
            m_thread->paused = paused;
    }

    QString name() const override
    {
        return m_loopback ? QStringLiteral("wasapi-loopback") : QStringLiteral("wasapi-mic");
    }

private:
    bool m_loopback;
    AudioFormat m_format;
    bool m_converted = false;
    std::unique_ptr<WasapiThread> m_thread;
};

} // namespace

std::unique_ptr<AudioSource> makeAudioSource(AudioSourceKind kind)
{
    return std::make_unique<WasapiAudioSource>(kind == AudioSourceKind::System);
}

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
