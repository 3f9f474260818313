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
    channelStates.assign (usable.numChannels, BandStates {});

    // The first designs give the coefficient objects their storage, so no later one allocates.
    designLowShelf();
    designMidPeak();
    designHighShelf();
}

void EQProcessor::reset() noexcept
{
    std::fill (channelStates.begin(), channelStates.end(), BandStates {});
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
        const auto numChannels = juce::jmin (chunk.getNumChannels(), channelStates.size());
        const auto numSamples = (int) chunk.getNumSamples();
        size_t ch = 0;

        for (; ch + 1 < numChannels; ch += 2)
        {
            float* pair[] { chunk.getChannelPointer (ch), chunk.getChannelPointer (ch + 1) };
            processChannels<2> (pair, numSamples, channelStates.data() + ch);
        }

        if (ch < numChannels)
        {
            float* single[] { chunk.getChannelPointer (ch) };
            processChannels<1> (single, numSamples, channelStates.data() + ch);
        }
    });
}

template <int numChannels>
void EQProcessor::processChannels (float* const* channels, int numSamples, BandStates* states) noexcept
{
    using Coefficients = std::array<float, 5>;
    const auto load = [] (Design& design)
    {
        const auto* c = design.getRawCoefficients();
        return Coefficients { c[0], c[1], c[2], c[3], c[4] };
    };
    const std::array<Coefficients, 3> bands { load (lowShelf), load (midPeak), load (highShelf) };
    std::array<BandStates, (size_t) numChannels> state;

    for (size_t ch = 0; ch < (size_t) numChannels; ++ch)
        state[ch] = states[ch];

    for (int i = 0; i < numSamples; ++i)
    {
        for (size_t ch = 0; ch < (size_t) numChannels; ++ch)
        {
            auto& s = state[ch];
            auto x = channels[ch][i];

            for (size_t b = 0; b < bands.size(); ++b)
            {
                const auto& c = bands[b];
                const auto output = (x * c[0]) + s[2 * b];
                s[2 * b] = (x * c[1]) - (output * c[3]) + s[2 * b + 1];
                s[2 * b + 1] = (x * c[2]) - (output * c[4]);
                x = output;
            }

            channels[ch][i] = x;
        }
    }

    // juce's filters flush their state near zero at the end of every block.
    for (size_t ch = 0; ch < (size_t) numChannels; ++ch)
    {
        for (auto& value : state[ch])
            juce::dsp::util::snapToZero (value);

        states[ch] = state[ch];
    }
}

const juce::dsp::IIR::Coefficients<float>& EQProcessor::getCoefficients (Band band) const noexcept
{
    switch (band)
    {
        case Band::lowShelf:  return lowShelf;
        case Band::midPeak:   return midPeak;
        case Band::highShelf: break;
    }

    return highShelf;
}

float EQProcessor::belowNyquist (float frequency) const noexcept
{
    return juce::jmin (frequency, 0.45f * sampleRate);
}

void EQProcessor::designLowShelf() noexcept
{
    lowShelf = juce::dsp::IIR::ArrayCoefficients<float>::makeLowShelf (
        sampleRate, belowNyquist (lowShelfFrequency), shelfQ, designGain (lowGainDb));
}

void EQProcessor::designMidPeak() noexcept
{
    midPeak = juce::dsp::IIR::ArrayCoefficients<float>::makePeakFilter (
        sampleRate, belowNyquist (juce::jmax (lowestPeakFrequency, midFrequency)), peakQ, designGain (midGainDb));
}

void EQProcessor::designHighShelf() noexcept
{
    highShelf = juce::dsp::IIR::ArrayCoefficients<float>::makeHighShelf (
        sampleRate, belowNyquist (highShelfFrequency), shelfQ, designGain (highGainDb));
}
