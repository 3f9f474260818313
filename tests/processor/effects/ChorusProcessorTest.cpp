/*
 * Checks the chorus with a 48 kHz spec. With depth 0, an impulse comes out as dry 1 − mix at
 * sample 0 plus a single wet tap of mix at the centre delay. Depth 1 changes a sine's output, and
 * mix 0 leaves the block unchanged bit for bit.
 */
#include "processor/effects/ChorusProcessor.h"
#include "processor/effects/EffectTestSupport.h"

#include <gtest/gtest.h>

using namespace EffectTest;

// Without modulation the chorus is a plain 7 ms delay blended with the dry signal.
TEST (ChorusProcessor, UnmodulatedChorusDelaysByTheCentreDelay)
{
    constexpr double sampleRate = 48000.0;
    // At 48 kHz, a 7 ms centre delay is 336 samples.
    const auto centre = (int) (ChorusProcessor::centreDelayMs * 0.001 * sampleRate);

    for (const auto mix : { 1.0f, 0.5f })
    {
        ChorusProcessor chorus;
        chorus.prepare (spec (sampleRate));
        chorus.setParameters (1.0f, 0.0f, mix);
        chorus.reset();

        auto buffer = impulse (2, 1024);
        render (chorus, buffer);

        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_NEAR (buffer.getSample (ch, 0), 1.0f - mix, 1.0e-6f) << "mix " << mix;
            EXPECT_NEAR (buffer.getSample (ch, centre), mix, 1.0e-5f) << "mix " << mix;
            // Energy from sample 1 onward equal to mix² means the wet tap is the only other
            // non-zero sample.
            EXPECT_NEAR (energy (buffer, ch, 1, buffer.getNumSamples()), mix * mix, 1.0e-5) << "mix " << mix;
        }
    }
}

TEST (ChorusProcessor, DepthModulatesTheDelay)
{
    constexpr double sampleRate = 48000.0;
    std::array<juce::AudioBuffer<float>, 2> outputs;

    for (const auto depth : { 0.0f, 1.0f })
    {
        ChorusProcessor chorus;
        chorus.prepare (spec (sampleRate));
        chorus.setParameters (5.0f, depth, 1.0f);
        chorus.reset();
        auto& buffer = outputs[depth > 0.0f ? 1 : 0];
        buffer = sine (2, 24000, 440.0, sampleRate);
        render (chorus, buffer);
    }

    double difference = 0.0;

    // Only the second half, samples 12000 to 23999, is compared, and the mean absolute difference
    // there must exceed 0.05.
    for (int n = 12000; n < 24000; ++n)
        difference += std::abs (outputs[0].getSample (0, n) - outputs[1].getSample (0, n));

    EXPECT_GT (difference / 12000.0, 0.05);
}

TEST (ChorusProcessor, MixZeroLeavesTheBlockAlone)
{
    ChorusProcessor chorus;
    chorus.prepare (spec (48000.0));
    chorus.setParameters (2.0f, 0.5f, 0.0f);
    // No reset is called here; only prepare and setParameters come before the render.
    auto buffer = noise (2, 4096, 30);
    const auto input = buffer;
    render (chorus, buffer);

    EXPECT_TRUE (identical (buffer, input));
}
