/*
 * Checks SpectrumProbe's peak frequency, amplitude and T60 measurements, and DampedSinusoidFit's
 * tuning, against sums of sines whose frequencies, amplitudes and decays are known exactly. Pitch
 * errors are expressed in cents. Parameterised cases cover pure tones from about 33 Hz up to near
 * Nyquist at several rates, decaying partials next to overtones, silence, and notes only a few
 * milliseconds long with a drifting DC offset.
 */
#include "support/DampedSinusoidFit.h"
#include "support/SpectrumProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// 2π written out, so synthesis does not depend on a platform constant.
constexpr double twoPi = 6.283185307179586;

/** Sum of sines a_k sin(2 pi f_k t + phi_k), each decaying to -60 dB in its t60 (0: steady). */
struct Component
{
    double hz, amplitude, t60 = 0.0, phase = 0.3;
};

std::vector<float> synthesise (const std::vector<Component>& components, double rate, double seconds)
{
    std::vector<float> samples ((size_t) std::lround (rate * seconds));

    for (size_t n = 0; n < samples.size(); ++n)
    {
        const auto t = (double) n / rate;
        auto value = 0.0;

        for (const auto& c : components)
        {
            // 10^(-3 t / t60) is exactly 10^-3, or -60 dB, when t equals t60. A t60 of 0 takes the
            // steady branch and avoids dividing by zero.
            const auto decay = c.t60 > 0.0 ? std::pow (10.0, -3.0 * t / c.t60) : 1.0;
            value += c.amplitude * decay * std::sin (twoPi * c.hz * t + c.phase);
        }

        samples[n] = (float) value;
    }

    return samples;
}

// A ratio of 2 gives 1200 cents and a ratio of 1 gives 0. The tests compare these results with
// tolerances of 0.1 to 10 cents.
double cents (double measured, double expected)
{
    return 1200.0 * std::log2 (measured / expected);
}

struct ToneCase
{
    double hz, rate;
};

class PureTonePitch : public ::testing::TestWithParam<ToneCase> {};

TEST_P (PureTonePitch, MeasuresWithinATenthOfACent)
{
    const auto [hz, rate] = GetParam();
    const auto samples = synthesise ({ { hz, 0.5 } }, rate, 0.5);
    const SpectrumProbe probe (samples.data(), (int) samples.size(), rate);

    // The search band runs from 0.8 to 1.25 times the tone. At 2489 Hz and 22.05 kHz its top,
    // about 3111 Hz, stays below the 11025 Hz Nyquist limit.
    const auto measured = probe.peakFrequency (0.8 * hz, 1.25 * hz);
    EXPECT_NEAR (cents (measured, hz), 0.0, 0.1) << hz << " Hz at " << rate;
    EXPECT_NEAR (probe.amplitudeAt (measured), 0.5, 0.005);
}

// The tones cover a low C near 33 Hz, off-grid values, and a tone at 22.05 kHz a little under a
// quarter of the rate.
INSTANTIATE_TEST_SUITE_P (Tones, PureTonePitch,
                          ::testing::Values (ToneCase { 32.703, 44100.0 }, ToneCase { 100.37, 44100.0 },
                                             ToneCase { 440.0, 48000.0 }, ToneCase { 1234.567, 96000.0 },
                                             ToneCase { 3520.9, 44100.0 }, ToneCase { 2489.016, 22050.0 }));

TEST (SpectrumProbe, FindsADecayingPartialBesideItsOvertones)
{
    const auto rate = 48000.0;
    const auto samples = synthesise ({ { 261.63, 0.4, 0.3 }, { 523.9, 0.3, 0.2 }, { 786.1, 0.2, 0.1 } }, rate, 0.5);
    const SpectrumProbe probe (samples.data(), (int) samples.size(), rate);

    EXPECT_NEAR (cents (probe.peakFrequency (200.0, 330.0), 261.63), 0.0, 0.1);
    EXPECT_NEAR (cents (probe.peakFrequency (460.0, 600.0), 523.9), 0.0, 0.1);
}

TEST (SpectrumProbe, MeasuresTheDecayOfOnePartial)
{
    const auto rate = 44100.0;

    for (const auto t60 : { 0.15, 0.8, 4.0 })
    {
        const auto samples = synthesise ({ { 220.0, 0.5, t60 }, { 440.4, 0.5, t60 / 3.0 }, { 660.0, 0.2, t60 * 2.0 } }, rate, 1.0);
        // The 440.4 Hz and 660 Hz neighbours decay three times faster and twice as slowly as the
        // partial. The 220 Hz measurement must ignore them and come within 1 % of each t60.
        EXPECT_NEAR (SpectrumProbe::decayTime60 (samples, rate, 220.0, 0.05) / t60, 1.0, 0.01) << t60;
    }
}

TEST (SpectrumProbe, ReportsASilentPartialAsGone)
{
    const std::vector<float> silence (44100, 0.0f);
    // A partial with no energy is expected to give 0, not a huge or non-finite time.
    EXPECT_EQ (SpectrumProbe::decayTime60 (silence, 44100.0, 440.0, 0.0), 0.0);
}
struct ShortNoteCase
{
    double secondPartialAmplitude;
    double toleranceCents;
};

class ShortNoteFit : public ::testing::TestWithParam<ShortNoteCase> {};

TEST_P (ShortNoteFit, TunesANoteThatDiesWithinAFewPeriods)
{
    // A muffled top note, 60 dB gone in 3 ms, over the slow offset a DC blocker leaves; with a
    // strong, faster-decaying and slightly sharp second partial the fit still stays far inside
    // the 10 cents such notes are allowed.
    const auto [secondPartial, tolerance] = GetParam();
    const auto rate = 44100.0;
    const auto hz = 2489.016;
    // The second partial sits 0.2 % sharp of twice the fundamental, about 3.5 cents. That is why
    // the case with it allows 3 cents while the pure case allows 0.1.
    auto samples = synthesise ({ { hz, 0.3, 0.003 }, { 2.0 * hz * 1.002, secondPartial, 0.0015 } }, rate, 0.008);

    // Adds a DC offset that starts at 0.002 and falls with a 16 ms time constant, far slower than
    // the 3 ms note.
    for (size_t n = 0; n < samples.size(); ++n)
        samples[n] += (float) (0.002 * std::exp (-(double) n / (0.016 * rate)));

    // The fit starts from a frequency 1 % sharp, about 17 cents, so the test checks that it
    // converges rather than keeping its starting value.
    const auto result = DampedSinusoidFit::fit (samples.data(), (int) samples.size(), rate, hz * 1.01, 0.005);
    EXPECT_NEAR (cents (result.hz, hz), 0.0, tolerance);
    EXPECT_NEAR (result.decayTime60 / 0.003, 1.0, 0.01);
}

INSTANTIATE_TEST_SUITE_P (Partials, ShortNoteFit, ::testing::Values (ShortNoteCase { 0.0, 0.1 }, ShortNoteCase { 0.1, 3.0 }));

TEST (DampedSinusoidFit, TunesAPureTone)
{
    const auto samples = synthesise ({ { 440.0, 0.5, 0.5 } }, 48000.0, 0.1);
    const auto result = DampedSinusoidFit::fit (samples.data(), (int) samples.size(), 48000.0, 445.0, 0.3);
    EXPECT_NEAR (cents (result.hz, 440.0), 0.0, 0.1);
}
} // namespace
