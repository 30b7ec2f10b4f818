#pragma once

#include "recording/mediainterfaces.h"

#include <QList>

namespace vorpix {

// Mixes two 16-bit PCM inputs into one stereo stream at the higher of their rates. Each
// block is placed on a common timeline by its timestamp, the inputs are added sample by
// sample, and mixed sound is released once both inputs have covered it (an input more
// than 200 ms behind counts as silent up to there). Not thread-safe.
class AudioMixer
{
public:
    AudioMixer(const AudioFormat &a, const AudioFormat &b);

    int outputRate() const { return m_outRate; }
    // One input block at the output rate and channel count (linear interpolation within
    // the block; mono goes to both channels).
    QList<short> toOutputFormat(int input, const QByteArray &pcm) const;
    // Adds converted samples at an output frame position; late samples are dropped or
    // moved to just after what was released.
    void accumulate(qint64 position, const QList<short> &samples);
    // Takes one block of an input; returns the mixed sound now complete (maybe empty),
    // with the timestamp of its first frame.
    QByteArray push(int input, const QByteArray &pcm, qint64 timestampUs, qint64 *outTimestampUs);
    // Releases everything still held.
    QByteArray flush(qint64 *outTimestampUs);

private:
    AudioFormat m_inputFormat[2];
    int m_outRate = 48000;
    int m_outChannels = 2;
    QList<int> m_acc;
    qint64 m_accStart = 0;
    qint64 m_head[2] = {0, 0};
    qint64 m_released = 0;
};

// One source over system sound and the microphone; with one of them unavailable it
// carries the other alone.
std::unique_ptr<AudioSource> makeMixedAudioSource(std::unique_ptr<AudioSource> system,
                                                  std::unique_ptr<AudioSource> microphone);

} // namespace vorpix
