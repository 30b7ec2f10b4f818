/*
 * Joins two capture sources into one stereo stream. Each input's thread hands its blocks to
 * handle(), which under one lock lets the mixer convert them to a common rate, add them into an
 * accumulator at the place their timestamp names, and release what both inputs have reached.
 * Positions are counted in output frames; m_released marks the end of what has been delivered and
 * only moves forward. On stop the inputs end first, then flush() hands out the rest.
 */
#include "recording/audiomixer.h"

#include "recording/audiogain.h"

#include "base/logger.h"

#include <QCoreApplication>
#include <QMutex>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace vorpix {

namespace {

bool usable(const AudioFormat &f)
{
    return f.sampleRate > 0 && f.channels > 0;
}

} // namespace

// The higher rate wins, so 44100 and 48000 give 48000; an input that did not open has no say.
AudioMixer::AudioMixer(const AudioFormat &a, const AudioFormat &b) : m_inputFormat{a, b}
{
    if (usable(a) && usable(b))
        m_outRate = std::max(a.sampleRate, b.sampleRate);
    else if (usable(a))
        m_outRate = a.sampleRate;
    else if (usable(b))
        m_outRate = b.sampleRate;
}

QList<short> AudioMixer::toOutputFormat(int input, const QByteArray &pcm) const
{
    const AudioFormat &f = m_inputFormat[input > 0 ? 1 : 0];
    if (!usable(f) || pcm.isEmpty())
        return {};
    const qint64 inFrames = pcm.size() / (f.channels * 2);
    if (inFrames < 1)
        return {};
    // Each block is converted on its own by linear interpolation: 441 frames at 44100 Hz become
    // 480 at 48000 Hz, and output frame 1 lies at input position 0.91875.
    const qint64 outFrames = inFrames * m_outRate / f.sampleRate;
    QList<short> out(outFrames * m_outChannels, 0);
    auto sampleAt = [&](qint64 frame, int channel) {
        return qFromLittleEndian<qint16>(pcm.constData() + (frame * f.channels + channel) * 2);
    };
    for (qint64 i = 0; i < outFrames; ++i) {
        const double pos = double(f.sampleRate) * double(i) / m_outRate;
        const qint64 i0 = qint64(std::trunc(pos));
        const double frac = pos - double(i0);
        // The last input frame has no successor within the block, so it is held.
        const qint64 i1 = std::min(i0 + 1, inFrames - 1);
        for (int j = 0; j < m_outChannels; ++j) {
            // Mono feeds both output channels.
            const int c = f.channels == 1 ? 0 : std::min(j, f.channels - 1);
            const int s0 = sampleAt(i0, c), s1 = sampleAt(i1, c);
            out[i * m_outChannels + j] = short(std::trunc(s0 + (s1 - s0) * frac));
        }
    }
    return out;
}

void AudioMixer::accumulate(qint64 position, const QList<short> &samples)
{
    const qint64 n = samples.size() / 2;
    if (n == 0)
        return;
    if (position < m_released) {
        // Delivered frames cannot be changed any more. With m_released at 1000, a block of 480
        // frames at 500 ends before it and is dropped.
        if (m_released - position >= n)
            return;
        position = m_released;
    }
    qint64 offset = 0;
    if (m_acc.isEmpty()) {
        m_accStart = position;
    } else {
        offset = position - m_accStart;
        if (offset < 0) {
            // The block starts before the buffered sound: zeros in front make room, two values per
            // frame.
            m_acc.insert(0, -offset * 2, 0);
            m_accStart = position;
            offset = 0;
        }
    }
    if (m_acc.size() < (offset + n) * 2)
        m_acc.resize((offset + n) * 2, 0);
    // Sums stay wider than 16 bits until push() clamps them, so nothing wraps where both inputs
    // are loud.
    for (qsizetype k = 0; k < samples.size(); ++k)
        m_acc[offset * 2 + k] += samples[k];
}

QByteArray AudioMixer::push(int input, const QByteArray &pcm, qint64 timestampUs, qint64 *outTimestampUs)
{
    const QList<short> samples = toOutputFormat(input, pcm);
    const qint64 frames = samples.size() / 2;
    const int index = input > 0 ? 1 : 0;
    const int other = 1 - index;
    const qint64 position = timestampUs * m_outRate / 1000000;
    accumulate(position, samples);
    // A late block must not pull the head back.
    m_head[index] = std::max(m_head[index], position + frames);
    const qint64 lag = m_outRate / 5;
    // An input that delivers nothing would hold up the mix for good, so it is treated as at most
    // 200 ms behind. At 48000 Hz, with one head at 48000 and the other at 0, the second moves to
    // 38400 and its gap becomes silence.
    if (m_head[index] - m_head[other] > lag)
        m_head[other] = m_head[index] - lag;

    const qint64 ready = std::min(m_head[0], m_head[1]);
    if (m_released >= ready) {
        if (outTimestampUs)
            *outTimestampUs = 0;
        return {};
    }
    const qint64 count = (ready - m_released) * 2;
    QByteArray out(count * 2, Qt::Uninitialized);
    for (qint64 k = 0; k < count; ++k) {
        const qint64 idx = (m_released - m_accStart) * 2 + k;
        // Frames with nothing buffered are silence; a sum of 30000 + 10000 is cut to 32767.
        const int v = idx < 0 || idx >= m_acc.size() ? 0 : std::clamp(m_acc[idx], -32768, 32767);
        qToLittleEndian(qint16(v), out.data() + k * 2);
    }
    // Stamped before m_released moves on, so it names the first frame handed out.
    if (outTimestampUs)
        *outTimestampUs = m_released * 1000000 / m_outRate;
    m_released = ready;
    if (m_accStart < ready) {
        const qint64 drop = std::min<qint64>((ready - m_accStart) * 2, m_acc.size());
        m_acc.remove(0, drop);
        m_accStart = ready;
    }
    return out;
}

// Levelling the heads makes everything up to the leading one ready; the empty block then adds no
// sound and, at position 0, moves no head.
QByteArray AudioMixer::flush(qint64 *outTimestampUs)
{
    const qint64 top = std::max(m_head[0], m_head[1]);
    m_head[0] = m_head[1] = top;
    return push(0, QByteArray(), 0, outTimestampUs);
}

namespace {

class MixedAudioSource : public AudioSource
{
public:
    MixedAudioSource(std::unique_ptr<AudioSource> system, std::unique_ptr<AudioSource> microphone)
        : m_system(std::move(system)), m_microphone(std::move(microphone))
    {
    }

    // The members that the inputs' callbacks use, such as the mutex and the mixer, are destroyed
    // before the inputs, so the capture must end here.
    ~MixedAudioSource() override { stop(); }

    bool open(AudioFormat *format, QString *error) override
    {
        AudioFormat systemFormat, microphoneFormat;
        QString systemError, microphoneError;
        m_systemOpen = m_system && m_system->open(&systemFormat, &systemError);
        m_microphoneOpen = m_microphone && m_microphone->open(&microphoneFormat, &microphoneError);
        if (!m_systemOpen && !m_microphoneOpen) {
            if (error) {
                if (systemError.isEmpty())
                    *error = microphoneError;
                else if (microphoneError.isEmpty())
                    *error = systemError;
                else
                    *error = QStringLiteral("%1;%2").arg(systemError, microphoneError);
            }
            return false;
        }
        if (!m_systemOpen || !m_microphoneOpen) {
            qCWarning(vpService).noquote()
                << "Audio · only one of the two inputs opened ·" << (m_systemOpen ? microphoneError : systemError);
        }
        QMutexLocker lock(&m_mutex);
        // A new mixer per open() resets the timeline. An old one would treat blocks stamped from 0
        // again as late, so a restart needs open() first.
        m_mixer = std::make_unique<AudioMixer>(m_systemOpen ? systemFormat : AudioFormat{},
                                               m_microphoneOpen ? microphoneFormat : AudioFormat{});
        m_outputFormat = {m_mixer->outputRate(), 2};
        if (format)
            *format = m_outputFormat;
        return true;
    }

    bool start(PcmCallback onPcm, QString *error) override
    {
        {
            QMutexLocker lock(&m_mutex);
            if (!m_mixer) {
                if (error)
                    *error = QCoreApplication::translate("MixedAudioSource", "混音器未初始化");
                return false;
            }
            // Stored before the inputs start, since their threads may deliver at once. The lock is
            // then given up: an input's start() may wait for an old capture thread that is itself
            // waiting in handle().
            m_onPcm = std::move(onPcm);
        }
        bool started = false;
        if (m_systemOpen)
            started |= m_system->start([this](const QByteArray &pcm, qint64 ts) { handle(0, pcm, ts); }, error);
        if (m_microphoneOpen)
            started |= m_microphone->start([this](const QByteArray &pcm, qint64 ts) { handle(1, pcm, ts); }, error);
        m_started = started;
        return started;
    }

    void stop() override
    {
        // Stopped without the lock: the input's stop() waits for its capture thread, which may
        // need m_mutex in handle() to finish.
        if (m_systemOpen)
            m_system->stop();
        if (m_microphoneOpen)
            m_microphone->stop();
        QMutexLocker lock(&m_mutex);
        // Keeps a second call, such as the destructor's, from flushing again.
        if (!m_mixer || !m_started)
            return;
        m_started = false;
        qint64 timestamp = 0;
        const QByteArray out = m_mixer->flush(&timestamp);
        if (!out.isEmpty() && m_onPcm)
            m_onPcm(out, timestamp);
    }

    void setPaused(bool paused) override
    {
        if (m_systemOpen)
            m_system->setPaused(paused);
        if (m_microphoneOpen)
            m_microphone->setPaused(paused);
    }

    QString name() const override
    {
        if (m_systemOpen && m_microphoneOpen)
            return QStringLiteral("mixed(system+mic)");
        if (m_systemOpen)
            return m_system->name();
        if (m_microphoneOpen)
            return m_microphone->name();
        return QStringLiteral("mixed(none)");
    }

private:
    // On the input's capture thread. Mixing and delivery share one lock, so deliveries
    // from the two threads never overlap and their timestamps only grow.
    void handle(int input, const QByteArray &pcm, qint64 timestampUs)
    {
        const int inputPeak = pcm16Peak(pcm);
        // exchange() lets this be logged once per input in the object's life.
        if (inputPeak > 500 && !m_heardInput[input].exchange(true))
            qCInfo(vpService).noquote() << "AudioMixer · sound on an input · input =" << input
                                        << "· peak =" << inputPeak;
        QMutexLocker lock(&m_mutex);
        if (!m_mixer)
            return;
        qint64 timestamp = 0;
        const QByteArray out = m_mixer->push(input, pcm, timestampUs, &timestamp);
        if (out.isEmpty())
            return;
        const int peak = pcm16Peak(out);
        if (peak > 500 && !m_heardOutput.exchange(true))
            qCInfo(vpService).noquote() << "AudioMixer · sound in the mix · peak =" << peak;
        // Called with m_mutex held, so the callback must not call start() or stop() on this
        // object.
        if (m_onPcm)
            m_onPcm(out, timestamp);
    }

    std::unique_ptr<AudioSource> m_system;
    std::unique_ptr<AudioSource> m_microphone;
    std::unique_ptr<AudioMixer> m_mixer;
    bool m_systemOpen = false;
    bool m_microphoneOpen = false;
    bool m_started = false;
    std::atomic<bool> m_heardInput[2] = {false, false};
    std::atomic<bool> m_heardOutput{false};
    AudioFormat m_outputFormat;
    QMutex m_mutex;
    PcmCallback m_onPcm;
};

} // namespace

// Takes both sources over; a null one counts as an input that did not open.
std::unique_ptr<AudioSource> makeMixedAudioSource(std::unique_ptr<AudioSource> system,
                                                  std::unique_ptr<AudioSource> microphone)
{
    return std::make_unique<MixedAudioSource>(std::move(system), std::move(microphone));
}

} // namespace vorpix
