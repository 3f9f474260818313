/*
 * Measures the peak level of a single note for every factory preset, and of a fast glissando on
 * the default settings, printing each figure. Both run at 44.1 kHz with a fixed seed, so each run
 * repeats. A preset's note must peak between -30 and -6 dBFS, and the glissando between -20 and -1
 * dBFS.
 */
#include "presets/FactoryPresetTable.h"
#include "support/OutputLevel.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace
{
// 44.1 kHz, where the measured peaks ran highest of the usual rates.
constexpr double levelRate = 44100.0;
constexpr juce::int64 levelSeed = 1000;

class OutputLevelTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
};
} // namespace

TEST_F (OutputLevelTest, EveryFactoryPresetsSingleNoteLeavesSixDecibelsOfHeadroom)
{
    for (const auto& preset : createFactoryPresetTable())
    {
        const auto peak = OutputLevel::singleNotePeakDb (preset.name, levelSeed, levelRate);
        std::printf ("%-20s single A3 %6.2f dBFS\n", preset.name.toRawUTF8(), peak);
        EXPECT_LE (peak, -6.0) << preset.name;
        EXPECT_GT (peak, -30.0) << preset.name << " still sounds";
    }
}

TEST_F (OutputLevelTest, TheDefaultsFastGlissandoStaysBelowFullScale)
{
    const auto peak = OutputLevel::glissandoPeakDb (OutputLevel::defaults, levelSeed, levelRate);
    std::printf ("defaults: 16-note glissando %.2f dBFS\n", peak);
    EXPECT_LE (peak, -1.0);
    EXPECT_GT (peak, -20.0);
}
