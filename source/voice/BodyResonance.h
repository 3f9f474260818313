#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

/** Colours the summed string signal with five resonant modes of a wooden sound board.

    Channel 0 runs through five parallel peak filters whose weighted sum is mixed with the dry
    signal; the result is then copied into every other channel. The mode frequencies follow the
    body size and a spread control, while the wood type sets the filter sharpness, the peak gain
    and the balance between the modes.

    Size, wood and spread are collected by the setters and designed at the next processed sample,
    so a block in which they move pays for one redesign. Designs write into the filters' own
    coefficient objects and every filter holds its final order from construction on, so nothing
    here allocates once constructed.

    The five modes run side by side as plain sections in the same transposed form, with the same
    operations in the same order, as juce's IIR filter, whose coefficient objects keep the designs.

    Used on the audio thread and in prepare only; no lock.
*/
class BodyResonance
{
public:
    static constexpr int numModes = 5;

    /** Mode frequencies in Hz at size factor 1 (body size 2/3) and spread 0. */
    static constexpr std::array<float, numModes> BASE_FREQUENCIES { 300.0f, 400.0f, 600.0f, 900.0f, 1200.0f };

    BodyResonance();

    /** Stores the rate, clears the filters and designs them for it. */
    void prepare (double newSampleRate);

    /** Clears the filters' state; the designs stay. */
    void reset() noexcept;

    /** The "bodyResonance" amount, 0..1; takes effect at once. */
    void setMix (float newMix);

    /** Body size 0..1; changes of 0.001 or less are ignored. */
    void setBodySize (float newSize);

    /** Wood type 0..3 (Spruce, Maple, Exotic, Synthetic). */
    void setWoodType (int newWoodType);

    /** Mode spread -1..1; changes below 0.01 are ignored. */
    void setModeSpread (float newSpread);

    float processSample (float input) noexcept;

    /** Processes channel 0 in place and copies it into every other channel. */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    const juce::dsp::IIR::Coefficients<float>& getModeCoefficients (int mode) const noexcept;
    float getModeGain (int mode) const noexcept;

private:
    /** The modes' coefficients and states, one lane per mode. */
    struct ModeLanes
    {
        using Lanes = std::array<float, numModes>;
        Lanes b0 {}, b1 {}, b2 {}, a1 {}, a2 {}, gain {};
        Lanes state1 {}, state2 {};

        float process (float input) noexcept;
    };

    void applyPendingDesign() noexcept;
    void updateFilterCoefficients() noexcept;

    std::array<juce::dsp::IIR::Coefficients<float>, numModes> modeCoefficients;
    std::array<float, numModes> modeGains {};
    ModeLanes lanes;
    double sampleRate = 44100.0;
    float mix = 0.6f;
    float bodySize = 0.5f;
    float modeSpread = 0.0f;
    int woodType = 0;
    bool needsUpdate = false;
    float targetBodySize = 0.5f;
    int targetWoodType = 0;
    float targetModeSpread = 0.0f;
};
