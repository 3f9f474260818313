/*
 * Checks StringCrosstalk::apply against a model written here. For each pair of strings a semitone
 * apart, the two signals each pass through their own one-pole smoother from rest, are summed and
 * are scaled by amount times 0.05; a whole-tone pair gets half that. Unisons and wider intervals
 * add nothing, and amounts up to 0.0001 add exact zeros. Each string's smoother state lives in a
 * float the caller owns, so it carries over between calls.
 */
#include "processor/StringCrosstalk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int numSamples = 64;
// A fixed smoother coefficient for the model tests; the coefficient derived from the sample rate
// is checked on its own.
constexpr float coefficient = 0.25f;

/** A distinct test signal per string, so that each pair's share can be told apart. */
std::vector<float> signalFor (int note)
{
    // Note 60 gives sin(1.0·(n+1)) and note 61 gives sin(1.1·(n+1)), so each note has its own
    // frequency; note 50 would be all zeros.
    std::vector<float> samples (numSamples);

    for (int n = 0; n < numSamples; ++n)
        samples[(size_t) n] = std::sin (0.1f * (float) (n + 1) * (float) (note - 50));

    return samples;
}

/** What one pair adds: both signals through the one-pole smoother from rest, times the gain. */
std::vector<float> pairShare (const std::vector<float>& x, const std::vector<float>& y, float gain)
{
    std::vector<float> share (numSamples);
    auto sx = 0.0f;
    auto sy = 0.0f;

    for (int n = 0; n < numSamples; ++n)
    {
        // One-pole step s = c·x + (1 − c)·s; with c = 0.25, the first sample leaves 0.25·x0.
        sx = coefficient * x[(size_t) n] + (1.0f - coefficient) * sx;
        sy = coefficient * y[(size_t) n] + (1.0f - coefficient) * sy;
        share[(size_t) n] = (sx + sy) * gain;
    }

    return share;
}

std::vector<float> applyTo (const std::vector<int>& notes, float amount)
{
    std::vector<std::vector<float>> signals;
    // The states start at zero and are passed by address, so apply updates them in place.
    std::vector<float> states (notes.size(), 0.0f);
    std::vector<StringCrosstalk::Source> sources;

    for (auto note : notes)
        signals.push_back (signalFor (note));

    for (size_t i = 0; i < notes.size(); ++i)
        sources.push_back ({ notes[i], signals[i].data(), &states[i] });

    std::vector<float> output (numSamples, 0.0f);
    StringCrosstalk::apply (output.data(), numSamples, sources.data(), (int) sources.size(), amount, coefficient);
    return output;
}
} // namespace

TEST (StringCrosstalk, AmountsUpToOneTenThousandthAddNothing)
{
    // Amounts of 0, 0.00005 and 0.0001 must give exact zeros, while 0.00011 already gives a
    // non-zero sample 10.
    for (const auto amount : { 0.0f, 0.00005f, 0.0001f })
        for (const auto sample : applyTo ({ 60, 61 }, amount))
            EXPECT_EQ (sample, 0.0f) << "amount " << amount;

    const auto justAbove = applyTo ({ 60, 61 }, 0.00011f);
    EXPECT_NE (justAbove[10], 0.0f);
}

TEST (StringCrosstalk, SemitoneAndWholeTonePairsAddTheirWeightedSmoothedSignals)
{
    const auto output = applyTo ({ 60, 61, 62 }, 1.0f);
    const auto a = signalFor (60);
    const auto b = signalFor (61);
    const auto c = signalFor (62);
    const auto ab = pairShare (a, b, 1.0f * 0.05f);
    const auto bc = pairShare (b, c, 1.0f * 0.05f);
    const auto ac = pairShare (a, c, 0.5f * 0.05f);

    for (int n = 0; n < numSamples; ++n)
        EXPECT_NEAR (output[(size_t) n], ab[(size_t) n] + bc[(size_t) n] + ac[(size_t) n], 1.0e-6f) << n;
}

TEST (StringCrosstalk, UnisonsAndWiderIntervalsAddNothing)
{
    for (const auto& notes : { std::vector<int> { 60, 60 }, std::vector<int> { 60, 63 }, std::vector<int> { 40, 72 } })
        for (const auto sample : applyTo (notes, 1.0f))
            EXPECT_EQ (sample, 0.0f);
}

TEST (StringCrosstalk, SmoothingIsAOnePoleAtTwoKilohertz)
{
    // At 48 kHz this is 1 − exp(−2π·2000/48000) ≈ 0.2303; at 44.1 kHz the exponent is about
    // −0.2850, giving ≈ 0.2479.
    EXPECT_NEAR (StringCrosstalk::smoothingCoefficient (48000.0), 1.0f - std::exp (-2.0f * 3.14159265f * 2000.0f / 48000.0f), 1.0e-6f);
    EXPECT_NEAR (StringCrosstalk::smoothingCoefficient (44100.0), 0.2479f, 1.0e-4f);
}

TEST (StringCrosstalk, SmoothingCarriesOnAcrossBlocksSoThatTwoHalvesMatchTheWhole)
{
    const auto a = signalFor (60);
    const auto b = signalFor (61);
    const auto c = signalFor (70);
    const auto whole = applyTo ({ 60, 61, 70 }, 1.0f);

    // Both halves share these states, so the second call resumes each smoother where the first
    // left it.
    std::vector<float> states (3, 0.0f);
    std::vector<float> halves (numSamples, 0.0f);
    constexpr int half = numSamples / 2;

    for (const auto start : { 0, half })
    {
        const StringCrosstalk::Source sources[] { { 60, a.data() + start, &states[0] },
                                                  { 61, b.data() + start, &states[1] },
                                                  { 70, c.data() + start, &states[2] } };
        StringCrosstalk::apply (halves.data() + start, half, sources, 3, 1.0f, coefficient);
    }

    for (int n = 0; n < numSamples; ++n)
        EXPECT_NEAR (halves[(size_t) n], whole[(size_t) n], 1.0e-6f) << n;

    // The string without a neighbour adds nothing but still follows its own signal.
    auto expected = 0.0f;

    // Note 70 is nine or ten semitones from the others, so it adds nothing, yet its state must end
    // where its own one-pole over all 64 samples ends.
    for (const auto x : c)
        expected = coefficient * x + (1.0f - coefficient) * expected;

    EXPECT_NEAR (states[2], expected, 1.0e-6f);
}
