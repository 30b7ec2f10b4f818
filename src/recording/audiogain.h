#pragma once

#include <QByteArray>

namespace vorpix {

// Lifts quiet recorded sound and keeps it from clipping, in place on blocks of 16-bit
// PCM. Auto: a gain that rises slowly and falls quickly, aiming the block peak at half
// of full scale; Manual: a fixed gain in dB. Both end in a hard limiter at 0.891 of full
// scale. Calls on one instance must not overlap.
class AudioGain
{
public:
    enum Mode { Off = 0, Auto = 1, Manual = 2 };

    Mode mode = Auto;
    double autoGain = 1.0;   // linear, 1.0 ... 31.62; carries over from block to block
    double manualGain = 1.0; // linear, 10^-1.5 ... 10^1.5
    bool limited = false;    // the limiter replaced a sample; only the owner clears it

    // -30 ... 30 dB (beyond that, the nearest end); a value that is no number: 0 dB.
    void setManualDb(double db);
    // The gain in effect in dB: 0 when Off, -99 when it is not above 0.
    double currentDb() const;
    // Applies the gain in place; a trailing odd byte is left alone.
    void process(QByteArray &pcm);
};

// The largest absolute sample of a block of 16-bit little-endian PCM.
int pcm16Peak(const QByteArray &pcm);

} // namespace vorpix
