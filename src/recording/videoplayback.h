#pragma once

#include "recording/mediainterfaces.h"

#include <QObject>
#include <QPixmap>

#include <functional>
#include <memory>

class QTimer;

namespace vorpix {

// Plays a recorded clip frame by frame for an owner that paints, at the clip's own
// pace: each frame shows for as long as the clip gives it (a GIF frame's delay, the
// time to the next picture of an MP4), and, for ".mp4" files, its span of the sound
// goes to the default output. Play follows a clock from the frame it began at: a frame
// shows when its time comes, and frames whose time passed while the machine was busy
// are skipped (their sound still plays). The owner reads `currentFrame` on
// `frameChanged`, and may steer playback around frames with the two rules (the trim
// dialog skips cut frames; play goes on from the next kept frame's start). A clip
// whose sound cannot be played plays silently. GUI thread only.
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
    // Shows the frame whose time has come by the clock and waits for the next one; play
    // ends once the last frame's time is over. The timer calls it.
    void tick();
    // Where play is in the clip (µs from its start): the start of the frame play began
    // at (or was sought to) and the time played since; the shown frame's start while
    // not playing.
    qint64 playedUs() const;
    // How long play waits for its next frame (ms): until the shown frame's time is over;
    // -1 while not playing.
    int nextFrameDueMs() const;
    void pushAudioFor(int index);
    void dropQueuedAudio();

    int frameCount = 1;
    int fps = 1;
    bool playing = false;
    int position = 0;
    QPixmap currentFrame;
    bool muted = false;
    // Play ran to the clip's end (until the next play or seek).
    bool ranToTheEnd = false;
    // Given the position, the next frame to show (negative: stop). Empty: position + 1.
    FrameRule nextFrameFn;
    // Given the position, where playing starts (negative: refuse). Empty: the position,
    // or 0 from the last frame.
    FrameRule startFrameFn;
    // The clock play follows (µs, any origin, never going back). Empty: the steady
    // clock. Tests set their own and call tick() as its time comes.
    std::function<qint64()> clockUs;

Q_SIGNALS:
    void frameChanged(int index);
    void playingChanged(bool playing);
    void positionChanged(int index);

private:
    std::unique_ptr<TrimFrameSource> m_frames;
    std::unique_ptr<TrimAudioSource> m_audio;
    std::unique_ptr<AudioRenderer> m_renderer;
    bool m_isMp4 = false;
    qint64 nowUs() const;
    // Play goes on from `clipUs` of the clip now.
    void anchorAt(qint64 clipUs);
    // The timer waits for the shown frame's end.
    void scheduleNext();

    QTimer *m_timer = nullptr;
    int m_shownIndex = -1;
    int m_lastAudioFrame = -1;
    qint64 m_anchorClipUs = 0;  // where in the clip play was at m_anchorClockUs
    qint64 m_anchorClockUs = 0;
};

} // namespace vorpix
