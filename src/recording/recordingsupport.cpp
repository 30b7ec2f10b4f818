/*
 * Answers whether MP4 recording is available: an override set by tests wins, otherwise the system
 * is asked once and the answer kept.
 */
#include "recording/recordingsupport.h"

#include "platform/mediafile.h"

namespace vorpix {

namespace {
std::optional<bool> g_override;
} // namespace

bool mp4RecordingSupported()
{
    if (g_override)
        return *g_override;
    static const bool available = platform::h264EncoderAvailable();
    return available;
}

void setMp4RecordingSupportedForTesting(std::optional<bool> supported)
{
    g_override = supported;
}

} // namespace vorpix
