#pragma once

namespace vorpix {

// Whether the MP4 recording choices are offered. The recording engine writes MP4 on
// every supported system, so this is true in this program.
bool mp4RecordingSupported();

} // namespace vorpix
