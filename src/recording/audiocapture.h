#pragma once

#include "recording/mediainterfaces.h"

#include <QList>

namespace vorpix {

struct AudioDeviceInfo {
    QString id;
    QString name; // friendly name; empty when it cannot be read
    bool isDefault = false;
};

// A new, unopened capture source: system sound (what the computer plays) or the
// default microphone. It delivers 44100 or 48000 Hz, one or two channels.
std::unique_ptr<AudioSource> makeAudioSource(AudioSourceKind kind);
bool audioCaptureSupported();
QString defaultAudioDeviceName(AudioSourceKind kind);
QList<AudioDeviceInfo> enumerateAudioDevices(AudioSourceKind kind);

} // namespace vorpix
