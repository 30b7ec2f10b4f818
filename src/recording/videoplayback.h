#pragma once

#include "recording/mediainterfaces.h"

#include <QObject>
#include <QPixmap>

#include <functional>
#include <memory>

class QTimer;

namespace vorpix {

// Plays a recorded clip frame by frame for an owner that paints: one frame of the
// clip's frame source per timer tick and, for ".mp4" files, that frame's sound to the
// default output. The owner reads `currentFrame` on `frameChanged`, and may steer
// playback around frames with the two rules (the trim dialog skips cut frames). A
// clip whose sound cannot be played plays silently. GUI thread only.
class VideoPlayback : public QObject
{
    Q_OBJECT
public:
    using FrameRule = std::function<int(int)>;
    using RendererFactory = std::function<std::unique_ptr<AudioRenderer>()>;
    using AudioFactory = std::function<std::unique_ptr<TrimAudioSource>(const QString &path, int fps)>;

    // frameCount below 1: the frame source's own count. fps below 1: the rate the clip
    // itself runs at (its frames over its length; 30 for frames without times).
    VideoPlayback(const QString &path, int frameCount, int fps, QObject *parent = nullptr);
    ~VideoPlayback() override;

    // Replaces the sound output and the clip-sound reader of playbacks made afterwards;
    // empty functions restore the real ones.
    static void setAudioFactoriesForTests(RendererFactory renderer, AudioFactory audio);

    bool sourceUsable() const;
    bool hasAudio() const;
    // When frame `index` starts in the clip, in microseconds (frameCount: its end).
    qint64 frameStartUs(int index) const;

    void showFrame(int index);
    void seekTo(int index);
    void setPlaying(bool on);
    void tick();
    void pushAudioFor(int index);
    void dropQueuedAudio();

    int frameCount = 1;
    int fps = 1;
    bool playing = false;
    int position = 0;
    QPixmap currentFrame;
    bool muted = false;
    // Given the position, the next frame to show (negative: stop). Empty: position + 1.
    FrameRule nextFrameFn;
    // Given the position, where playing starts (negative: refuse). Empty: the position,
    // or 0 from the last frame.
    FrameRule startFrameFn;

Q_SIGNALS:
    void frameChanged(int index);
    void playingChanged(bool playing);
    void positionChanged(int index);

private:
    std::unique_ptr<TrimFrameSource> m_frames;
    std::unique_ptr<TrimAudioSource> m_audio;
    std::unique_ptr<AudioRenderer> m_renderer;
    bool m_isMp4 = false;
    QTimer *m_timer = nullptr;
    int m_shownIndex = -1;
    int m_lastAudioFrame = -1;
};

} // namespace vorpix
