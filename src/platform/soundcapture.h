#pragma once

// Sound capture from the default devices: what the computer plays (the loopback of the
// default output) or the default microphone, as interleaved signed 16-bit PCM. The
// system converts from the device's own format to the rate and channel count asked for.

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

namespace vorpix::platform {

struct SoundDeviceFormat {
    int sampleRate = 0;
    int channels = 0;
};

struct SoundDevice {
    QString id;
    QString name;
    bool isDefault = false;
};

// One running capture stream; used by one thread.
class SoundCaptureStream
{
public:
    virtual ~SoundCaptureStream() = default;
    // Waits for the next block (about 10 ms); false when the device failed.
    virtual bool read(QByteArray *pcm) = 0;
};

// The default device's own format; false when there is no default device.
bool defaultSoundDeviceFormat(bool loopback, SoundDeviceFormat *format);
// Starts capture from the default device at that rate and channel count; null when
// the device or the stream cannot be opened.
std::unique_ptr<SoundCaptureStream> openSoundCapture(bool loopback, int sampleRate, int channels);
// The friendly name of the default device of the kind; empty when there is none.
QString defaultSoundDeviceName(bool loopback);
// The devices of the kind (outputs for loopback, inputs otherwise).
QList<SoundDevice> soundDevices(bool loopback);

} // namespace vorpix::platform
