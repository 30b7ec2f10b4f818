// MP4 reading and writing over FFmpeg's libraries: libx264 for H.264, FFmpeg's own AAC
// encoder, the MP4 muxer, swscale and swresample for the conversions.

#include "platform/mediafile.h"
#include "platform/runtimeversions.h"

#include <QtGlobal>

#include <QFile>
#include <QList>

#include <elf.h>

#include "platform/heldroomfile.h"
#include "platform/linux/sharedlibraries.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswresample/version.h>
#include <libswscale/swscale.h>
#include <libswscale/version.h>
}

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

namespace vorpix::platform {

namespace {

// FFmpeg's libraries (with everything they pull in, some hundred libraries) are loaded
// the first time a file is read or written, not at the program's start: a program
// idle in the tray needs none of them.
#define VORPIX_FFMPEG_FUNCTIONS(F) \
    F(av_audio_fifo_alloc) \
    F(av_audio_fifo_free) \
    F(av_audio_fifo_read) \
    F(av_audio_fifo_size) \
    F(av_audio_fifo_write) \
    F(av_channel_layout_copy) \
    F(av_channel_layout_default) \
    F(av_free) \
    F(av_freep) \
    F(av_frame_alloc) \
    F(av_frame_free) \
    F(av_frame_get_buffer) \
    F(av_frame_make_writable) \
    F(av_frame_unref) \
    F(av_interleaved_write_frame) \
    F(av_log_set_level) \
    F(av_malloc) \
    F(av_opt_set) \
    F(av_packet_alloc) \
    F(av_packet_free) \
    F(av_packet_rescale_ts) \
    F(av_packet_unref) \
    F(av_read_frame) \
    F(av_rescale_q) \
    F(av_seek_frame) \
    F(av_version_info) \
    F(av_write_trailer) \
    F(avutil_license) \
    F(avcodec_alloc_context3) \
    F(avcodec_find_decoder) \
    F(avcodec_find_encoder_by_name) \
    F(avcodec_flush_buffers) \
    F(avcodec_free_context) \
    F(avcodec_open2) \
    F(avcodec_parameters_from_context) \
    F(avcodec_parameters_to_context) \
    F(avcodec_receive_frame) \
    F(avcodec_receive_packet) \
    F(avcodec_send_frame) \
    F(avcodec_send_packet) \
    F(avformat_alloc_output_context2) \
    F(avformat_close_input) \
    F(avformat_find_stream_info) \
    F(avformat_free_context) \
    F(avformat_index_get_entries_count) \
    F(avformat_index_get_entry) \
    F(avformat_new_stream) \
    F(avformat_open_input) \
    F(avformat_write_header) \
    F(avio_alloc_context) \
    F(avio_closep) \
    F(avio_context_free) \
    F(avio_flush) \
    F(avio_open) \
    F(swr_alloc_set_opts2) \
    F(swr_convert) \
    F(swr_free) \
    F(swr_get_out_samples) \
    F(swr_init) \
    F(sws_freeContext) \
    F(sws_getCachedContext) \
    F(sws_getContext) \
    F(sws_scale)

struct FfmpegApi {
#define VORPIX_FFMPEG_POINTER(name) decltype(&::name) name = nullptr;
    VORPIX_FFMPEG_FUNCTIONS(VORPIX_FFMPEG_POINTER)
#undef VORPIX_FFMPEG_POINTER
};

#define VORPIX_FFMPEG_SONAME(lib, major) "lib" lib ".so." QT_STRINGIFY(major)
// In the order of their dependencies.
const char *const kFfmpegLibraries[] = {
    VORPIX_FFMPEG_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR),
    VORPIX_FFMPEG_SONAME("swresample", LIBSWRESAMPLE_VERSION_MAJOR),
    VORPIX_FFMPEG_SONAME("swscale", LIBSWSCALE_VERSION_MAJOR),
    VORPIX_FFMPEG_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR),
    VORPIX_FFMPEG_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR),
};

std::atomic<const FfmpegApi *> g_ffmpeg{nullptr};

// The loaded functions; null when a library or a function is missing.
const FfmpegApi *loadFfmpeg()
{
    if (const FfmpegApi *api = g_ffmpeg.load())
        return api;
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    if (const FfmpegApi *api = g_ffmpeg.load())
        return api;
    static bool failed = false;
    if (failed)
        return nullptr;
    SharedLibraries libraries;
    if (!libraries.open(kFfmpegLibraries)) {
        failed = true;
        return nullptr;
    }
    auto *api = new FfmpegApi; // lives as long as the libraries: until the process ends
    bool complete = true;
    const auto resolve = [&](const char *symbol) -> void * {
        void *address = libraries.find(symbol);
        complete = complete && address;
        return address;
    };
#define VORPIX_FFMPEG_RESOLVE(name) api->name = reinterpret_cast<decltype(&::name)>(resolve(#name));
    VORPIX_FFMPEG_FUNCTIONS(VORPIX_FFMPEG_RESOLVE)
#undef VORPIX_FFMPEG_RESOLVE
    if (!complete) {
        delete api;
        failed = true;
        return nullptr;
    }
    g_ffmpeg.store(api);
    return api;
}

// Only called by readers and writers that exist once the libraries are loaded.
const FfmpegApi &ff()
{
    return *g_ffmpeg.load();
}

} // namespace

namespace {

// The software H.264 encoder MP4 files are written with.
constexpr char kH264Encoder[] = "libx264";

constexpr AVRational kUnit100ns{1, 10000000};
constexpr AVRational kVideoTimeBase{1, 90000};

AVPixelFormat avFormat(PixelLayout layout)
{
    // Format_RGB32 words are 0xffRRGGBB: in memory B, G, R, X on little-endian machines.
    return layout == PixelLayout::Rgb32 ? AV_PIX_FMT_BGR0 : AV_PIX_FMT_NV12;
}

struct FrameDeleter {
    void operator()(AVFrame *f) const { ff().av_frame_free(&f); }
};
struct PacketDeleter {
    void operator()(AVPacket *p) const { ff().av_packet_free(&p); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;

// The bytes FFmpeg 7 hands to a write callback are const; before, they were not.
#if defined(FF_API_AVIO_WRITE_NONCONST) && !FF_API_AVIO_WRITE_NONCONST
using AvioWriteBytes = const uint8_t *;
#else
using AvioWriteBytes = uint8_t *;
#endif

// Room held past the end of an MP4 being written: enough for the index of every sample
// so far (about 32 bytes each, both tracks), a second of the streams' bit rate and what
// the encoders and the muxer still hold, with some margin. It is renewed in steps.
constexpr qint64 kRoomBase = 4 * 1024 * 1024;
constexpr qint64 kRoomPerSample = 32;
constexpr qint64 kRoomStep = 1024 * 1024;
constexpr int kIoBufferSize = 64 * 1024;

class FfmpegWriter : public MediaFileWriter
{
public:
    ~FfmpegWriter() override
    {
        releaseIo();
        for (Stream &s : m_streams) {
            ff().avcodec_free_context(&s.codec);
            ff().sws_freeContext(s.scaler);
            ff().swr_free(&s.resampler);
            if (s.fifo)
                ff().av_audio_fifo_free(s.fifo);
        }
        if (m_format)
            ff().avformat_free_context(m_format);
    }

    MediaStatus create(const QString &path, bool hardware, bool live) override
    {
        m_hardware = hardware;
        m_live = live;
        const QByteArray name = path.toUtf8();
        int rc = ff().avformat_alloc_output_context2(&m_format, nullptr, "mp4", name.constData());
        if (rc < 0)
            return rc;
        // The file is written through our own I/O, which holds room past its end.
        if (!m_file.open(path))
            return AVERROR(m_file.failedForRoom() ? ENOSPC : EIO);
        auto *buffer = static_cast<unsigned char *>(ff().av_malloc(kIoBufferSize));
        m_io = buffer ? ff().avio_alloc_context(buffer, kIoBufferSize, 1, this, nullptr, &FfmpegWriter::ioWrite,
                                           &FfmpegWriter::ioSeek)
                      : nullptr;
        if (!m_io) {
            ff().av_free(buffer);
            return AVERROR(ENOMEM);
        }
        m_format->pb = m_io;
        m_format->flags |= AVFMT_FLAG_CUSTOM_IO;
        // A live file can end at any moment (a crash, a kill, a power cut): it is written
        // as self-contained fragments of about a second, each handed to the file and put
        // on the disk as soon as it is whole, so everything up to the last whole one
        // plays without the index a plain MP4 writes only at its end.
        if (live) {
            ff().av_opt_set(m_format->priv_data, "movflags", "empty_moov+default_base_moof", 0);
            ff().av_opt_set(m_format->priv_data, "frag_duration", "1000000", 0);
            m_format->flags |= AVFMT_FLAG_FLUSH_PACKETS;
        }
        return 0;
    }

    MediaStatus addVideoStream(int width, int height, int rateNum, int rateDen, int bitrate,
                               int *index) override
    {
        if (!m_format)
            return AVERROR(EINVAL);
        // No hardware H.264 encoder is driven on this platform; the caller falls back to
        // the software encoder when this fails.
        if (m_hardware)
            return AVERROR(ENOSYS);
        const AVCodec *codec = ff().avcodec_find_encoder_by_name(kH264Encoder);
        if (!codec)
            return AVERROR_ENCODER_NOT_FOUND;
        Stream s;
        s.codec = ff().avcodec_alloc_context3(codec);
        if (!s.codec)
            return AVERROR(ENOMEM);
        s.video = true;
        s.codec->width = width;
        s.codec->height = height;
        s.codec->pix_fmt = AV_PIX_FMT_YUV420P;
        s.codec->time_base = kVideoTimeBase;
        s.codec->framerate = AVRational{rateNum, rateDen > 0 ? rateDen : 1};
        s.codec->bit_rate = bitrate;
        s.codec->gop_size = std::max(1, 2 * rateNum / std::max(1, rateDen));
        s.codec->sample_aspect_ratio = AVRational{1, 1};
        if (m_format->oformat->flags & AVFMT_GLOBALHEADER)
            s.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        ff().av_opt_set(s.codec->priv_data, "preset", "veryfast", 0);
        if (m_live)
            ff().av_opt_set(s.codec->priv_data, "tune", "zerolatency", 0);
        *index = int(m_streams.size());
        m_streams.push_back(s);
        return 0;
    }

    MediaStatus setVideoInput(int index, PixelLayout layout) override
    {
        Stream *s = stream(index, true);
        if (!s)
            return AVERROR(EINVAL);
        s->layout = layout;
        int rc = openStream(s);
        if (rc < 0)
            return rc;
        s->scaler = ff().sws_getContext(s->codec->width, s->codec->height, avFormat(layout),
                                   s->codec->width, s->codec->height, AV_PIX_FMT_YUV420P,
                                   SWS_BILINEAR, nullptr, nullptr, nullptr);
        s->frame = std::shared_ptr<AVFrame>(ff().av_frame_alloc(), FrameDeleter());
        if (!s->scaler || !s->frame)
            return AVERROR(ENOMEM);
        s->frame->format = AV_PIX_FMT_YUV420P;
        s->frame->width = s->codec->width;
        s->frame->height = s->codec->height;
        return ff().av_frame_get_buffer(s->frame.get(), 0);
    }

    MediaStatus addAudioStream(int sampleRate, int channels, int bytesPerSecond, int *index) override
    {
        if (!m_format)
            return AVERROR(EINVAL);
        const AVCodec *codec = ff().avcodec_find_encoder_by_name("aac");
        if (!codec)
            return AVERROR_ENCODER_NOT_FOUND;
        Stream s;
        s.codec = ff().avcodec_alloc_context3(codec);
        if (!s.codec)
            return AVERROR(ENOMEM);
        s.codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
        s.codec->sample_rate = sampleRate;
        ff().av_channel_layout_default(&s.codec->ch_layout, channels);
        s.codec->bit_rate = qint64(bytesPerSecond) * 8;
        s.codec->time_base = AVRational{1, sampleRate};
        if (m_format->oformat->flags & AVFMT_GLOBALHEADER)
            s.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        s.channels = channels;
        *index = int(m_streams.size());
        m_streams.push_back(s);
        return 0;
    }

    MediaStatus setAudioInput(int index) override
    {
        Stream *s = stream(index, false);
        if (!s)
            return AVERROR(EINVAL);
        int rc = openStream(s);
        if (rc < 0)
            return rc;
        AVChannelLayout layout;
        ff().av_channel_layout_default(&layout, s->channels);
        rc = ff().swr_alloc_set_opts2(&s->resampler, &s->codec->ch_layout, AV_SAMPLE_FMT_FLTP,
                                 s->codec->sample_rate, &layout, AV_SAMPLE_FMT_S16,
                                 s->codec->sample_rate, 0, nullptr);
        if (rc < 0)
            return rc;
        rc = ff().swr_init(s->resampler);
        if (rc < 0)
            return rc;
        s->fifo = ff().av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, s->channels, 4096);
        s->frame = std::shared_ptr<AVFrame>(ff().av_frame_alloc(), FrameDeleter());
        if (!s->fifo || !s->frame)
            return AVERROR(ENOMEM);
        s->frameSize = s->codec->frame_size > 0 ? s->codec->frame_size : 1024;
        return 0;
    }

    MediaStatus beginWriting() override
    {
        // Streams whose encoder did not open are left out of the file.
        if (!m_format || m_format->nb_streams == 0)
            return AVERROR(EINVAL);
        m_packet.reset(ff().av_packet_alloc());
        if (!m_packet)
            return AVERROR(ENOMEM);
        for (const Stream &s : m_streams)
            m_bitrate += s.stream ? s.codec->bit_rate : 0;
        if (!m_file.holdPast(roomAhead())) {
            m_outOfRoom = true;
            return AVERROR(ENOSPC);
        }
        const int rc = ff().avformat_write_header(m_format, nullptr);
        if (rc < 0)
            return rc;
        // The header describes the streams every fragment refers to: on the disk first.
        ff().avio_flush(m_io);
        if (m_io->error < 0)
            return m_io->error;
        syncWhatGrew();
        m_writing = true;
        return 0;
    }

    MediaStatus writeSample(int index, const uchar *data, qsizetype size, int stride, qint64 time,
                            qint64 duration) override
    {
        if (!m_writing || index < 0 || index >= int(m_streams.size()))
            return AVERROR(EINVAL);
        Stream &s = m_streams[index];
        if (!s.stream)
            return AVERROR(EINVAL);
        ++m_samples;
        return s.video ? writeVideo(s, index, data, size, stride, time, duration)
                       : writeAudio(s, index, data, size, time);
    }

    MediaStatus finalize() override
    {
        if (!m_writing)
            return AVERROR(EINVAL);
        m_writing = false;
        MediaStatus first = 0;
        for (int i = 0; i < int(m_streams.size()); ++i) {
            Stream &s = m_streams[i];
            if (!s.stream)
                continue;
            MediaStatus rc = 0;
            if (!s.video)
                rc = drainFifo(s, i, true);
            if (rc == 0)
                rc = ff().avcodec_send_frame(s.codec, nullptr);
            if (rc == 0)
                rc = receivePackets(s, i);
            if (rc != 0 && first == 0)
                first = rc;
        }
        // The MP4 muxer answers a fragmented file's trailer with the size of its last
        // part: only a negative answer is a failure.
        MediaStatus rc = ff().av_write_trailer(m_format);
        if (rc < 0 && first == 0)
            first = rc;
        ff().avio_flush(m_io);
        if (m_io->error < 0 && first == 0)
            first = m_io->error;
        syncWhatGrew();
        releaseIo();
        if (!m_file.close() && first == 0)
            first = AVERROR(EIO);
        return first;
    }

    bool outOfRoom() const override { return m_outOfRoom; }

private:
    struct Stream {
        AVStream *stream = nullptr;
        AVCodecContext *codec = nullptr;
        bool video = false;
        PixelLayout layout = PixelLayout::Rgb32;
        SwsContext *scaler = nullptr;
        SwrContext *resampler = nullptr;
        AVAudioFifo *fifo = nullptr;
        std::shared_ptr<AVFrame> frame;
        int channels = 0;
        int frameSize = 1024;
        qint64 lastPts = AV_NOPTS_VALUE;
        std::map<qint64, qint64> durations; // video: duration of each frame by its pts
        qint64 nextSample = AV_NOPTS_VALUE; // audio: stream position of the fifo's end
        qint64 fifoStart = 0;                // audio: stream position of the fifo's start
    };

    // Opens the stream's encoder and only then adds the stream to the file.
    int openStream(Stream *s)
    {
        int rc = ff().avcodec_open2(s->codec, s->codec->codec, nullptr);
        if (rc < 0)
            return rc;
        s->stream = ff().avformat_new_stream(m_format, nullptr);
        if (!s->stream)
            return AVERROR(ENOMEM);
        s->stream->time_base = s->codec->time_base;
        return ff().avcodec_parameters_from_context(s->stream->codecpar, s->codec);
    }

    Stream *stream(int index, bool video)
    {
        if (index < 0 || index >= int(m_streams.size()) || m_streams[index].video != video)
            return nullptr;
        return &m_streams[index];
    }

    MediaStatus writeVideo(Stream &s, int index, const uchar *data, qsizetype size, int stride,
                           qint64 time, qint64 duration)
    {
        const int h = s.codec->height;
        const uint8_t *planes[4] = {data, nullptr, nullptr, nullptr};
        int strides[4] = {stride, 0, 0, 0};
        if (s.layout == PixelLayout::Nv12) {
            planes[1] = data + qsizetype(stride) * h;
            strides[1] = stride;
            if (size < qsizetype(stride) * h * 3 / 2)
                return AVERROR(EINVAL);
        } else if (size < qsizetype(stride) * h) {
            return AVERROR(EINVAL);
        }
        int rc = ff().av_frame_make_writable(s.frame.get());
        if (rc < 0)
            return rc;
        ff().sws_scale(s.scaler, planes, strides, 0, h, s.frame->data, s.frame->linesize);
        qint64 pts = ff().av_rescale_q(time, kUnit100ns, s.codec->time_base);
        if (s.lastPts != AV_NOPTS_VALUE && pts <= s.lastPts)
            pts = s.lastPts + 1; // presentation times must grow
        s.lastPts = pts;
        s.frame->pts = pts;
        // The encoder does not carry durations through; without them the file would
        // end at the start of its last frame.
        s.durations[pts] = std::max<qint64>(1, ff().av_rescale_q(duration, kUnit100ns, s.codec->time_base));
        rc = ff().avcodec_send_frame(s.codec, s.frame.get());
        if (rc < 0)
            return rc;
        return receivePackets(s, index);
    }

    MediaStatus writeAudio(Stream &s, int index, const uchar *data, qsizetype size, qint64 time)
    {
        const int frames = int(size / (2 * s.channels));
        if (frames <= 0)
            return 0;
        const qint64 at = ff().av_rescale_q(time, kUnit100ns, AVRational{1, s.codec->sample_rate});
        if (s.nextSample == AV_NOPTS_VALUE) {
            s.nextSample = at;
            s.fifoStart = at;
        } else if (at > s.nextSample + s.frameSize) {
            // A gap in the sound (a lost block): fill it with silence so what follows
            // stays in step with the picture.
            const int gap = int(std::min<qint64>(at - s.nextSample, s.codec->sample_rate * 10LL));
            std::vector<uint8_t> silence(size_t(gap) * 2 * s.channels, 0);
            MediaStatus rc = queuePcm(s, silence.data(), gap);
            if (rc != 0)
                return rc;
        }
        MediaStatus rc = queuePcm(s, data, frames);
        if (rc != 0)
            return rc;
        return drainFifo(s, index, false);
    }

    MediaStatus queuePcm(Stream &s, const uint8_t *pcm, int frames)
    {
        std::vector<float> planar(size_t(frames) * s.channels);
        uint8_t *out[2] = {reinterpret_cast<uint8_t *>(planar.data()),
                           reinterpret_cast<uint8_t *>(planar.data() + frames)};
        const uint8_t *in[1] = {pcm};
        const int converted = ff().swr_convert(s.resampler, out, frames, in, frames);
        if (converted < 0)
            return converted;
        const int written = ff().av_audio_fifo_write(s.fifo, reinterpret_cast<void **>(out), converted);
        if (written < 0)
            return written;
        s.nextSample += converted;
        return 0;
    }

    MediaStatus drainFifo(Stream &s, int index, bool all)
    {
        while (ff().av_audio_fifo_size(s.fifo) >= s.frameSize || (all && ff().av_audio_fifo_size(s.fifo) > 0)) {
            const int n = std::min(s.frameSize, ff().av_audio_fifo_size(s.fifo));
            FramePtr frame(ff().av_frame_alloc());
            if (!frame)
                return AVERROR(ENOMEM);
            frame->nb_samples = n;
            frame->format = AV_SAMPLE_FMT_FLTP;
            frame->sample_rate = s.codec->sample_rate;
            ff().av_channel_layout_copy(&frame->ch_layout, &s.codec->ch_layout);
            int rc = ff().av_frame_get_buffer(frame.get(), 0);
            if (rc < 0)
                return rc;
            rc = ff().av_audio_fifo_read(s.fifo, reinterpret_cast<void **>(frame->data), n);
            if (rc < 0)
                return rc;
            frame->pts = s.fifoStart;
            s.fifoStart += n;
            rc = ff().avcodec_send_frame(s.codec, frame.get());
            if (rc < 0)
                return rc;
            rc = receivePackets(s, index);
            if (rc < 0)
                return rc;
        }
        return 0;
    }

    MediaStatus receivePackets(Stream &s, int)
    {
        for (;;) {
            int rc = ff().avcodec_receive_packet(s.codec, m_packet.get());
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                return 0;
            if (rc < 0)
                return rc;
            if (s.video) {
                auto it = s.durations.find(m_packet->pts);
                if (it != s.durations.end()) {
                    m_packet->duration = it->second;
                    s.durations.erase(s.durations.begin(), std::next(it));
                }
            }
            ff().av_packet_rescale_ts(m_packet.get(), s.codec->time_base, s.stream->time_base);
            m_packet->stream_index = s.stream->index;
            rc = ff().av_interleaved_write_frame(m_format, m_packet.get());
            if (rc < 0)
                return rc;
            syncWhatGrew();
        }
    }

    // A live file grows only by whole fragments: each goes to the disk once (a failed
    // sync loses nothing that is not lost anyway; the file is still being written).
    void syncWhatGrew()
    {
        if (m_live && m_file.size() > m_syncedSize && m_file.sync())
            m_syncedSize = m_file.size();
    }

    qint64 roomAhead() const { return kRoomBase + m_bitrate / 8 + kRoomPerSample * m_samples; }

    static int ioWrite(void *opaque, AvioWriteBytes data, int size)
    {
        auto *self = static_cast<FfmpegWriter *>(opaque);
        HeldRoomFile &file = self->m_file;
        // Room is renewed ahead of the writes; once the disk has none left, what is held
        // takes the rest of the file and the caller is told to finish.
        const qint64 need = size + self->roomAhead();
        if (!self->m_outOfRoom && file.pos() + need > file.heldEnd() && !file.holdPast(need + kRoomStep))
            self->m_outOfRoom = true;
        if (!file.write(reinterpret_cast<const char *>(data), size)) {
            self->m_outOfRoom = self->m_outOfRoom || file.failedForRoom();
            return AVERROR(file.failedForRoom() ? ENOSPC : EIO);
        }
        return size;
    }

    static int64_t ioSeek(void *opaque, int64_t offset, int whence)
    {
        HeldRoomFile &file = static_cast<FfmpegWriter *>(opaque)->m_file;
        switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            return file.size();
        case SEEK_SET:
            break;
        case SEEK_CUR:
            offset += file.pos();
            break;
        case SEEK_END:
            offset += file.size();
            break;
        default:
            return AVERROR(EINVAL);
        }
        const qint64 at = file.seek(offset);
        return at < 0 ? AVERROR(EIO) : at;
    }

    void releaseIo()
    {
        if (!m_io)
            return;
        ff().av_freep(&m_io->buffer);
        ff().avio_context_free(&m_io);
        if (m_format)
            m_format->pb = nullptr;
    }

    AVFormatContext *m_format = nullptr;
    HeldRoomFile m_file;
    AVIOContext *m_io = nullptr;
    qint64 m_bitrate = 0;
    qint64 m_samples = 0;
    qint64 m_syncedSize = 0;
    bool m_outOfRoom = false;
    std::vector<Stream> m_streams;
    PacketPtr m_packet;
    bool m_hardware = false;
    bool m_live = false;
    bool m_writing = false;
};

class FfmpegReader : public MediaFileReader
{
public:
    ~FfmpegReader() override
    {
        for (Decoder &d : m_decoders) {
            ff().avcodec_free_context(&d.codec);
            ff().sws_freeContext(d.scaler);
            ff().swr_free(&d.resampler);
        }
        ff().avformat_close_input(&m_format);
    }

    MediaStatus open(const QString &path) override
    {
        const QByteArray name = path.toUtf8();
        int rc = ff().avformat_open_input(&m_format, name.constData(), nullptr, nullptr);
        if (rc < 0)
            return rc;
        // Probing decodes pictures: a size the header claims is checked before, the size
        // probing found after.
        if (!picturesWithinBound())
            return AVERROR(EFBIG);
        rc = ff().avformat_find_stream_info(m_format, nullptr);
        if (rc < 0)
            return rc;
        if (!picturesWithinBound())
            return AVERROR(EFBIG);
        m_decoders.resize(m_format->nb_streams);
        m_packet.reset(ff().av_packet_alloc());
        m_frame.reset(ff().av_frame_alloc());
        return m_packet && m_frame ? 0 : AVERROR(ENOMEM);
    }

    int streamCount() const override { return m_format ? int(m_format->nb_streams) : 0; }

    StreamKind streamKind(int index) const override
    {
        if (index < 0 || index >= streamCount())
            return StreamKind::Other;
        switch (m_format->streams[index]->codecpar->codec_type) {
        case AVMEDIA_TYPE_VIDEO:
            return StreamKind::Video;
        case AVMEDIA_TYPE_AUDIO:
            return StreamKind::Audio;
        default:
            return StreamKind::Other;
        }
    }

    bool videoFormat(int index, int *width, int *height, int *rateNum, int *rateDen) const override
    {
        if (streamKind(index) != StreamKind::Video)
            return false;
        const AVStream *st = m_format->streams[index];
        *width = st->codecpar->width;
        *height = st->codecpar->height;
        AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
        *rateNum = rate.num;
        *rateDen = rate.den;
        return *width > 0 && *height > 0;
    }

    QList<qint64> frameTimes(int index) override
    {
        QList<qint64> times;
        if (streamKind(index) != StreamKind::Video)
            return times;
        AVStream *st = m_format->streams[index];
        // A demuxer with an index of its own (MP4, also one written in fragments) lists
        // every picture there. One without (GIF among them) indexes only the pictures
        // read so far, and only its key frames: a GIF then counted one frame. Its
        // pictures are counted by reading the file's packets once.
        if (m_format->iformat->flags & AVFMT_GENERIC_INDEX) {
            times = scanPictureTimes(index);
        } else {
            const int entries = ff().avformat_index_get_entries_count(st);
            times.reserve(entries);
            for (int i = 0; i < entries; ++i) {
                if (const AVIndexEntry *e = ff().avformat_index_get_entry(st, i); e && !(e->flags & AVINDEX_DISCARD_FRAME))
                    times.append(ff().av_rescale_q(e->timestamp, st->time_base, kUnit100ns));
            }
        }
        // The index is in decoding order; pictures show in time order, from the first.
        std::sort(times.begin(), times.end());
        for (qsizetype i = times.size() - 1; i >= 0; --i)
            times[i] -= times.first();
        return times;
    }

    qint64 duration() const override
    {
        return m_format && m_format->duration > 0
                   ? ff().av_rescale_q(m_format->duration, AV_TIME_BASE_Q, kUnit100ns)
                   : 0;
    }

    MediaStatus setVideoOutput(int index, PixelLayout layout) override
    {
        if (streamKind(index) != StreamKind::Video)
            return AVERROR(EINVAL);
        Decoder &d = m_decoders[index];
        const int rc = openDecoder(index);
        if (rc < 0)
            return rc;
        d.layout = layout;
        d.output = true;
        return 0;
    }

    MediaStatus setAudioOutputPcm16(int index, int *sampleRate, int *channels) override
    {
        if (streamKind(index) != StreamKind::Audio)
            return AVERROR(EINVAL);
        Decoder &d = m_decoders[index];
        int rc = openDecoder(index);
        if (rc < 0)
            return rc;
        d.channels = std::min(2, d.codec->ch_layout.nb_channels);
        if (d.channels < 1 || d.codec->sample_rate <= 0)
            return AVERROR_INVALIDDATA;
        AVChannelLayout out;
        ff().av_channel_layout_default(&out, d.channels);
        rc = ff().swr_alloc_set_opts2(&d.resampler, &out, AV_SAMPLE_FMT_S16, d.codec->sample_rate,
                                 &d.codec->ch_layout, d.codec->sample_fmt, d.codec->sample_rate, 0,
                                 nullptr);
        if (rc < 0)
            return rc;
        rc = ff().swr_init(d.resampler);
        if (rc < 0)
            return rc;
        *sampleRate = d.codec->sample_rate;
        *channels = d.channels;
        d.output = true;
        return 0;
    }

    MediaStatus readSample(Sample *sample) override
    {
        *sample = Sample();
        if (!m_format)
            return AVERROR(EINVAL);
        for (;;) {
            if (!m_ready.empty()) {
                *sample = std::move(m_ready.front());
                m_ready.pop_front();
                return 0;
            }
            if (m_drained) {
                sample->endOfStream = true;
                return 0;
            }
            int rc = ff().av_read_frame(m_format, m_packet.get());
            if (rc == AVERROR_EOF) {
                for (int i = 0; i < int(m_decoders.size()); ++i) {
                    if (m_decoders[i].output) {
                        ff().avcodec_send_packet(m_decoders[i].codec, nullptr);
                        rc = receiveFrames(i);
                        if (rc < 0)
                            return rc;
                    }
                }
                m_drained = true;
                continue;
            }
            if (rc < 0)
                return rc;
            const int index = m_packet->stream_index;
            if (index >= 0 && index < int(m_decoders.size()) && m_decoders[index].output) {
                rc = ff().avcodec_send_packet(m_decoders[index].codec, m_packet.get());
                ff().av_packet_unref(m_packet.get());
                if (rc < 0 && rc != AVERROR(EAGAIN))
                    return rc;
                rc = receiveFrames(index);
                if (rc < 0)
                    return rc;
            } else {
                ff().av_packet_unref(m_packet.get());
            }
        }
    }

    MediaStatus seek(qint64 time) override
    {
        if (!m_format)
            return AVERROR(EINVAL);
        const int rc = ff().av_seek_frame(m_format, -1, ff().av_rescale_q(time, kUnit100ns, AV_TIME_BASE_Q),
                                     AVSEEK_FLAG_BACKWARD);
        if (rc < 0)
            return rc;
        for (Decoder &d : m_decoders) {
            if (d.codec)
                ff().avcodec_flush_buffers(d.codec);
        }
        m_ready.clear();
        m_drained = false;
        return 0;
    }

private:
    // The times of every packet of a video stream, read from the start of the file to
    // its end without decoding; the file is read from its start again afterwards.
    QList<qint64> scanPictureTimes(int index)
    {
        QList<qint64> times;
        const AVStream *st = m_format->streams[index];
        for (;;) {
            if (ff().av_read_frame(m_format, m_packet.get()) < 0)
                break;
            if (m_packet->stream_index == index) {
                const qint64 t = m_packet->pts != AV_NOPTS_VALUE ? m_packet->pts : m_packet->dts;
                if (t != AV_NOPTS_VALUE)
                    times.append(ff().av_rescale_q(t, st->time_base, kUnit100ns));
            }
            ff().av_packet_unref(m_packet.get());
        }
        seek(0);
        return times;
    }

    struct Decoder {
        AVCodecContext *codec = nullptr;
        bool output = false;
        PixelLayout layout = PixelLayout::Nv12;
        SwsContext *scaler = nullptr;
        SwrContext *resampler = nullptr;
        int channels = 0;
    };

    bool picturesWithinBound() const
    {
        for (unsigned i = 0; i < m_format->nb_streams; ++i) {
            const AVCodecParameters *p = m_format->streams[i]->codecpar;
            if (p->codec_type == AVMEDIA_TYPE_VIDEO && qint64(p->width) * p->height > kMaxVideoPixels)
                return false;
        }
        return true;
    }

    int openDecoder(int index)
    {
        Decoder &d = m_decoders[index];
        if (d.codec)
            return 0;
        const AVStream *st = m_format->streams[index];
        const AVCodec *codec = ff().avcodec_find_decoder(st->codecpar->codec_id);
        if (!codec)
            return AVERROR_DECODER_NOT_FOUND;
        d.codec = ff().avcodec_alloc_context3(codec);
        if (!d.codec)
            return AVERROR(ENOMEM);
        int rc = ff().avcodec_parameters_to_context(d.codec, st->codecpar);
        if (rc < 0)
            return rc;
        d.codec->pkt_timebase = st->time_base;
        // A picture larger than the header said is refused by the decoder too.
        d.codec->max_pixels = kMaxVideoPixels;
        return ff().avcodec_open2(d.codec, codec, nullptr);
    }

    int receiveFrames(int index)
    {
        Decoder &d = m_decoders[index];
        const AVStream *st = m_format->streams[index];
        for (;;) {
            int rc = ff().avcodec_receive_frame(d.codec, m_frame.get());
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                return 0;
            if (rc < 0)
                return rc;
            Sample s;
            s.stream = index;
            s.hasSample = true;
            qint64 ts = m_frame->best_effort_timestamp;
            if (ts == AV_NOPTS_VALUE)
                ts = m_frame->pts == AV_NOPTS_VALUE ? 0 : m_frame->pts;
            if (st->start_time != AV_NOPTS_VALUE)
                ts -= st->start_time;
            s.time = ff().av_rescale_q(ts, st->time_base, kUnit100ns);
            if (d.codec->codec_type == AVMEDIA_TYPE_VIDEO)
                rc = convertPicture(d, &s);
            else
                rc = convertSound(d, &s);
            ff().av_frame_unref(m_frame.get());
            if (rc < 0)
                return rc;
            m_ready.push_back(std::move(s));
        }
    }

    int convertPicture(Decoder &d, Sample *s)
    {
        const AVFrame *f = m_frame.get();
        const qint64 frameDuration = f->pkt_duration;
        s->duration = frameDuration > 0
                          ? ff().av_rescale_q(frameDuration, m_format->streams[s->stream]->time_base, kUnit100ns)
                          : 0;
        // Decoded RGB32 gets an opaque alpha byte, as QImage::Format_RGB32 expects.
        const AVPixelFormat outFormat = d.layout == PixelLayout::Rgb32 ? AV_PIX_FMT_BGRA : AV_PIX_FMT_NV12;
        d.scaler = ff().sws_getCachedContext(d.scaler, f->width, f->height, AVPixelFormat(f->format),
                                        f->width, f->height, outFormat, SWS_BILINEAR,
                                        nullptr, nullptr, nullptr);
        if (!d.scaler)
            return AVERROR(EINVAL);
        const int w = f->width, h = f->height;
        if (d.layout == PixelLayout::Rgb32) {
            // swscale's vector converters write whole groups of pixels and leave the last
            // few of a row unwritten when the row's stride has no room for the group's
            // end (a 598-wide picture lost its last 6 columns). Rows padded to 16 pixels
            // always have that room; readers take `stride` and the picture's width.
            s->stride = ((w + 15) & ~15) * 4;
            s->data.resize(qsizetype(s->stride) * h);
            uint8_t *planes[4] = {reinterpret_cast<uint8_t *>(s->data.data())};
            int strides[4] = {s->stride};
            ff().sws_scale(d.scaler, f->data, f->linesize, 0, h, planes, strides);
        } else {
            s->stride = (w + 1) & ~1;
            s->data.resize(qsizetype(s->stride) * h + qsizetype(s->stride) * ((h + 1) / 2));
            uint8_t *base = reinterpret_cast<uint8_t *>(s->data.data());
            uint8_t *planes[4] = {base, base + qsizetype(s->stride) * h};
            int strides[4] = {s->stride, s->stride};
            ff().sws_scale(d.scaler, f->data, f->linesize, 0, h, planes, strides);
        }
        return 0;
    }

    int convertSound(Decoder &d, Sample *s)
    {
        const AVFrame *f = m_frame.get();
        const int maxOut = ff().swr_get_out_samples(d.resampler, f->nb_samples);
        s->data.resize(qsizetype(std::max(0, maxOut)) * 2 * d.channels);
        uint8_t *out[1] = {reinterpret_cast<uint8_t *>(s->data.data())};
        const int got = ff().swr_convert(d.resampler, out, maxOut,
                                    const_cast<const uint8_t **>(f->extended_data), f->nb_samples);
        if (got < 0)
            return got;
        s->data.resize(qsizetype(got) * 2 * d.channels);
        s->duration = qint64(got) * 10000000 / d.codec->sample_rate;
        return 0;
    }

    AVFormatContext *m_format = nullptr;
    std::vector<Decoder> m_decoders;
    PacketPtr m_packet;
    FramePtr m_frame;
    std::deque<Sample> m_ready;
    bool m_drained = false;
};

} // namespace

namespace {

// FFmpeg's own chatter stays out of the program's log; failures reach callers as codes.
bool ffmpegReady()
{
    const FfmpegApi *api = loadFfmpeg();
    if (!api)
        return false;
    static std::once_flag once;
    std::call_once(once, [api] { api->av_log_set_level(AV_LOG_ERROR); });
    return true;
}

// Without FFmpeg's libraries every step fails with "cannot access a needed shared library".
constexpr MediaStatus kNoLibraries = AVERROR(ELIBACC);

class MissingWriter : public MediaFileWriter
{
public:
    MediaStatus create(const QString &, bool, bool) override { return kNoLibraries; }
    MediaStatus addVideoStream(int, int, int, int, int, int *) override { return kNoLibraries; }
    MediaStatus setVideoInput(int, PixelLayout) override { return kNoLibraries; }
    MediaStatus addAudioStream(int, int, int, int *) override { return kNoLibraries; }
    MediaStatus setAudioInput(int) override { return kNoLibraries; }
    MediaStatus beginWriting() override { return kNoLibraries; }
    MediaStatus writeSample(int, const uchar *, qsizetype, int, qint64, qint64) override { return kNoLibraries; }
    MediaStatus finalize() override { return kNoLibraries; }
    bool outOfRoom() const override { return false; }
};

class MissingReader : public MediaFileReader
{
public:
    MediaStatus open(const QString &) override { return kNoLibraries; }
    int streamCount() const override { return 0; }
    StreamKind streamKind(int) const override { return StreamKind::Other; }
    bool videoFormat(int, int *, int *, int *, int *) const override { return false; }
    qint64 duration() const override { return 0; }
    QList<qint64> frameTimes(int) override { return {}; }
    MediaStatus setVideoOutput(int, PixelLayout) override { return kNoLibraries; }
    MediaStatus setAudioOutputPcm16(int, int *, int *) override { return kNoLibraries; }
    MediaStatus readSample(Sample *) override { return kNoLibraries; }
    MediaStatus seek(qint64) override { return kNoLibraries; }
};

// The libraries an ELF shared library names as needed (DT_NEEDED); empty when the file
// cannot be read as one.
QList<QByteArray> neededLibraries(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const uchar *map = file.map(0, file.size());
    const qint64 size = file.size();
    if (!map || size < qint64(sizeof(Elf64_Ehdr)))
        return {};
    const auto *eh = reinterpret_cast<const Elf64_Ehdr *>(map);
    if (std::memcmp(eh->e_ident, ELFMAG, SELFMAG) != 0 || eh->e_ident[EI_CLASS] != ELFCLASS64
        || eh->e_phentsize != sizeof(Elf64_Phdr) || qint64(eh->e_phoff) + qint64(eh->e_phnum) * qint64(sizeof(Elf64_Phdr)) > size)
        return {};
    const auto *ph = reinterpret_cast<const Elf64_Phdr *>(map + eh->e_phoff);
    const Elf64_Phdr *dynamic = nullptr;
    for (int i = 0; i < eh->e_phnum; ++i) {
        if (ph[i].p_type == PT_DYNAMIC)
            dynamic = &ph[i];
    }
    if (!dynamic || qint64(dynamic->p_offset + dynamic->p_filesz) > size)
        return {};
    // The string table is named by its address: find the loaded segment that holds it.
    const auto fileOffset = [&](Elf64_Addr address) -> qint64 {
        for (int i = 0; i < eh->e_phnum; ++i) {
            if (ph[i].p_type == PT_LOAD && address >= ph[i].p_vaddr && address < ph[i].p_vaddr + ph[i].p_filesz)
                return qint64(address - ph[i].p_vaddr + ph[i].p_offset);
        }
        return -1;
    };
    const auto *entries = reinterpret_cast<const Elf64_Dyn *>(map + dynamic->p_offset);
    const qsizetype count = qsizetype(dynamic->p_filesz / sizeof(Elf64_Dyn));
    qint64 strings = -1;
    for (qsizetype i = 0; i < count && entries[i].d_tag != DT_NULL; ++i) {
        if (entries[i].d_tag == DT_STRTAB)
            strings = fileOffset(entries[i].d_un.d_ptr);
    }
    if (strings < 0)
        return {};
    QList<QByteArray> needed;
    for (qsizetype i = 0; i < count && entries[i].d_tag != DT_NULL; ++i) {
        if (entries[i].d_tag != DT_NEEDED)
            continue;
        const qint64 at = strings + qint64(entries[i].d_un.d_val);
        if (at >= size)
            return {};
        needed.append(QByteArray(reinterpret_cast<const char *>(map + at), qstrnlen(reinterpret_cast<const char *>(map + at), size_t(size - at))));
    }
    return needed;
}

// Where libavcodec links x264 and x264 is there beside it, the encoder is there; read
// from the files, since asking FFmpeg would load its hundred libraries into a program
// that may never record. Nothing when the files do not tell (FFmpeg elsewhere, x264
// built in): FFmpeg is asked then.
std::optional<bool> h264EncoderLinked()
{
    const QString dir = QStringLiteral(VORPIX_FFMPEG_LIBDIR);
    for (const QByteArray &library : neededLibraries(dir + QLatin1Char('/') + QLatin1String(kFfmpegLibraries[3]))) {
        if (library.startsWith("libx264.so") && QFile::exists(dir + QLatin1Char('/') + QString::fromLatin1(library)))
            return true;
    }
    return std::nullopt;
}

} // namespace

bool h264EncoderAvailable()
{
    if (!g_ffmpeg.load()) {
        if (const std::optional<bool> linked = h264EncoderLinked())
            return *linked;
    }
    return ffmpegReady() && ff().avcodec_find_encoder_by_name(kH264Encoder) != nullptr;
}

std::unique_ptr<MediaFileWriter> makeMediaFileWriter()
{
    if (!ffmpegReady())
        return std::make_unique<MissingWriter>();
    return std::make_unique<FfmpegWriter>();
}

std::unique_ptr<MediaFileReader> makeMediaFileReader()
{
    if (!ffmpegReady())
        return std::make_unique<MissingReader>();
    return std::make_unique<FfmpegReader>();
}

// The notices name the media libraries as they report themselves: loaded for that if
// no file loaded them yet.
QString mediaLibraryVersion()
{
    return ffmpegReady() ? QString::fromLatin1(ff().av_version_info()) : QString();
}

QString mediaLibraryLicence()
{
    return ffmpegReady() ? QString::fromLatin1(ff().avutil_license()) : QString();
}

} // namespace vorpix::platform
