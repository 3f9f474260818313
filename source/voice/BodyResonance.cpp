/*
 * Runs the five-mode body filter. The setters clamp size, wood and spread and stage them as
 * targets with a dirty flag. applyPendingDesign, called first by processSample and by process,
 * moves the targets into the live values and redesigns the filters. updateFilterCoefficients
 * designs one peak filter per mode into modeCoefficients, which getModeCoefficients exposes. It
 * then copies each filter's raw coefficients and gain into the ModeLanes arrays that the sample
 * loop actually runs. Mix is applied at once, without staging.
 */
#include "voice/BodyResonance.h"

namespace
{
// q and peakGain go into every mode's peak filter; modeFactors scale each mode's output gain.
struct Wood
{
    float q;
    float peakGain; // linear amplitude at the mode centre
    std::array<float, BodyResonance::numModes> modeFactors;
};

// Spruce, Maple, Exotic, Synthetic
constexpr std::array<Wood, 4> woods { {
    { 3.0f, 3.5f, { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f } },
    { 2.5f, 2.8f, { 1.2f, 1.2f, 0.8f, 0.8f, 0.8f } },
    { 4.0f, 4.5f, { 0.9f, 0.9f, 1.3f, 1.3f, 0.9f } },
    { 5.0f, 5.5f, { 0.7f, 0.7f, 0.7f, 1.3f, 1.3f } },
} };
} // namespace

BodyResonance::BodyResonance()
{
    // The coefficient objects start first order; designing here gives them their final size, so
    // the audio thread never re-sizes them.
    updateFilterCoefficients();
    reset();
}

void BodyResonance::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    // The filters are designed before the reset, so states left from the old rate never run on the
    // new coefficients.
    updateFilterCoefficients();
    reset();
}

void BodyResonance::setMix (float newMix)
{
    mix = juce::jlimit (0.0f, 1.0f, newMix);
}

void BodyResonance::setBodySize (float newSize)
{
    newSize = juce::jlimit (0.0f, 1.0f, newSize);

    if (std::abs (newSize - targetBodySize) > 0.001f)
    {
        targetBodySize = newSize;
        needsUpdate = true;
    }
}

void BodyResonance::setWoodType (int newWoodType)
{
    newWoodType = juce::jlimit (0, 3, newWoodType);

    if (newWoodType != targetWoodType)
    {
        targetWoodType = newWoodType;
        needsUpdate = true;
    }
}

void BodyResonance::setModeSpread (float newSpread)
{
    newSpread = juce::jlimit (-1.0f, 1.0f, newSpread);

    if (std::abs (newSpread - targetModeSpread) >= 0.01f)
    {
        targetModeSpread = newSpread;
        needsUpdate = true;
    }
}

// Each lane is a transposed second-order section whose a0 is taken as 1, with b0, b1, b2, a1 and
// a2 copied from the design.
float BodyResonance::ModeLanes::process (float input) noexcept
{
    auto sum = 0.0f;

    for (size_t i = 0; i < (size_t) numModes; ++i)
    {
        const auto output = (b0[i] * input) + state1[i];
        // Both state updates use this sample's output, and state1 reads state2 before state2 is
        // overwritten, so these lines must keep this order.
        state1[i] = (b1[i] * input) - (a1[i] * output) + state2[i];
        state2[i] = (b2[i] * input) - (a2[i] * output);
        sum += gain[i] * output;
    }

    return sum;
}

void BodyResonance::applyPendingDesign() noexcept
{
    if (! needsUpdate)
        return;

    // The states are not cleared, so a redesign continues from the old filter state instead of
    // restarting.
    bodySize = targetBodySize;
    woodType = targetWoodType;
    modeSpread = targetModeSpread;
    updateFilterCoefficients();
    needsUpdate = false;
}

float BodyResonance::processSample (float input) noexcept
{
    applyPendingDesign();
    const auto sum = lanes.process (input);

    // The filters keep running at amount 0 so that raising it later continues their state,
    // but the dry signal then passes untouched.
    if (mix <= 0.0f)
        return input;

    // At the default mix of 0.6 the dry gain is 0.64 and the wet gain is 0.42; at mix 1 they are
    // 0.4 and 0.7.
    return (1.0f - 0.6f * mix) * input + 0.7f * mix * sum;
}

void BodyResonance::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto numSamples = buffer.getNumSamples();

    if (numSamples <= 0 || buffer.getNumChannels() <= 0)
        return;

    applyPendingDesign();
    auto* channel = buffer.getWritePointer (0);
    // The filter state advances in this copy; the write-back after the loop is what carries it
    // into the next block.
    auto modes = lanes;

    if (mix <= 0.0f)
    {
        for (int i = 0; i < numSamples; ++i)
            modes.process (channel[i]);
    }
    else
    {
        const auto dryGain = 1.0f - 0.6f * mix;
        const auto wetGain = 0.7f * mix;

        for (int i = 0; i < numSamples; ++i)
            channel[i] = dryGain * channel[i] + wetGain * modes.process (channel[i]);
    }

    lanes = modes;

    // Whatever the other channels held is replaced by the processed channel 0.
    for (int ch = 1; ch < buffer.getNumChannels(); ++ch)
        buffer.copyFrom (ch, 0, buffer, 0, 0, numSamples);
}

const juce::dsp::IIR::Coefficients<float>& BodyResonance::getModeCoefficients (int mode) const noexcept
{
    return modeCoefficients[(size_t) juce::jlimit (0, numModes - 1, mode)];
}

float BodyResonance::getModeGain (int mode) const noexcept
{
    return modeGains[(size_t) juce::jlimit (0, numModes - 1, mode)];
}

void BodyResonance::updateFilterCoefficients() noexcept
{
    const auto& wood = woods[(size_t) juce::jlimit (0, 3, woodType)];
    // Body size 0 gives a factor of 2, size 1 gives 0.5, and size 2/3 gives 1.
    const auto sizeFactor = 2.0f - 1.5f * bodySize;
    const auto upperBound = (float) (0.45 * sampleRate);

    for (int i = 0; i < numModes; ++i)
    {
        // Spread shifts the modes around the middle one. At spread 1, mode 0 moves by a factor of
        // 0.7, mode 4 by 1.3, and mode 2 stays put. At body size 0.5 and spread 0, mode 0 lies at
        // 1.25 × 300 = 375 Hz.
        auto frequency = sizeFactor * BASE_FREQUENCIES[(size_t) i] * (1.0f + (float) (i - 2) * modeSpread * 0.15f);
        // At 44.1 kHz the upper bound is 19845 Hz.
        frequency = juce::jmax (20.0f, juce::jmin (frequency, upperBound));

        auto& coefficients = modeCoefficients[(size_t) i];
        coefficients = juce::dsp::IIR::ArrayCoefficients<float>::makePeakFilter (sampleRate, frequency, wood.q, wood.peakGain);
        // Before the wood factors are applied, the gains fall from 1 through 0.85, 0.7 and 0.55 to
        // 0.4.
        modeGains[(size_t) i] = (1.0f - 0.15f * (float) i) * wood.modeFactors[(size_t) i];

        const auto* c = coefficients.getRawCoefficients();
        lanes.b0[(size_t) i] = c[0];
        lanes.b1[(size_t) i] = c[1];
        lanes.b2[(size_t) i] = c[2];
        lanes.a1[(size_t) i] = c[3];
        lanes.a2[(size_t) i] = c[4];
        lanes.gain[(size_t) i] = modeGains[(size_t) i];
    }
}

void BodyResonance::reset() noexcept
{
    lanes.state1 = {};
    lanes.state2 = {};
}
