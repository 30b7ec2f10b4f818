// Random access to the pictures and the sound of a recorded video file, numbered as
// the file counts its pictures and placed by the recording's frame rate.

#include "recording/framesources.h"

#include "base/logger.h"
#include "platform/mediafile.h"

#include <algorithm>

namespace vorpix {

namespace {

using platform::MediaFileReader;

// The first stream of the kind in file order wins; -1 means there is none.
int firstStream(const MediaFileReader &reader, MediaFileReader::StreamKind kind)
{
    for (int i = 0; i < reader.streamCount(); ++i) {
        if (reader.streamKind(i) == kind)
            return i;
    }
    return -1;
}

// Finds a picture by its time, not by counting: it reads on from the last decoded picture when the
// wanted one lies shortly ahead and seeks otherwise, so playing in order costs one decode per
// frame. A failed setup leaves no reader and a count of 0, and frameAt then returns null pixmaps.
class FfmpegVideoFrameSource : public TrimFrameSource
{
public:
    FfmpegVideoFrameSource(const QString &path, int fps) : m_fps(fps < 1 ? 30 : fps)
    {
        m_reader = platform::makeMediaFileReader();
        if (m_reader->open(path) != 0) {
            qCWarning(vpService) << "TrimFrameSource · the video could not be opened ·" << path;
            m_reader.reset();
            return;
        }
        const int stream = firstStream(*m_reader, MediaFileReader::StreamKind::Video);
        if (stream < 0 || m_reader->setVideoOutput(stream, platform::PixelLayout::Rgb32) != 0) {
            qCWarning(vpService) << "TrimFrameSource · the video cannot be decoded to RGB32 pictures";
            m_reader.reset();
            return;
        }
        int rateNum = 0, rateDen = 0;
        m_reader->videoFormat(stream, &m_width, &m_height, &rateNum, &rateDen);
        // The pictures the file holds, as its index (and ffprobe) counts them, each at
        // its own time (a recording's frames last as long as the screen took); from the
        // duration at the frame rate only when the file has no index.
        for (const qint64 t : m_reader->frameTimes(stream))
            m_times.append(t / 10);
        // The reader counts time in units of 100 ns, 10000000 to the second; a tenth of that is
        // microseconds, which this class uses throughout.
        m_endUs = m_reader->duration() / 10;
        // Without an index, 5.02 s at 30 fps is 150.6 frames, and adding 0.5 before the cut rounds
        // it to 151.
        m_frameCount = !m_times.isEmpty() ? int(m_times.size()) : int(double(m_reader->duration()) / 10000000.0 * m_fps + 0.5);
        if (m_width == 0 || m_height == 0 || m_frameCount < 1) {
            qCWarning(vpService).noquote() << "TrimFrameSource · the video lacks its size or length · size" << m_width
                                           << "x" << m_height << "· frames =" << m_frameCount;
            m_reader.reset();
            m_frameCount = 0;
        }
    }

    int frameCount() const override { return m_frameCount; }

    QPixmap frameAt(int index) override
    {
        if (!m_reader || index < 0 || index >= m_frameCount)
            return {};
        // Repaints and repeated requests for the same frame must not decode again, as the reader
        // has already moved past it.
        if (index == m_cachedIndex && !m_cachedFrame.isNull())
            return m_cachedFrame;
        // A picture decoded less than half the gap before the frame's time is that frame.
        const qint64 half = index > 0 && index < m_times.size() ? (m_times[index] - m_times[index - 1]) / 2 : 500000 / m_fps;
        // With frames at 40000 and 80000 µs, half is 20000: looking for the second, a picture at
        // 40000 is passed over, and one at 62000 is taken although it comes early.
        const qint64 target = frameStartUs(index, m_fps);
        // Seeks when the position is unknown, when the target lies behind, or when it is 2 s or
        // more ahead; closer targets are reached by reading on.
        if (m_lastDecodedUs == -1 || target < m_lastDecodedUs || target - m_lastDecodedUs > 1999999) {
            m_reader->seek(target * 10);
            // Stays -1 if the reads below fail at once, so the next call seeks again instead of
            // trusting a position never reached.
            m_lastDecodedUs = -1;
        }
        // A seek lands on a key frame at or before the target: in a GIF only its first
        // picture is one, so every picture before the target may have to be read.
        const int reads = m_frameCount + 600;
        // Bounds the search, since reads that bring no picture count too and a stream might never
        // reach the target.
        for (int i = 0; i < reads; ++i) {
            MediaFileReader::Sample sample;
            if (m_reader->readSample(&sample) != 0 || sample.endOfStream)
                return {};
            if (!sample.hasSample)
                continue;
            m_lastDecodedUs = sample.time / 10;
            if (m_lastDecodedUs + half < target)
                continue;
            // The copy below reads width × 4 bytes from each row, so a row that is too short or a
            // buffer missing rows must be refused first.
            if (sample.stride < m_width * 4 || sample.data.size() < qsizetype(sample.stride) * m_height)
                return {};
            QImage image(m_width, m_height, QImage::Format_RGB32);
            // Copied row by row because the decoder's rows may be longer than the image's.
            for (int y = 0; y < m_height; ++y)
                memcpy(image.scanLine(y), sample.data.constData() + qsizetype(y) * sample.stride, size_t(m_width) * 4);
            m_cachedFrame = QPixmap::fromImage(std::move(image));
            m_cachedIndex = index;
            return m_cachedFrame;
        }
        return {};
    }

    QString name() const override { return QStringLiteral("ffmpeg-video"); }

    // An index at or past the count gives the clip's end, which is kept at least 1 µs after the
    // last start: with a last picture at 4960000 and a file length of 4900000 it is 4960001, so
    // the last frame never has a negative span.
    qint64 frameStartUs(int index, int fps) const override
    {
        if (m_times.isEmpty() || index < 0)
            return TrimFrameSource::frameStartUs(index, fps);
        if (index < m_times.size())
            return m_times[index];
        // The end of the clip: past the last picture's start, all the way to the file's end.
        return std::max(m_endUs, m_times.last() + 1);
    }

private:
    std::unique_ptr<MediaFileReader> m_reader;
    QList<qint64> m_times; // µs, per frame
    qint64 m_endUs = 0;
    int m_width = 0;
    int m_height = 0;
    int m_fps;
    int m_frameCount = 0;
    qint64 m_lastDecodedUs = -1;
    QPixmap m_cachedFrame;
    int m_cachedIndex = -1;
};

// Hands out 16-bit PCM by sample position, where one sample covers all channels. Requests that
// follow each other read on without a seek, and whatever a decoded chunk holds beyond a request
// waits in m_pending. Without a usable stream the reader is dropped and isValid is false.
class FfmpegTrimAudioSource : public TrimAudioSource
{
public:
    FfmpegTrimAudioSource(const QString &path, int fps) : m_fps(fps <= 0 ? 30 : fps)
    {
        m_reader = platform::makeMediaFileReader();
        if (m_reader->open(path) != 0) {
            qCWarning(vpService) << "TrimAudioSource · the video could not be opened ·" << path;
            m_reader.reset();
            return;
        }
        const int stream = firstStream(*m_reader, MediaFileReader::StreamKind::Audio);
        if (stream < 0) {
            qCInfo(vpService) << "TrimAudioSource · the file has no sound · the preview is silent ·" << path;
            m_reader.reset();
            return;
        }
        int rate = 0, channels = 0;
        if (m_reader->setAudioOutputPcm16(stream, &rate, &channels) != 0 || rate <= 0 || channels <= 0) {
            qCWarning(vpService)
                << "TrimAudioSource · the sound cannot be decoded to 16-bit PCM · the preview is silent";
            m_reader.reset();
            return;
        }
        m_sampleRate = rate;
        m_channels = channels;
    }

    bool isValid() const override { return m_reader && m_sampleRate > 0 && m_channels > 0; }
    int sampleRate() const override { return isValid() ? m_sampleRate : 0; }
    int channels() const override { return m_reader && m_sampleRate > 0 ? qMax(0, m_channels) : 0; }
    QString name() const override { return QStringLiteral("ffmpeg-audio"); }

    QByteArray pcmForFrame(int index) override
    {
        if (!isValid() || index < 0)
            return {};
        // Both ends come from the same formula, so neighbouring frames meet without gap or overlap
        // even when the rate does not divide evenly: 44100 Hz at 24 fps gives [0, 1837) and then
        // [1837, 3675).
        return pcmSamples(qint64(m_sampleRate) * index / m_fps, qint64(m_sampleRate) * (index + 1) / m_fps);
    }

    QByteArray pcmBetween(qint64 fromUs, qint64 toUs) override
    {
        if (!isValid() || fromUs < 0 || toUs <= fromUs)
            return {};
        return pcmSamples(qint64(m_sampleRate) * fromUs / 1000000, qint64(m_sampleRate) * toUs / 1000000);
    }

private:
    // Samples [s0, s1) of the sound, decoded on from the last call when they follow it.
    QByteArray pcmSamples(qint64 s0, qint64 s1)
    {
        const int block = m_channels * 2;
        const qsizetype wanted = qsizetype(s1 - s0) * block;
        // Any jump drops the leftover bytes, which belong to the old place, and has decodeChunk
        // cut the sound to begin exactly at s0, as a seek may land earlier.
        if (s0 != m_cursorSample) {
            m_reader->seek(s0 * 10000000 / m_sampleRate);
            m_pending.clear();
            m_trimAfterSeek = true;
            m_cursorSample = m_seekTargetSample = s0;
        }
        QByteArray result;
        result.reserve(wanted);
        bool decoding = true;
        // A pass may bring nothing, so the limit keeps a stream without usable sound from holding
        // the caller.
        for (int pass = 0; pass < 64 && decoding && result.size() < wanted; ++pass) {
            if (m_pending.isEmpty())
                decoding = decodeChunk();
            const qsizetype n = qMin(m_pending.size(), wanted - result.size());
            result.append(m_pending.constData(), n);
            m_pending.remove(0, n);
            m_cursorSample += n / block;
            if (result.size() == wanted)
                return result;
        }
        // Past the end or after an error the rest is silence, so the result has the asked length.
        // The cursor moves on as if it had been decoded, and the next adjoining request does not
        // seek.
        m_cursorSample = s1;
        result.append(QByteArray(wanted - result.size(), '\0'));
        return result;
    }

    // Fills `pending` with the next chunk; false when decoding stopped (error or end).
    bool decodeChunk()
    {
        const int block = m_channels * 2;
        // After 16 reads without usable sound it returns true with m_pending still empty, and
        // pcmSamples spends another pass on it.
        for (int call = 0; call < 16; ++call) {
            MediaFileReader::Sample sample;
            if (m_reader->readSample(&sample) != 0 || sample.endOfStream)
                return false;
            if (!sample.hasSample || sample.data.isEmpty())
                continue;
            QByteArray chunk = sample.data;
            if (m_trimAfterSeek) {
                // Samples to cut before the target. For target 48000 at 48 kHz, a chunk at time
                // 9900000 starts at sample 47520, so 480 samples go, 1920 bytes in stereo.
                const qint64 skip = m_seekTargetSample - qint64(m_sampleRate) * sample.time / 10000000;
                if (skip <= 0) {
                    m_trimAfterSeek = false;
                } else if (skip * block < chunk.size()) {
                    chunk.remove(0, skip * block);
                    m_trimAfterSeek = false;
                } else {
                    // The whole chunk lies before the target; trimming stays on for the next one.
                    continue;
                }
            }
            if (!chunk.isEmpty()) {
                m_pending = chunk;
                return true;
            }
        }
        return true;
    }

    std::unique_ptr<MediaFileReader> m_reader;
    int m_fps;
    int m_sampleRate = 0;
    int m_channels = 0;
    QByteArray m_pending;
    qint64 m_cursorSample = 0;
    qint64 m_seekTargetSample = 0;
    // True from the start, with a target of 0, because a first request at sample 0 matches the
    // cursor and reads without a seek.
    bool m_trimAfterSeek = true;
};

} // namespace

// Never returns null: a file that cannot be used shows as a frame count of 0.
std::unique_ptr<TrimFrameSource> makeVideoFrameSource(const QString &path, int fps)
{
    return std::make_unique<FfmpegVideoFrameSource>(path, fps);
}

// Never returns null either; callers learn from isValid whether there is sound.
std::unique_ptr<TrimAudioSource> makeTrimAudioSource(const QString &path, int fps)
{
    return std::make_unique<FfmpegTrimAudioSource>(path, fps);
}

} // namespace vorpix
