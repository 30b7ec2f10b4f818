#pragma once

#include "recording/mediainterfaces.h"

namespace vorpix {

// A new, closed renderer on the default output device.
std::unique_ptr<AudioRenderer> makeAudioRenderer();

} // namespace vorpix
