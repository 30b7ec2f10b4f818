#pragma once

// Reading and writing MP4 files with H.264 video and AAC sound, step by step, so callers
// can name the step that failed. Every step returns a status: 0 is success, anything
// else a failure code that callers show as 8 hexadecimal digits. Times count in
// 100-nanosecond units. One object is used by one thread at a time.

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

namespace vorpix::platform {

using MediaStatus = long;

// How a video picture is laid out in memory when it crosses this seam.
enum class PixelLayout {
    Rgb32, // 4 bytes per pixel, 0xffRRGGBB words (QImage::Format_RGB32)
    Nv12,  // the Y plane, then the interleaved UV plane at half height, one stride for both
};

// Writes one MP4 file. Order: create, addVideoStream, setVideoInput, optionally
// addAudioStream and setAudioInput, beginWriting, any number of writeSample, finalize.
// Destroying a writer without finalize leaves whatever was written, unfinished: a plain
// file then does not play, a live one plays up to its last whole fragment.
class MediaFileWriter
{
public:
    virtual ~MediaFileWriter() = default;
    // Creates the file. hardware: use a hardware H.264 encoder (fails at addVideoStream
    // when none works). live: a recording written as it happens, which may end at any
    // moment (a crash, a kill, a power cut): no frame reordering or look-ahead, and the
    // file is written as fragments of about a second, each on the disk once it is
    // whole. A file that is not live is plain, its index at its end.
    virtual MediaStatus create(const QString &path, bool hardware, bool live) = 0;
    // An H.264 stream of that size, frame rate (rateNum / rateDen) and average bit rate.
    virtual MediaStatus addVideoStream(int width, int height, int rateNum, int rateDen, int bitrate,
                                       int *index) = 0;
    virtual MediaStatus setVideoInput(int index, PixelLayout layout) = 0;
    // An AAC stream; its input is interleaved signed 16-bit PCM at the same rate and channels.
    virtual MediaStatus addAudioStream(int sampleRate, int channels, int bytesPerSecond,
                                       int *index) = 0;
    virtual MediaStatus setAudioInput(int index) = 0;
    virtual MediaStatus beginWriting() = 0;
    // Video: one picture in the stream's input layout with `stride` bytes per row.
    // Sound: PCM bytes (stride unused). Sound is placed at `time` only when it does not
    // overlap what came before; a gap is filled with silence.
    virtual MediaStatus writeSample(int index, const uchar *data, qsizetype size, int stride,
                                    qint64 time, qint64 duration) = 0;
    // Drains the encoders, completes the file and closes it; a failure here means the
    // file is not complete (a full disk, a lost device).
    virtual MediaStatus finalize() = 0;
    // The disk has no room for more of this file. The writer holds room past the file's
    // end for its last parts (the encoders' rest, the index), so when this turns true
    // after a sample was written, finalize() still completes a playable file: write
    // nothing more and finalize now. beginWriting fails with this set when the room
    // could not be held at all.
    virtual bool outOfRoom() const = 0;
};

std::unique_ptr<MediaFileWriter> makeMediaFileWriter();
// Whether the software H.264 encoder that MP4 files are written with is there.
bool h264EncoderAvailable();

// Decodes an MP4 (or another common video file) sample by sample.
class MediaFileReader
{
public:
    enum class StreamKind { Video, Audio, Other };

    struct Sample {
        int stream = -1;
        bool endOfStream = false; // nothing further can be read; no sample with it
        bool hasSample = false;
        qint64 time = 0;
        qint64 duration = 0;
        QByteArray data; // a picture in the video output layout, or 16-bit PCM
        int stride = 0;  // bytes per row of a picture
    };

    // The most pixels a video picture of a file read may have (8192 × 8192): a small
    // file that claims larger pictures is not decoded.
    static constexpr qint64 kMaxVideoPixels = 8192LL * 8192;

    virtual ~MediaFileReader() = default;
    // Opens the file; a file whose video stream claims pictures past kMaxVideoPixels is
    // refused before any picture is decoded.
    virtual MediaStatus open(const QString &path) = 0;
    virtual int streamCount() const = 0;
    virtual StreamKind streamKind(int index) const = 0;
    // Size and frame rate of a video stream; false when the stream does not say.
    virtual bool videoFormat(int index, int *width, int *height, int *rateNum, int *rateDen) const = 0;
    // The duration of the file, 0 when unknown.
    virtual qint64 duration() const = 0;
    // The times of a video stream's pictures as the file's index lists them, in the
    // order they show, counted from the first one (the list holds as many pictures as
    // ffprobe counts); empty when the file has none. A file whose format keeps no index
    // of its own (GIF) is read through once for it, and then again from its start.
    virtual QList<qint64> frameTimes(int index) = 0;
    virtual MediaStatus setVideoOutput(int index, PixelLayout layout) = 0;
    // Decoded sound of that stream as interleaved 16-bit PCM at the rate and channel
    // count written back.
    virtual MediaStatus setAudioOutputPcm16(int index, int *sampleRate, int *channels) = 0;
    // The next decoded sample of any stream with an output, in file order.
    virtual MediaStatus readSample(Sample *sample) = 0;
    // Moves the read position to the key frame at or before `time`; samples read next
    // may therefore start before it.
    virtual MediaStatus seek(qint64 time) = 0;
};

std::unique_ptr<MediaFileReader> makeMediaFileReader();

} // namespace vorpix::platform
