#include "processor/effects/EQProcessor.h"

namespace
{
// At juce's -100 dB floor the gain factor is 0, which divides the peak design by zero and puts
// the shelves' poles on the unit circle. Deep cuts also move a shelf's poles so close to z = 1 at
// high sample rates that single-precision coefficients lose their stability margin; +-24 dB,
// twice the controls' range, keeps it.
float designGain (float gainDb) noexcept
{
    return juce::Decibels::decibelsToGain (juce::jlimit (-24.0f, 24.0f, gainDb));
}

// Below this a peak's poles crowd z = 1 the same way; the control stops at 200 Hz.
constexpr float lowestPeakFrequency = 20.0f;
} // namespace

void EQProcessor::prepare (const juce::dsp::ProcessSpec& spec)
{
    const auto usable = chunker.prepare (spec);
    sampleRate = (float) usable.sampleRate;

    // Every band's shared coefficients start as a second-order set, so the filters made here keep
    // their order for good.
    for (auto* band : { &lowShelf, &midPeak, &highShelf })
        band->prepare (usable);

    designLowShelf();
    designMidPeak();
    designHighShelf();
}

void EQProcessor::reset() noexcept
{
    for (auto* band : { &lowShelf, &midPeak, &highShelf })
        band->reset();
}

void EQProcessor::setParameters (float newLowGainDb, float newMidGainDb, float newMidFrequency, float newHighGainDb) noexcept
{
    lowGainDb = newLowGainDb;
    midGainDb = newMidGainDb;
    midFrequency = newMidFrequency;
    highGainDb = newHighGainDb;

    if (! juce::exactlyEqual (lowGainDb, lastLowGainDb))
    {
        designLowShelf();
        lastLowGainDb = lowGainDb;
    }

    if (! juce::exactlyEqual (midGainDb, lastMidGainDb) || ! juce::exactlyEqual (midFrequency, lastMidFrequency))
    {
        designMidPeak();
        lastMidGainDb = midGainDb;
        lastMidFrequency = midFrequency;
    }

    if (! juce::exactlyEqual (highGainDb, lastHighGainDb))
    {
        designHighShelf();
        lastHighGainDb = highGainDb;
    }
}

void EQProcessor::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    chunker.forEachChunk (context.getOutputBlock(), [this] (juce::dsp::AudioBlock<float>& chunk)
    {
        const juce::dsp::ProcessContextReplacing<float> chunkContext (chunk);

        lowShelf.process (chunkContext);
        midPeak.process (chunkContext);
        highShelf.process (chunkContext);
    });
}

const juce::dsp::IIR::Coefficients<float>& EQProcessor::getCoefficients (Band band) const noexcept
{
    switch (band)
    {
        case Band::lowShelf:  return *lowShelf.state;
        case Band::midPeak:   return *midPeak.state;
        case Band::highShelf: break;
    }

    return *highShelf.state;
}

float EQProcessor::belowNyquist (float frequency) const noexcept
{
    return juce::jmin (frequency, 0.45f * sampleRate);
}

void EQProcessor::designLowShelf() noexcept
{
    *lowShelf.state = juce::dsp::IIR::ArrayCoefficients<float>::makeLowShelf (
        sampleRate, belowNyquist (lowShelfFrequency), shelfQ, designGain (lowGainDb));
}

void EQProcessor::designMidPeak() noexcept
{
    *midPeak.state = juce::dsp::IIR::ArrayCoefficients<float>::makePeakFilter (
        sampleRate, belowNyquist (juce::jmax (lowestPeakFrequency, midFrequency)), peakQ, designGain (midGainDb));
}

void EQProcessor::designHighShelf() noexcept
{
    *highShelf.state = juce::dsp::IIR::ArrayCoefficients<float>::makeHighShelf (
        sampleRate, belowNyquist (highShelfFrequency), shelfQ, designGain (highGainDb));
}
