#pragma once

#include "recording/mediainterfaces.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

namespace vorpix {

// Lives on the recorder's encoder thread ("vorpix-rec-encoder") and owns the one sink of
// the running recording. The recording service calls the slots as queued calls from the
// GUI thread, in the order: one begin call, any mix of encodeFrame and encodeAudio, finish.
class RecordingEncoder : public QObject
{
    Q_OBJECT
public:
    explicit RecordingEncoder(QObject *parent = nullptr);
    ~RecordingEncoder() override;

    // Frames queued to encodeFrame and not yet handled: the producer increments it before
    // queuing, encodeFrame decrements it when done, with or without a sink.
    std::atomic<int> pendingFrames{0};
    // Frames the sink's file holds: fewer than were queued when frames were dropped
    // (a full disk, a failed write).
    std::atomic<int> framesWritten{0};

signals:
    // The sink was not created or did not open, or (emitted just before finished()) it
    // could not complete the file: the recording has no usable output.
    void failed(const QString &message);
    // The recording goes on without sound, for the reason given.
    void degraded(const QString &message);
    // The disk the sink writes to is full: it takes no more frames, and finish() ends
    // the file after the last frame written. Emitted once per sink.
    void outOfRoom();
    // The sink opened its output: frames from here on go into the file.
    void opened();
    // finish() has run.
    void finished();

public slots:
    void beginPngDump(const QString &dir);
    void beginGifEncode(const QString &path, int width, int height);
    // channels 0: a recording without sound.
    void beginMp4Encode(const QString &path, int width, int height, int fps, int bitrate,
                        int sampleRate, int channels);
    void encodeAudio(const QByteArray &pcm, qint64 timestampUs);
    void encodeFrame(const QImage &frame, int delayMs);
    void finish();

public:
    // Tests: the sink of GIF recordings made from now on (an encoder that falls behind);
    // empty restores the program's own.
    using GifSinkFactory = std::function<std::unique_ptr<VideoSink>(const QString &path, int width, int height)>;
    static void setGifSinkFactoryForTests(GifSinkFactory factory);

private:
    void startSink(std::unique_ptr<VideoSink> sink);
    void tellOutOfRoom();

    std::unique_ptr<VideoSink> m_sink;
    bool m_toldOutOfRoom = false;
};

} // namespace vorpix
