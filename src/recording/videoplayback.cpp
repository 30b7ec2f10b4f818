/*
 * Plays a clip by showing pictures from a frame source against a clock and handing the matching
 * sound to an audio renderer. setPlaying() ties a point in the clip to a point on the clock, and
 * from then on a one-shot timer runs tick(), which compares the time played with the frames' start
 * times, moves on and sets the timer again. Seeking and jumps over skipped frames set a new tie.
 * Sound is queued frame by frame along the same path, so it follows the frames played.
 */
#include "recording/videoplayback.h"

#include "base/logger.h"
#include "recording/audiorenderer.h"
#include "recording/framesources.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace vorpix {

namespace {
VideoPlayback::RendererFactory g_rendererFactory;
VideoPlayback::AudioFactory g_audioFactory;
} // namespace

VideoPlayback::VideoPlayback(const QString &path, int frameCount_, int fps_, QObject *parent) : QObject(parent)
{
    m_frames = makeTrimFrameSource(path, qMax(0, fps_));
    const int sourceFrames = m_frames ? m_frames->frameCount() : 0;
    if (fps_ >= 1) {
        fps = fps_;
    } else {
        // A file opened without a hint plays at its own pace, not faster or slower.
        const qint64 lengthUs = sourceFrames > 0 ? m_frames->frameStartUs(sourceFrames, 0) : 0;
        // Rounded to the nearest whole rate: 50 frames over 3.4 s are 14.7 a second and give 15.
        // The result is held to 1 to 60, and 30 serves when the length is unknown.
        fps = lengthUs > 0 ? int(std::clamp<qint64>((qint64(sourceFrames) * 1000000 + lengthUs / 2) / lengthUs, 1, 60)) : 30;
    }
    // At least 1 even without a usable source, so that frameCount - 1 is a valid index everywhere.
    frameCount = qMax(1, frameCount_ >= 1 ? frameCount_ : sourceFrames);

    m_isMp4 = path.endsWith(QLatin1String(".mp4"), Qt::CaseInsensitive);
    if (m_isMp4) {
        m_audio = g_audioFactory ? g_audioFactory(path, fps) : makeTrimAudioSource(path, fps);
        if (m_audio && m_audio->isValid()) {
            m_renderer = g_rendererFactory ? g_rendererFactory() : makeAudioRenderer();
            QString error;
            if (!m_renderer
                || !m_renderer->open(m_audio->sampleRate(), m_audio->channels(), 1000000 / fps, &error)) {
                qCWarning(vpService).noquote() << "VideoPlayback · no sound output · playing without sound ·" << error;
                m_renderer.reset();
            }
        }
    }

    m_timer = new QTimer(this);
    // Frames can differ in length, so each wait is worked out anew by scheduleNext().
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &VideoPlayback::tick);
}

VideoPlayback::~VideoPlayback()
{
    nextFrameFn = {};
    startFrameFn = {};
    currentFrame = QPixmap();
    m_renderer.reset();
    m_audio.reset();
    m_frames.reset();
}

void VideoPlayback::setAudioFactoriesForTests(RendererFactory renderer, AudioFactory audio)
{
    g_rendererFactory = std::move(renderer);
    g_audioFactory = std::move(audio);
}

qint64 VideoPlayback::frameStartUs(int index) const
{
    return m_frames ? m_frames->frameStartUs(index, fps) : qint64(index) * 1000000 / fps;
}

bool VideoPlayback::sourceUsable() const
{
    return m_frames && m_frames->frameCount() > 0;
}

bool VideoPlayback::hasAudio() const
{
    return m_audio && m_audio->isValid();
}

void VideoPlayback::showFrame(int index)
{
    if (index < 0 || index >= frameCount || !m_frames)
        return;
    // The picture is already there: it is not fetched again, but listeners still get the signal.
    if (index == m_shownIndex && !currentFrame.isNull()) {
        Q_EMIT frameChanged(m_shownIndex);
        return;
    }
    const QPixmap picture = m_frames->frameAt(index);
    // A frame that cannot be read leaves the previous picture showing.
    if (picture.isNull())
        return;
    currentFrame = picture;
    m_shownIndex = index;
    Q_EMIT frameChanged(index);
}

void VideoPlayback::seekTo(int index)
{
    ranToTheEnd = false;
    position = index;
    if (index >= 0 && index < frameCount)
        showFrame(index);
    Q_EMIT positionChanged(position);
    // Play goes on from the frame sought to.
    if (playing && index >= 0 && index < frameCount) {
        anchorAt(frameStartUs(index));
        scheduleNext();
    }
}

qint64 VideoPlayback::nowUs() const
{
    if (clockUs)
        return clockUs();
    // Shared by all players and started on first use. Only differences between readings count, so
    // its zero point does not matter.
    static QElapsedTimer steady;
    if (!steady.isValid())
        steady.start();
    return steady.nsecsElapsed() / 1000;
}

void VideoPlayback::anchorAt(qint64 clipUs)
{
    m_anchorClipUs = clipUs;
    m_anchorClockUs = nowUs();
}

qint64 VideoPlayback::playedUs() const
{
    if (!playing)
        return frameStartUs(std::clamp(position, 0, std::max(frameCount - 1, 0)));
    // Anchored at 2,000,000 in the clip, 40,000 microseconds later on the clock this gives
    // 2,040,000. A clock that steps back counts as no time passed.
    return m_anchorClipUs + std::max<qint64>(0, nowUs() - m_anchorClockUs);
}

int VideoPlayback::nextFrameDueMs() const
{
    if (!playing)
        return -1;
    // The wait is measured from the clip's time and not from the last tick, so a late timer does
    // not add up. 33,333 microseconds left become 34 ms; an overdue frame gives 0.
    const qint64 left = frameStartUs(position + 1) - playedUs();
    // Rounded up: a frame is never taken before its time.
    return int(std::clamp<qint64>((left + 999) / 1000, 0, 24 * 3600 * 1000));
}

void VideoPlayback::scheduleNext()
{
    if (playing)
        m_timer->start(nextFrameDueMs());
}

void VideoPlayback::setPlaying(bool on)
{
    if (on == playing)
        return;
    playing = on;
    if (!on) {
        m_timer->stop();
        if (m_renderer)
            m_renderer->pause();
        Q_EMIT playingChanged(false);
        return;
    }
    int start = 0;
    if (startFrameFn)
        start = startFrameFn(position);
    else
        start = position >= frameCount - 1 ? 0 : position;
    // The callback found nothing to play. No signal is sent, as playingChanged(true) has not gone
    // out yet.
    if (start < 0) {
        playing = false;
        return;
    }
    ranToTheEnd = false;
    position = start;
    showFrame(start);
    Q_EMIT positionChanged(start);
    if (m_renderer) {
        m_renderer->flush();
        m_renderer->resume();
    }
    // With -2 no frame can pass for a continuation; -1 would let frame 0 do so, and pushAudioFor()
    // would skip its flush.
    m_lastAudioFrame = -2;
    pushAudioFor(start);
    // Anchored only after the first picture is shown and its sound queued, so the time these take
    // does not count as played.
    anchorAt(frameStartUs(start));
    Q_EMIT playingChanged(true);
    scheduleNext();
}

void VideoPlayback::tick()
{
    if (!playing)
        return;
    const qint64 now = playedUs();
    int shown = position;
    // Every frame whose time is over makes way for the next; past the last, play ends.
    while (now >= frameStartUs(shown + 1)) {
        int next = 0;
        if (nextFrameFn)
            next = nextFrameFn(shown);
        else
            next = shown + 1 < frameCount ? shown + 1 : -1;
        if (next < 0 || next >= frameCount) {
            // Frames may have gone by in this same tick before the end was met, so the last of
            // them is still shown.
            if (shown != position) {
                position = shown;
                showFrame(shown);
                Q_EMIT positionChanged(shown);
            }
            // Set before stopping, so that listeners of playingChanged can tell the end from a
            // pause.
            ranToTheEnd = true;
            setPlaying(false);
            return;
        }
        if (next != shown + 1) {
            // A jump (cut frames skipped): play goes on from the next frame's start, as
            // far past it as it was past the shown frame's end.
            m_anchorClipUs = frameStartUs(next) + (now - frameStartUs(shown + 1));
            // Say frame 20 starts at 2,000,000, frame 50 at 5,000,000 and play is at 2,030,000: it
            // goes on from 5,030,000. The loop has to end here because "now" still belongs to the
            // old anchor.
            m_anchorClockUs = nowUs();
            shown = next;
            pushAudioFor(shown);
            break;
        }
        shown = next;
        // A late tick queues the sound of every frame it passes but shows only the last one, so
        // pictures are dropped and sound is not.
        pushAudioFor(shown);
    }
    if (shown != position) {
        position = shown;
        showFrame(shown);
        Q_EMIT positionChanged(shown);
    }
    scheduleNext();
}

void VideoPlayback::pushAudioFor(int index)
{
    if (!m_renderer || !m_audio || !m_audio->isValid())
        return;
    // Frames in sequence add to the queue; after a jump, what is queued belongs elsewhere and is
    // dropped.
    if (index != m_lastAudioFrame + 1) {
        m_renderer->flush();
        m_lastAudioFrame = -2;
    }
    // The sound of the frame's own span: frames of a clip last as long as each was shown.
    const QByteArray pcm = m_audio->pcmBetween(frameStartUs(index), frameStartUs(index + 1));
    // Muting writes zero bytes of the same length, so the queue fills as it would with sound.
    m_renderer->write(muted ? QByteArray(pcm.size(), '\0') : pcm);
    m_lastAudioFrame = index;
}

void VideoPlayback::dropQueuedAudio()
{
    if (m_renderer)
        m_renderer->flush();
    m_lastAudioFrame = -2;
}

} // namespace vorpix
