#pragma once

#include "processor/effects/BlockChunker.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

/** Three-band equaliser: a low shelf at 200 Hz, a peak band of adjustable frequency and a high
    shelf at 8 kHz, each a biquad shared by every channel.

    setParameters redesigns only the bands whose values changed since their last design (compared
    exactly), so an unmoving equaliser costs no design work. Designs are written into the bands'
    existing coefficient objects and every band stays second order, so nothing allocates after
    prepare. Frequencies are kept within 20 Hz to 0.45 x the sample rate and gains within +-24 dB,
    which keeps every design finite and stable from 22.05 kHz to 192 kHz.

    The three bands run one after the other within each sample, two channels side by side, as
    plain sections with the same operations in the same order as juce's IIR filter (which also
    flushes a state near zero to zero at the end of every block), so that their recursions
    overlap instead of each waiting on its own previous sample.

    Used on the audio thread and in prepare only; no lock.
*/
class EQProcessor
{
public:
    static constexpr float lowShelfFrequency = 200.0f;
    static constexpr float highShelfFrequency = 8000.0f;
    static constexpr float shelfQ = 0.707f;
    static constexpr float peakQ = 1.0f;

    enum class Band { lowShelf, midPeak, highShelf };

    /** Stores the rate, sizes one filter per channel and designs all three bands. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Clears the filters' state; the designs stay. */
    void reset() noexcept;

    /** Gains in dB (-12..12 on the controls), mid frequency in Hz (200..8000 on the control). */
    void setParameters (float lowGainDb, float midGainDb, float midFrequency, float highGainDb) noexcept;

    /** Runs the low shelf, the peak and the high shelf over every channel. */
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

    const juce::dsp::IIR::Coefficients<float>& getCoefficients (Band band) const noexcept;

private:
    using Design = juce::dsp::IIR::Coefficients<float>;

    /** One channel's state of the three bands, two values per band. */
    using BandStates = std::array<float, 6>;

    template <int numChannels>
    void processChannels (float* const* channels, int numSamples, BandStates* states) noexcept;

    void designLowShelf() noexcept;
    void designMidPeak() noexcept;
    void designHighShelf() noexcept;
    float belowNyquist (float frequency) const noexcept;

    Design lowShelf;
    Design midPeak;
    Design highShelf;
    std::vector<BandStates> channelStates;
    float sampleRate = 44100.0f;
    float lowGainDb = 0.0f;
    float midGainDb = 0.0f;
    float midFrequency = 1000.0f;
    float highGainDb = 0.0f;
    // The values each band was last designed for; -999 makes the first push design every band.
    float lastLowGainDb = -999.0f;
    float lastMidGainDb = -999.0f;
    float lastMidFrequency = -999.0f;
    float lastHighGainDb = -999.0f;
    BlockChunker chunker;
};
