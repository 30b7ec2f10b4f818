#pragma once

#include <optional>

namespace vorpix {

// Whether the MP4 recording choices are offered: the H.264 encoder MP4 files are
// written with is there. Where it is not, recordings fall back to GIF.
bool mp4RecordingSupported();
// Tests pretend either answer; nullopt goes back to the system's.
void setMp4RecordingSupportedForTesting(std::optional<bool> supported);

} // namespace vorpix
