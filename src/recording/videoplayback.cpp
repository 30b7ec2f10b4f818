#include "recording/videoplayback.h"

#include "base/logger.h"
#include "recording/audiorenderer.h"
#include "recording/framesources.h"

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
        fps = lengthUs > 0 ? int(std::clamp<qint64>((qint64(sourceFrames) * 1000000 + lengthUs / 2) / lengthUs, 1, 60)) : 30;
    }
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
    m_timer->setInterval(qMax(1, 1000 / fps));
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
    if (index == m_shownIndex && !currentFrame.isNull()) {
        Q_EMIT frameChanged(m_shownIndex);
        return;
    }
    const QPixmap picture = m_frames->frameAt(index);
    if (picture.isNull())
        return;
    currentFrame = picture;
    m_shownIndex = index;
    Q_EMIT frameChanged(index);
}

void VideoPlayback::seekTo(int index)
{
    position = index;
    if (index >= 0 && index < frameCount)
        showFrame(index);
    Q_EMIT positionChanged(position);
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
    if (start < 0) {
        playing = false;
        return;
    }
    position = start;
    showFrame(start);
    Q_EMIT positionChanged(start);
    if (m_renderer) {
        m_renderer->flush();
        m_renderer->resume();
    }
    m_lastAudioFrame = -2;
    pushAudioFor(start);
    m_timer->start();
    Q_EMIT playingChanged(true);
}

void VideoPlayback::tick()
{
    int next = 0;
    if (nextFrameFn) {
        next = nextFrameFn(position);
    } else {
        next = position + 1;
        if (next >= frameCount) {
            setPlaying(false);
            return;
        }
    }
    if (next < 0) {
        setPlaying(false);
        return;
    }
    position = next;
    showFrame(next);
    Q_EMIT positionChanged(next);
    pushAudioFor(next);
}

void VideoPlayback::pushAudioFor(int index)
{
    if (!m_renderer || !m_audio || !m_audio->isValid())
        return;
    if (index != m_lastAudioFrame + 1) {
        m_renderer->flush();
        m_lastAudioFrame = -2;
    }
    const QByteArray pcm = m_audio->pcmForFrame(index);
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
