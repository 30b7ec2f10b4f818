/*
 * Drives one video sink through a recording and turns its results into signals. Each begin slot
 * builds a sink and hands it to startSink(), which keeps it only if it opens. Frames and sound
 * then go to that sink, and finish() closes and drops it. A null m_sink therefore means no output
 * is open, and the slots cope with that state.
 */
#include "recording/recordingencoder.h"

#include "base/logger.h"

#include <QCoreApplication>

namespace vorpix {

namespace {
// A plain global without a lock, so it has to be set while no GIF recording is being started on
// another thread.
RecordingEncoder::GifSinkFactory g_gifSinkForTests;
} // namespace

RecordingEncoder::RecordingEncoder(QObject *parent) : QObject(parent) {}

void RecordingEncoder::setGifSinkFactoryForTests(GifSinkFactory factory)
{
    g_gifSinkForTests = std::move(factory);
}

RecordingEncoder::~RecordingEncoder() = default;

void RecordingEncoder::beginPngDump(const QString &dir)
{
    startSink(makePngDumpSink(dir));
}

void RecordingEncoder::beginGifEncode(const QString &path, int width, int height)
{
    startSink(g_gifSinkForTests ? g_gifSinkForTests(path, width, height) : makeGifSink(path, width, height));
}

void RecordingEncoder::beginMp4Encode(const QString &path, int width, int height, int fps,
                                      int bitrate, int sampleRate, int channels)
{
    std::unique_ptr<VideoSink> sink = makeMp4Sink(path, width, height, fps, bitrate);
    // Sound must be declared before startSink() opens the sink. A refusal costs the sound and not
    // the recording.
    if (channels >= 1 && sink && sink->audioTrack()) {
        QString error;
        if (!sink->audioTrack()->beginAudio(sampleRate, channels, &error)) {
            qCWarning(vpService) << "RecordingEncoder · the sound track was refused ·" << error;
            emit degraded(error);
        }
    }
    startSink(std::move(sink));
}

void RecordingEncoder::encodeAudio(const QByteArray &pcm, qint64 timestampUs)
{
    if (m_sink && m_sink->audioTrack()) {
        m_sink->audioTrack()->writeAudio(pcm, timestampUs);
        tellOutOfRoom();
    }
}

void RecordingEncoder::tellOutOfRoom()
{
    if (m_sink->outOfRoom() && !m_toldOutOfRoom) {
        m_toldOutOfRoom = true;
        emit outOfRoom();
    }
}

void RecordingEncoder::encodeFrame(const QImage &frame, int delayMs)
{
    if (m_sink) {
        m_sink->writeFrame(frame, delayMs);
        // Read back from the sink rather than counted here, so frames it dropped are not included.
        framesWritten.store(int(m_sink->framesWritten()));
        tellOutOfRoom();
    } else {
        qCWarning(vpService) << "RecordingEncoder · a frame arrived with no output open · frame dropped";
    }
    // Outside the branch on purpose: a frame dropped for lack of a sink must also leave the count,
    // or the producer would see a backlog that never drains.
    pendingFrames.fetch_sub(1);
}

void RecordingEncoder::finish()
{
    if (m_sink) {
        QString error;
        if (!m_sink->close(&error)) {
            qCWarning(vpService) << "RecordingEncoder · finishing the file failed ·" << error;
            // The file is missing or incomplete: never let it pass for a recording.
            emit failed(error);
        }
        m_sink.reset();
    }
    // Sent even without a sink or after a failed close, so whoever waits for the end is released.
    emit finished();
}

void RecordingEncoder::startSink(std::unique_ptr<VideoSink> sink)
{
    // An earlier sink is destroyed before the new one opens. m_sink is then set only after
    // success, so a failed begin leaves it null.
    m_sink.reset();
    m_toldOutOfRoom = false;
    framesWritten.store(0);
    if (!sink) {
        emit failed(QCoreApplication::translate("RecordingService", "内部错误：未能创建视频输出"));
        return;
    }
    QString error;
    if (!sink->open(&error)) {
        qCWarning(vpService).noquote() << "RecordingEncoder ·" << sink->name() << "could not be opened ·" << error;
        emit failed(error);
        return;
    }
    qCInfo(vpService).noquote() << "RecordingEncoder · sink =" << sink->name();
    // Sound lost during open() becomes known only now, unlike a format refused beforehand by
    // beginAudio().
    if (sink->audioTrack() && !sink->audioTrack()->audioError().isEmpty())
        emit degraded(sink->audioTrack()->audioError());
    m_sink = std::move(sink);
    emit opened();
}

} // namespace vorpix
