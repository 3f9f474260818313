// Heap allocations on the string's audio path.

#include "support/AllocationCounter.h"
#include "support/OfflineRender.h"

#include <gtest/gtest.h>

namespace
{
// Each index from -1 through numTypes must still give a material with a non-empty name, and the
// loop allocates nothing. That range includes one index below and one above the valid range 0 to
// numTypes - 1.
TEST (StringMaterial, FromTypeDoesNotAllocate)
{
    StringMaterial::fromType (MaterialType::Gut); // the table is built on first use

    // The counter opens after the warm-up call. Only the lookups in the loop are counted.
    AllocationCounter::Scope counter;
    for (auto index = -1; index <= StringMaterial::numTypes; ++index)
        EXPECT_FALSE (StringMaterial::fromIndex (index).name.isEmpty());

    EXPECT_EQ (counter.count(), 0);
}

// The string is prepared and plucked, and the glass material is fetched, before the counter opens.
// Only the per-sample work counts. That work is 1000 samples of setter sweeps, technique switches,
// a material change and two re-plucks.
TEST (WaveguideString, AudioPathDoesNotAllocate)
{
    WaveguideString string;
    string.prepare (48000.0, 512);
    OfflineRender::StringSettings settings;
    OfflineRender::pluck (string, settings, 440.0);
    const auto glass = StringMaterial::fromType (MaterialType::Glass);
    const juce::ScopedNoDenormals noDenormals;

    AllocationCounter::Scope counter;
    auto& exciter = string.getExciter();

    for (auto i = 0; i < 1000; ++i)
    {
        // The amount cycles through 0.00 to 0.99 every 100 samples. The setters run only on every
        // 10th sample, so at i = 250 they all see 0.5.
        const auto amount = (float) (i % 100) / 100.0f;

        if (i % 10 == 0)
        {
            string.setBrightness (amount);
            string.setDamping (1.0f - amount);
            string.setDecayTime (1.0f + 10.0f * amount);
            string.setStiffness (amount);
            string.setTension (amount);
            string.setGauge (1.0f - amount);
            string.setLength (amount);
            exciter.setAttackNoise (amount);
            string.setBridgeBrightness (amount);
        }

        // The frequency changes on every sample. It steps from 440 Hz up to 440 * 1.049 = 461.56
        // Hz, then starts again every 50 samples.
        string.setFrequency (440.0 * (1.0 + 0.001 * (i % 50)));

        if (i == 250)
            exciter.setTechnique (PluckExciter::harmonic);

        if (i == 400)
        {
            string.setMaterial (glass);
            exciter.setTechnique (PluckExciter::muted);
            exciter.setSoftness (0.5f);
            string.pluck (660.0, 0.9f, 0.3f, 0.8f);
        }

        if (i == 600)
            string.setPedalDamping (true);

        if (i == 700)
        {
            exciter.setTechnique (PluckExciter::presDeLaTable);
            string.pluck (220.0, 0.5f, 0.7f, 0.2f);
        }

        string.processSample();
    }

    EXPECT_EQ (counter.count(), 0);
}
} // namespace
