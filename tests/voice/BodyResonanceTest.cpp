/*
 * Checks BodyResonance's five mode filters and its processing. Per size, spread and wood, each
 * mode's biquad must match a JUCE peak filter at the expected frequency, Q and gain, and the FFT
 * of its impulse response must peak at those frequencies. Size, wood and spread changes only
 * redesign the filters at the next processed sample, and only past the thresholds. A mix of zero
 * passes input bit for bit while the filters keep running. Only channel 0 is processed and copied
 * to the other channels. Every design must stay stable at 22050 and 8000 Hz.
 */
#include "voice/BodyResonance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr double bodySampleRate = 44100.0;

// One expected design: the settings fed in, with the per-mode centre frequencies, the shared Q and
// peak gain, and the per-mode output gains.
struct ModeCase
{
    const char* name;
    float size;
    int wood;
    float spread;
    std::array<float, BodyResonance::numModes> frequencies;
    float q;
    float peakGain;
    std::array<float, BodyResonance::numModes> gains;
};

// Spread 1 scales the modes by 0.7, 0.85, 1, 1.15 and 1.3, so 375 Hz becomes 262.5 Hz and 1500 Hz
// becomes 1950 Hz. Wood 3 keeps the frequencies of size 0.5 but uses Q 5, peak gain 5.5 and other
// mode gains.
const ModeCase modeCases[] = {
    { "spruce size 0.5", 0.5f, 0, 0.0f, { 375.0f, 500.0f, 750.0f, 1125.0f, 1500.0f }, 3.0f, 3.5f,
      { 1.0f, 0.85f, 0.7f, 0.55f, 0.4f } },
    { "spruce spread 1", 0.5f, 0, 1.0f, { 262.5f, 425.0f, 750.0f, 1293.75f, 1950.0f }, 3.0f, 3.5f,
      { 1.0f, 0.85f, 0.7f, 0.55f, 0.4f } },
    { "synthetic", 0.5f, 3, 0.0f, { 375.0f, 500.0f, 750.0f, 1125.0f, 1500.0f }, 5.0f, 5.5f,
      { 0.7f, 0.595f, 0.49f, 0.715f, 0.52f } },
};

// Only applies the settings. Callers must process a sample before reading coefficients, because
// the design happens then.
void configure (BodyResonance& body, const ModeCase& c, float mix)
{
    body.prepare (bodySampleRate);
    body.setMix (mix);
    body.setBodySize (c.size);
    body.setWoodType (c.wood);
    body.setModeSpread (c.spread);
}

std::vector<float> rawCoefficients (const juce::dsp::IIR::Coefficients<float>& c)
{
    return { c.coefficients.begin(), c.coefficients.end() };
}

std::vector<float> coefficientsOfMode (const BodyResonance& body, int mode)
{
    return rawCoefficients (body.getModeCoefficients (mode));
}

// The ASSERT returns from this helper before it indexes vectors of different lengths.
void expectCoefficientsEqual (const std::vector<float>& actual, const std::vector<float>& expected)
{
    ASSERT_EQ (actual.size(), expected.size());

    for (size_t k = 0; k < actual.size(); ++k)
        EXPECT_FLOAT_EQ (actual[k], expected[k]) << "coefficient " << k;
}

// Peak frequencies of the impulse response's magnitude spectrum nearest to each expected
// frequency, refined by a parabola through the log magnitudes around the peak bin.
std::vector<double> spectralPeaksNear (BodyResonance& body, const std::array<float, BodyResonance::numModes>& expected)
{
    // 65536 samples of impulse response. JUCE's in-place frequency-only transform needs an array
    // twice the transform size.
    constexpr int order = 16;
    constexpr int size = 1 << order;
    std::vector<float> data (2 * size, 0.0f);

    for (int n = 0; n < size; ++n)
        data[(size_t) n] = body.processSample (n == 0 ? 1.0f : 0.0f);

    juce::dsp::FFT fft (order);
    fft.performFrequencyOnlyForwardTransform (data.data(), true);

    // Each bin is 44100 / 65536, about 0.673 Hz. The ±8% window for 375 Hz spans bins 512 to 601.
    const auto binHz = bodySampleRate / size;
    std::vector<double> peaks;

    for (auto f : expected)
    {
        const auto lo = (int) (f * 0.92 / binHz);
        const auto hi = (int) (f * 1.08 / binHz);
        auto best = -1;

        // Picks the local maximum nearest to f. It must be strictly above its left neighbour and
        // at least its right one.
        for (int k = lo; k <= hi; ++k)
            if (data[(size_t) k] > data[(size_t) k - 1] && data[(size_t) k] >= data[(size_t) k + 1]
                && (best < 0 || std::abs (k * binHz - f) < std::abs (best * binHz - f)))
                best = k;

        // With no local maximum, 0 Hz is pushed, so the caller's EXPECT_NEAR fails on that mode
        // instead of reading a bad index.
        if (best < 0)
        {
            peaks.push_back (0.0);
            continue;
        }

        const auto a = std::log (data[(size_t) best - 1]);
        const auto b = std::log (data[(size_t) best]);
        const auto c = std::log (data[(size_t) best + 1]);
        // Vertex of the parabola through the three log magnitudes, in bins. It lies between -0.5
        // and 0.5 when b is the largest, and it is 0 when a equals c.
        const auto offset = 0.5 * (a - c) / (a - 2.0 * b + c);
        peaks.push_back ((best + offset) * binHz);
    }

    return peaks;
}
} // namespace

class BodyModes : public ::testing::TestWithParam<ModeCase>
{
};

TEST_P (BodyModes, DesignsTheModeFiltersForSizeSpreadAndWood)
{
    const auto& c = GetParam();
    BodyResonance body;
    configure (body, c, 0.6f);
    // One silent sample makes the pending design take effect before the coefficients are read.
    body.processSample (0.0f);

    for (int i = 0; i < BodyResonance::numModes; ++i)
    {
        SCOPED_TRACE (i);
        // Compares each of the five raw coefficients with EXPECT_FLOAT_EQ, which allows 4 ULP.
        expectCoefficientsEqual (coefficientsOfMode (body, i),
                                 rawCoefficients (juce::dsp::IIR::Coefficients<float> (
                                     juce::dsp::IIR::ArrayCoefficients<float>::makePeakFilter (
                                         bodySampleRate, c.frequencies[(size_t) i], c.q, c.peakGain))));
        EXPECT_FLOAT_EQ (body.getModeGain (i), c.gains[(size_t) i]);
    }
}

TEST_P (BodyModes, ImpulseResponsePeaksSitAtTheModeFrequencies)
{
    const auto& c = GetParam();
    BodyResonance body;
    configure (body, c, 1.0f);

    const auto peaks = spectralPeaksNear (body, c.frequencies);

    for (int i = 0; i < BodyResonance::numModes; ++i)
        EXPECT_NEAR (peaks[(size_t) i], c.frequencies[(size_t) i], 0.01 * c.frequencies[(size_t) i]) << "mode " << i;
}

// Test names have spaces turned to underscores, then keep only lowercase letters, digits and
// underscores, so "spruce size 0.5" becomes "spruce_size_05".
INSTANTIATE_TEST_SUITE_P (Woods, BodyModes, ::testing::ValuesIn (modeCases),
                          [] (const auto& testInfo)
                          {
                              auto name = juce::String (testInfo.param.name).replaceCharacter (' ', '_');
                              return name.retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789_").toStdString();
                          });

// memcmp compares bit patterns. The -0.0 at sample 100 must come out as -0.0, which == could not
// tell apart from 0.0.
TEST (BodyResonance, AmountZeroPassesTheInputBitExactly)
{
    BodyResonance body;
    body.prepare (bodySampleRate);
    body.setMix (0.0f);

    juce::Random random (7);

    for (int n = 0; n < 4096; ++n)
    {
        const auto x = n == 100 ? -0.0f : random.nextFloat() * 2.0f - 1.0f;
        const auto y = body.processSample (x);
        ASSERT_EQ (std::memcmp (&x, &y, sizeof (float)), 0) << "sample " << n;
    }
}

// Both bodies hear the same impulse, one at mix 0 and one at mix 1. Their next outputs at mix 1
// must match, so the filters took in the impulse while the mix was zero.
TEST (BodyResonance, AmountZeroKeepsTheFiltersRunning)
{
    BodyResonance silent, running;

    for (auto* body : { &silent, &running })
    {
        body->prepare (bodySampleRate);
        body->setMix (1.0f);
    }

    running.setMix (0.0f);
    running.processSample (1.0f);
    silent.processSample (1.0f);
    running.setMix (1.0f);

    EXPECT_FLOAT_EQ (running.processSample (0.0f), silent.processSample (0.0f));
}

struct ThresholdCase
{
    const char* name;
    float size;
    int wood;
    float spread;
    bool redesigns;
};

class BodyRedesign : public ::testing::TestWithParam<ThresholdCase>
{
};

// Redesign is detected through mode 0's coefficients only. The first check confirms that the
// setters alone change nothing.
TEST_P (BodyRedesign, FollowsTheChangeThresholds)
{
    const auto& c = GetParam();
    BodyResonance body;
    body.prepare (bodySampleRate);
    const auto before = coefficientsOfMode (body, 0);

    body.setBodySize (c.size);
    body.setWoodType (c.wood);
    body.setModeSpread (c.spread);
    EXPECT_EQ (coefficientsOfMode (body, 0), before) << "designs only at the next sample";

    body.processSample (0.0f);
    EXPECT_EQ (coefficientsOfMode (body, 0) != before, c.redesigns);
}

// The cases bracket the thresholds. A size of 0.5005 or a spread of 0.009 leaves mode 0 as prepare
// left it, while 0.502 or 0.01 changes it. Wood 1 changes it, and wood -3 does not.
INSTANTIATE_TEST_SUITE_P (Thresholds, BodyRedesign,
                          ::testing::Values (ThresholdCase { "size_0_5005", 0.5005f, 0, 0.0f, false },
                                             ThresholdCase { "size_0_502", 0.502f, 0, 0.0f, true },
                                             ThresholdCase { "spread_0_009", 0.5f, 0, 0.009f, false },
                                             ThresholdCase { "spread_0_01", 0.5f, 0, 0.01f, true },
                                             ThresholdCase { "wood_maple", 0.5f, 1, 0.0f, true },
                                             ThresholdCase { "wood_clamped_below", 0.5f, -3, 0.0f, false }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// A zero-sample block must not consume the pending redesign. A one-sample block does.
TEST (BodyResonance, EmptyBlockLeavesAPendingRedesignPending)
{
    BodyResonance body;
    body.prepare (bodySampleRate);
    const auto before = coefficientsOfMode (body, 0);
    body.setBodySize (0.9f);

    juce::AudioBuffer<float> empty (2, 0);
    body.process (empty);
    EXPECT_EQ (coefficientsOfMode (body, 0), before);

    juce::AudioBuffer<float> one (1, 1);
    one.clear();
    body.process (one);
    EXPECT_NE (coefficientsOfMode (body, 0), before);
}

// The reference runs sample by sample on channel 0 alone. process must write exactly those values
// to all three channels, which discards the random input of channels 1 and 2.
TEST (BodyResonance, ProcessesChannelZeroAndCopiesItToTheOthers)
{
    BodyResonance reference, body;
    reference.prepare (bodySampleRate);
    body.prepare (bodySampleRate);

    juce::AudioBuffer<float> buffer (3, 256);
    juce::Random random (3);

    for (int ch = 0; ch < 3; ++ch)
        for (int n = 0; n < 256; ++n)
            buffer.setSample (ch, n, random.nextFloat() - 0.5f);

    std::vector<float> expected;

    for (int n = 0; n < 256; ++n)
        expected.push_back (reference.processSample (buffer.getSample (0, n)));

    body.process (buffer);

    for (int ch = 0; ch < 3; ++ch)
        for (int n = 0; n < 256; ++n)
            ASSERT_EQ (buffer.getSample (ch, n), expected[(size_t) n]) << "channel " << ch << " sample " << n;
}

// Every corner of wood, size and spread must pass the biquad stability triangle: |a2| < 1 and |a1|
// < 1 + a2. c[3] and c[4] are a1 and a2 in JUCE's normalised layout b0, b1, b2, a1, a2.
TEST (BodyResonance, EveryDesignIsStableAtLowSampleRates)
{
    for (auto rate : { 22050.0, 8000.0 })
        for (int wood = 0; wood < 4; ++wood)
            for (auto size : { 0.0f, 1.0f })
                for (auto spread : { -1.0f, 1.0f })
                {
                    BodyResonance body;
                    body.prepare (rate);
                    body.setWoodType (wood);
                    body.setBodySize (size);
                    body.setModeSpread (spread);
                    body.processSample (0.0f);

                    for (int i = 0; i < BodyResonance::numModes; ++i)
                    {
                        const auto c = coefficientsOfMode (body, i);
                        const auto a1 = c[3], a2 = c[4];
                        EXPECT_LT (std::abs (a2), 1.0f);
                        EXPECT_LT (std::abs (a1), 1.0f + a2);
                    }
                }
}
