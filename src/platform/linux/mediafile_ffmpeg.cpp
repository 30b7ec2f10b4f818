// MP4 reading and writing over FFmpeg's libraries: libx264 for H.264, FFmpeg's own AAC
// encoder, the MP4 muxer, swscale and swresample for the conversions.

#include "platform/mediafile.h"

#include "platform/heldroomfile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <deque>
#include <map>
#include <mutex>
#include <vector>

namespace vorpix::platform {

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
    void operator()(AVFrame *f) const { av_frame_free(&f); }
};
struct PacketDeleter {
    void operator()(AVPacket *p) const { av_packet_free(&p); }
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
            avcodec_free_context(&s.codec);
            sws_freeContext(s.scaler);
            swr_free(&s.resampler);
            if (s.fifo)
                av_audio_fifo_free(s.fifo);
        }
        if (m_format)
            avformat_free_context(m_format);
    }

    MediaStatus create(const QString &path, bool hardware, bool lowLatency) override
    {
        m_hardware = hardware;
        m_lowLatency = lowLatency;
        const QByteArray name = path.toUtf8();
        int rc = avformat_alloc_output_context2(&m_format, nullptr, "mp4", name.constData());
        if (rc < 0)
            return rc;
        // The file is written through our own I/O, which holds room past its end.
        if (!m_file.open(path))
            return AVERROR(m_file.failedForRoom() ? ENOSPC : EIO);
        auto *buffer = static_cast<unsigned char *>(av_malloc(kIoBufferSize));
        m_io = buffer ? avio_alloc_context(buffer, kIoBufferSize, 1, this, nullptr, &FfmpegWriter::ioWrite,
                                           &FfmpegWriter::ioSeek)
                      : nullptr;
        if (!m_io) {
            av_free(buffer);
            return AVERROR(ENOMEM);
        }
        m_format->pb = m_io;
        m_format->flags |= AVFMT_FLAG_CUSTOM_IO;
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
        const AVCodec *codec = avcodec_find_encoder_by_name(kH264Encoder);
        if (!codec)
            return AVERROR_ENCODER_NOT_FOUND;
        Stream s;
        s.codec = avcodec_alloc_context3(codec);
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
        av_opt_set(s.codec->priv_data, "preset", "veryfast", 0);
        if (m_lowLatency)
            av_opt_set(s.codec->priv_data, "tune", "zerolatency", 0);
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
        s->scaler = sws_getContext(s->codec->width, s->codec->height, avFormat(layout),
                                   s->codec->width, s->codec->height, AV_PIX_FMT_YUV420P,
                                   SWS_BILINEAR, nullptr, nullptr, nullptr);
        s->frame = std::shared_ptr<AVFrame>(av_frame_alloc(), FrameDeleter());
        if (!s->scaler || !s->frame)
            return AVERROR(ENOMEM);
        s->frame->format = AV_PIX_FMT_YUV420P;
        s->frame->width = s->codec->width;
        s->frame->height = s->codec->height;
        return av_frame_get_buffer(s->frame.get(), 0);
    }

    MediaStatus addAudioStream(int sampleRate, int channels, int bytesPerSecond, int *index) override
    {
        if (!m_format)
            return AVERROR(EINVAL);
        const AVCodec *codec = avcodec_find_encoder_by_name("aac");
        if (!codec)
            return AVERROR_ENCODER_NOT_FOUND;
        Stream s;
        s.codec = avcodec_alloc_context3(codec);
        if (!s.codec)
            return AVERROR(ENOMEM);
        s.codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
        s.codec->sample_rate = sampleRate;
        av_channel_layout_default(&s.codec->ch_layout, channels);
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
        av_channel_layout_default(&layout, s->channels);
        rc = swr_alloc_set_opts2(&s->resampler, &s->codec->ch_layout, AV_SAMPLE_FMT_FLTP,
                                 s->codec->sample_rate, &layout, AV_SAMPLE_FMT_S16,
                                 s->codec->sample_rate, 0, nullptr);
        if (rc < 0)
            return rc;
        rc = swr_init(s->resampler);
        if (rc < 0)
            return rc;
        s->fifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, s->channels, 4096);
        s->frame = std::shared_ptr<AVFrame>(av_frame_alloc(), FrameDeleter());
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
        m_packet.reset(av_packet_alloc());
        if (!m_packet)
            return AVERROR(ENOMEM);
        for (const Stream &s : m_streams)
            m_bitrate += s.stream ? s.codec->bit_rate : 0;
        if (!m_file.holdPast(roomAhead())) {
            m_outOfRoom = true;
            return AVERROR(ENOSPC);
        }
        const int rc = avformat_write_header(m_format, nullptr);
        if (rc < 0)
            return rc;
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
                rc = avcodec_send_frame(s.codec, nullptr);
            if (rc == 0)
                rc = receivePackets(s, i);
            if (rc != 0 && first == 0)
                first = rc;
        }
        MediaStatus rc = av_write_trailer(m_format);
        if (rc != 0 && first == 0)
            first = rc;
        avio_flush(m_io);
        if (m_io->error < 0 && first == 0)
            first = m_io->error;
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
        int rc = avcodec_open2(s->codec, s->codec->codec, nullptr);
        if (rc < 0)
            return rc;
        s->stream = avformat_new_stream(m_format, nullptr);
        if (!s->stream)
            return AVERROR(ENOMEM);
        s->stream->time_base = s->codec->time_base;
        return avcodec_parameters_from_context(s->stream->codecpar, s->codec);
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
        int rc = av_frame_make_writable(s.frame.get());
        if (rc < 0)
            return rc;
        sws_scale(s.scaler, planes, strides, 0, h, s.frame->data, s.frame->linesize);
        qint64 pts = av_rescale_q(time, kUnit100ns, s.codec->time_base);
        if (s.lastPts != AV_NOPTS_VALUE && pts <= s.lastPts)
            pts = s.lastPts + 1; // presentation times must grow
        s.lastPts = pts;
        s.frame->pts = pts;
        // The encoder does not carry durations through; without them the file would
        // end at the start of its last frame.
        s.durations[pts] = std::max<qint64>(1, av_rescale_q(duration, kUnit100ns, s.codec->time_base));
        rc = avcodec_send_frame(s.codec, s.frame.get());
        if (rc < 0)
            return rc;
        return receivePackets(s, index);
    }

    MediaStatus writeAudio(Stream &s, int index, const uchar *data, qsizetype size, qint64 time)
    {
        const int frames = int(size / (2 * s.channels));
        if (frames <= 0)
            return 0;
        const qint64 at = av_rescale_q(time, kUnit100ns, AVRational{1, s.codec->sample_rate});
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
        const int converted = swr_convert(s.resampler, out, frames, in, frames);
        if (converted < 0)
            return converted;
        const int written = av_audio_fifo_write(s.fifo, reinterpret_cast<void **>(out), converted);
        if (written < 0)
            return written;
        s.nextSample += converted;
        return 0;
    }

    MediaStatus drainFifo(Stream &s, int index, bool all)
    {
        while (av_audio_fifo_size(s.fifo) >= s.frameSize || (all && av_audio_fifo_size(s.fifo) > 0)) {
            const int n = std::min(s.frameSize, av_audio_fifo_size(s.fifo));
            FramePtr frame(av_frame_alloc());
            if (!frame)
                return AVERROR(ENOMEM);
            frame->nb_samples = n;
            frame->format = AV_SAMPLE_FMT_FLTP;
            frame->sample_rate = s.codec->sample_rate;
            av_channel_layout_copy(&frame->ch_layout, &s.codec->ch_layout);
            int rc = av_frame_get_buffer(frame.get(), 0);
            if (rc < 0)
                return rc;
            rc = av_audio_fifo_read(s.fifo, reinterpret_cast<void **>(frame->data), n);
            if (rc < 0)
                return rc;
            frame->pts = s.fifoStart;
            s.fifoStart += n;
            rc = avcodec_send_frame(s.codec, frame.get());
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
            int rc = avcodec_receive_packet(s.codec, m_packet.get());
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
            av_packet_rescale_ts(m_packet.get(), s.codec->time_base, s.stream->time_base);
            m_packet->stream_index = s.stream->index;
            rc = av_interleaved_write_frame(m_format, m_packet.get());
            if (rc < 0)
                return rc;
        }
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
        av_freep(&m_io->buffer);
        avio_context_free(&m_io);
        if (m_format)
            m_format->pb = nullptr;
    }

    AVFormatContext *m_format = nullptr;
    HeldRoomFile m_file;
    AVIOContext *m_io = nullptr;
    qint64 m_bitrate = 0;
    qint64 m_samples = 0;
    bool m_outOfRoom = false;
    std::vector<Stream> m_streams;
    PacketPtr m_packet;
    bool m_hardware = false;
    bool m_lowLatency = false;
    bool m_writing = false;
};

class FfmpegReader : public MediaFileReader
{
public:
    ~FfmpegReader() override
    {
        for (Decoder &d : m_decoders) {
            avcodec_free_context(&d.codec);
            sws_freeContext(d.scaler);
            swr_free(&d.resampler);
        }
        avformat_close_input(&m_format);
    }

    MediaStatus open(const QString &path) override
    {
        const QByteArray name = path.toUtf8();
        int rc = avformat_open_input(&m_format, name.constData(), nullptr, nullptr);
        if (rc < 0)
            return rc;
        rc = avformat_find_stream_info(m_format, nullptr);
        if (rc < 0)
            return rc;
        m_decoders.resize(m_format->nb_streams);
        m_packet.reset(av_packet_alloc());
        m_frame.reset(av_frame_alloc());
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

    qint64 duration() const override
    {
        return m_format && m_format->duration > 0
                   ? av_rescale_q(m_format->duration, AV_TIME_BASE_Q, kUnit100ns)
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
        av_channel_layout_default(&out, d.channels);
        rc = swr_alloc_set_opts2(&d.resampler, &out, AV_SAMPLE_FMT_S16, d.codec->sample_rate,
                                 &d.codec->ch_layout, d.codec->sample_fmt, d.codec->sample_rate, 0,
                                 nullptr);
        if (rc < 0)
            return rc;
        rc = swr_init(d.resampler);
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
            int rc = av_read_frame(m_format, m_packet.get());
            if (rc == AVERROR_EOF) {
                for (int i = 0; i < int(m_decoders.size()); ++i) {
                    if (m_decoders[i].output) {
                        avcodec_send_packet(m_decoders[i].codec, nullptr);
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
                rc = avcodec_send_packet(m_decoders[index].codec, m_packet.get());
                av_packet_unref(m_packet.get());
                if (rc < 0 && rc != AVERROR(EAGAIN))
                    return rc;
                rc = receiveFrames(index);
                if (rc < 0)
                    return rc;
            } else {
                av_packet_unref(m_packet.get());
            }
        }
    }

    MediaStatus seek(qint64 time) override
    {
        if (!m_format)
            return AVERROR(EINVAL);
        const int rc = av_seek_frame(m_format, -1, av_rescale_q(time, kUnit100ns, AV_TIME_BASE_Q),
                                     AVSEEK_FLAG_BACKWARD);
        if (rc < 0)
            return rc;
        for (Decoder &d : m_decoders) {
            if (d.codec)
                avcodec_flush_buffers(d.codec);
        }
        m_ready.clear();
        m_drained = false;
        return 0;
    }

private:
    struct Decoder {
        AVCodecContext *codec = nullptr;
        bool output = false;
        PixelLayout layout = PixelLayout::Nv12;
        SwsContext *scaler = nullptr;
        SwrContext *resampler = nullptr;
        int channels = 0;
    };

    int openDecoder(int index)
    {
        Decoder &d = m_decoders[index];
        if (d.codec)
            return 0;
        const AVStream *st = m_format->streams[index];
        const AVCodec *codec = avcodec_find_decoder(st->codecpar->codec_id);
        if (!codec)
            return AVERROR_DECODER_NOT_FOUND;
        d.codec = avcodec_alloc_context3(codec);
        if (!d.codec)
            return AVERROR(ENOMEM);
        int rc = avcodec_parameters_to_context(d.codec, st->codecpar);
        if (rc < 0)
            return rc;
        d.codec->pkt_timebase = st->time_base;
        return avcodec_open2(d.codec, codec, nullptr);
    }

    int receiveFrames(int index)
    {
        Decoder &d = m_decoders[index];
        const AVStream *st = m_format->streams[index];
        for (;;) {
            int rc = avcodec_receive_frame(d.codec, m_frame.get());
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
            s.time = av_rescale_q(ts, st->time_base, kUnit100ns);
            if (d.codec->codec_type == AVMEDIA_TYPE_VIDEO)
                rc = convertPicture(d, &s);
            else
                rc = convertSound(d, &s);
            av_frame_unref(m_frame.get());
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
                          ? av_rescale_q(frameDuration, m_format->streams[s->stream]->time_base, kUnit100ns)
                          : 0;
        // Decoded RGB32 gets an opaque alpha byte, as QImage::Format_RGB32 expects.
        const AVPixelFormat outFormat = d.layout == PixelLayout::Rgb32 ? AV_PIX_FMT_BGRA : AV_PIX_FMT_NV12;
        d.scaler = sws_getCachedContext(d.scaler, f->width, f->height, AVPixelFormat(f->format),
                                        f->width, f->height, outFormat, SWS_BILINEAR,
                                        nullptr, nullptr, nullptr);
        if (!d.scaler)
            return AVERROR(EINVAL);
        const int w = f->width, h = f->height;
        if (d.layout == PixelLayout::Rgb32) {
            s->stride = w * 4;
            s->data.resize(qsizetype(s->stride) * h);
            uint8_t *planes[4] = {reinterpret_cast<uint8_t *>(s->data.data())};
            int strides[4] = {s->stride};
            sws_scale(d.scaler, f->data, f->linesize, 0, h, planes, strides);
        } else {
            s->stride = (w + 1) & ~1;
            s->data.resize(qsizetype(s->stride) * h + qsizetype(s->stride) * ((h + 1) / 2));
            uint8_t *base = reinterpret_cast<uint8_t *>(s->data.data());
            uint8_t *planes[4] = {base, base + qsizetype(s->stride) * h};
            int strides[4] = {s->stride, s->stride};
            sws_scale(d.scaler, f->data, f->linesize, 0, h, planes, strides);
        }
        return 0;
    }

    int convertSound(Decoder &d, Sample *s)
    {
        const AVFrame *f = m_frame.get();
        const int maxOut = swr_get_out_samples(d.resampler, f->nb_samples);
        s->data.resize(qsizetype(std::max(0, maxOut)) * 2 * d.channels);
        uint8_t *out[1] = {reinterpret_cast<uint8_t *>(s->data.data())};
        const int got = swr_convert(d.resampler, out, maxOut,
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
void quietFfmpeg()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}
} // namespace

bool h264EncoderAvailable()
{
    return avcodec_find_encoder_by_name(kH264Encoder) != nullptr;
}

std::unique_ptr<MediaFileWriter> makeMediaFileWriter()
{
    quietFfmpeg();
    return std::make_unique<FfmpegWriter>();
}

std::unique_ptr<MediaFileReader> makeMediaFileReader()
{
    quietFfmpeg();
    return std::make_unique<FfmpegReader>();
}

} // namespace vorpix::platform
