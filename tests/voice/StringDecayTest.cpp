#include "support/StringMeasurements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace
{
using namespace StringMeasurements;

struct DecayCase
{
    MaterialType material;
    double sampleRate, hz;
    float decayTime, length;
};

std::ostream& operator<< (std::ostream& stream, const DecayCase& c)
{
    return stream << StringMaterial::fromType (c.material).name << " " << c.hz << " Hz at " << c.sampleRate
                  << ", decay " << c.decayTime << " s, length " << c.length;
}

class StringDecay : public ::testing::TestWithParam<DecayCase> {};

/** Each trip round the loop takes the loop gain and the three low-passes from the fundamental
    (the allpass takes nothing), so it falls by 60 dB in 3 ln 10 / (-f ln (g |Hb Hr Hd| (f))):
    well below the loop gain's own (0.7 + 0.9 length) x decay time. */
TEST_P (StringDecay, FundamentalDecaysAsTheLoopLosses)
{
    const auto c = GetParam();
    OfflineRender::StringSettings settings;
    settings.material = c.material;
    settings.decayTime = c.decayTime;
    settings.length = c.length;

    WaveguideString string;
    string.prepare (c.sampleRate, 512);
    OfflineRender::pluck (string, settings, c.hz);
    const auto perTrip = string.getLoopGain() * string.getLowpassMagnitude (c.hz);
    const auto expected = 3.0 * std::log (10.0) / (-c.hz * std::log (perTrip));
    const auto loopGainAlone = (0.7 + 0.9 * c.length) * c.decayTime;

    // Long enough for the fundamental to fall by 30 dB or more, at most 2.5 s.
    const auto note = renderNote (settings, c.hz, c.sampleRate, juce::jmin (2.5, 0.5 * expected));
    const auto measured = SpectrumProbe::decayTime60 (note.samples, c.sampleRate, c.hz, note.settleSeconds);
    std::printf ("%s: T60 %.3f s measured, %.3f s expected, loop gain alone %.3f s\n",
                 ::testing::PrintToString (c).c_str(), measured, expected, loopGainAlone);

    EXPECT_NEAR (measured / expected, 1.0, 0.05);
    EXPECT_LT (expected, loopGainAlone);
}

INSTANTIATE_TEST_SUITE_P (Loops, StringDecay, ::testing::Values (
    DecayCase { MaterialType::Nylon, 44100.0, 440.0, 5.0f, 0.5f },
    DecayCase { MaterialType::Gut, 48000.0, 220.0, 5.0f, 0.5f },
    DecayCase { MaterialType::MetalAlloy, 96000.0, 880.0, 10.0f, 1.0f },
    DecayCase { MaterialType::Glass, 44100.0, 329.63, 2.0f, 0.0f },
    DecayCase { MaterialType::Crystal, 48000.0, 659.26, 20.0f, 1.0f },
    DecayCase { MaterialType::Energy, 22050.0, 1046.5, 1.0f, 0.5f }));
} // namespace
