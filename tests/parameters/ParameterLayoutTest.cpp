/*
 * Pins the processor's published parameter layout, comparing host index order, IDs, names, units,
 * ranges, kinds and defaults with the expectedRows table by position. Further tests trace worked
 * conversions between normalised and plain values, exact choice lists and note names, one choice
 * name outside ASCII, and clamping of a restored value outside its range. Each test gets a fresh
 * TestProcessor from ParameterLayoutTest, whose helpers set a normalised value or read a choice
 * list by ID.
 */
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// Kind is matched against the parameter's dynamic type, not its range.
enum class Kind { floating, choice, boolean };

// One expected parameter: start, end, step and skew are the NormalisableRange fields, defaultPlain
// is the default in plain units and unit is the label.
struct Row
{
    const char* id;
    const char* name;
    Kind kind;
    float start, end, step, skew, defaultPlain;
    const char* unit;
};

// The published layout: host index order, IDs, names, ranges and defaults. Choices and bools
// are listed with the range the framework gives them (0 .. count - 1 in steps of 1).
const Row expectedRows[] = {
    { "masterVolume", "Master Volume", Kind::floating, -60.0f, 6.0f, 0.1f, 1.0f, 0.0f, "dB" },
    { "stringMaterial", "String Material", Kind::choice, 0.0f, 7.0f, 1.0f, 1.0f, 1.0f, "" },
    { "brightness", "Brightness", Kind::floating, 0.0f, 1.0f, 0.01f, 1.0f, 0.5f, "" },
    { "timbre", "Timbre", Kind::floating, 0.0f, 1.0f, 0.01f, 1.0f, 0.7f, "" },
    { "decayTime", "Decay Time", Kind::floating, 0.1f, 20.0f, 0.1f, 0.4f, 5.0f, "s" },
    { "bodySize", "Body Size", Kind::floating, 0.0f, 1.0f, 0.01f, 1.0f, 0.5f, "" },
    { "bodyResonance", "Body Resonance", Kind::floating, 0.0f, 1.0f, 0.01f, 1.0f, 0.6f, "" },
    { "woodType", "Wood Type", Kind::choice, 0.0f, 3.0f, 1.0f, 1.0f, 0.0f, "" },
    { "sympatheticAmount", "Sympathetic Resonance", Kind::floating, 0.0f, 1.0f, 0.01f, 1.0f, 0.3f, "" },
    { "pluckPosition", "Pluck Position", Kind::floating, 0.0f, 1.0f, 0.01f, 1.0f, 0.5f, "" },
    { "fingerHardness", "Finger Hardness", Kind::floating, 0.0f, 1.0f, 0.01f, 1.0f, 0.5f, "" },
    { "technique", "Technique", Kind::choice, 0.0f, 3.0f, 1.0f, 1.0f, 0.0f, "" },
    { "freeToggle", "Free Glissando", Kind::boolean, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, "" },
    { "scaleToggle", "Scale-Locked Glissando", Kind::boolean, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, "" },
    { "freeKeyswitchNote", "Free Keyswitch Note", Kind::choice, 0.0f, 47.0f, 1.0f, 1.0f, 12.0f, "" },
    { "scaleKeyswitchNote", "Scale Keyswitch Note", Kind::choice, 0.0f, 47.0f, 1.0f, 1.0f, 14.0f, "" },
    { "freeShape", "Free Gliss Shape", Kind::choice, 0.0f, 3.0f, 1.0f, 1.0f, 3.0f, "" },
    { "freeInterval", "Free Gliss Interval", Kind::choice, 0.0f, 16.0f, 1.0f, 1.0f, 11.0f, "" },
    { "freeDirection", "Free Gliss Direction", Kind::choice, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, "" },
    { "freeCustomSemitones", "Free Custom Semitones", Kind::floating, 1.0f, 48.0f, 1.0f, 1.0f, 12.0f, "st" },
    { "glissandoScale", "Glissando Scale", Kind::choice, 0.0f, 3.0f, 1.0f, 1.0f, 0.0f, "" },
    { "glissandoTonic", "Glissando Tonic", Kind::choice, 0.0f, 11.0f, 1.0f, 1.0f, 0.0f, "" },
    { "glissandoSpeed", "Glissando Speed", Kind::floating, 4.0f, 30.0f, 0.1f, 0.5f, 12.0f, "n/s" },
    { "glissandoShape", "Glissando Shape", Kind::choice, 0.0f, 3.0f, 1.0f, 1.0f, 3.0f, "" },
    { "glissandoInterval", "Glissando Interval", Kind::choice, 0.0f, 16.0f, 1.0f, 1.0f, 11.0f, "" },
    { "glissandoCustomSemitones", "Glissando Custom Semitones", Kind::floating, 1.0f, 48.0f, 1.0f, 1.0f, 12.0f, "st" },
    { "glissandoDirection", "Glissando Direction", Kind::choice, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, "" },
    { "glissandoHumanize", "Glissando Humanize", Kind::floating, 0.0f, 1.0f, 0.01f, 1.0f, 0.3f, "" },
    { "glissandoTime", "Glissando Time", Kind::floating, 0.01f, 0.5f, 0.001f, 0.5f, 0.05f, "s" },
    { "freeTempoSync", "Free Tempo Sync", Kind::choice, 0.0f, 14.0f, 1.0f, 1.0f, 0.0f, "" },
    { "scaleTempoSync", "Scale Tempo Sync", Kind::choice, 0.0f, 14.0f, 1.0f, 1.0f, 0.0f, "" },
    { "glissandoExcitation", "Gliss Softness", Kind::floating, 0.0f, 1.0f, 0.01f, 1.0f, 0.6f, "" },
    { "glissandoVelStart", "Gliss Vel Start", Kind::floating, 0.0f, 1.0f, 0.01f, 1.0f, 0.5f, "" },
    { "glissandoVelEnd", "Gliss Vel End", Kind::floating, 0.0f, 1.0f, 0.01f, 1.0f, 0.7f, "" },
    { "masterTune", "Master Tune", Kind::floating, 400.0f, 480.0f, 0.1f, 1.0f, 440.0f, "Hz" },
    { "pitchBendRange", "Pitch Bend Range", Kind::floating, 1.0f, 48.0f, 1.0f, 1.0f, 2.0f, "st" },
    { "tuningMode", "Tuning Mode", Kind::choice, 0.0f, 2.0f, 1.0f, 1.0f, 0.0f, "" },
    { "octaveStretch", "Octave Stretch", Kind::floating, 0.95f, 1.25f, 0.01f, 1.0f, 1.0f, "" },
    { "temperamentPreset", "Temperament Preset", Kind::choice, 0.0f, 10.0f, 1.0f, 1.0f, 0.0f, "" },
    { "stringTension", "String Tension", Kind::floating, 0.0f, 1.0f, 0.01f, 1.0f, 0.5f, "" },
    { "stringGauge", "String Gauge", Kind::floating, 0.0f, 1.0f, 0.01f, 1.0f, 0.5f, "" },
    { "stringLength", "String Length", Kind::floating, 0.0f, 1.0f, 0.01f, 1.0f, 0.5f, "" },
    { "stringStiffness", "String Stiffness", Kind::floating, 0.0f, 1.0f, 0.01f, 1.0f, 0.2f, "" },
    { "attackNoise", "Attack Noise", Kind::floating, 0.0f, 1.0f, 0.01f, 1.0f, 0.5f, "" },
    { "sympatheticQ", "Sympathetic Sharpness", Kind::floating, 0.1f, 20.0f, 0.1f, 0.5f, 5.0f, "" },
    { "bodyModeSpread", "Body Mode Spread", Kind::floating, -1.0f, 1.0f, 0.01f, 1.0f, 0.0f, "" },
    { "bridgeBrightness", "Bridge Brightness", Kind::floating, 0.0f, 1.0f, 0.01f, 1.0f, 0.5f, "" },
    { "humanize", "Humanize", Kind::floating, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f, "" },
    { "chorusBypass", "Chorus Bypass", Kind::boolean, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, "" },
    { "chorusRate", "Chorus Rate", Kind::floating, 0.1f, 10.0f, 0.01f, 1.0f, 1.0f, "Hz" },
    { "chorusDepth", "Chorus Depth", Kind::floating, 0.0f, 1.0f, 0.01f, 1.0f, 0.5f, "" },
    { "chorusMix", "Chorus Mix", Kind::floating, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f, "" },
    { "delayBypass", "Delay Bypass", Kind::boolean, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, "" },
    { "delayTime", "Delay Time", Kind::floating, 0.001f, 2.0f, 0.001f, 1.0f, 0.375f, "s" },
    { "delayFeedback", "Delay Feedback", Kind::floating, 0.0f, 0.95f, 0.01f, 1.0f, 0.3f, "" },
    { "delayMode", "Delay Mode", Kind::choice, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, "" },
    { "delayMix", "Delay Mix", Kind::floating, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f, "" },
    { "eqBypass", "EQ Bypass", Kind::boolean, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, "" },
    { "eqLowGain", "EQ Low Gain", Kind::floating, -12.0f, 12.0f, 0.1f, 1.0f, 0.0f, "dB" },
    { "eqMidGain", "EQ Mid Gain", Kind::floating, -12.0f, 12.0f, 0.1f, 1.0f, 0.0f, "dB" },
    { "eqMidFreq", "EQ Mid Freq", Kind::floating, 200.0f, 8000.0f, 1.0f, 1.0f, 1000.0f, "Hz" },
    { "eqHighGain", "EQ High Gain", Kind::floating, -12.0f, 12.0f, 0.1f, 1.0f, 0.0f, "dB" },
    { "stringCrosstalk", "String Crosstalk", Kind::floating, 0.0f, 1.0f, 0.01f, 1.0f, 0.2f, "" },
    { "reverbBypass", "Reverb Bypass", Kind::boolean, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, "" },
    { "reverbSize", "Reverb Size", Kind::floating, 0.0f, 1.0f, 0.01f, 1.0f, 0.5f, "" },
    { "reverbDamp", "Reverb Damping", Kind::floating, 0.0f, 1.0f, 0.01f, 1.0f, 0.5f, "" },
    { "reverbPredelay", "Reverb Pre-delay", Kind::floating, 0.0f, 200.0f, 1.0f, 1.0f, 20.0f, "ms" },
    { "reverbMix", "Reverb Mix", Kind::floating, 0.0f, 1.0f, 0.01f, 1.0f, 0.0f, "" },
};

class ParameterLayoutTest : public ::testing::Test
{
protected:
    TestProcessor processor;

    // Sets the value through the host path and reads back the processor's plain value, so step
    // snapping is part of the result.
    float plainAtNormalised (const char* id, float normalised)
    {
        processor.parameter (id).setValueNotifyingHost (normalised);
        return processor.plain (id);
    }

    juce::StringArray choicesOf (const char* id)
    {
        // The cast is to a reference, so an ID that is not a choice throws std::bad_cast instead
        // of giving a null.
        return dynamic_cast<juce::AudioParameterChoice&> (processor.parameter (id)).choices;
    }
};
} // namespace

TEST_F (ParameterLayoutTest, HostOrderIdsNamesRangesAndDefaultsAreThePublishedOnes)
{
    const auto& params = processor.getParameters();
    // The count is asserted first, so indexing expectedRows by host index below can't run past the
    // table.
    ASSERT_EQ (params.size(), (int) std::size (expectedRows));
    std::set<juce::String> ids;

    // Position matters: row order is host index order, so a parameter inserted anywhere but at the
    // end shifts every row after it.
    for (int index = 0; index < params.size(); ++index)
    {
        const auto& row = expectedRows[index];
        SCOPED_TRACE (row.id);
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[index]);
        ASSERT_NE (p, nullptr);

        EXPECT_EQ (p->getParameterID(), row.id);
        // Every parameter must carry version hint 1.
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_EQ (p->getName (100), row.name);
        EXPECT_EQ (p->getLabel(), row.unit);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());

        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, row.start);
        EXPECT_FLOAT_EQ (range.end, row.end);
        // stringMaterial's eight names give it 0 to 7, the same eight the choice-list test spells
        // out.
        EXPECT_FLOAT_EQ (range.interval, row.step);
        EXPECT_FLOAT_EQ (range.skew, row.skew);
        EXPECT_FALSE (range.symmetricSkew);
        // Read before anything in the test sets a value, so this is the default as constructed.
        EXPECT_FLOAT_EQ (processor.plain (row.id), row.defaultPlain);

        // Only one branch can hold for a row; a float parameter under a choice row fails even if
        // its range matches.
        const bool kindMatches = (row.kind == Kind::floating && dynamic_cast<juce::AudioParameterFloat*> (p))
                              || (row.kind == Kind::choice && dynamic_cast<juce::AudioParameterChoice*> (p))
                              || (row.kind == Kind::boolean && dynamic_cast<juce::AudioParameterBool*> (p));
        EXPECT_TRUE (kindMatches);

        ids.insert (p->getParameterID());
    }

    // The set drops duplicates, so an ID used twice leaves it smaller than the table.
    EXPECT_EQ (ids.size(), std::size (expectedRows));
}

TEST_F (ParameterLayoutTest, DefaultsSitAtTheirNormalisedPositions)
{
    // Normalised = (plain - start) / (end - start): masterVolume (0 + 60) / 66 = 10/11,
    // stringMaterial 1/7, pitchBendRange (2 - 1) / 47, masterTune (440 - 400) / 80 = 0.5.
    EXPECT_NEAR (processor.parameter ("masterVolume").getValue(), 10.0f / 11.0f, 1e-6f);
    // With skew 0.4 the linear fraction is raised to 0.4: (5 - 0.1) / 19.9 = 0.2462, and
    // 0.2462^0.4 = 0.5709.
    EXPECT_NEAR (processor.parameter ("decayTime").getValue(), 0.5709f, 1e-4f);
    EXPECT_NEAR (processor.parameter ("stringMaterial").getValue(), 1.0f / 7.0f, 1e-6f);
    EXPECT_NEAR (processor.parameter ("pitchBendRange").getValue(), 1.0f / 47.0f, 1e-6f);
    EXPECT_NEAR (processor.parameter ("masterTune").getValue(), 0.5f, 1e-6f);
}

TEST_F (ParameterLayoutTest, NormalisedValuesSnapToTheStepGrid)
{
    // Going back, 0.5^(1 / 0.4) = 0.1768, and 0.1 + 19.9 * 0.1768 = 3.618, which snaps to 3.6 on
    // the 0.1 grid.
    EXPECT_FLOAT_EQ (plainAtNormalised ("decayTime", 0.5f), 3.6f);
    // 1 + 47 * 0.5 = 24.5; the grid counts from the start, so 23.5 steps round to 24 and the plain
    // value is 25.
    EXPECT_FLOAT_EQ (plainAtNormalised ("pitchBendRange", 0.5f), 25.0f);
    // tuningMode spans 0 to 2, so 0.5 gives 1; temperamentPreset spans 0 to 10, so 0.1 gives 1 and
    // 1.0 gives 10; freeKeyswitchNote tops out at index 47.
    EXPECT_FLOAT_EQ (plainAtNormalised ("tuningMode", 0.5f), 1.0f);
    EXPECT_FLOAT_EQ (plainAtNormalised ("temperamentPreset", 0.1f), 1.0f);
    EXPECT_FLOAT_EQ (plainAtNormalised ("temperamentPreset", 1.0f), 10.0f);
    EXPECT_FLOAT_EQ (plainAtNormalised ("freeKeyswitchNote", 1.0f), 47.0f);
    // A bool is on from 0.5 upward, so 0.49 stays off.
    EXPECT_FLOAT_EQ (plainAtNormalised ("freeToggle", 0.49f), 0.0f);
    EXPECT_FLOAT_EQ (plainAtNormalised ("freeToggle", 0.5f), 1.0f);
}

TEST_F (ParameterLayoutTest, KeyswitchNotesAreNamedSoThatNote60IsC4)
{
    for (const auto* id : { "freeKeyswitchNote", "scaleKeyswitchNote" })
    {
        const auto names = choicesOf (id);
        // 48 names, indices 0 to 47: four octaves starting at C-1.
        ASSERT_EQ (names.size(), 48);
        // Index n is named by note n % 12 and octave n / 12 - 1, so 0 is C-1, 12 is C0, 37 (3 * 12
        // + 1) is C#2 and 47 is B2; the same rule puts 60 at C4.
        EXPECT_EQ (names[0], "C-1");
        EXPECT_EQ (names[11], "B-1");
        EXPECT_EQ (names[12], "C0");
        EXPECT_EQ (names[14], "D0");
        EXPECT_EQ (names[37], "C#2");
        EXPECT_EQ (names[47], "B2");
    }
}

TEST_F (ParameterLayoutTest, ChoiceListsKeepTheirPublishedOrder)
{
    // Each whole list is joined with "|", so an inserted, dropped or reordered name changes the
    // string; a name's position is the index a stored value refers to.
    EXPECT_EQ (choicesOf ("scaleTempoSync").joinIntoString ("|"),
               "Off|1/32|1/16|1/16D|1/8T|1/8|1/8D|1/4T|1/4|1/4D|1/2|1/2D|1 Bar|2 Bars|4 Bars");
    EXPECT_EQ (choicesOf ("glissandoInterval").joinIntoString ("|"),
               "Minor 2nd|Major 2nd|Minor 3rd|Major 3rd|Perfect 4th|Tritone|Perfect 5th|Minor 6th|"
               "Major 6th|Minor 7th|Major 7th|Octave|Octave + 5th|2 Octaves|2.5 Octaves|3 Octaves|Custom");
    EXPECT_EQ (choicesOf ("stringMaterial").joinIntoString ("|"),
               "Gut|Nylon|Wire|Carbon|Metal Alloy|Glass|Crystal|Energy");
    EXPECT_EQ (choicesOf ("glissandoTonic").joinIntoString ("|"), "C|C#|D|D#|E|F|F#|G|G#|A|A#|B");
}

TEST_F (ParameterLayoutTest, FourthTechniqueCarriesARealAccentedE)
{
    // The fourth name, at index 3.
    const auto technique = choicesOf ("technique")[3];
    // The length counts characters, so a name read one character per UTF-8 byte would be longer.
    EXPECT_EQ (technique.length(), 16);
    // The third character must be the single code point 0x00E8.
    EXPECT_EQ (technique[2], (juce::juce_wchar) 0x00E8);
    // The expected text is built from explicit UTF-8 bytes through CharPointer_UTF8, so it doesn't
    // depend on how the source file is encoded.
    EXPECT_EQ (technique, juce::String (juce::CharPointer_UTF8 ("Pr\xc3\xa8s de la table")));
}

TEST_F (ParameterLayoutTest, RestoredValuesOutsideTheRangeAreClamped)
{
    // Sets octaveStretch's "value" in the copied tree to 1.3, above the range's end of 1.25, then
    // restores that tree; the parameter must come back at 1.25.
    auto state = processor.apvts.copyState();
    state.getChildWithProperty ("id", "octaveStretch").setProperty ("value", 1.3f, nullptr);
    processor.apvts.replaceState (state);

    EXPECT_FLOAT_EQ (processor.plain ("octaveStretch"), 1.25f);
}
