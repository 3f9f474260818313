/*
 * Tests of DelayProcessor's audible behaviour, built on the EffectTest helpers. Each test prepares
 * a processor, sets its time, feedback, mode and mix, and resets it. It then renders an impulse or
 * noise in 512-sample blocks and measures the result with onset, sum and energy. Together the
 * tests pin the echo position in samples, the decay of repeats by the feedback gain, ping-pong
 * alternation, the dry/wet balance, the untouched pass at mix 0, one-channel blocks, and the empty
 * lines after a second prepare.
 */
#include "processor/effects/DelayProcessor.h"
#include "processor/effects/EffectTestSupport.h"

#include <gtest/gtest.h>

using namespace EffectTest;

namespace
{
// Prepared, set and reset so that the dry/wet balance starts at its target.
void setUp (DelayProcessor& delay, double sampleRate, float timeSeconds, float feedback, int mode, float mix, int channels = 2)
{
    // The default 512-sample block in the spec matches render's default block size, so no call
    // asks for more than was prepared.
    delay.prepare (spec (sampleRate, 512, channels));
    delay.setParameters (timeSeconds, feedback, mode, mix);
    delay.reset();
}

// expectedDelay is timeSeconds × sampleRate rounded to whole samples, for example 0.1 s at 48 kHz
// gives 4800, except where the lines' capacity caps it.
struct EchoCase
{
    double sampleRate;
    float timeSeconds;
    int expectedDelay;
};

class DelayEcho : public ::testing::TestWithParam<EchoCase> {};
} // namespace

TEST_P (DelayEcho, EchoArrivesAfterTheDelayTimeInSamples)
{
    const auto [sampleRate, timeSeconds, expectedDelay] = GetParam();
    DelayProcessor delay;
    setUp (delay, sampleRate, timeSeconds, 0.0f, DelayProcessor::normal, 1.0f);
    // getDelayInSamples returns a float, and it must equal the whole number exactly, with no
    // fractional part left for interpolation.
    EXPECT_FLOAT_EQ (delay.getDelayInSamples(), (float) expectedDelay);

    // The buffer is long enough for the echo plus 2000 samples in which anything extra would show
    // up.
    auto buffer = impulse (2, expectedDelay + 2000);
    render (delay, buffer);

    for (int ch = 0; ch < 2; ++ch)
    {
        // With mix 1 the dry impulse at sample 0 is gone, so the first sample above 1e-4 must be
        // the echo itself.
        EXPECT_EQ (onset (buffer, ch, 1.0e-4f), expectedDelay);
        EXPECT_NEAR (buffer.getSample (ch, expectedDelay), 1.0f, 1.0e-5f);
        // The echo sample alone carries an energy of about 1, so any other nonzero sample in the
        // buffer would push the total past the tolerance.
        EXPECT_NEAR (energy (buffer, ch, 0, buffer.getNumSamples()), 1.0, 1.0e-5) << "one clean echo, nothing else";
    }
}

// 2 s at 192 kHz asks for twice the lines' capacity and gets all of it, 1 s.
INSTANTIATE_TEST_SUITE_P (Times, DelayEcho,
                          ::testing::Values (EchoCase { 48000.0, 0.1f, 4800 },
                                             EchoCase { 22050.0, 0.5f, 11025 },
                                             EchoCase { 48000.0, 0.001f, 48 },
                                             EchoCase { 96000.0, 2.0f, 192000 },
                                             EchoCase { 192000.0, 2.0f, 192000 }));

TEST (DelayProcessor, RepeatsDecayByTheFeedbackGain)
{
    // 0.1 s at 48 kHz.
    constexpr int delaySamples = 4800;

    for (const auto feedback : { 0.3f, 0.6f, 0.95f })
    {
        DelayProcessor delay;
        setUp (delay, 48000.0, 0.1f, feedback, DelayProcessor::normal, 1.0f);
        // Five delay periods hold the first four echoes, at 4800, 9600, 14400 and 19200.
        auto buffer = impulse (2, 5 * delaySamples);
        render (delay, buffer);

        // Repeats pass the feedback low-pass, which spreads them over a few samples but keeps
        // their sum (its gain at DC is 1).
        for (int k = 1; k <= 4; ++k)
        {
            // The window runs from 10 samples before echo k to half a period after it, so it
            // catches the low-passed spread. With feedback 0.6 the expected sums are 1, 0.6, 0.36
            // and 0.216.
            const auto echo = sum (buffer, 0, k * delaySamples - 10, k * delaySamples + delaySamples / 2);
            EXPECT_NEAR (echo, std::pow (feedback, k - 1), 1.0e-3) << "feedback " << feedback << ", echo " << k;
        }

        // Sample 9599 is the last one before the second echo is due, so the filter's spreading
        // must not pull that repeat earlier.
        EXPECT_NEAR (buffer.getSample (0, 2 * delaySamples - 1), 0.0f, 1.0e-6f) << "repeats are not early";
    }
}

TEST (DelayProcessor, PingPongAlternatesChannelsFromALeftImpulse)
{
    constexpr int delaySamples = 4800;
    constexpr float feedback = 0.5f;

    const auto windowSum = [] (const juce::AudioBuffer<float>& buffer, int channel, int k)
    {
        return sum (buffer, channel, k * delaySamples - 10, k * delaySamples + delaySamples / 2);
    };

    DelayProcessor pingPong;
    setUp (pingPong, 48000.0, 0.1f, feedback, DelayProcessor::pingPong, 1.0f);
    // The impulse goes in on channel 0 only.
    auto buffer = impulse (2, 5 * delaySamples, 0);
    render (pingPong, buffer);

    EXPECT_NEAR (buffer.getSample (0, delaySamples), 1.0f, 1.0e-5f);

    for (int k = 1; k <= 4; ++k)
    {
        // Odd echoes sound on the left and even ones on the right: echo 1 on channel 0, echo 2 on
        // channel 1, and so on.
        const auto sounding = k % 2 == 1 ? 0 : 1;
        EXPECT_NEAR (windowSum (buffer, sounding, k), std::pow (feedback, k - 1), 1.0e-3) << "echo " << k;
        EXPECT_LT (energy (buffer, 1 - sounding, k * delaySamples - 10, k * delaySamples + delaySamples / 2), 1.0e-12)
            << "echo " << k << " sounds on one side only";
    }

    DelayProcessor normal;
    setUp (normal, 48000.0, 0.1f, feedback, DelayProcessor::normal, 1.0f);
    auto normalBuffer = impulse (2, 5 * delaySamples, 0);
    render (normal, normalBuffer);

    // An empty Range is (0, 0), so every right-channel sample must be exactly zero.
    EXPECT_EQ (normalBuffer.findMinMax (1, 0, normalBuffer.getNumSamples()), juce::Range<float>())
        << "in Normal mode the right channel never hears the left";

    for (int k = 1; k <= 4; ++k)
        EXPECT_NEAR (windowSum (normalBuffer, 0, k), std::pow (feedback, k - 1), 1.0e-3) << "echo " << k;
}

TEST (DelayProcessor, PingPongOfIdenticalChannelsEqualsNormal)
{
    // Each output is indexed by the mode's value, so the two modes fill the two slots.
    std::array<juce::AudioBuffer<float>, 2> outputs;

    for (const auto mode : { DelayProcessor::normal, DelayProcessor::pingPong })
    {
        DelayProcessor delay;
        setUp (delay, 44100.0, 0.0123f, 0.8f, mode, 0.7f);
        // Identical noise on both channels makes the crossed feedback carry the same signal as the
        // uncrossed one.
        outputs[(size_t) mode] = noise (2, 20000, 3, true);
        render (delay, outputs[(size_t) mode]);
    }

    EXPECT_TRUE (identical (outputs[0], outputs[1]));
}

TEST (DelayProcessor, MixSetsTheDryWetBalance)
{
    for (const auto mix : { 1.0f, 0.5f, 0.25f })
    {
        DelayProcessor delay;
        // 0.01 s at 48 kHz puts the echo at sample 480, and feedback 0 leaves just one echo.
        setUp (delay, 48000.0, 0.01f, 0.0f, DelayProcessor::normal, mix);
        auto buffer = impulse (2, 1000);
        render (delay, buffer);

        // Sample 0 is the dry impulse scaled by 1 - mix. For example, mix 0.25 leaves 0.75.
        EXPECT_NEAR (buffer.getSample (0, 0), 1.0f - mix, 1.0e-6f) << "mix " << mix;
        EXPECT_NEAR (buffer.getSample (1, 480), mix, 1.0e-5f) << "mix " << mix;
    }
}

// A mix of 0 does no work at all, so raising it later replays what the lines held when it fell.
TEST (DelayProcessor, MixZeroLeavesTheBlockAndTheLinesAlone)
{
    DelayProcessor delay;
    // 0.02 s at 48 kHz is a 960-sample delay.
    setUp (delay, 48000.0, 0.02f, 0.0f, DelayProcessor::normal, 1.0f);

    auto first = impulse (2, 256);
    render (delay, first);

    delay.setParameters (0.02f, 0.0f, DelayProcessor::normal, 0.0f);
    auto skipped = noise (2, 4096, 8);
    const auto skippedInput = skipped;
    // The whole 4096-sample block must come back bit for bit as it went in.
    render (delay, skipped);
    EXPECT_TRUE (identical (skipped, skippedInput));

    delay.setParameters (0.02f, 0.0f, DelayProcessor::normal, 1.0f);
    // Only the first 256 samples have passed through the lines, so 704 more silent samples bring
    // the echo out.
    juce::AudioBuffer<float> resumed (2, 1024);
    resumed.clear();
    render (delay, resumed);

    // The impulse went in at processed sample 0, so its echo is due at processed sample 960.
    EXPECT_EQ (onset (resumed, 0, 1.0e-6f), 960 - 256);
    EXPECT_NEAR (resumed.getSample (0, 960 - 256), 1.0f, 1.0e-5f);
}

TEST (DelayProcessor, OneChannelBlockUsesThatChannelForBothSides)
{
    for (const auto mode : { DelayProcessor::normal, DelayProcessor::pingPong })
    {
        DelayProcessor delay;
        // A mono spec and a mono buffer. Ping-pong then crosses the channel with itself and must
        // match normal mode.
        setUp (delay, 48000.0, 0.01f, 0.5f, mode, 1.0f, 1);
        auto buffer = impulse (1, 2000);
        render (delay, buffer);

        EXPECT_NEAR (buffer.getSample (0, 480), 1.0f, 1.0e-5f) << "mode " << mode;
        // The second echo, at half level and spread by the low-pass, falls between samples 950 and
        // 1400.
        EXPECT_NEAR (sum (buffer, 0, 950, 1400), 0.5, 1.0e-3) << "mode " << mode;
    }
}

// Preparing again empties the lines; the last filtered echo of the old material must not be fed
// back into them as a click.
TEST (DelayProcessor, PrepareLeavesNothingOfThePreviousMaterial)
{
    DelayProcessor delay;
    setUp (delay, 48000.0, 0.01f, 0.95f, DelayProcessor::normal, 1.0f);
    // Noise scaled to ±2, fed back at 0.95, fills both lines loudly.
    auto loud = noise (2, 4096, 4);
    loud.applyGain (4.0f);
    render (delay, loud);

    // There is no reset after this prepare, so only prepare can have emptied the lines and the
    // filters' memory.
    delay.prepare (spec (48000.0));
    delay.setParameters (0.01f, 0.95f, DelayProcessor::normal, 1.0f);
    juce::AudioBuffer<float> silence (2, 4096);
    silence.clear();
    render (delay, silence);

    // Exact zero: not even a decaying residue may come out.
    EXPECT_EQ (silence.getMagnitude (0, silence.getNumSamples()), 0.0f);
}
