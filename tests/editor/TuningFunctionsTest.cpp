/*
 * Tests the native functions that read and set the engine's intervals, tonic, single degrees,
 * temperament preset and octave stretch. Each test checks the completion count, the returned
 * value, the engine's stored state and the matching parameters. One table feeds missing and
 * hostile arguments, each of which must complete once with its failure value and leave the engine
 * at 12-TET. The remaining tests pin down clamping, truncation, single-precision storage and when
 * a change alters note frequencies.
 */
#include "EditorTest.h"

#include "editor/scales/TuningBounds.h"

#include <cmath>
#include <set>

namespace
{
// Turns an array var into doubles; anything that is not an array gives an empty vector.
std::vector<double> centsOf (const juce::var& value)
{
    std::vector<double> cents;

    if (const auto* items = value.getArray())
        for (const auto& item : *items)
            cents.push_back ((double) item);

    return cents;
}

juce::var array (std::initializer_list<juce::var> values)
{
    return juce::Array<juce::var> (values);
}

// A list of the given length holding 0 followed by 1s, used to probe the list-length limit.
juce::var longArray (int size)
{
    juce::Array<juce::var> values;

    for (int i = 0; i < size; ++i)
        values.add (i == 0 ? 0.0 : 1.0);

    return values;
}

struct ArgumentCase
{
    const char* function;
    juce::Array<juce::var> arguments;
    juce::var expected;
};
} // namespace

class TuningFunctionsTest : public EditorTest
{
protected:
    TuningEngine& engine() { return processor.tuningEngine; }

    float parameter (const char* id) { return processor.apvts.getParameter (id)->getValue(); }

    // Calls a function that must complete exactly once and returns the value it completed with.
    juce::var run (const char* function, const juce::Array<juce::var>& arguments = {})
    {
        const auto outcome = call (function, arguments);
        EXPECT_EQ (outcome->completions, 1) << function;
        return outcome->value;
    }
};

TEST_F (TuningFunctionsTest, TheTuningRowsAreRegisteredAtTheirPositions)
{
    std::set<int> positions;

    // Positions go into a set, so a duplicated position is counted once and the per-position check
    // still passes.
    for (const auto& row : NativeFunctionTable::editorFunctions().rows())
        positions.insert (row.position);

    // Each position from 10 to 32 must be registered, and the table must hold 39 rows in all.
    for (int position = 10; position <= 32; ++position)
        EXPECT_EQ (positions.count (position), 1u) << position;

    EXPECT_EQ (NativeFunctionTable::editorFunctions().rows().size(), 39u);
}

TEST_F (TuningFunctionsTest, MissingAndHostileArgumentsCompleteOnceWithTheFailureValue)
{
    // Each row must fail: a missing name, text instead of a list, or NaN, infinity, 1e300 or
    // -24001 cents in the list. So must a list one value past TuningBounds::maxListValues(). The
    // text "inf" for the tonic completes with true yet leaves the tonic at 0, as the checks after
    // the loop show.
    const ArgumentCase cases[] = {
        { "setTuningIntervals", {}, false },
        { "setTuningIntervals", list ({ array ({ 100, 1200 }) }), false },
        { "setTuningIntervals", list ({ "100,1200", "Text" }), false },
        { "setTuningIntervals", list ({ array ({ 100, notANumber }), "NaN" }), false },
        { "setTuningIntervals", list ({ array ({ 100, "inf" }), "Inf" }), false },
        { "setTuningIntervals", list ({ array ({ 100, 1e300 }), "Huge" }), false },
        { "setTuningIntervals", list ({ array ({ -24001.0, 1200 }), "Far" }), false },
        { "setTuningIntervals", list ({ longArray (TuningBounds::maxListValues() + 1), "Long" }), false },
        { "setTonicNote", {}, false },
        { "setTonicNote", list ({ notANumber }), false },
        { "setTonicNote", list ({ "inf" }), true },
        { "setTonicNote", list ({ -infinity }), false },
        { "setSingleIntervalEncoded", {}, false },
        { "setSingleIntervalEncoded", list ({ notANumber }), false },
        { "setSingleInterval", {}, false },
        { "setSingleInterval", list ({ 4 }), false },
        { "setSingleInterval", list ({ 4, notANumber }), false },
        { "setSingleInterval", list ({ notANumber, 100 }), false },
        { "setSingleInterval", list ({ 4, 1e300 }), false },
        { "setTemperamentPreset", {}, false },
        { "setTemperamentPreset", list ({ notANumber }), false },
        { "setOctaveStretch", {}, false },
        { "setOctaveStretch", list ({ notANumber }), false },
        { "setOctaveStretch", list ({ "-inf" }), false },
    };

    const auto before = engine().getIntervals();

    for (const auto& c : cases)
    {
        const auto outcome = call (c.function, c.arguments);
        EXPECT_EQ (outcome->completions, 1) << c.function;
        EXPECT_TRUE (outcome->value == c.expected) << c.function << " " << juce::JSON::toString (c.arguments).toStdString();
    }

    EXPECT_EQ (engine().getIntervals(), before);
    EXPECT_EQ (engine().tonic.load(), 0);
    EXPECT_EQ (engine().mode.load(), 0);
    EXPECT_EQ (engine().octaveStretch.load(), 1.0f);
    EXPECT_EQ (parameter ("tuningMode"), 0.0f);
}

TEST_F (TuningFunctionsTest, HugeFiniteValuesAreClampedAndSucceed)
{
    // The tonic is clamped to 0..11, so 1e300 stores 11.
    EXPECT_TRUE (run ("setTonicNote", list ({ 1e300 })) == juce::var (true));
    EXPECT_EQ (engine().tonic.load(), 11);

    // Stretch is clamped to 0.95..1.25, and the parameter stores (stretch - 0.95) / 0.3, so the
    // two limits read 1.0 and 0.0.
    EXPECT_TRUE (run ("setOctaveStretch", list ({ 1e300 })) == juce::var (true));
    EXPECT_EQ (engine().octaveStretch.load(), 1.25f);
    EXPECT_EQ (parameter ("octaveStretch"), 1.0f);
    EXPECT_TRUE (run ("setOctaveStretch", list ({ -1e300 })) == juce::var (true));
    EXPECT_EQ (engine().octaveStretch.load(), 0.95f);
    EXPECT_EQ (parameter ("octaveStretch"), 0.0f);

    // An index far outside the list is ignored by the engine; the call still succeeds.
    EXPECT_TRUE (run ("setSingleIntervalEncoded", list ({ 1e300 })) == juce::var (true));
    EXPECT_EQ (engine().getIntervals().size(), 13u);

    // Presets clamp to 0..10, and the parameter reads index / 10.
    EXPECT_TRUE (run ("setTemperamentPreset", list ({ 1e300 })) == juce::var (true));
    EXPECT_EQ (parameter ("temperamentPreset"), 1.0f);
    EXPECT_TRUE (run ("setTemperamentPreset", list ({ -1e300 })) == juce::var (true));
    EXPECT_EQ (parameter ("temperamentPreset"), 0.0f);
    EXPECT_EQ (engine().scaleDegreeCount.load(), 1);
}

TEST_F (TuningFunctionsTest, TheTonicIsClampedTruncatedAndRefillsOnlyWhenItMoves)
{
    // 14 clamps to 11 and -3 to 0. 4.7 truncates to 4, "7 semitones" reads its leading 7, and true
    // reads as 1.
    const struct { juce::var tonic; int stored; } cases[] = { { 14, 11 }, { -3, 0 }, { 4.7, 4 }, { "7 semitones", 7 }, { true, 1 } };

    for (const auto& c : cases)
    {
        EXPECT_TRUE (run ("setTonicNote", list ({ c.tonic })) == juce::var (true));
        EXPECT_EQ (engine().tonic.load(), c.stored);
        EXPECT_TRUE (run ("getTonicNote") == juce::var (c.stored));
    }

    // In 12-TET the tonic moves no pitch.
    const auto a4 = engine().getNoteFrequency (69);
    run ("setTonicNote", list ({ 7 }));
    EXPECT_EQ (engine().getNoteFrequency (69), a4);

    // In a custom pentatonic scale the tonic shifts where the degrees fall, so moving it changes
    // A4.
    run ("setTuningIntervals", list ({ array ({ 0, 200, 400, 700, 900, 1200 }), "Pentatonic" }));
    engine().setMode (TuningEngine::Mode::Custom);
    const auto pentatonic = engine().getNoteFrequency (69);
    run ("setTonicNote", list ({ 2 }));
    EXPECT_NE (engine().getNoteFrequency (69), pentatonic);
}

TEST_F (TuningFunctionsTest, IntervalsAndNameRoundTripThroughTheGetters)
{
    // The getter ignores arguments and returns the leading 0 and the closing 1200.
    EXPECT_EQ (centsOf (run ("getTuningIntervals", list ({ "ignored" }))),
               (std::vector<double> { 0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200 }));
    EXPECT_TRUE (run ("getTuningName") == juce::var ("12-TET Standard"));

    // A list without 0 gets one in front. Three values mean three degrees, tuningMode 0.5 and
    // built-in preset 0.
    EXPECT_TRUE (run ("setTuningIntervals", list ({ array ({ 100, 200, 1200 }), "Three" })) == juce::var (true));
    EXPECT_EQ (centsOf (run ("getTuningIntervals")), (std::vector<double> { 0, 100, 200, 1200 }));
    EXPECT_EQ (engine().scaleDegreeCount.load(), 3);
    EXPECT_EQ (parameter ("tuningMode"), 0.5f);
    EXPECT_EQ (engine().builtInPreset.load(), 0);

    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    // The name is read back only after one audio block has run.
    processor.processBlock (block, midi);
    EXPECT_TRUE (run ("getTuningName") == juce::var ("Three"));

    const auto longest = longArray (TuningBounds::maxListValues());
    // A list exactly maxListValues long is accepted in full.
    EXPECT_TRUE (run ("setTuningIntervals", list ({ longest, "Longest" })) == juce::var (true));
    EXPECT_EQ ((int) engine().getIntervals().size(), TuningBounds::maxListValues());
}

TEST_F (TuningFunctionsTest, SingleDegreesFollowTheEnginesRule)
{
    // As these checks read it, the encoding is index times 10000 plus cents: 30702 sets degree 3
    // to 702 and switches to custom mode.
    EXPECT_TRUE (run ("setSingleIntervalEncoded", list ({ 30702 })) == juce::var (true));
    EXPECT_EQ (engine().getIntervals()[3], 702.0);
    EXPECT_EQ (engine().mode.load(), 1);
    EXPECT_EQ (parameter ("tuningMode"), 0.5f);

    // -5 reads as index 0 with -5 cents.
    run ("setSingleIntervalEncoded", list ({ -5 }));
    EXPECT_EQ (engine().getIntervals()[0], -5.0);

    // 130702 names index 13, past the 13 entries, and changes nothing.
    EXPECT_TRUE (run ("setSingleIntervalEncoded", list ({ 130702 })) == juce::var (true));
    EXPECT_EQ (engine().getIntervals().size(), 13u);

    EXPECT_TRUE (run ("setSingleInterval", list ({ 4, 386.3137 })) == juce::var (true));
    EXPECT_EQ (engine().getIntervals()[4], 386.3137);

    // An eleven-degree scale keeps its degrees.
    run ("setTuningIntervals", list ({ array ({ 0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1200 }), "Eleven" }));
    // Eleven values including 0 give 10 degrees, and the next list of twelve gives 11. Setting one
    // degree keeps that count and the name.
    ASSERT_EQ (engine().scaleDegreeCount.load(), 10);
    run ("setTuningIntervals", list ({ array ({ 0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1200 }), "Eleven" }));
    ASSERT_EQ (engine().scaleDegreeCount.load(), 11);
    EXPECT_TRUE (run ("setSingleIntervalEncoded", list ({ 20250 })) == juce::var (true));
    EXPECT_EQ (engine().scaleDegreeCount.load(), 11);
    EXPECT_EQ (engine().getIntervals()[2], 250.0);
    EXPECT_TRUE (run ("getTuningName") == juce::var ("Eleven"));
}

TEST_F (TuningFunctionsTest, TemperamentsSetTheirParameters)
{
    // Preset 4 is Werckmeister III. Its parameter reads 0.4, and note frequencies follow the
    // custom calculation.
    EXPECT_TRUE (run ("setTemperamentPreset", list ({ 4 })) == juce::var (true));
    EXPECT_TRUE (run ("getTuningName") == juce::var ("Werckmeister III"));
    EXPECT_FLOAT_EQ (parameter ("temperamentPreset"), 0.4f);
    EXPECT_EQ (parameter ("tuningMode"), 0.5f);
    EXPECT_TRUE (run ("getTemperamentPreset") == juce::var (4));
    EXPECT_NEAR (engine().getNoteFrequency (67), engine().calculateCustomFrequency (67), 1e-12);

    // Preset 0 returns tuningMode to 12-TET.
    run ("setTemperamentPreset", list ({ 0 }));
    EXPECT_EQ (parameter ("tuningMode"), 0.0f);
    EXPECT_EQ (engine().getTuningName(), "Equal 12-TET");

    const auto intervals = engine().getIntervals();
    // Preset 10 only moves the parameter to 1.0; tuningMode and intervals stay as they were.
    run ("setTemperamentPreset", list ({ 10 }));
    EXPECT_EQ (parameter ("temperamentPreset"), 1.0f);
    EXPECT_EQ (parameter ("tuningMode"), 0.0f);
    EXPECT_EQ (engine().getIntervals(), intervals);
}

TEST_F (TuningFunctionsTest, TheStretchIsStoredInSinglePrecisionAndSmallStepsSkipTheRefill)
{
    // The stretch is stored as a float, so reading it back gives (double) 1.1f, not 1.1.
    run ("setOctaveStretch", list ({ 1.1 }));
    EXPECT_EQ ((double) run ("getOctaveStretch"), (double) 1.1f);
    EXPECT_NE ((double) run ("getOctaveStretch"), 1.1);
    EXPECT_NEAR (parameter ("octaveStretch"), (1.1f - 0.95f) / 0.3f, 1e-6);

    run ("setOctaveStretch", list ({ 1.0 }));
    const auto a5 = engine().getNoteFrequency (81);
    // A step this small leaves the stored stretch at 1.0 and A5 unchanged, and the raw parameter
    // stays near 1.0.
    run ("setOctaveStretch", list ({ 1.0005 }));
    EXPECT_EQ (engine().octaveStretch.load(), 1.0f);
    EXPECT_EQ (engine().getNoteFrequency (81), a5);
    EXPECT_NEAR (processor.apvts.getRawParameterValue ("octaveStretch")->load(), 1.0f, 1e-6f);

    run ("setOctaveStretch", list ({ 2.0 }));
    EXPECT_EQ (engine().octaveStretch.load(), 1.25f);
    // At stretch 1.25 one octave spans 1.25 octaves, so A5 sits at 440 * 2^1.25 = 880 * 2^0.25 Hz.
    EXPECT_NEAR (engine().getNoteFrequency (81), 880.0 * std::exp2 (0.25), 1e-9);
}
