#include "processor/effects/CombReverberator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
struct Settings
{
    float roomSize, damping, wet, dry, width, freeze;

    juce::Reverb::Parameters parameters() const { return { roomSize, damping, wet, dry, width, freeze }; }
};

/** Noise with stretches of exact silence, so that both the tail and the input's return are heard. */
std::vector<float> signal (int numSamples, juce::int64 seed)
{
    juce::Random random (seed);
    std::vector<float> samples ((size_t) numSamples);

    for (int n = 0; n < numSamples; ++n)
        samples[(size_t) n] = (n / 4000) % 3 == 2 ? 0.0f : random.nextFloat() - 0.5f;

    return samples;
}

struct ReverbCase
{
    const char* name;
    double sampleRate;
    bool stereo;
};

class CombReverberatorMatchesJuce : public ::testing::TestWithParam<ReverbCase>
{
};
} // namespace

// Uneven blocks, settings that glide mid-block, a freeze and a clear on the way: every sample is
// the one juce's reverberator renders, bit for bit.
TEST_P (CombReverberatorMatchesJuce, SampleForSample)
{
    const auto& c = GetParam();
    juce::Reverb reference;
    CombReverberator reverb;
    reference.setSampleRate (c.sampleRate);
    reverb.prepare (c.sampleRate);

    const Settings moves[] { { 0.5f, 0.5f, 1.0f, 0.0f, 1.0f, 0.0f }, { 0.9f, 0.1f, 0.7f, 0.3f, 0.6f, 0.0f },
                             { 0.2f, 0.9f, 1.0f, 0.0f, 1.0f, 1.0f }, { 1.0f, 0.0f, 0.5f, 0.5f, 0.0f, 0.0f } };
    const int blockSizes[] { 512, 37, 256, 1, 129, 480 };
    constexpr int total = 48000;
    auto left = signal (total, 1), right = signal (total, 2);
    auto expectedLeft = left, expectedRight = right;

    for (int start = 0, block = 0; start < total; ++block)
    {
        const auto length = std::min (blockSizes[block % 6], total - start);

        if (block % 15 == 0)
        {
            const auto parameters = moves[(size_t) (block / 15) % 4].parameters();
            reference.setParameters (parameters);
            reverb.setParameters (parameters);
        }

        if (block == 70)
        {
            reference.reset();
            reverb.reset();
        }

        if (c.stereo)
        {
            reference.processStereo (expectedLeft.data() + start, expectedRight.data() + start, length);
            reverb.processStereo (left.data() + start, right.data() + start, length);
        }
        else
        {
            reference.processMono (expectedLeft.data() + start, length);
            reverb.processMono (left.data() + start, length);
        }

        start += length;
    }

    ASSERT_EQ (std::memcmp (left.data(), expectedLeft.data(), sizeof (float) * (size_t) total), 0);
    ASSERT_EQ (std::memcmp (right.data(), expectedRight.data(), sizeof (float) * (size_t) total), 0);
}

INSTANTIATE_TEST_SUITE_P (Rates, CombReverberatorMatchesJuce,
                          ::testing::Values (ReverbCase { "stereo_44k", 44100.0, true }, ReverbCase { "stereo_48k", 48000.0, true },
                                             ReverbCase { "mono_48k", 48000.0, false }, ReverbCase { "stereo_96k", 96000.0, true }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// A dying tail is cleared once ten seconds of silence have brought it down to the residue juce's
// rounding holds, and from then on silence passes untouched; until then, and once sound returns, the output is juce's to within
// what that residue sends out.
TEST (CombReverberator, RungOutTailIsClearedAndSilenceSkipped)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    juce::Reverb reference;
    CombReverberator reverb;
    reference.setSampleRate (rate);
    reverb.prepare (rate);

    for (const auto roomSize : { 0.3f, 1.0f })
    {
        const juce::Reverb::Parameters parameters { roomSize, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f };
        reference.setParameters (parameters);
        reverb.setParameters (parameters);

        auto clearedAt = -1;
        auto largestDeviation = 0.0f;

        for (int block = 0; block < 6000 && clearedAt < 0; ++block)
        {
            std::vector<float> left (blockSize, 0.0f), right (blockSize, 0.0f);

            if (block == 0)
                left[0] = right[0] = 1.0f;

            auto expectedLeft = left, expectedRight = right;
            reference.processStereo (expectedLeft.data(), expectedRight.data(), blockSize);
            reverb.processStereo (left.data(), right.data(), blockSize);

            for (int n = 0; n < blockSize; ++n)
                largestDeviation = std::max (largestDeviation, std::abs (left[(size_t) n] - expectedLeft[(size_t) n]));

            if (reverb.isSilent())
                clearedAt = block;
        }

        ASSERT_GE (clearedAt, (int) (10.0 * rate / blockSize)) << "room " << roomSize << ": the tail is heard before it is cleared";
        EXPECT_EQ (largestDeviation, 0.0f) << "room " << roomSize << ": the same samples until the clear";

        // Sound again: the output follows juce's but for the residue juce still carries.
        std::vector<float> left (blockSize, 0.0f), right (blockSize, 0.0f);
        left[3] = 0.5f;
        auto expectedLeft = left, expectedRight = right;
        reference.processStereo (expectedLeft.data(), expectedRight.data(), blockSize);
        reverb.processStereo (left.data(), right.data(), blockSize);
        EXPECT_FALSE (reverb.isSilent());

        for (int n = 0; n < blockSize; ++n)
            ASSERT_NEAR (left[(size_t) n], expectedLeft[(size_t) n], 1.0e-5f) << "room " << roomSize << ", sample " << n;

        reference.reset();
        reverb.reset();
    }
}
