/*
 * Plays PCM on a thread of its own: the owner appends bytes to a shared queue, and the thread
 * takes them out in 10 ms chunks, fills any gap with zeros and writes them to the device. One
 * mutex guards the queue, while flags, state and the frame count are atomics that both sides read
 * without it. open() starts the thread and waits for its verdict; write(), pause() and resume() do
 * nothing before that succeeds. close() ends the thread before its object is destroyed and keeps
 * its frame count for later reads.
 */
#include "recording/audiorenderer.h"

#include "base/logger.h"
#include "platform/soundplayback.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

namespace vorpix {

namespace {

// The context has to equal the one in the QT_TRANSLATE_NOOP calls, or the lookup finds no
// translation and gives back the source text.
QString renderText(const char *text)
{
    return QCoreApplication::translate("AudioRenderer", text);
}

// What the renderer and its thread share: the queue under the lock, and the wake-up.
struct RenderShared {
    QMutex mutex;
    QWaitCondition wake;
    QByteArray queue;
};

// Feeds the device from the queue, silence when it runs dry; the device's buffer
// paces the loop.
class PulseRenderThread : public QThread
{
public:
    PulseRenderThread(int rate, int channels, qint64 warmupBytes, RenderShared *shared)
        : m_rate(rate), m_channels(channels), m_warmupBytes(warmupBytes), m_shared(shared)
    {
    }

    std::atomic<bool> stopRequested{false};
    std::atomic<bool> paused{false};
    std::atomic<int> state{0}; // 0 starting, 1 ready, -1 failed
    std::atomic<qint64> framesRendered{0};
    QString lastError; // read by the owner after a failed state or after the thread ended

protected:
    void run() override
    {
        std::unique_ptr<platform::SoundPlaybackStream> stream = platform::openSoundPlayback(m_rate, m_channels, 200);
        if (!stream) {
            lastError = renderText(QT_TRANSLATE_NOOP("AudioRenderer", "找不到音频输出设备"));
            // Stored after lastError: the owner polls this atomic and reads the plain string only
            // once it sees -1.
            state = -1;
            return;
        }
        const int frameBytes = m_channels * 2;
        // Whole frames per 10 ms: 44100 Hz stereo gives 441 frames of 4 bytes, 1764 bytes.
        const qsizetype chunkBytes = qsizetype(m_rate / 100) * frameBytes; // 10 ms
        qCInfo(vpService).noquote() << "AudioRenderer · sound output opened ·" << m_rate << "Hz ·" << m_channels
                                    << "ch · device buffer =" << m_rate / 5
                                    << "frames · warm-up =" << m_warmupBytes / frameBytes << "frames";
        state = 1;
        bool started = false;
        QByteArray chunk;
        while (!stopRequested) {
            if (paused) {
                // Done once per pause, since started is then false; that also makes playback wait
                // for the warm-up again after a resume.
                if (started)
                    stream->drop();
                started = false;
                // pause() emptied the queue; what is in it now was written after a
                // resume that came while the device was being emptied, and plays.
                QMutexLocker lock(&m_shared->mutex);
                // Tested again under the lock that resume() and close() take to set their flags,
                // so a change made since the loop's own test is not slept through.
                if (paused && !stopRequested)
                    m_shared->wake.wait(&m_shared->mutex, 200);
                continue;
            }
            {
                QMutexLocker lock(&m_shared->mutex);
                // Applies only before the first chunk of a run. Once started, a short queue is
                // padded with silence instead of waiting for the warm-up amount.
                if (!started && m_shared->queue.size() < m_warmupBytes) {
                    m_shared->wake.wait(&m_shared->mutex, 50);
                    continue;
                }
                // Cuts at a frame boundary so the channels never swap: with 4-byte frames, 10
                // queued bytes give 8, and the other 2 stay until the next write completes them.
                const qsizetype take = qMin(chunkBytes, m_shared->queue.size() / frameBytes * frameBytes);
                chunk = m_shared->queue.left(take);
                m_shared->queue.remove(0, take);
            }
            started = true;
            const qint64 frames = chunk.size() / frameBytes;
            chunk.append(QByteArray(chunkBytes - chunk.size(), '\0'));
            // Runs outside the lock, so a device that blocks here does not hold up the owner's
            // write() or pause().
            if (!stream->write(chunk.constData(), chunk.size())) {
                qCWarning(vpService)
                    << "AudioRenderer · the sound device stopped working · the preview goes on without sound";
                break;
            }
            // Counts queued frames only, without the padding, and only after their chunk was
            // accepted.
            framesRendered += frames;
        }
        if (started)
            stream->drop();
        qCInfo(vpService).noquote() << "AudioRenderer · sound output closed · frames played =" << framesRendered.load();
    }

private:
    int m_rate;
    int m_channels;
    qint64 m_warmupBytes;
    RenderShared *m_shared;
};

class PulseAudioRenderer : public AudioRenderer
{
public:
    ~PulseAudioRenderer() override { close(); }

    bool open(int sampleRate, int channels, qint64 bufferUs, QString *error) override
    {
        close();
        if ((channels != 1 && channels != 2) || sampleRate <= 0) {
            if (error)
                *error = renderText(QT_TRANSLATE_NOOP("AudioRenderer", "音频格式无效（%1 Hz / %2 ch）")).arg(sampleRate).arg(channels);
            return false;
        }
        // Divides before multiplying by the frame size, so the result is whole frames: 100000 us
        // at 48000 Hz stereo is 4800 frames, 19200 bytes. A negative buffer counts as 0.
        const qint64 warmupBytes = (qint64(sampleRate) * qMax<qint64>(bufferUs, 0) / 1000000) * channels * 2;
        m_thread = std::make_unique<PulseRenderThread>(sampleRate, channels, warmupBytes, &m_shared);
        m_thread->start();
        // Waits about 2 s at most; a state still 0 after that is reported as a timeout, and
        // close() then waits for the thread.
        for (int i = 0; i < 200 && m_thread->state == 0; ++i)
            QThread::msleep(10);
        if (m_thread->state == 1) {
            m_open = true;
            return true;
        }
        if (error)
            *error = m_thread->state == -1 ? m_thread->lastError : renderText(QT_TRANSLATE_NOOP("AudioRenderer", "音频输出设备打开超时"));
        close();
        return false;
    }

    bool isOpen() const override { return m_open; }

    void write(const QByteArray &pcm) override
    {
        // Once the device has failed nothing plays any more: the queue must not grow.
        if (!m_open || m_paused || pcm.isEmpty() || m_thread->isFinished())
            return;
        QMutexLocker lock(&m_shared.mutex);
        m_shared.queue.append(pcm);
        m_shared.wake.wakeAll();
    }

    void pause() override
    {
        if (!m_open)
            return;
        m_paused = true;
        QMutexLocker lock(&m_shared.mutex);
        // Cleared under the same lock that sets the thread's flag, and m_paused already turns new
        // writes away, so no sound from before the pause is left to play after it.
        m_shared.queue.clear();
        m_thread->paused = true;
        m_shared.wake.wakeAll();
    }

    void resume() override
    {
        if (!m_open)
            return;
        m_paused = false;
        QMutexLocker lock(&m_shared.mutex);
        m_thread->paused = false;
        m_shared.wake.wakeAll();
    }

    // Empties the queue only. Sound already handed to the device still plays, and the thread goes
    // on with silence without a new warm-up.
    void flush() override
    {
        QMutexLocker lock(&m_shared.mutex);
        m_shared.queue.clear();
    }

    void close() override
    {
        if (!m_thread)
            return;
        {
            QMutexLocker lock(&m_shared.mutex);
            m_thread->stopRequested = true;
            // Cuts short a wait in the thread; a wait that begins just after this ends by its own
            // timeout of 50 or 200 ms.
            m_shared.wake.wakeAll();
        }
        if (!m_thread->wait(5000)) {
            qCWarning(vpService) << "AudioRenderer · the playback thread did not end within 5 s";
            m_thread->wait(); // never destroyed while it runs
        } else if (!m_thread->lastError.isEmpty() && !m_open) {
            qCWarning(vpService).noquote()
                << "AudioRenderer · the sound device could not be opened ·" << m_thread->lastError;
        }
        // Read after the thread has ended, so the count is final, and before reset() destroys it.
        m_lastFramesRendered = m_thread->framesRendered;
        m_thread.reset();
        QMutexLocker lock(&m_shared.mutex);
        m_shared.queue.clear();
        m_open = false;
        m_paused = false;
    }

    qint64 framesRendered() const override { return m_thread ? m_thread->framesRendered.load() : m_lastFramesRendered; }

    QString name() const override { return QStringLiteral("pulse-playback"); }

private:
    RenderShared m_shared;
    std::unique_ptr<PulseRenderThread> m_thread;
    bool m_open = false;
    bool m_paused = false;
    qint64 m_lastFramesRendered = 0;
};

} // namespace

std::unique_ptr<AudioRenderer> makeAudioRenderer()
{
    return std::make_unique<PulseAudioRenderer>();
}

} // namespace vorpix
