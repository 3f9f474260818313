#include "voice/BodyResonance.h"

namespace
{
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
    // The filters start first order; designing before the first reset gives them their final
    // order here, so the audio thread never re-sizes their state.
    updateFilterCoefficients();
    resetFilters();
}

void BodyResonance::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    updateFilterCoefficients();
    resetFilters();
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

float BodyResonance::processSample (float input) noexcept
{
    if (needsUpdate)
    {
        bodySize = targetBodySize;
        woodType = targetWoodType;
        modeSpread = targetModeSpread;
        updateFilterCoefficients();
        needsUpdate = false;
    }

    float sum = 0.0f;

    for (int i = 0; i < numModes; ++i)
        sum += modeGains[(size_t) i] * modeFilters[(size_t) i].processSample (input);

    // The filters keep running at amount 0 so that raising it later continues their state,
    // but the dry signal then passes untouched.
    if (mix <= 0.0f)
        return input;

    return (1.0f - 0.6f * mix) * input + 0.7f * mix * sum;
}

void BodyResonance::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto numSamples = buffer.getNumSamples();

    if (numSamples <= 0 || buffer.getNumChannels() <= 0)
        return;

    auto* channel = buffer.getWritePointer (0);

    for (int i = 0; i < numSamples; ++i)
        channel[i] = processSample (channel[i]);

    for (int ch = 1; ch < buffer.getNumChannels(); ++ch)
        buffer.copyFrom (ch, 0, buffer, 0, 0, numSamples);
}

const juce::dsp::IIR::Coefficients<float>& BodyResonance::getModeCoefficients (int mode) const noexcept
{
    return *modeFilters[(size_t) juce::jlimit (0, numModes - 1, mode)].coefficients;
}

float BodyResonance::getModeGain (int mode) const noexcept
{
    return modeGains[(size_t) juce::jlimit (0, numModes - 1, mode)];
}

void BodyResonance::updateFilterCoefficients() noexcept
{
    const auto& wood = woods[(size_t) juce::jlimit (0, 3, woodType)];
    const auto sizeFactor = 2.0f - 1.5f * bodySize;
    const auto upperBound = (float) (0.45 * sampleRate);

    for (int i = 0; i < numModes; ++i)
    {
        auto frequency = sizeFactor * BASE_FREQUENCIES[(size_t) i] * (1.0f + (float) (i - 2) * modeSpread * 0.15f);
        frequency = juce::jmax (20.0f, juce::jmin (frequency, upperBound));

        *modeFilters[(size_t) i].coefficients =
            juce::dsp::IIR::ArrayCoefficients<float>::makePeakFilter (sampleRate, frequency, wood.q, wood.peakGain);

        modeGains[(size_t) i] = (1.0f - 0.15f * (float) i) * wood.modeFactors[(size_t) i];
    }
}

void BodyResonance::resetFilters() noexcept
{
    for (auto& filter : modeFilters)
        filter.reset();
}
