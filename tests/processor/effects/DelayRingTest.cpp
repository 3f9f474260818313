/*
 * Compares the delay building blocks with juce's own and requires equal bits. DelayRing is checked
 * against juce::dsp::DelayLine in linear and third-order Lagrange modes. DelayProcessor is checked
 * against a chain built from two juce delay lines, state-variable low-passes in the feedback path
 * and a DryWetMixer. memcmp is used instead of ==, so even a difference in the last bit fails the
 * test.
 */
#include "processor/effects/DelayProcessor.h"
#include "processor/effects/DelayRing.h"
#include "processor/effects/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace EffectTest;

namespace
{
template <typename JuceInterpolation>
void expectRingMatchesJuceLine (DelayRing::Interpolation interpolation)
{
    // Both lines get the same capacity, so clamping at the top agrees.
    constexpr int maximum = 3000;
    juce::dsp::DelayLine<float, JuceInterpolation> line (maximum);
    line.prepare (spec (48000.0, 512, 1));
    DelayRing ring;
    ring.prepare (maximum, interpolation);

    juce::Random random (4);
    // The list includes fractional delays, the exact maximum, 5000 past it and -3 below zero.
    // juce's line gets values clamped by jlimit while the ring gets them raw, so the ring must
    // clamp to 0..3000 the same way to match.
    const float delays[] { 0.0f, 0.25f, 1.0f, 2.5f, 17.75f, 480.3f, 2999.9f, (float) maximum, 5000.0f, -3.0f };

    // Sixty 256-sample blocks cycle through the ten delays six times, starting from a ring that
    // already holds samples.
    for (int block = 0; block < 60; ++block)
    {
        const auto delay = delays[block % 10];
        line.setDelay (juce::jlimit (0.0f, (float) maximum, delay));
        ring.setDelay (delay);

        for (int n = 0; n < 256; ++n)
        {
            const auto x = random.nextFloat() - 0.5f;
            line.pushSample (0, x);
            // The ring follows juce's order: push first, then read, so a delay of 0 returns the
            // sample just pushed. The advance comes after the read.
            ring.push (x);
            const auto expected = line.popSample (0);
            const auto actual = interpolation == DelayRing::Interpolation::lagrange ? ring.readLagrange() : ring.readLinear();
            ring.advance();
            ASSERT_EQ (std::memcmp (&actual, &expected, sizeof (float)), 0) << "delay " << delay << ", sample " << n;
        }
    }
}
} // namespace

TEST (DelayRing, LinearReadRendersJucesLineSampleForSample)
{
    expectRingMatchesJuceLine<juce::dsp::DelayLineInterpolationTypes::Linear> (DelayRing::Interpolation::linear);
}

TEST (DelayRing, LagrangeReadRendersJucesLineSampleForSample)
{
    expectRingMatchesJuceLine<juce::dsp::DelayLineInterpolationTypes::Lagrange3rd> (DelayRing::Interpolation::lagrange);
}

// The echo as juce's line, state-variable filter and mixer rendered it, in both modes.
TEST (DelayProcessor, RendersJucesLinesAndFilterSampleForSample)
{
    using Line = juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Lagrange3rd>;
    constexpr double rate = 44100.0;

    for (const auto mode : { DelayProcessor::normal, DelayProcessor::pingPong })
    {
        DelayProcessor delay;
        delay.prepare (spec (rate));
        delay.setParameters (0.0123f, 0.7f, mode, 0.6f);

        // Two mono lines of the processor's full capacity, one per channel.
        Line lines[] { Line (DelayProcessor::maximumDelaySamples), Line (DelayProcessor::maximumDelaySamples) };
        juce::dsp::StateVariableTPTFilter<float> filters[2];
        juce::dsp::DryWetMixer<float> mixer;
        mixer.prepare (spec (rate));
        mixer.setWetMixProportion (0.6f);

        for (int ch = 0; ch < 2; ++ch)
        {
            lines[ch].prepare (spec (rate, 512, 1));
            // The reference takes the delay the processor itself derived from 0.0123 s at 44.1
            // kHz.
            lines[ch].setDelay (delay.getDelayInSamples());
            filters[ch].prepare (spec (rate, 512, 1));
            filters[ch].setType (juce::dsp::StateVariableTPTFilterType::lowpass);
            filters[ch].setCutoffFrequency (DelayProcessor::feedbackCutoffHz);
        }

        auto buffer = noise (2, 8192, 9);
        auto expected = buffer;
        render (delay, buffer);

        // fed holds each channel's filtered echo from the previous sample and starts at zero.
        float fed[2] {};
        juce::dsp::AudioBlock<float> whole (expected);

        for (int start = 0; start < expected.getNumSamples(); start += 512)
        {
            auto block = whole.getSubBlock ((size_t) start, 512);
            // The dry copy must be taken before the block is overwritten with echoes.
            mixer.pushDrySamples (block);

            for (size_t n = 0; n < 512; ++n)
            {
                const auto crossed = mode == DelayProcessor::pingPong;
                float echoes[2];

                for (int ch = 0; ch < 2; ++ch)
                {
                    // The input plus 0.7, the feedback set above, times last sample's filtered
                    // echo. In ping-pong that echo comes from the other channel.
                    lines[ch].pushSample (0, block.getSample (ch, (int) n) + 0.7f * fed[crossed ? 1 - ch : ch]);
                    echoes[ch] = lines[ch].popSample (0);
                }

                // The filters run only after both lines have been pushed, so both channels' pushes
                // use the previous sample's fed values, not one fresh and one old.
                for (int ch = 0; ch < 2; ++ch)
                {
                    fed[ch] = filters[ch].processSample (0, echoes[ch]);
                    // The unfiltered echo becomes the wet signal, while only the filtered one is
                    // fed back.
                    block.setSample (ch, (int) n, echoes[ch]);
                }
            }

            // Blends the wet block with the dry samples pushed for the same block, at the 0.6
            // proportion.
            mixer.mixWetSamples (block);
        }

        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ (std::memcmp (buffer.getReadPointer (ch), expected.getReadPointer (ch),
                                    sizeof (float) * (size_t) buffer.getNumSamples()), 0) << "mode " << mode << ", channel " << ch;
    }
}
