// Sound capture over PulseAudio: the monitor of the default sink for what the computer
// plays, the default source for the microphone. The client libraries are opened on the
// first use, not at start: a program that records no sound never maps them (with the
// codec libraries they pull in, about 1.1 MB of pages).

#include "platform/soundcapture.h"
#include "platform/soundplayback.h"
#include "platform/linux/sharedlibraries.h"

#include <pulse/error.h>
#include <pulse/mainloop.h>
#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/simple.h>

#include <functional>

namespace vorpix::platform {

namespace {

#define VORPIX_PULSE_FUNCTIONS(F) \
    F(pa_mainloop_new) F(pa_mainloop_get_api) F(pa_mainloop_iterate) F(pa_mainloop_free) F(pa_context_new) \
    F(pa_context_connect) F(pa_context_get_state) F(pa_context_disconnect) F(pa_context_unref) \
    F(pa_operation_get_state) F(pa_operation_unref) F(pa_context_get_server_info) F(pa_context_get_sink_info_list) \
    F(pa_context_get_source_info_list)
#define VORPIX_PULSE_SIMPLE_FUNCTIONS(F) F(pa_simple_new) F(pa_simple_free) F(pa_simple_read) F(pa_simple_write) F(pa_simple_flush)

// The client functions this file calls, from the libraries opened on the first use.
struct PulseApi {
#define VORPIX_PULSE_POINTER(name) decltype(&::name) name = nullptr;
    VORPIX_PULSE_FUNCTIONS(VORPIX_PULSE_POINTER)
    VORPIX_PULSE_SIMPLE_FUNCTIONS(VORPIX_PULSE_POINTER)
#undef VORPIX_PULSE_POINTER
};

// Null when a library or a function is missing: then there is no sound device, as
// without a server.
const PulseApi *loadPulseApi()
{
    static const char *const kLibraries[] = {"libpulse.so.0", "libpulse-simple.so.0"};
    SharedLibraries libraries;
    if (!libraries.open(kLibraries))
        return nullptr;
    static PulseApi api; // lives as long as the libraries: until the process ends
    bool complete = true;
#define VORPIX_PULSE_RESOLVE(name) \
    api.name = reinterpret_cast<decltype(api.name)>(libraries.find(#name)); \
    complete = complete && api.name;
    VORPIX_PULSE_FUNCTIONS(VORPIX_PULSE_RESOLVE)
    VORPIX_PULSE_SIMPLE_FUNCTIONS(VORPIX_PULSE_RESOLVE)
#undef VORPIX_PULSE_RESOLVE
    return complete ? &api : nullptr;
}

const PulseApi *pulseApi()
{
    static const PulseApi *const api = loadPulseApi(); // once, whichever thread asks first
    return api;
}

// A short synchronous conversation with the server on a private main loop.
class PulseQuery
{
public:
    PulseQuery() : m_pa(pulseApi())
    {
        if (!m_pa)
            return;
        m_loop = m_pa->pa_mainloop_new();
        m_context = m_pa->pa_context_new(m_pa->pa_mainloop_get_api(m_loop), "vorpix");
        if (!m_context || m_pa->pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return;
        for (;;) {
            const pa_context_state_t state = m_pa->pa_context_get_state(m_context);
            if (state == PA_CONTEXT_READY) {
                m_ready = true;
                return;
            }
            if (!PA_CONTEXT_IS_GOOD(state) || m_pa->pa_mainloop_iterate(m_loop, 1, nullptr) < 0)
                return;
        }
    }
    ~PulseQuery()
    {
        if (m_context) {
            m_pa->pa_context_disconnect(m_context);
            m_pa->pa_context_unref(m_context);
        }
        if (m_loop)
            m_pa->pa_mainloop_free(m_loop);
    }
    bool ready() const { return m_ready; }
    pa_context *context() const { return m_context; }

    // Runs the loop until the operation is done.
    void wait(pa_operation *op)
    {
        if (!op)
            return;
        while (m_pa->pa_operation_get_state(op) == PA_OPERATION_RUNNING) {
            if (m_pa->pa_mainloop_iterate(m_loop, 1, nullptr) < 0)
                break;
        }
        m_pa->pa_operation_unref(op);
    }

    // The name of the default sink or source.
    QString defaultName(bool sink)
    {
        QString name;
        auto collect = [&](const pa_server_info *info) {
            if (info)
                name = QString::fromUtf8(sink ? info->default_sink_name : info->default_source_name);
        };
        wait(m_pa->pa_context_get_server_info(
            m_context,
            [](pa_context *, const pa_server_info *info, void *data) {
                (*static_cast<decltype(collect) *>(data))(info);
            },
            &collect));
        return name;
    }

    // Every sink (sink = true) or source that is not a monitor: name, description, format.
    struct Device {
        QString name, description;
        SoundDeviceFormat format;
    };
    QList<Device> devices(bool sink)
    {
        QList<Device> list;
        if (sink) {
            auto add = [&](const pa_sink_info *i) {
                list.append({QString::fromUtf8(i->name), QString::fromUtf8(i->description),
                             {int(i->sample_spec.rate), int(i->sample_spec.channels)}});
            };
            wait(m_pa->pa_context_get_sink_info_list(
                m_context,
                [](pa_context *, const pa_sink_info *i, int eol, void *data) {
                    if (eol == 0 && i)
                        (*static_cast<decltype(add) *>(data))(i);
                },
                &add));
        } else {
            auto add = [&](const pa_source_info *i) {
                if (i->monitor_of_sink == PA_INVALID_INDEX)
                    list.append({QString::fromUtf8(i->name), QString::fromUtf8(i->description),
                                 {int(i->sample_spec.rate), int(i->sample_spec.channels)}});
            };
            wait(m_pa->pa_context_get_source_info_list(
                m_context,
                [](pa_context *, const pa_source_info *i, int eol, void *data) {
                    if (eol == 0 && i)
                        (*static_cast<decltype(add) *>(data))(i);
                },
                &add));
        }
        return list;
    }

private:
    const PulseApi *m_pa;
    pa_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    bool m_ready = false;
};

class PulseCaptureStream : public SoundCaptureStream
{
public:
    PulseCaptureStream(const PulseApi &pa, pa_simple *stream, int blockBytes)
        : m_pa(pa), m_stream(stream), m_blockBytes(blockBytes)
    {
    }
    ~PulseCaptureStream() override { m_pa.pa_simple_free(m_stream); }

    bool read(QByteArray *pcm) override
    {
        pcm->resize(m_blockBytes);
        int error = 0;
        return m_pa.pa_simple_read(m_stream, pcm->data(), size_t(m_blockBytes), &error) == 0;
    }

private:
    const PulseApi &m_pa;
    pa_simple *m_stream;
    int m_blockBytes;
};

class PulsePlaybackStream : public SoundPlaybackStream
{
public:
    PulsePlaybackStream(const PulseApi &pa, pa_simple *stream) : m_pa(pa), m_stream(stream) {}
    ~PulsePlaybackStream() override { m_pa.pa_simple_free(m_stream); }

    bool write(const char *pcm, qsizetype bytes) override
    {
        int error = 0;
        return m_pa.pa_simple_write(m_stream, pcm, size_t(bytes), &error) == 0;
    }

    void drop() override
    {
        int error = 0;
        m_pa.pa_simple_flush(m_stream, &error);
    }

private:
    const PulseApi &m_pa;
    pa_simple *m_stream;
};

// The default device of the kind with its format; empty name when there is none.
PulseQuery::Device defaultDevice(bool loopback)
{
    PulseQuery query;
    if (!query.ready())
        return {};
    const QString name = query.defaultName(loopback);
    for (const PulseQuery::Device &d : query.devices(loopback)) {
        if (d.name == name)
            return d;
    }
    return {};
}

} // namespace

bool defaultSoundDeviceFormat(bool loopback, SoundDeviceFormat *format)
{
    const PulseQuery::Device device = defaultDevice(loopback);
    if (device.name.isEmpty() || device.format.sampleRate <= 0 || device.format.channels <= 0)
        return false;
    *format = device.format;
    return true;
}

std::unique_ptr<SoundCaptureStream> openSoundCapture(bool loopback, int sampleRate, int channels)
{
    const PulseQuery::Device device = defaultDevice(loopback);
    if (device.name.isEmpty())
        return nullptr;
    const QByteArray name = (loopback ? device.name + QStringLiteral(".monitor") : device.name).toUtf8();
    pa_sample_spec spec;
    spec.format = PA_SAMPLE_S16LE;
    spec.rate = uint32_t(sampleRate);
    spec.channels = uint8_t(channels);
    const int blockBytes = sampleRate / 100 * channels * 2; // 10 ms
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = attr.prebuf = attr.minreq = uint32_t(-1);
    attr.fragsize = uint32_t(blockBytes);
    int code = 0;
    const PulseApi &pa = *pulseApi(); // loaded: the device above was found through it
    pa_simple *stream = pa.pa_simple_new(nullptr, "Vorpix", PA_STREAM_RECORD, name.constData(),
                                         loopback ? "system sound" : "microphone", &spec, nullptr, &attr, &code);
    if (!stream)
        return nullptr;
    return std::make_unique<PulseCaptureStream>(pa, stream, blockBytes);
}

std::unique_ptr<SoundPlaybackStream> openSoundPlayback(int sampleRate, int channels, int bufferMs)
{
    const PulseApi *pa = pulseApi();
    if (!pa)
        return nullptr;
    pa_sample_spec spec;
    spec.format = PA_SAMPLE_S16LE;
    spec.rate = uint32_t(sampleRate);
    spec.channels = uint8_t(channels);
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(qint64(sampleRate) * bufferMs / 1000 * channels * 2);
    attr.prebuf = uint32_t(-1);
    attr.minreq = uint32_t(-1);
    attr.fragsize = uint32_t(-1);
    int code = 0;
    pa_simple *stream = pa->pa_simple_new(nullptr, "Vorpix", PA_STREAM_PLAYBACK, nullptr, "preview", &spec,
                                          nullptr, &attr, &code);
    return stream ? std::make_unique<PulsePlaybackStream>(*pa, stream) : nullptr;
}

QString defaultSoundDeviceName(bool loopback)
{
    return defaultDevice(loopback).description;
}

QList<SoundDevice> soundDevices(bool loopback)
{
    PulseQuery query;
    if (!query.ready())
        return {};
    const QString defaultName = query.defaultName(loopback);
    QList<SoundDevice> list;
    for (const PulseQuery::Device &d : query.devices(loopback))
        list.append({d.name, d.description, !d.name.isEmpty() && d.name == defaultName});
    return list;
}

} // namespace vorpix::platform
