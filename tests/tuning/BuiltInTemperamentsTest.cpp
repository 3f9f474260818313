/*
 * Tests TuningEngine::setBuiltInPreset. A parameterised test checks that each of ten named presets
 * installs its interval table, name, preset index and mode exactly. Single tests cover the
 * frequencies a preset yields at once, the return to equal temperament, the Custom entry that
 * stores only the index, out-of-range indices, and the tonic rotation reapplied after a preset is
 * installed.
 */
#include "tuning/TuningEngine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Preset = TuningEngine::BuiltInPreset;

struct TemperamentCase
{
    Preset preset;
    const char* name;
    std::vector<double> expected;  // the twelve degrees as published, then the period
};

class BuiltInTemperaments : public ::testing::TestWithParam<TemperamentCase> {};

TEST_P (BuiltInTemperaments, InstallsTheTableExactly)
{
    const auto& c = GetParam();
    TuningEngine engine;
    engine.setBuiltInPreset (c.preset);

    // Intervals are compared exactly, so a table must hold the same double literals; the last
    // element is the period, 1200 in every row but the last, which ends at 1902.
    EXPECT_EQ (engine.getIntervals(), c.expected);
    // The degree count stays 12 for every row, the 1902-cent one included.
    EXPECT_EQ (engine.scaleDegreeCount, 12);
    EXPECT_EQ (engine.getTuningName(), c.name);
    EXPECT_EQ (engine.builtInPreset, (int) c.preset);
    // Only Equal leaves mode 0; every other preset switches the engine to mode 1.
    EXPECT_EQ (engine.mode, c.preset == Preset::Equal ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P (
    TuningEngine, BuiltInTemperaments,
    ::testing::Values (
        TemperamentCase { Preset::Equal, "Equal 12-TET", { 0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200 } },
        TemperamentCase { Preset::Pythagorean, "Pythagorean", { 0, 113.685, 203.91, 294.135, 407.82, 498.045, 611.73, 701.955, 815.64, 905.865, 996.09, 1109.775, 1200 } },
        TemperamentCase { Preset::Zarlino, "Zarlino (Just Major)", { 0, 111.73, 203.91, 315.64, 386.31, 498.04, 582.51, 701.96, 813.69, 884.36, 1017.6, 1088.27, 1200 } },
        TemperamentCase { Preset::MeantoneQuarter, "Meantone (1/4 comma)", { 0, 76.05, 193.16, 310.26, 386.31, 503.42, 579.47, 696.58, 772.63, 889.74, 1006.84, 1082.89, 1200 } },
        TemperamentCase { Preset::WerckmeisterIII, "Werckmeister III", { 0, 90.225, 192.18, 294.135, 390.225, 498.045, 588.27, 696.09, 792.18, 888.27, 996.09, 1092.18, 1200 } },
        TemperamentCase { Preset::KirnbergerIII, "Kirnberger III", { 0, 90.18, 193.16, 294.13, 386.31, 498.04, 590.22, 696.58, 792.18, 889.74, 996.09, 1088.27, 1200 } },
        TemperamentCase { Preset::Vallotti, "Vallotti", { 0, 94.13, 196.09, 298.04, 392.18, 501.96, 592.18, 698.04, 796.09, 894.13, 1000, 1090.22, 1200 } },
        TemperamentCase { Preset::WellTempered, "Well Tempered", { 0, 94.135, 196.09, 298.045, 392.18, 500, 594.135, 698.045, 796.09, 894.135, 1000, 1092.18, 1200 } },
        TemperamentCase { Preset::JustIntonation, "Just Intonation", { 0, 111.73, 203.91, 315.64, 386.31, 498.04, 582.51, 701.96, 813.69, 884.36, 996.09, 1088.27, 1200 } },
        TemperamentCase { Preset::BohlenPierce, "Bohlen-Pierce", { 0, 146.3, 292.6, 438.9, 585.2, 731.5, 877.8, 1024.1, 1170.4, 1316.7, 1463, 1609.3, 1902 } }),
    [] (const auto& testCase) { return "index" + std::to_string (testCase.index); });
}

TEST (BuiltInTemperaments, PythagoreanRefillsForCustomModeAtOnce)
{
    TuningEngine engine;
    // Starting from mode 0 shows that setting the preset alone makes note lookup use the new
    // table, with no further call.
    ASSERT_EQ (engine.mode, 0);
    engine.setBuiltInPreset (Preset::Pythagorean);

    // Middle C is nine semitones below A4, 440 · 2^(−0.75) ≈ 261.6256 Hz; 407.82 cents above it is
    // ≈ 331.12 Hz, checked both as a formula and as a literal.
    const auto middleC = 440.0 * std::exp2 (-9.0 / 12.0);
    EXPECT_NEAR (engine.getNoteFrequency (60), middleC, 1e-9);
    EXPECT_NEAR (engine.getNoteFrequency (64), middleC * std::exp2 (407.82 / 1200.0), 1e-9);
    EXPECT_NEAR (engine.getNoteFrequency (64), 331.1199, 1e-4);
}

TEST (BuiltInTemperaments, EqualReturnsToTwelveTetMode)
{
    TuningEngine engine;
    engine.setBuiltInPreset (Preset::Vallotti);
    engine.setBuiltInPreset (Preset::Equal);

    EXPECT_EQ (engine.mode, 0);
    EXPECT_EQ (engine.getTuningName(), "Equal 12-TET");
    // The two names differ: the tuning name is the preset's, while the active name gives the
    // mode-0 label.
    EXPECT_EQ (engine.getActiveTuningName(), "12-TET Standard");
    EXPECT_EQ (engine.getNoteFrequency (69), 440.0);
}

TEST (BuiltInTemperaments, CustomOnlyStoresTheIndex)
{
    TuningEngine engine;
    engine.setBuiltInPreset (Preset::Vallotti);
    const auto before = engine.getIntervals();
    const auto c5 = engine.getNoteFrequency (72);

    // Custom, index 10, leaves the previous table, name, mode and pitches as they were; only
    // builtInPreset changes.
    engine.setBuiltInPreset (Preset::Custom);

    EXPECT_EQ (engine.builtInPreset, 10);
    EXPECT_EQ (engine.getIntervals(), before);
    EXPECT_EQ (engine.getTuningName(), "Vallotti");
    EXPECT_EQ (engine.mode, 1);
    EXPECT_EQ (engine.getNoteFrequency (72), c5);
}

TEST (BuiltInTemperaments, OutOfRangeIndexInstallsOneDegree)
{
    // 11 is one past Custom and −1 is below Equal; both fall back to one degree (0 and a 1200
    // period) with an empty name, yet the raw index is still stored.
    for (int index : { 11, -1 })
    {
        TuningEngine engine;
        engine.setBuiltInPreset (static_cast<Preset> (index));

        EXPECT_EQ (engine.getIntervals(), (std::vector<double> { 0, 1200 }));
        EXPECT_EQ (engine.getTuningName(), "");
        EXPECT_EQ (engine.scaleDegreeCount, 1);
        EXPECT_EQ (engine.mode, 1);
        EXPECT_EQ (engine.builtInPreset, index);
    }
}

TEST (BuiltInTemperaments, ReappliesTheTonic)
{
    TuningEngine engine;
    // With tonic 2, degrees are measured from degree 2: 294.135 − 203.91 = 90.225 and 407.82 −
    // 203.91 = 203.91. Those subtractions are not exact in doubles, so the test uses DOUBLE_EQ for
    // them.
    engine.tonic = 2;
    engine.setBuiltInPreset (Preset::Pythagorean);

    ASSERT_EQ (engine.rotatedIntervals.size(), 13u);
    EXPECT_EQ (engine.rotatedIntervals[0], 0.0);
    EXPECT_DOUBLE_EQ (engine.rotatedIntervals[1], 90.225);
    EXPECT_DOUBLE_EQ (engine.rotatedIntervals[2], 203.91);
    EXPECT_EQ (engine.rotatedIntervals.back(), 1200.0);
}
