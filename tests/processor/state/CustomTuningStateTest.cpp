/*
 * Drives the preset manager's custom-state getter and applier against a `StateRig`'s
 * `TuningEngine`. `stateWith` builds an object whose keys keep the order given; `apply` passes it
 * through `applyCustomState`. The tests then read the engine's atomics, the `tuningMode` parameter
 * and the values the host was sent. Together they show that keys apply in order, that bad scalars
 * are clamped or skipped, and that a bad interval list is dropped whole.
 */
#include "support/HostValues.h"
#include "support/StateRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Properties keep their insertion order in the `DynamicObject`. The applier reads keys in that
// order, which `KeysApplyInOrderSoTheListOverridesTheTemperament` relies on.
juce::var stateWith (std::initializer_list<std::pair<const char*, juce::var>> entries)
{
    juce::DynamicObject::Ptr state (new juce::DynamicObject());

    for (const auto& [key, value] : entries)
        state->setProperty (key, value);

    // The `var` holds its own reference to the object, so the object outlives the local `Ptr`.
    return juce::var (state.get());
}

const auto notANumber = std::numeric_limits<double>::quiet_NaN();
} // namespace

class CustomTuningStateTest : public ::testing::Test
{
protected:
    // Input goes through the preset manager's applier, not straight into the engine, so the
    // applier's checks are the ones under test.
    void apply (const juce::var& state) { rig.presetManager.applyCustomState (state); }

    StateRig rig;
    // This reference binds to `rig`'s engine, which works only because `rig` is declared first and
    // so is constructed first.
    TuningEngine& engine = rig.tuningEngine;
};

TEST_F (CustomTuningStateTest, GetterDescribesTheEngine)
{
    // The engine holds custom values but stays out of Custom mode, so the first getter call below
    // still reports the 12-TET name.
    engine.setCustomIntervals ({ 0.0, 200.0, 500.0, 1200.0 }, "Three");
    engine.builtInPreset.store (10);
    CustomTuningState::applyTonic (engine, 4);
    engine.octaveStretch.store (1.02f);

    const auto twelveTet = rig.presetManager.getCustomState();
    EXPECT_EQ (twelveTet["scaleName"].toString(), "12-TET Standard");

    engine.setMode (TuningEngine::Mode::Custom);
    const auto state = rig.presetManager.getCustomState();
    // The text pins both the key order and the float 1.02 widened to double, which prints as
    // 1.019999980926514.
    EXPECT_EQ (juce::JSON::toString (state, true),
               R"({"intervals": [0.0, 200.0, 500.0, 1200.0], "scaleName": "Three", "tonic": 4, "presetIndex": 10, )"
               R"("octaveStretch": 1.019999980926514, "tuningMode": 1})");
}

TEST_F (CustomTuningStateTest, KeysApplyInOrderSoTheListOverridesTheTemperament)
{
    // `presetIndex` comes first and switches the engine to Custom mode with its temperament. The
    // later `intervals` and `scaleName` then replace that list and its name.
    apply (stateWith ({ { "presetIndex", 1 },
                        { "intervals", juce::Array<juce::var> { 0, 300, 1200 } },
                        { "scaleName", "Mine" } }));

    EXPECT_EQ (engine.builtInPreset.load(), 1);
    EXPECT_EQ (engine.mode.load(), (int) TuningEngine::Mode::Custom); // installed with the temperament
    EXPECT_EQ (engine.getIntervals(), (std::vector<double> { 0.0, 300.0, 1200.0 }));
    EXPECT_EQ (engine.getActiveTuningName(), "Mine");
}

TEST_F (CustomTuningStateTest, TuningModeSetsTheParameterWithinItsRangeAndTellsTheHost)
{
    HostValues host;
    rig.processor.addListener (&host);

    // The parameter spans 0 to 2, so mode 1 normalises to 0.5. Values above 2 clamp to 1.0 and
    // values below 0 clamp to 0.0.
    const std::pair<int, float> cases[] = { { 1, 0.5f }, { 2, 1.0f }, { 7, 1.0f }, { -4, 0.0f }, { 0, 0.0f } };

    for (const auto& [mode, normalised] : cases)
    {
        // Clearing before each apply makes the check below demand exactly one host notification
        // per apply.
        host.values.clear();
        apply (stateWith ({ { "tuningMode", mode } }));

        EXPECT_EQ (engine.mode.load(), mode);
        EXPECT_EQ (rig.processor.parameter ("tuningMode").getValue(), normalised) << mode;
        EXPECT_EQ (host.values, std::vector<float> { normalised }) << mode;
    }

    rig.processor.removeListener (&host);
}

TEST_F (CustomTuningStateTest, OutOfBoundValuesAreClampedOrSkipped)
{
    engine.setCustomIntervals ({ 0.0, 500.0, 1200.0 }, "Before");
    engine.setMode (TuningEngine::Mode::Custom);
    const auto intervalsBefore = engine.getIntervals();

    // A list of a million entries must be refused as a whole, leaving the earlier intervals and
    // name.
    juce::Array<juce::var> million;
    million.resize (1000000);
    million.fill (100.0);

    apply (stateWith ({ { "intervals", million }, { "scaleName", "Huge" } }));
    // A single NaN entry drops the whole list together with its name.
    apply (stateWith ({ { "intervals", juce::Array<juce::var> { 0.0, notANumber, 1200.0 } }, { "scaleName", "NaN" } }));
    // NaN scalars are skipped one by one, so every field keeps its default.
    apply (stateWith ({ { "tonic", notANumber }, { "presetIndex", notANumber }, { "tuningMode", notANumber },
                        { "octaveStretch", notANumber } }));

    EXPECT_EQ (engine.getIntervals(), intervalsBefore);
    EXPECT_EQ (engine.getActiveTuningName(), "Before");
    EXPECT_EQ (engine.tonic.load(), 0);
    EXPECT_EQ (engine.builtInPreset.load(), 0);
    EXPECT_EQ (engine.mode.load(), (int) TuningEngine::Mode::Custom);
    EXPECT_EQ (engine.octaveStretch.load(), 1.0f);

    // Stretch clamps to 0.95…1.25; 2.0 and 1e300 both land on 1.25.
    const std::pair<double, float> stretches[] = { { 2.0, 1.25f }, { 0.5, 0.95f }, { 1e300, 1.25f } };

    for (const auto& [given, applied] : stretches)
    {
        apply (stateWith ({ { "octaveStretch", given } }));
        EXPECT_EQ (engine.octaveStretch.load(), applied) << given;
    }

    apply (stateWith ({ { "octaveStretch", 1.2495 } })); // within 0.001 of 1.25: no change
    EXPECT_EQ (engine.octaveStretch.load(), 1.25f);

    // Tonic clamps to 0…11: 15 gives 11 and -3.7 gives 0.
    apply (stateWith ({ { "tonic", 15 } }));
    EXPECT_EQ (engine.tonic.load(), 11);
    apply (stateWith ({ { "tonic", -3.7 } }));
    EXPECT_EQ (engine.tonic.load(), 0);

    // Whatever was accepted or refused above, every note must still have a finite positive
    // frequency.
    for (int note = 0; note < TuningEngine::numNotes; ++note)
        EXPECT_TRUE (std::isfinite (engine.getNoteFrequency (note)) && engine.getNoteFrequency (note) > 0.0) << note;
}

TEST_F (CustomTuningStateTest, ListValuesOfOtherKindsFollowTheirRules)
{
    // A string is not a list, so it is ignored along with its name and the 12-TET tuning stays.
    apply (stateWith ({ { "intervals", "0 100 1200" }, { "scaleName", "Text" } }));
    EXPECT_EQ (engine.getTuningName(), "12-TET Standard");

    // A null `scaleName` leaves the accepted list named "Custom".
    apply (stateWith ({ { "intervals", juce::Array<juce::var> { 0, 400, 1200 } }, { "scaleName", juce::var() } }));
    EXPECT_EQ (engine.getTuningName(), "Custom");

    // An empty list is refused, so the name and the 12-degree count are unchanged.
    apply (stateWith ({ { "intervals", juce::Array<juce::var> {} } }));
    EXPECT_EQ (engine.getTuningName(), "Custom");
    EXPECT_EQ (engine.scaleDegreeCount.load(), 12);

    // A non-object and a void var are both ignored.
    apply (juce::var ("not an object"));
    apply (juce::var());
    EXPECT_EQ (engine.getTuningName(), "Custom");
}
