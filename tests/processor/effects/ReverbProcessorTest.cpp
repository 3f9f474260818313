#include "processor/effects/EffectTestSupport.h"
#include "processor/effects/ReverbProcessor.h"

#include <gtest/gtest.h>

using namespace EffectTest;

namespace
{
constexpr double rate = 48000.0;

// The shortest comb of the reverberator delays by 1116 samples at 44.1 kHz: nothing comes out before it.
constexpr int firstReflection = 1116 * (int) rate / 44100;

// The mixer is handed its proportion by the first processed block and glides there over 50 ms;
// a block of silence (which reverberates to silence) lets it arrive.
void setUp (ReverbProcessor& reverb, double sampleRate, float roomSize, float damping, float preDelayMs, float mix, int channels = 2)
{
    reverb.prepare (spec (sampleRate, 512, channels));
    reverb.setParameters (roomSize, damping, preDelayMs, mix);
    juce::AudioBuffer<float> settle (channels, (int) (0.1 * sampleRate));
    settle.clear();
    render (reverb, settle);
}

juce::AudioBuffer<float> impulseResponse (float roomSize, float damping, float preDelayMs, float seconds, double sampleRate = rate)
{
    ReverbProcessor reverb;
    setUp (reverb, sampleRate, roomSize, damping, preDelayMs, 1.0f);
    auto buffer = impulse (2, (int) (seconds * sampleRate));
    render (reverb, buffer);
    return buffer;
}

// Energy of both channels in consecutive windows of the given length, from the start.
std::vector<double> windowEnergies (const juce::AudioBuffer<float>& buffer, int windowLength)
{
    std::vector<double> energies;

    for (int start = 0; start + windowLength <= buffer.getNumSamples(); start += windowLength)
        energies.push_back (energy (buffer, 0, start, start + windowLength) + energy (buffer, 1, start, start + windowLength));

    return energies;
}
} // namespace

// The reverberator's combs round their state to a grid of about 1e-8 (juce's denormal guard),
// so a tail ends in a faint residue some 150 dB down instead of reaching zero.
TEST (ReverbProcessor, TailIsFiniteAndDiesAway)
{
    constexpr double residue = 1.0e-6; // window energy, about -107 dB per sample

    for (const auto roomSize : { 0.0f, 0.5f, 1.0f })
        for (const auto damping : { 0.0f, 0.5f, 1.0f })
        {
            const auto response = impulseResponse (roomSize, damping, 0.0f, 6.0f);
            ASSERT_TRUE (allFinite (response));

            const auto energies = windowEnergies (response, (int) (0.5 * rate));
            EXPECT_GT (energies[0], 1.0e-4) << "size " << roomSize << ", damping " << damping;

            for (size_t w = 2; w < energies.size() && energies[w - 1] > residue; ++w)
                EXPECT_LT (energies[w], energies[w - 1]) << "size " << roomSize << ", damping " << damping << ", window " << w;

            EXPECT_LT (energies.back(), 0.01 * energies[0]) << "size " << roomSize << ", damping " << damping;
        }
}

TEST (ReverbProcessor, LargerRoomsRingLonger)
{
    double previousRatio = 0.0;

    for (const auto roomSize : { 0.0f, 0.5f, 1.0f })
    {
        const auto energies = windowEnergies (impulseResponse (roomSize, 0.5f, 0.0f, 2.0f), (int) (0.5 * rate));
        const auto ratio = energies[3] / energies[0];

        EXPECT_GT (ratio, previousRatio) << "size " << roomSize;
        previousRatio = ratio;
    }
}

TEST (ReverbProcessor, FullyWetHasNoDryPartAndHalfMixHasHalf)
{
    const auto wet = impulseResponse (0.5f, 0.5f, 0.0f, 0.5f);

    EXPECT_LT (wet.getMagnitude (0, 0, firstReflection), 1.0e-7f);
    EXPECT_GT (wet.getMagnitude (0, firstReflection, wet.getNumSamples() - firstReflection), 1.0e-3f);

    ReverbProcessor half;
    setUp (half, rate, 0.5f, 0.5f, 0.0f, 0.5f);
    auto mixed = impulse (2, wet.getNumSamples());
    render (half, mixed);

    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_NEAR (mixed.getSample (ch, 0), 0.5f, 1.0e-6f);

        for (int n = firstReflection; n < wet.getNumSamples(); n += 997)
            EXPECT_NEAR (mixed.getSample (ch, n), 0.5f * wet.getSample (ch, n), 1.0e-6f);
    }
}

TEST (ReverbProcessor, MixZeroLeavesTheBlockAndTheTailAlone)
{
    ReverbProcessor reverb;
    setUp (reverb, rate, 0.8f, 0.2f, 0.0f, 1.0f);
    auto excitation = impulse (2, 2048);
    render (reverb, excitation);

    reverb.setParameters (0.8f, 0.2f, 0.0f, 0.0f);
    auto skipped = noise (2, 8192, 21);
    const auto input = skipped;
    render (reverb, skipped);
    EXPECT_TRUE (identical (skipped, input));

    // The tail resumes where it stopped, as the uninterrupted response continues after 2048 samples.
    reverb.setParameters (0.8f, 0.2f, 0.0f, 1.0f);
    juce::AudioBuffer<float> resumed (2, 4096);
    resumed.clear();
    render (reverb, resumed);

    const auto uninterrupted = impulseResponse (0.8f, 0.2f, 0.0f, (2048.0f + 4096.0f) / (float) rate);

    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < resumed.getNumSamples(); n += 31)
            ASSERT_NEAR (resumed.getSample (ch, n), uninterrupted.getSample (ch, 2048 + n), 1.0e-6f) << n;
}

struct PreDelayCase
{
    double sampleRate;
    float preDelayMs;
    int expectedSamples;
};

class ReverbPreDelay : public ::testing::TestWithParam<PreDelayCase> {};

// 200 ms at 192 kHz asks for twice the lines' capacity and gets all of it, 100 ms.
TEST_P (ReverbPreDelay, PreDelayShiftsTheWholeResponse)
{
    const auto [sampleRate, preDelayMs, expectedSamples] = GetParam();
    const auto seconds = 0.15f + (float) expectedSamples / (float) sampleRate;
    const auto direct = impulseResponse (0.5f, 0.5f, 0.0f, seconds, sampleRate);
    const auto delayed = impulseResponse (0.5f, 0.5f, preDelayMs, seconds, sampleRate);

    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_EQ (onset (delayed, ch, 1.0e-7f), onset (direct, ch, 1.0e-7f) + expectedSamples);

        for (int n = expectedSamples; n < delayed.getNumSamples(); n += 101)
            ASSERT_NEAR (delayed.getSample (ch, n), direct.getSample (ch, n - expectedSamples), 1.0e-6f) << n;
    }
}

INSTANTIATE_TEST_SUITE_P (Times, ReverbPreDelay,
                          ::testing::Values (PreDelayCase { 44100.0, 200.0f, 8820 },
                                             PreDelayCase { 48000.0, 20.0f, 960 },
                                             PreDelayCase { 22050.0, 20.0f, 441 },
                                             PreDelayCase { 192000.0, 200.0f, 19200 }));

TEST (ReverbProcessor, OneChannelBlockReverberatesInMono)
{
    ReverbProcessor reverb;
    setUp (reverb, rate, 0.5f, 0.5f, 10.0f, 1.0f, 1);
    auto buffer = impulse (1, (int) rate);
    render (reverb, buffer);

    EXPECT_TRUE (allFinite (buffer));
    EXPECT_EQ (onset (buffer, 0, 1.0e-7f), 480 + firstReflection);
    EXPECT_GT (energy (buffer, 0, 0, buffer.getNumSamples()), 1.0e-4);
}
