/*
 * Scales blocks of 16-bit samples in place: process() measures the block's peak, picks the gain
 * for the mode and multiplies the samples under a hard limit. In Auto mode the gain is state
 * carried from call to call, so the blocks of one stream must come in order.
 */
#include "recording/audiogain.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace vorpix {

namespace {
constexpr double kLimit = 0.891;
// kLimit * 32767 = 29195.4, cut to an integer; the two must change together.
constexpr qint16 kLimitSample = 29195;
constexpr double kMaxAutoGain = 31.62;
constexpr double kMaxDb = 30.0;
} // namespace

int pcm16Peak(const QByteArray &pcm)
{
    int peak = 0;
    // Widened to int before abs, so -32768 gives 32768 instead of overflowing.
    for (qsizetype i = 0; i + 1 < pcm.size(); i += 2)
        peak = std::max(peak, std::abs(int(qFromLittleEndian<qint16>(pcm.constData() + i))));
    return peak;
}

void AudioGain::setManualDb(double db)
{
    if (std::isnan(db)) {
        manualGain = 1.0;
        return;
    }
    // The page offers attenuation too (down to -30 dB): it is applied, not read as 0 dB.
    manualGain = std::pow(10.0, std::clamp(db, -kMaxDb, kMaxDb) / 20.0);
}

double AudioGain::currentDb() const
{
    if (mode == Off)
        return 0;
    const double gain = mode == Auto ? autoGain : manualGain;
    return gain > 0 ? 20.0 * std::log10(gain) : -99.0;
}

void AudioGain::process(QByteArray &pcm)
{
    if (mode == Off || pcm.size() < 2)
        return;
    char *data = pcm.data(); // detaches
    const qsizetype samples = pcm.size() / 2;
    auto sampleAt = [data](qsizetype i) { return qFromLittleEndian<qint16>(data + 2 * i); };

    const double peak = pcm16Peak(pcm) / 32767.0;

    double gain = manualGain;
    if (mode == Auto) {
        // Near silence holds the gain where it is, or quiet stretches would drive it to the
        // maximum.
        if (peak > 0.001) {
            const double target = std::clamp(0.5 / peak, 1.0, kMaxAutoGain);
            // One step per block: at gain 1 a peak of 0.1 has the target 5 and gives 1.08; at gain
            // 5 a peak of 0.5 has the target 1 and gives 2.2.
            autoGain += (target - autoGain) * (autoGain > target ? 0.7 : 0.02);
        }
        gain = autoGain;
    }
    if (qFuzzyCompare(gain, 1.0))
        return;
    for (qsizetype i = 0; i < samples; ++i) {
        const double v = sampleAt(i) / 32767.0 * gain;
        qint16 out;
        if (v > kLimit) {
            out = kLimitSample;
            limited = true;
        } else if (v < -kLimit) {
            out = -kLimitSample;
            limited = true;
        } else {
            out = qint16(std::trunc(v * 32767));
        }
        qToLittleEndian(out, data + 2 * i);
    }
}

} // namespace vorpix
