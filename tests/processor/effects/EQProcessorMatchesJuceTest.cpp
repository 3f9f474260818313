/*
 * Requires EQProcessor's output to equal, bit for bit, three juce IIR filters per channel loaded
 * with the coefficients EQProcessor reports. Blocks of uneven size run over three channels, and
 * the settings change on every block. The reference filters are refreshed after each
 * setParameters, so the two sides always run the same design and only the filtering code is
 * compared.
 */
#include "processor/effects/EffectTestSupport.h"
#include "processor/effects/EQProcessor.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace EffectTest;

// The equaliser's own sections render exactly what juce's filters render with its designs:
// three channels (a pair and a single one), uneven blocks and settings that move between them.
TEST (EQProcessor, RendersJucesFiltersSampleForSample)
{
    using Filter = juce::dsp::IIR::Filter<float>;
    constexpr int channels = 3;
    constexpr double rate = 48000.0;

    EQProcessor eq;
    eq.prepare (spec (rate, 512, channels));
    // One filter per band per channel, in the order of the Band values 0, 1 and 2.
    std::array<std::array<Filter, 3>, channels> reference;

    for (auto& bands : reference)
        for (auto& band : bands)
            band.prepare (spec (rate, 512, 1));

    auto buffer = noise (channels, 20000, 11);
    auto expected = buffer;
    const int blockSizes[] { 512, 100, 1, 333, 64 };

    for (int start = 0, block = 0; start < buffer.getNumSamples(); ++block)
    {
        const auto length = juce::jmin (blockSizes[block % 5], buffer.getNumSamples() - start);
        // move cycles from 0 to 6. For example, move 3 gives a low shelf of -3 dB, a mid peak of 1
        // dB at 1400 Hz and a high shelf of 0 dB.
        const auto move = (float) (block % 7);
        eq.setParameters (-6.0f + move, 4.0f - move, 500.0f + 300.0f * move, 2.0f * move - 6.0f);

        // Each filter's coefficients are replaced in place, so its state carries over across the
        // redesign as the processor's does.
        for (auto& bands : reference)
            for (size_t b = 0; b < 3; ++b)
                *bands[b].coefficients = eq.getCoefficients ((EQProcessor::Band) b);

        juce::dsp::AudioBlock<float> whole (buffer);
        auto part = whole.getSubBlock ((size_t) start, (size_t) length);
        eq.process (juce::dsp::ProcessContextReplacing<float> (part));

        juce::dsp::AudioBlock<float> expectedWhole (expected);

        for (size_t ch = 0; ch < (size_t) channels; ++ch)
        {
            // Each reference filter sees one channel's slice of the current block only.
            auto mono = expectedWhole.getSingleChannelBlock (ch).getSubBlock ((size_t) start, (size_t) length);

            for (auto& band : reference[ch])
                band.process (juce::dsp::ProcessContextReplacing<float> (mono));
        }

        start += length;
    }

    for (int ch = 0; ch < channels; ++ch)
        ASSERT_EQ (std::memcmp (buffer.getReadPointer (ch), expected.getReadPointer (ch),
                                sizeof (float) * (size_t) buffer.getNumSamples()), 0) << "channel " << ch;
}
