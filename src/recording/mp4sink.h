#pragma once

#include "recording/mediainterfaces.h"

namespace vorpix {

// The average H.264 bit rate when none is chosen: width × height × fps × 0.09, kept
// within 1.5 ... 20 Mbit/s.
int mp4AutoBitrate(int width, int height, int fps);

// Whether the hardware H.264 encoder works here: probed once per process by writing a
// small file, then cached. When false, the software encoder is used.
bool hardwareEncoderUsable();

// A failed media step in the program's words: "<step>失败（错误码 0x<8 hex digits>）".
QString mediaStepFailed(const QString &what, long code);

} // namespace vorpix
