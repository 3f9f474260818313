/*
 * Drives a PluckExciter directly and checks what it computes from one trigger: burst length and
 * amplitude, comb delay, hardness cutoff and envelope. It also checks the clamping of technique
 * and comb delay, silence before a trigger and after reset, and that a burst wrapping the comb's
 * ring sounds the same as one that does not. Each exciter must be prepared with a sample rate
 * before it is triggered or rendered.
 */
#include "support/OfflineRender.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Returns the exciter by value, already prepared, so each test starts from a fresh one at the rate
// it needs.
PluckExciter preparedExciter (double rate)
{
    PluckExciter exciter;
    exciter.prepare (rate);
    return exciter;
}

TEST (PluckExciter, DefaultPluckAtA440)
{
    auto exciter = preparedExciter (44100.0);
    exciter.setTechnique (PluckExciter::normal);
    exciter.trigger (0.8f, 440.0, 0.5f, 0.5f);

    EXPECT_EQ (exciter.getBurstLength(), 158);
    EXPECT_NEAR (exciter.getBurstAmplitude(), 0.7317f, 1.0e-4f);
    EXPECT_NEAR (exciter.getCombDelay(), 50.11f, 0.005f);
    EXPECT_FLOAT_EQ (exciter.getHardnessCutoff(), 6400.0f);
    EXPECT_FLOAT_EQ (exciter.getEnvelopeParameters().attack, 0.002f);
    EXPECT_FLOAT_EQ (exciter.getEnvelopeParameters().decay, 0.05f);
    EXPECT_FLOAT_EQ (exciter.getEnvelopeParameters().sustain, 0.0f);
}

// One row of the velocity table: the velocity and softness to trigger with, and the burst length
// and amplitude expected at 440 Hz and 44.1 kHz.
struct BurstCase
{
    float velocity, softness;
    int length;
    float amplitude;
};

class PluckBurst : public ::testing::TestWithParam<BurstCase> {};

TEST_P (PluckBurst, LengthAndAmplitudeFollowTheVelocity)
{
    const auto c = GetParam();
    auto exciter = preparedExciter (44100.0);
    exciter.setSoftness (c.softness);
    exciter.trigger (c.velocity, 440.0, 0.5f, 0.5f);

    EXPECT_EQ (exciter.getBurstLength(), c.length);
    EXPECT_NEAR (exciter.getBurstAmplitude(), c.amplitude, 1.0e-4f);
}

// Full velocity with no softness gives the shortest burst of the first three rows, 88 samples at
// amplitude 1. Zero velocity gives 441 samples at zero amplitude. Full softness at full velocity
// shortens the burst to 44 samples and lowers the amplitude to 0.6.
INSTANTIATE_TEST_SUITE_P (Velocities, PluckBurst, ::testing::Values (
    BurstCase { 0.8f, 0.0f, 158, 0.7317f },
    BurstCase { 1.0f, 0.0f, 88, 1.0f },
    BurstCase { 0.0f, 0.0f, 441, 0.0f },
    BurstCase { 1.0f, 1.0f, 44, 0.6f }));

TEST (PluckExciter, SoftnessSoftensTheFingerAndHalvesTheAttack)
{
    auto exciter = preparedExciter (44100.0);
    exciter.setSoftness (1.0f);
    exciter.trigger (1.0f, 440.0, 0.5f, 0.5f);

    // The default pluck expects 0.5 × 11200 + 800 = 6400 Hz at hardness 0.5. Full softness brings
    // the cutoff down to 0.2 × 11200 + 800 = 3040 Hz.
    EXPECT_FLOAT_EQ (exciter.getHardnessCutoff(), 0.2f * 11200.0f + 800.0f);
    EXPECT_FLOAT_EQ (exciter.getEnvelopeParameters().attack, 0.001f);
}

TEST (PluckExciter, CombDelayIsBounded)
{
    auto exciter = preparedExciter (44100.0);
    exciter.trigger (0.8f, 440.0, 0.0f, 0.5f);
    // At position 0 the expected delay is 0.05 of the 100.23-sample period at 440 Hz, about 5.01
    // samples. At position 0.5 the default case expects 50.11 samples, half that period.
    EXPECT_NEAR (exciter.getCombDelay(), 44100.0f / 440.0f * 0.05f, 1.0e-4f);

    // A 30 kHz period is only about 1.47 samples, so the delay is expected to be held at 1 sample.
    exciter.trigger (0.8f, 30000.0, 0.5f, 0.5f);
    EXPECT_EQ (exciter.getCombDelay(), 1.0f);

    auto fast = preparedExciter (192000.0);
    fast.trigger (0.8f, 20.0, 0.95f, 0.5f);
    // At 192 kHz a 20 Hz period is 9600 samples, and 0.95 of it is 9120. The delay is expected to
    // stop at 8190.
    EXPECT_EQ (fast.getCombDelay(), 8190.0f);
}

TEST (PluckExciter, TechniqueIsClamped)
{
    PluckExciter exciter;
    exciter.setTechnique (7);
    // Out-of-range values are clamped to the nearest end: 7 gives presDeLaTable and -2 gives
    // normal.
    EXPECT_EQ (exciter.getTechnique(), PluckExciter::presDeLaTable);
    exciter.setTechnique (-2);
    EXPECT_EQ (exciter.getTechnique(), PluckExciter::normal);
}

TEST (PluckExciter, SilentBeforeATriggerAndAfterAReset)
{
    auto exciter = preparedExciter (48000.0);
    for (const auto sample : OfflineRender::render (exciter, 1000))
        ASSERT_EQ (sample, 0.0f);

    // Rendering 100 samples stops partway through the burst, so reset has to silence an exciter
    // that is still sounding.
    exciter.trigger (1.0f, 440.0, 0.3f, 0.7f);
    OfflineRender::render (exciter, 100);
    exciter.reset();
    for (const auto sample : OfflineRender::render (exciter, 1000))
        ASSERT_EQ (sample, 0.0f);
}

/** The excitation does not depend on where the comb's ring happens to stand: a burst that
    straddles the ring's end, so that the comb reads the ring's last slot through its first,
    comes out as one that starts at the ring's beginning. */
TEST (PluckExciter, ExcitationIsTheSameAcrossTheEndOfTheRing)
{
    const auto rate = 44100.0;
    const auto velocity = 0.8f, position = 0.5f, hardness = 0.5f;

    auto reference = preparedExciter (rate);
    // With attack noise at zero both exciters produce the same burst, so their outputs can be
    // compared sample by sample.
    reference.setAttackNoise (0.0f);
    reference.trigger (velocity, 440.0, position, hardness);
    const auto expected = OfflineRender::render (reference, 400);

    // The first excitation runs until the ring is 42 samples from its end, so the second
    // burst of 158 samples wraps, and the comb 50.11 samples back reads across the wrap.
    auto wrapped = preparedExciter (rate);
    wrapped.setAttackNoise (0.0f);
    wrapped.trigger (velocity, 440.0, position, hardness);
    // This advances the wrapped exciter's ring position, so its second trigger starts 42 samples
    // before the end of the ring.
    OfflineRender::render (wrapped, PluckExciter::combSize - 42);
    wrapped.trigger (velocity, 440.0, position, hardness);
    const auto actual = OfflineRender::render (wrapped, 400);

    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_NEAR (actual[i], expected[i], 1.0e-6f) << "sample " << i;
}
} // namespace
