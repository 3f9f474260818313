/*
 * Checks the equaliser's designs and their sound. Some tests read each band's magnitude response
 * straight from its coefficients at chosen frequencies. Others render sines and noise and compare
 * output with input levels. Further tests confirm that a new sample rate or a small control step
 * produces a new design. The last test sweeps extreme gains, frequencies and rates and requires
 * every band's coefficients to be finite and its poles inside the unit circle.
 */
#include "processor/effects/EQProcessor.h"
#include "processor/effects/EffectTestSupport.h"

#include <gtest/gtest.h>

using namespace EffectTest;
using Band = EQProcessor::Band;

namespace
{
// Reads the response from the designed coefficients, with no rendering, so no filter state or
// settling time affects the figure.
double magnitudeDb (const EQProcessor& eq, Band band, double frequency, double sampleRate)
{
    return juce::Decibels::gainToDecibels (eq.getCoefficients (band).getMagnitudeForFrequency (frequency, sampleRate));
}

struct BandCase
{
    double sampleRate;
    float lowGainDb, midGainDb, midFrequency, highGainDb;
    Band band;
    double probeFrequency;
    double expectedDb;
    double toleranceDb;
};

// Lets gtest print a failing case as its rate, band and probe frequency.
std::ostream& operator<< (std::ostream& out, const BandCase& c)
{
    return out << c.sampleRate << " Hz, band " << (int) c.band << " at " << c.probeFrequency << " Hz";
}

class EQBands : public ::testing::TestWithParam<BandCase> {};
} // namespace

// Shelves reach their full gain far from the corner and half of it (in dB) at the corner; the
// peak reaches its full gain at its centre.
TEST_P (EQBands, DesignedMagnitudeAtTheBandFrequencies)
{
    const auto& c = GetParam();
    EQProcessor eq;
    eq.prepare (spec (c.sampleRate));
    eq.setParameters (c.lowGainDb, c.midGainDb, c.midFrequency, c.highGainDb);

    EXPECT_NEAR (magnitudeDb (eq, c.band, c.probeFrequency, c.sampleRate), c.expectedDb, c.toleranceDb);
}

// Shelves probed at their 200 Hz and 8000 Hz corners must reach half the gain, for example -12 dB
// gives -6. The high shelf at 23 kHz nears its full 12 dB within 0.2. A peak probed a decade or
// more from its centre must be near 0 dB within 0.3.
INSTANTIATE_TEST_SUITE_P (Designs, EQBands, ::testing::Values (
    BandCase { 48000.0, -12.0f, 0.0f, 1000.0f, 0.0f, Band::lowShelf, 200.0, -6.0, 0.01 },
    BandCase { 48000.0, 12.0f, 0.0f, 1000.0f, 0.0f, Band::lowShelf, 200.0, 6.0, 0.01 },
    BandCase { 192000.0, 7.5f, 0.0f, 1000.0f, 0.0f, Band::lowShelf, 200.0, 3.75, 0.01 },
    BandCase { 48000.0, 0.0f, 0.0f, 1000.0f, 12.0f, Band::highShelf, 8000.0, 6.0, 0.01 },
    BandCase { 22050.0, 0.0f, 0.0f, 1000.0f, -12.0f, Band::highShelf, 8000.0, -6.0, 0.01 },
    BandCase { 48000.0, 0.0f, 0.0f, 1000.0f, 12.0f, Band::highShelf, 23000.0, 12.0, 0.2 },
    BandCase { 48000.0, 0.0f, 9.0f, 1000.0f, 0.0f, Band::midPeak, 1000.0, 9.0, 0.01 },
    BandCase { 48000.0, 0.0f, -12.0f, 200.0f, 0.0f, Band::midPeak, 200.0, -12.0, 0.01 },
    BandCase { 48000.0, 0.0f, 12.0f, 8000.0f, 0.0f, Band::midPeak, 8000.0, 12.0, 0.01 },
    BandCase { 22050.0, 0.0f, 12.0f, 8000.0f, 0.0f, Band::midPeak, 8000.0, 12.0, 0.01 },
    BandCase { 192000.0, 0.0f, -6.0f, 200.0f, 0.0f, Band::midPeak, 200.0, -6.0, 0.01 },
    BandCase { 48000.0, 0.0f, 12.0f, 1000.0f, 0.0f, Band::midPeak, 100.0, 0.0, 0.3 },
    BandCase { 48000.0, 12.0f, 12.0f, 1000.0f, 12.0f, Band::midPeak, 20000.0, 0.0, 0.3 }));

TEST (EQProcessor, LowShelfAtMinusTwelveDecibelsScalesTheBassBy0Point251)
{
    EQProcessor eq;
    eq.prepare (spec (44100.0));
    eq.setParameters (-12.0f, 0.0f, 1000.0f, 0.0f);

    // At 0 Hz the shelf gives its full gain: 10^(-12/20) ≈ 0.2512.
    EXPECT_NEAR (eq.getCoefficients (Band::lowShelf).getMagnitudeForFrequency (0.0, 44100.0), 0.251, 0.001);
}

struct SineCase
{
    double sampleRate;
    float lowGainDb, midGainDb, midFrequency, highGainDb;
    double sineFrequency;
    double expectedDb;
};

class EQSine : public ::testing::TestWithParam<SineCase> {};

// The three bands in series, measured on a rendered sine against its input.
TEST_P (EQSine, SineLevelFollowsTheBandGain)
{
    const auto& c = GetParam();
    EQProcessor eq;
    eq.prepare (spec (c.sampleRate));
    eq.setParameters (c.lowGainDb, c.midGainDb, c.midFrequency, c.highGainDb);

    // One second of signal at each rate.
    const auto length = (int) c.sampleRate;
    auto buffer = sine (2, length, c.sineFrequency, c.sampleRate);
    const auto input = buffer;
    render (eq, buffer);

    // The second half of the render: settled, and long enough that partial periods don't count.
    for (int ch = 0; ch < 2; ++ch)
    {
        // The level ratio of output to input in dB. For example, a 9 dB boost needs an RMS ratio
        // of about 2.818.
        const auto gainDb = juce::Decibels::gainToDecibels (rms (buffer, ch, length / 2, length) / rms (input, ch, length / 2, length));
        EXPECT_NEAR (gainDb, c.expectedDb, 0.15) << c.sineFrequency << " Hz at " << c.sampleRate << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P (Sines, EQSine, ::testing::Values (
    SineCase { 48000.0, 0.0f, 9.0f, 1000.0f, 0.0f, 1000.0, 9.0 },
    SineCase { 48000.0, 0.0f, -12.0f, 3000.0f, 0.0f, 3000.0, -12.0 },
    SineCase { 48000.0, -12.0f, 0.0f, 1000.0f, 0.0f, 25.0, -12.0 },
    SineCase { 48000.0, 0.0f, 0.0f, 1000.0f, 12.0f, 20000.0, 12.0 },
    SineCase { 22050.0, 0.0f, 6.0f, 8000.0f, 0.0f, 8000.0, 6.0 },
    SineCase { 192000.0, 10.0f, 0.0f, 1000.0f, 0.0f, 20.0, 10.0 },
    SineCase { 48000.0, 0.0f, 0.0f, 1000.0f, 0.0f, 5000.0, 0.0 }));

TEST (EQProcessor, FlatSettingsPassTheSignalUnchanged)
{
    EQProcessor eq;
    eq.prepare (spec (48000.0));
    eq.setParameters (0.0f, 0.0f, 1000.0f, 0.0f);
    auto buffer = noise (2, 4096, 12);
    const auto input = buffer;
    render (eq, buffer);

    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < buffer.getNumSamples(); ++n)
            ASSERT_NEAR (buffer.getSample (ch, n), input.getSample (ch, n), 1.0e-5f);
}

// Unchanged values skip the design, which must not leave the bands at the old rate.
TEST (EQProcessor, PreparingAtANewRateRedesignsForIt)
{
    EQProcessor eq;
    eq.prepare (spec (48000.0));
    eq.setParameters (0.0f, 9.0f, 5000.0f, 0.0f);
    // The values equal the previous ones, so only the new rate can trigger the design.
    eq.prepare (spec (96000.0));
    eq.setParameters (0.0f, 9.0f, 5000.0f, 0.0f);

    // The peak must give 9 dB at 5 kHz when evaluated at 96 kHz, the rate it was prepared for.
    EXPECT_NEAR (magnitudeDb (eq, Band::midPeak, 5000.0, 96000.0), 9.0, 0.01);
}

TEST (EQProcessor, TheControlsSmallestStepRedesigns)
{
    EQProcessor eq;
    eq.prepare (spec (48000.0));
    eq.setParameters (3.0f, 3.0f, 1000.0f, 3.0f);
    // Steps of 0.1 dB and 1 Hz, each of which must reach the coefficients.
    eq.setParameters (3.1f, 3.0f, 1001.0f, 2.9f);

    EXPECT_NEAR (magnitudeDb (eq, Band::lowShelf, 0.0, 48000.0), 3.1, 0.01);
    EXPECT_NEAR (magnitudeDb (eq, Band::midPeak, 1001.0, 48000.0), 3.0, 0.01);
    // The high shelf is read at 24 kHz, the Nyquist frequency at 48 kHz, where it reaches its full
    // gain.
    EXPECT_NEAR (magnitudeDb (eq, Band::highShelf, 24000.0, 48000.0), 2.9, 0.01);
}

// Far outside the controls' ranges included: the decibel floor, frequencies at or past Nyquist.
TEST (EQProcessor, EveryDesignIsFiniteAndStableFrom22To192Kilohertz)
{
    // 5 rates × 9 gains × 7 frequencies, 315 designs in all, each with three bands.
    for (const auto sampleRate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
        for (const auto gainDb : { -200.0f, -100.0f, -24.0f, -12.0f, -0.1f, 0.0f, 12.0f, 24.0f, 200.0f })
            for (const auto frequency : { 0.0f, 2.0f, 200.0f, 1000.0f, 8000.0f, 20000.0f, 100000.0f })
            {
                EQProcessor eq;
                eq.prepare (spec (sampleRate));
                eq.setParameters (gainDb, gainDb, frequency, gainDb);

                for (const auto band : { Band::lowShelf, Band::midPeak, Band::highShelf })
                {
                    // Reads the five stored coefficients. The fourth and fifth are the feedback
                    // terms a1 and a2.
                    const auto* c = eq.getCoefficients (band).getRawCoefficients();
                    const auto a1 = (double) c[3], a2 = (double) c[4];

                    for (int i = 0; i < 5; ++i)
                        ASSERT_TRUE (std::isfinite (c[i])) << sampleRate << " Hz, " << gainDb << " dB, " << frequency << " Hz";

                    // Both poles of z^2 + a1 z + a2 lie inside the unit circle, for the rounded
                    // coefficients the filter really runs with.
                    ASSERT_LT (std::abs (a2), 1.0) << sampleRate << " Hz, " << gainDb << " dB, " << frequency << " Hz";
                    // Together with |a2| < 1, this is the stability triangle for a second-order
                    // denominator. For example, a1 = -1.9 and a2 = 0.95 pass, since 1.9 < 1.95.
                    ASSERT_LT (std::abs (a1), 1.0 + a2) << sampleRate << " Hz, " << gainDb << " dB, " << frequency << " Hz";
                }
            }
}
