#pragma once

// The seams of the recording engine. The recorder writes frames into a VideoSink (GIF,
// a folder of PNG frames or MP4) and sound into the sink's AudioTrackSink when it has
// one; sound is captured through an AudioSource. Recorded clips are read back through
// a TrimFrameSource and a TrimAudioSource, whose sound an AudioRenderer plays.
//
// Sound is always interleaved signed 16-bit little-endian PCM; blocks hold whole
// frames (channels × 2 bytes) and their timestamps are microseconds of stream time.
// Operations that can fail return false and store a user-readable reason in `error`
// when it is not null. Ownership passes by std::unique_ptr; destroying an object
// releases everything it holds.

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QString>

#include <functional>
#include <memory>

namespace vorpix {

struct AudioFormat {
    int sampleRate = 0; // samples per second per channel
    int channels = 0;   // 1 or 2; 0 means "no audio" where a format is passed on
};

enum class AudioSourceKind {
    System = 0,     // loopback of the default output device
    Microphone = 1, // the default capture device
};

class AudioTrackSink;

// The video output of the recorder. Every call happens on the encoder thread, in the
// order: audioTrack()->beginAudio (when the recording has sound), open, any number of
// writeFrame / writeAudio, close, destruction.
class VideoSink
{
public:
    virtual ~VideoSink() = default;
    // The sink's sound side, or null when it takes no sound. Not owned by the caller.
    virtual AudioTrackSink *audioTrack() { return nullptr; }
    virtual bool open(QString *error) = 0;
    // Appends one frame shown for delayMs milliseconds; any size or format. A write
    // that fails is logged by the sink; a full disk shows in outOfRoom().
    virtual void writeFrame(const QImage &frame, int delayMs) = 0;
    // The disk is full: the sink takes no more frames (later ones are dropped), and
    // close() still ends the file after the last frame written, as a playable file.
    virtual bool outOfRoom() const { return false; }
    // Frames the file holds so far.
    virtual qint64 framesWritten() const = 0;
    // Finishes the file; false with the reason when it could not be completed.
    virtual bool close(QString *error) = 0;
    virtual QString name() const = 0;
};

// The sound side of a video sink; a sink that has one derives from both classes.
class AudioTrackSink
{
public:
    virtual ~AudioTrackSink() = default;
    // Declares the sound; called before VideoSink::open. False: no sound in the file.
    virtual bool beginAudio(int sampleRate, int channels, QString *error) = 0;
    // Appends one PCM block whose first sample belongs at timestampUs.
    virtual void writeAudio(const QByteArray &pcm, qint64 timestampUs) = 0;
    // Why sound was dropped while the sink opened; empty when it was not.
    virtual QString audioError() const { return {}; }
};

// Live sound capture. open, start, setPaused as often as needed, stop, destruction.
class AudioSource
{
public:
    using PcmCallback = std::function<void(const QByteArray &pcm, qint64 timestampUs)>;

    virtual ~AudioSource() = default;
    // Opens the device and fills `format` with what start() will deliver.
    virtual bool open(AudioFormat *format, QString *error) = 0;
    // onPcm runs on the source's own capture thread, once per block; the timestamp is
    // the frames delivered before the block, in microseconds. Silence while nothing
    // plays arrives as zero-filled blocks, so delivered time keeps up with the clock.
    virtual bool start(PcmCallback onPcm, QString *error) = 0;
    virtual void stop() = 0;
    // While paused nothing is delivered; afterwards timestamps go on without a gap.
    virtual void setPaused(bool paused) = 0;
    virtual QString name() const = 0;
};

// Sound output for preview and playback. write() may be called from the GUI thread
// while the render thread plays.
class AudioRenderer
{
public:
    virtual ~AudioRenderer() = default;
    // Opens the default output for 16-bit PCM; bufferUs of sound is queued before
    // playback starts (0 or less: none).
    virtual bool open(int sampleRate, int channels, qint64 bufferUs, QString *error) = 0;
    virtual bool isOpen() const = 0;
    // Queues the block and returns at once; ignored while closed or paused, or empty.
    virtual void write(const QByteArray &pcm) = 0;
    virtual void pause() = 0;  // stops playback and drops what is queued
    virtual void resume() = 0; // plays what is written from then on
    virtual void flush() = 0;  // drops everything queued and not yet played
    virtual void close() = 0;
    // Frames handed to the device since the last open (after close: of that period).
    virtual qint64 framesRendered() const = 0;
    virtual QString name() const = 0;
};

// Random access to the frames of a recorded clip.
class TrimFrameSource
{
public:
    virtual ~TrimFrameSource() = default;
    virtual int frameCount() const = 0;
    // Null for an index out of range or a frame that cannot be read. Not const:
    // sources cache the last frame they decoded.
    virtual QPixmap frameAt(int index) = 0;
    virtual QString name() const = 0;
    // When frame `index` starts in the clip, in microseconds; frameCount() gives the
    // clip's end. Frames of a clip without times of their own last 1 / fps each.
    virtual qint64 frameStartUs(int index, int fps) const
    {
        return qint64(index) * 1000000 / (fps < 1 ? 30 : fps);
    }
};

// The sound of a recorded clip, cut per video frame.
class TrimAudioSource
{
public:
    virtual ~TrimAudioSource() = default;
    virtual bool isValid() const = 0;
    virtual int sampleRate() const = 0;
    virtual int channels() const = 0;
    // The PCM that plays while frame `index` is shown ([index/fps, (index+1)/fps) s);
    // blocks of consecutive indexes join without a gap.
    virtual QByteArray pcmForFrame(int index) = 0;
    // The PCM that plays from `fromUs` to `toUs` of the clip (a frame's own span, for
    // clips whose frames last as long as each was shown); consecutive spans join
    // without a gap; silence where the sound has ended.
    virtual QByteArray pcmBetween(qint64 fromUs, qint64 toUs) = 0;
    virtual QString name() const = 0;
};

// Factories (each beside its implementation).
std::unique_ptr<VideoSink> makeGifSink(const QString &path, int width, int height);
std::unique_ptr<VideoSink> makePngDumpSink(const QString &dir);
std::unique_ptr<VideoSink> makeMp4Sink(const QString &path, int width, int height, int fps,
                                       int bitrate);

} // namespace vorpix
