#pragma once

// Sound output on the default device: interleaved signed 16-bit PCM at the rate and
// channel count asked for (the system converts to the device's own format).

#include <QtGlobal>

#include <memory>

namespace vorpix::platform {

// One running output stream; used by one thread.
class SoundPlaybackStream
{
public:
    virtual ~SoundPlaybackStream() = default;
    // Hands sound to the device, waiting while its buffer is full; false when the
    // device failed.
    virtual bool write(const char *pcm, qsizetype bytes) = 0;
    // Drops what the device holds and has not played yet.
    virtual void drop() = 0;
};

// Opens the default output with a device buffer of about bufferMs; null when there is
// no output device or it refuses the stream.
std::unique_ptr<SoundPlaybackStream> openSoundPlayback(int sampleRate, int channels, int bufferMs);

} // namespace vorpix::platform
