#include "support/GoldenPhrase.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

// The reference renders were made from these phrases by the engine as it was before its loops
// were rewritten for speed (inline filter sections, block rendering, the exciter stopped once
// rung out). That rewrite keeps every sample to within rounding; a free glide, which now
// re-tunes its string every 16 samples instead of every sample, has a looser bound of its own.

namespace
{
std::vector<float> readReference (const char* name)
{
    std::ifstream in (std::string (TAVREN_TEST_DATA_DIR) + "/golden/" + name, std::ios::binary);
    const std::vector<char> bytes { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
    std::vector<float> samples (bytes.size() / sizeof (float));
    std::memcpy (samples.data(), bytes.data(), samples.size() * sizeof (float));
    return samples;
}

double rmsDbfs (const std::vector<float>& samples)
{
    auto sum = 0.0;

    for (const auto x : samples)
        sum += (double) x * x;

    return 10.0 * std::log10 (sum / (double) samples.size() + 1.0e-300);
}

void expectMatches (const std::vector<float>& render, const char* referenceName, double boundDb)
{
    const auto reference = readReference (referenceName);
    ASSERT_EQ (render.size(), reference.size()) << referenceName;
    ASSERT_GT (rmsDbfs (reference), -40.0) << "the reference is loud enough to compare against";

    const auto difference = GoldenPhrase::differenceDb (render, reference);
    EXPECT_LT (difference, boundDb) << referenceName;
    std::printf ("%s: difference %.1f dB against a signal at %.1f dBFS\n", referenceName, difference, rmsDbfs (reference));
}
} // namespace

TEST (GoldenRender, EngineMatchesTheReferenceToWithinRounding)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    expectMatches (GoldenPhrase::renderEngine(), "engine.f32", -80.0);
}

TEST (GoldenRender, FreeGlideStaysCloseToTheReference)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    expectMatches (GoldenPhrase::renderFreeGlide(), "free-glide.f32", -60.0);
}

TEST (GoldenRender, TheComparisonHearsATenthOfASemitone)
{
    // The measure itself: the reference a tenth of a semitone higher is far outside the bound.
    const auto reference = readReference ("engine.f32");
    ASSERT_FALSE (reference.empty());

    // Resampling by 2^(1/120) shifts every partial up by 10 cents.
    std::vector<float> shifted (reference.size(), 0.0f);
    const auto ratio = std::exp2 (1.0 / 120.0);

    for (size_t i = 0; i + 1 < reference.size(); ++i)
    {
        const auto position = (double) i * ratio;
        const auto j = (size_t) position;

        if (j + 1 >= reference.size())
            break;

        const auto t = (float) (position - (double) j);
        shifted[i] = (1.0f - t) * reference[j] + t * reference[j + 1];
    }

    EXPECT_GT (GoldenPhrase::differenceDb (shifted, reference), -30.0);
}
