// The MP4 sink: H.264 video and, when the recording has sound, AAC audio.

#include "recording/mp4sink.h"

#include "base/logger.h"
#include "base/workingfiles.h"
#include "history/bytesize.h"
#include "platform/mediafile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>

#include <mutex>

namespace vorpix {

namespace {

// Looks the text up when it is called, in the context "Mp4Sink". The callers wrap their literals
// in QT_TRANSLATE_NOOP with the same context, because Qt's extraction tool cannot find a text
// passed through a variable.
QString sinkText(const char *text)
{
    return QCoreApplication::translate("Mp4Sink", text);
}

// The writer exists from a successful open() until close(), and a null m_writer is what makes
// writes outside that span do nothing. beginAudio() merely stores a format, which open() turns
// into a stream, so it has to come first. Picture and sound go to the same writer as separate
// streams, and either kind of write can discover the full disk that stops both.
class FfmpegMp4Sink : public VideoSink, public AudioTrackSink
{
public:
    FfmpegMp4Sink(const QString &path, int width, int height, int fps, int bitrate, bool probe)
        : m_path(path), m_probe(probe), m_width(width), m_height(height), m_fps(fps),
          m_bitrate(bitrate)
    {
    }

    AudioTrackSink *audioTrack() override { return this; }

    bool open(QString *error) override
    {
        // Dropping the writer here leaves the sink as if it had never been opened, so later writes
        // return early and close() has nothing to finalize.
        auto fail = [&](const QString &text) {
            m_writer.reset();
            if (error)
                *error = text;
            return false;
        };
        // H.264 with the usual 4:2:0 chroma stores one colour sample per 2×2 pixels, hence even
        // sides: 1280×720 passes, 1281×720 is refused.
        if (m_width <= 0 || m_height <= 0 || m_width % 2 || m_height % 2)
            return fail(sinkText(QT_TRANSLATE_NOOP("Mp4Sink", "MP4 录制要求宽高均为正偶数，当前为 %1×%2")).arg(m_width).arg(m_height));
        if (m_width < kMinWidth)
            return fail(QCoreApplication::translate("RecordingService",
                                                    "录制区域太小（%1×%2），MP4 编码要求宽度至少 %n 像素。请框选大一点的区域，或在设置里把录屏格式改成 GIF。",
                                                    nullptr, kMinWidth)
                            .arg(m_width)
                            .arg(m_height));

        // The order of the || matters. hardwareEncoderUsable() opens a probe sink while it holds
        // its mutex, so a probe that asked it again would lock the same mutex twice and hang.
        const bool hardware = m_probe || hardwareEncoderUsable();
        m_writer = platform::makeMediaFileWriter();
        platform::MediaStatus rc = m_writer->create(m_path, hardware, true);
        if (rc != 0)
            return fail(mediaStepFailed(sinkText(QT_TRANSLATE_NOOP("Mp4Sink", "创建 MP4 输出「%1」")).arg(m_path), rc));
        rc = m_writer->addVideoStream(m_width, m_height, m_fps, 1, m_bitrate, &m_videoStream);
        if (rc != 0)
            return fail(mediaStepFailed(sinkText(QT_TRANSLATE_NOOP("Mp4Sink", "添加 H.264 视频流（系统的 FFmpeg 可能缺少 H.264 编码器 libx264）")), rc));
        rc = m_writer->setVideoInput(m_videoStream, platform::PixelLayout::Rgb32);
        if (rc != 0)
            return fail(mediaStepFailed(sinkText(QT_TRANSLATE_NOOP("Mp4Sink", "配置 RGB32 输入格式")), rc));

        // Sound is optional from here on: a failing step is noted in m_audioError and the
        // recording continues with pictures.
        if (m_audioChannels >= 1) {
            rc = m_writer->addAudioStream(m_audioSampleRate, m_audioChannels, 16000, &m_audioStream);
            if (rc != 0) {
                m_audioError = mediaStepFailed(sinkText(QT_TRANSLATE_NOOP("Mp4Sink", "添加 AAC 音频流")), rc);
            } else {
                rc = m_writer->setAudioInput(m_audioStream);
                if (rc != 0)
                    m_audioError = mediaStepFailed(sinkText(QT_TRANSLATE_NOOP("Mp4Sink", "配置 PCM 音频输入格式")), rc);
            }
            if (!m_audioError.isEmpty()) {
                // Set even when the stream was added and just its input format was refused. The -1
                // makes writeAudio() drop each block before it divides by the channel count, which
                // is now 0.
                m_audioStream = -1;
                m_audioChannels = 0;
                qCWarning(vpService).noquote()
                    << "MP4 writer · the sound track could not be set up · recording pictures only ·" << m_audioError;
            }
        }

        rc = m_writer->beginWriting();
        // A full disk gets its own message instead of an error code. m_full stays set after the
        // failed open, so outOfRoom() reports the cause too.
        if (rc != 0 && m_writer->outOfRoom()) {
            m_full = true;
            return fail(sinkText(QT_TRANSLATE_NOOP("Mp4Sink", "「%1」所在的磁盘已满，录制没能开始")).arg(QFileInfo(m_path).absolutePath()));
        }
        if (rc != 0)
            return fail(mediaStepFailed(sinkText(QT_TRANSLATE_NOOP("Mp4Sink", "开始写入")), rc));
        m_nextTimestamp = 0;
        if (!m_probe) {
            qCInfo(vpService).noquote()
                << "MP4 writer · ready ·" << m_width << "x" << m_height << "·" << m_fps << "fps ·"
                << m_bitrate / 1000 << "kbps"
                << "· sound"
                << (m_audioChannels >= 1 ? QStringLiteral("%1Hz/%2ch").arg(m_audioSampleRate).arg(m_audioChannels)
                                         : QStringLiteral("none"));
        }
        return true;
    }

    void writeFrame(const QImage &frame, int delayMs) override
    {
        if (!m_writer || m_full)
            return;
        QImage image = frame;
        // The stream was declared with one size and RGB32 input, so other frames are converted and
        // stretched to fit, ignoring their proportions. A null frame stays null and is counted
        // below as a failed write.
        if (image.size() != QSize(m_width, m_height) || image.format() != QImage::Format_RGB32)
            image = image.convertToFormat(QImage::Format_RGB32)
                        .scaled(m_width, m_height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Sample times are in units of 100 ns: 33 ms gives 330000. A delay below 1 ms falls back
        // to one frame at the nominal rate, 333333 at 30 fps, which relies on m_fps being at least
        // 1.
        const qint64 duration = delayMs >= 1 ? qint64(delayMs) * 10000 : 10000000 / m_fps;
        const platform::MediaStatus rc =
            image.isNull() ? -1
                           : m_writer->writeSample(m_videoStream, image.constBits(), image.sizeInBytes(),
                                                   int(image.bytesPerLine()), m_nextTimestamp, duration);
        // The clock advances after a successful write and not otherwise, so the next frame takes
        // the start time of a failed one and the picture track has no hole.
        if (rc == 0) {
            m_nextTimestamp += duration;
            ++m_framesWritten;
        } else if (m_framesDropped++ == 0) {
            qCWarning(vpService)
                << "MP4 writer · a frame could not be written · further such failures are only counted";
        }
        noteFullDisk();
    }

    // The disk has no room for more: nothing more is written, and the room the writer
    // holds takes the end of the file.
    void noteFullDisk()
    {
        // Called after each attempted write, successful or not. Testing m_full first keeps the
        // warning to one per sink.
        if (m_full || !m_writer->outOfRoom())
            return;
        m_full = true;
        qCWarning(vpService).noquote() << "MP4 writer · the disk is full · the file ends after frame"
                                       << m_framesWritten << "·" << m_path;
    }

    bool outOfRoom() const override { return m_full; }
    qint64 framesWritten() const override { return m_framesWritten; }

    bool close(QString *error) override
    {
        // Stays true when there is no writer, so closing twice or after a failed open() is not an
        // error.
        bool ok = true;
        if (m_writer) {
            const platform::MediaStatus rc = m_writer->finalize();
            if (rc != 0) {
                ok = false;
                if (error)
                    *error = mediaStepFailed(sinkText(QT_TRANSLATE_NOOP("Mp4Sink", "收尾 MP4")), rc);
            }
        }
        if (!m_probe) {
            qCInfo(vpService).noquote() << "MP4 writer · finished · frames written =" << m_framesWritten
                                        << "· dropped =" << m_framesDropped << "· sound"
                                        << bytesize::forDisplay(m_audioBytes) << "(dropped" << m_audioWriteFailures
                                        << ") ·" << bytesize::forDisplay(QFileInfo(m_path).size());
        }
        // The writer lets go of the file before it may be removed below, and its absence turns
        // later writes into no-ops.
        m_writer.reset();
        // An unfinished MP4 does not play: it goes, and the failure is reported. Only a
        // plain file is ever removed.
        if (!ok && QFileInfo(m_path).isFile())
            QFile::remove(m_path);
        return ok;
    }

    QString name() const override { return QStringLiteral("mp4"); }

    bool beginAudio(int sampleRate, int channels, QString *error) override
    {
        // A refused format leaves m_audioChannels at 0, with which open() adds no sound stream.
        if ((sampleRate == 44100 || sampleRate == 48000) && (channels == 1 || channels == 2)) {
            m_audioSampleRate = sampleRate;
            m_audioChannels = channels;
            return true;
        }
        if (error)
            *error = sinkText(QT_TRANSLATE_NOOP("Mp4Sink", "AAC 只支持 44100/48000 Hz 与 1/2 声道，当前为 %1 Hz / %2 声道")).arg(sampleRate).arg(channels);
        return false;
    }

    void writeAudio(const QByteArray &pcm, qint64 timestampUs) override
    {
        if (!m_writer || m_full || m_audioStream < 0 || pcm.isEmpty())
            return;
        // PCM frames in the block, at 2 bytes per sample, converted to 100 ns units. For 48000 Hz
        // stereo, 1920 bytes are 480 frames, so 100000 units or 10 ms. The timestamp arrives in
        // microseconds and is multiplied by 10 for the same unit.
        const qint64 duration = (pcm.size() / (m_audioChannels * 2)) * 10000000LL / m_audioSampleRate;
        const platform::MediaStatus rc =
            m_writer->writeSample(m_audioStream, reinterpret_cast<const uchar *>(pcm.constData()),
                                  pcm.size(), 0, timestampUs * 10, duration);
        if (rc == 0) {
            m_audioBytes += pcm.size();
        } else if (m_audioWriteFailures++ == 0) {
            qCWarning(vpService) << "MP4 writer · sound could not be written · further such failures are only counted";
        }
        noteFullDisk();
    }

    QString audioError() const override { return m_audioError; }

    // The probe in hardwareEncoderUsable() is exactly this wide; raising the limit without
    // widening the probe would make the hardware check fail everywhere.
    static constexpr int kMinWidth = 160;

private:
    QString m_path;
    // Marks the sink of the hardware check: it requests the hardware encoder without asking first,
    // and leaves out the ready and finished log lines.
    bool m_probe;
    int m_width;
    int m_height;
    int m_fps;
    int m_bitrate;
    std::unique_ptr<platform::MediaFileWriter> m_writer;
    int m_videoStream = 0;
    // Start of the next video frame in 100 ns units, the sum of the durations written so far.
    qint64 m_nextTimestamp = 0;
    qint64 m_framesWritten = 0;
    qint64 m_framesDropped = 0;
    // Never cleared once set. It stops writes but not close(), which still finalizes what was
    // written.
    bool m_full = false;
    int m_audioStream = -1;
    int m_audioSampleRate = 0;
    int m_audioChannels = 0;
    qint64 m_audioBytes = 0;
    qint64 m_audioWriteFailures = 0;
    // Filled by open() alone; a format refused in beginAudio() is reported through that call's own
    // error argument.
    QString m_audioError;
};

} // namespace

int mp4AutoBitrate(int width, int height, int fps)
{
    // Starting with a double keeps the product from overflowing int: 7680×4320 at 120 fps is
    // already about 3.98 billion. 1920×1080 at 30 fps gives 5598720, while 3840×2160 at 60 fps
    // gives about 44.8 million and is cut to 20000000.
    const double x = double(height) * width * fps * 0.09;
    if (x < 1500000)
        return 1500000;
    if (x > 20000000)
        return 20000000;
    return int(x);
}

QString mediaStepFailed(const QString &what, long code)
{
    // The cast keeps the low 32 bits, so a negative code fits eight digits even where long has 64
    // bits: -1 shows as 0xffffffff.
    return QCoreApplication::translate("Mp4Sink", "%1失败（错误码 0x%2）")
        .arg(what)
        .arg(quint32(code), 8, 16, QLatin1Char('0'));
}

std::unique_ptr<VideoSink> makeMp4Sink(const QString &path, int width, int height, int fps, int bitrate)
{
    // Corrected before the bit rate is derived, which would otherwise fall to the minimum for 0
    // fps. It also protects the division by the frame rate in writeFrame().
    if (fps < 1)
        fps = 30;
    if (bitrate < 1)
        bitrate = mp4AutoBitrate(width, height, fps);
    return std::make_unique<FfmpegMp4Sink>(path, width, height, fps, bitrate, false);
}

bool hardwareEncoderUsable()
{
    static std::mutex lock;
    // -1 means not checked yet, 0 not usable, 1 usable. The lock is held through the whole probe,
    // so simultaneous callers wait for one result instead of each writing a file.
    static int cached = -1;
    std::lock_guard<std::mutex> guard(lock);
    if (cached >= 0)
        return cached == 1;
    bool usable = false;
    // A working folder: a start after a kill during the probe clears it.
    workingfiles::TemporaryDir dir(workingfiles::Kind::Temporary, QStringLiteral("vorpix-hwprobe-XXXXXX"));
    // Without a folder the probe cannot run, and "not usable" is cached for the rest of the
    // process just like a real failure.
    if (dir.isValid()) {
        FfmpegMp4Sink probe(dir.filePath(QStringLiteral("hwprobe.mp4")), 160, 120, 30, 1500000, true);
        if (probe.open(nullptr)) {
            QImage black(160, 120, QImage::Format_RGB32);
            black.fill(Qt::black);
            probe.writeFrame(black, 33);
            probe.writeFrame(black, 33);
            // Opening alone is not enough: the answer is whether the file could also be finalized
            // after two frames.
            usable = probe.close(nullptr);
        }
    }
    cached = usable ? 1 : 0;
    qCInfo(vpService).noquote() << "MP4 writer · hardware H.264 encoder check ·"
                                << (usable ? "usable" : "not usable · this run encodes in software");
    return usable;
}

} // namespace vorpix
