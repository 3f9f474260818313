/*
 * Drives one WaveguideString with a fixed-seed random player across 200 notes. Each note re-draws
 * every setting and plucks anywhere on the MIDI range. Within a note, settings also change at
 * random between 64-sample blocks, pedal damping toggles, and on odd blocks the pitch glides on
 * every sample. Every output sample must be finite, and the peak must end up between 0.01 and 8,
 * at both 22.05 kHz and 192 kHz.
 */
#include "support/OfflineRender.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/** Draws every setting a host could automate, and a note anywhere on the keyboard. */
struct RandomPlayer
{
    explicit RandomPlayer (juce::int64 seed) : random (seed) {}

    float unit() { return random.nextFloat(); }

    void changeSettings (WaveguideString& string)
    {
        string.setMaterial (StringMaterial::fromIndex (random.nextInt (StringMaterial::numTypes)));
        string.setBrightness (unit());
        string.setDamping (unit());
        // Maps unit() in [0, 1) to a decay time from 0.1 s up to just under 20 s.
        string.setDecayTime (0.1f + 19.9f * unit());
        string.setStiffness (unit());
        string.setTension (unit());
        string.setGauge (unit());
        string.setLength (unit());
        string.getExciter().setAttackNoise (unit());
        string.setBridgeBrightness (unit());
    }

    void pluck (WaveguideString& string)
    {
        string.getExciter().setTechnique (random.nextInt (4));
        string.getExciter().setSoftness (random.nextBool() ? unit() : 0.0f);
        // Key 0 gives about 8.18 Hz and key 127 about 12.5 kHz. At 22.05 kHz that top note lies
        // above Nyquist.
        const auto hz = 440.0 * std::pow (2.0, (random.nextInt (128) - 69) / 12.0);
        string.pluck (hz, unit(), unit(), 1.2f * unit());
    }

    void glide (WaveguideString& string)
    {
        // Each call moves the pitch by up to a quarter-tone either way. Repeated on every sample
        // of a block, the steps add up to a random walk.
        string.setFrequency (string.getFrequency() * std::pow (2.0, (unit() - 0.5) / 12.0));
        string.setDamping (unit());
    }

    juce::Random random;
};

class StringStability : public ::testing::TestWithParam<double> {};

TEST_P (StringStability, RandomSweepsStayFiniteAndBounded)
{
    const auto rate = GetParam();
    const juce::ScopedNoDenormals noDenormals;
    // The fixed seed makes every run draw the same sequence, so a failure's note and block numbers
    // point to a repeatable case.
    RandomPlayer player (20240607);
    WaveguideString string;
    string.prepare (rate, 512);

    auto loudest = 0.0f;

    // 200 notes × 32 blocks × 64 samples gives 409,600 samples per rate.
    for (auto note = 0; note < 200; ++note)
    {
        player.changeSettings (string);
        player.pluck (string);

        for (auto block = 0; block < 32; ++block)
        {
            if (player.random.nextInt (4) == 0)
                player.changeSettings (string);

            if (player.random.nextInt (8) == 0)
                string.setPedalDamping (player.random.nextBool());

            for (auto i = 0; i < 64; ++i)
            {
                if (block % 2 == 1)
                    player.glide (string);

                const auto sample = string.processSample();
                ASSERT_TRUE (std::isfinite (sample)) << "note " << note << ", block " << block;
                loudest = juce::jmax (loudest, std::abs (sample));
            }
        }
    }

    // The upper bound catches growth that stays finite. The lower bound catches a string that
    // never sounded.
    EXPECT_LT (loudest, 8.0f);
    EXPECT_GT (loudest, 0.01f);
}

INSTANTIATE_TEST_SUITE_P (ExtremeRates, StringStability, ::testing::Values (22050.0, 192000.0));
} // namespace
