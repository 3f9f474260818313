/*
 * Checks FiniteSignal::isFinite on raw sample arrays and on AudioBuffers. Each finite extreme must
 * pass, and each infinity or NaN of either sign must be caught. The checks cover positions 0, 1, 6
 * and 511 of 512 samples, any channel of a buffer, and a buffer with no channels.
 */
#include "voice/FiniteSignal.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
struct Case
{
    float value;
    bool finite;
};

TEST (FiniteSignal, FindsAnInfinityOrNotANumberAnywhereAndPassesEveryFiniteValue)
{
    using Limits = std::numeric_limits<float>;
    const Case cases[] { { 0.0f, true }, { -0.0f, true }, { Limits::denorm_min(), true }, { Limits::max(), true },
                         { Limits::lowest(), true }, { Limits::infinity(), false }, { -Limits::infinity(), false },
                         { Limits::quiet_NaN(), false }, { -Limits::quiet_NaN(), false }, { Limits::signaling_NaN(), false } };

    for (const auto& c : cases)
    {
        // The positions cover the first, second, an inner and the last element, so a scan that
        // stopped early or started late would fail.
        for (const auto position : { 0, 1, 6, 511 })
        {
            std::vector<float> samples (512, 0.25f);
            samples[(size_t) position] = c.value;
            EXPECT_EQ (FiniteSignal::isFinite (samples.data(), (int) samples.size()), c.finite) << c.value << " at " << position;
        }
    }
}

TEST (FiniteSignal, ABufferIsFiniteWhenEveryChannelIs)
{
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    EXPECT_TRUE (FiniteSignal::isFinite (buffer));

    // The infinity sits in the last sample of the second channel, so every channel must be scanned
    // to its end.
    buffer.setSample (1, 63, std::numeric_limits<float>::infinity());
    EXPECT_FALSE (FiniteSignal::isFinite (buffer));

    // A default buffer, with no channels and no samples, counts as finite.
    EXPECT_TRUE (FiniteSignal::isFinite (juce::AudioBuffer<float>()));
}
} // namespace
