/*
 * Drives the scale-generating and library-loading native functions through the fixture's call
 * helper. Each test checks the value a call completes with and what lands in the tuning engine and
 * its parameters. The first test feeds missing, malformed and extreme arguments: every call must
 * complete once with an empty list or false and leave the engine at 12-TET. The later tests
 * install scales and check the intervals, degree count, name, mode and the tuningMode and
 * temperamentPreset parameters.
 */
#include "EditorTest.h"

namespace
{
// One row of the argument table: the function name, the arguments passed and the exact var the
// call must complete with.
struct TextCase
{
    const char* function;
    juce::Array<juce::var> arguments;
    juce::var expected;
};
} // namespace

class ScaleFunctionsTest : public EditorTest
{
protected:
    TuningEngine& engine() { return processor.tuningEngine; }

    // Reads the normalised 0..1 value, so tuningMode reads 0 for 12-TET and 0.5 once a custom
    // scale is installed.
    float parameter (const char* id) { return processor.apvts.getParameter (id)->getValue(); }
};

TEST_F (ScaleFunctionsTest, EveryArgumentListCompletesOnceWithItsValue)
{
    // Generators answer bad input with the text "[]" and installers with false. Text such as "2
    // steps" is read by its leading number, so 2 divisions of 600 give steps of 300. A division
    // count of 1 is raised to 2, giving 0, 600, 1200.
    const TextCase cases[] = {
        { "generateEDO", {}, "[]" },
        { "generateEDO", list ({ 19 }), "[]" },
        { "generateEDO", list ({ notANumber, 1200 }), "[]" },
        { "generateEDO", list ({ 19, "inf" }), "[]" },
        { "generateEDO", list ({ 1, 1200 }), "[0.000000,600.000000,1200.000000]" },
        { "generateEDO", list ({ "2 steps", "600 cents" }), "[0.000000,300.000000,600.000000]" },
        { "generateHarmonicSeries", {}, "[]" },
        { "generateHarmonicSeries", list ({ 8 }), "[]" },
        { "generateHarmonicSeries", list ({ 8, notANumber }), "[]" },
        { "generateHarmonicSeries", list ({ 4, 4 }), "[0.000000,386.313714,1200.000000]" },
        { "generateHarmonicSeries", list ({ -1e300, 2 }), "[0.000000,1200.000000]" },
        { "generateRank2", {}, "[]" },
        { "generateRank2", list ({ 696.6, 1200 }), "[]" },
        { "generateRank2", list ({ notANumber, 1200, 12 }), "[]" },
        { "generateRank2", list ({ 0.5, 1200, 3 }), "[0.000000,1.000000,1199.000000,1200.000000]" },
        { "generateRank2", list ({ 600, 1200, 1e300 }), "[0.000000,600.000000,1200.000000]" },
        { "applyGeneratedScale", {}, false },
        { "applyGeneratedScale", list ({ "[0,600,1200]" }), false },
        { "applyGeneratedScale", list ({ "[]", "Empty" }), false },
        { "applyGeneratedScale", list ({ "not json", "Text" }), false },
        { "applyGeneratedScale", list ({ "{\"a\":[0,100]}", "Object" }), false },
        { "applyGeneratedScale", list ({ "[99999999999999999999999999]", "Digits" }), false },
        { "applyGeneratedScale", list ({ "[1e300]", "Huge" }), false },
        { "applyGeneratedScale", list ({ notANumber, "Number" }), false },
        { "loadEmbeddedTuning", {}, false },
        { "loadEmbeddedTuning", list ({ "EDO/19" }), false },
        { "loadEmbeddedTuning", list ({ "edo/19 " }), false },
        { "loadEmbeddedTuning", list ({ 19 }), false },
        { "getEmbeddedTuningCategories", list ({ notANumber }), "[\"Historical\",\"Just Intonation\",\"Equal Divisions\",\"Non-Octave\",\"World\"]" },
    };

    const auto before = engine().getIntervals();

    for (const auto& c : cases)
    {
        const auto outcome = call (c.function, c.arguments);
        // Exactly one completion: a call that never completes, or completes twice, fails here even
        // if its value is right.
        EXPECT_EQ (outcome->completions, 1) << c.function;
        EXPECT_TRUE (outcome->value == c.expected) << c.function << " " << juce::JSON::toString (c.arguments).toStdString()
                                                   << " gave " << outcome->value.toString().toStdString();
    }

    // No call in the table may install anything, so intervals, mode and tuningMode must all still
    // be at 12-TET.
    EXPECT_EQ (engine().getIntervals(), before);
    EXPECT_EQ (engine().mode.load(), 0);
    EXPECT_EQ (parameter ("tuningMode"), 0.0f);
}

TEST_F (ScaleFunctionsTest, HugeDivisionsAreClampedToSeventyTwo)
{
    // 1e300 divisions clamp to 72, so the list has 73 entries and the first step is 1200 / 72 =
    // 16.666667 cents.
    const auto text = call ("generateEDO", list ({ 1e300, 1200 }))->value.toString();
    EXPECT_EQ (juce::JSON::parse (text).size(), 73);
    EXPECT_TRUE (text.startsWith ("[0.000000,16.666667,"));
}

TEST_F (ScaleFunctionsTest, AGeneratedScaleIsInstalledUnderItsName)
{
    const auto generated = call ("generateEDO", list ({ 2, 1200 }))->value;
    const auto temperament = parameter ("temperamentPreset");

    EXPECT_TRUE (call ("applyGeneratedScale", list ({ generated, "2-EDO" }))->value == juce::var (true));
    EXPECT_EQ (engine().getIntervals(), (std::vector<double> { 0, 600, 1200 }));
    EXPECT_EQ (engine().scaleDegreeCount.load(), 2);
    EXPECT_EQ (engine().getActiveTuningName(), "2-EDO");
    EXPECT_EQ (engine().mode.load(), 1);
    // Custom scales report mode 1 and built-in preset 10, while the temperamentPreset parameter is
    // left as it was.
    EXPECT_EQ (engine().builtInPreset.load(), 10);
    EXPECT_EQ (parameter ("tuningMode"), 0.5f);
    EXPECT_EQ (parameter ("temperamentPreset"), temperament);

    // A list without a leading zero gets one in front: [100,200] installs 0, 100, 200 and [1200]
    // installs 0, 1200.
    call ("applyGeneratedScale", list ({ "[100,200]", "Two" }));
    EXPECT_EQ (engine().getIntervals(), (std::vector<double> { 0, 100, 200 }));
    call ("applyGeneratedScale", list ({ "[1200]", "One" }));
    EXPECT_EQ (engine().getIntervals(), (std::vector<double> { 0, 1200 }));
}

TEST_F (ScaleFunctionsTest, ALoneZeroInstallsTwelveTetNamedCustom)
{
    // A list holding only zero is not installed as given; the engine falls back to the 12-TET
    // steps under the name Custom.
    EXPECT_TRUE (call ("applyGeneratedScale", list ({ "[0]", "Nothing" }))->value == juce::var (true));
    EXPECT_EQ (engine().getIntervals(), (std::vector<double> { 0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200 }));
    EXPECT_EQ (engine().getActiveTuningName(), "Custom");
    EXPECT_EQ (engine().scaleDegreeCount.load(), 12);
}

TEST_F (ScaleFunctionsTest, ALibraryTuningIsInstalledWithBothParametersCustom)
{
    const auto listed = juce::JSON::parse (call ("getEmbeddedTuningList", list ({ "ignored" }))->value.toString());
    ASSERT_EQ (listed.size(), 24);

    // Paths are matched exactly; the first test's table shows a changed case or a trailing space
    // fails.
    EXPECT_TRUE (call ("loadEmbeddedTuning", list ({ "edo/19" }))->value == juce::var (true));
    const auto cents = engine().getIntervals();
    ASSERT_EQ (cents.size(), 20u);
    EXPECT_NEAR (cents[1], 1200.0 / 19.0, 1e-9);
    EXPECT_EQ (cents.back(), 1200.0);
    EXPECT_EQ (engine().getActiveTuningName(), "19-EDO");
    EXPECT_EQ (engine().builtInPreset.load(), 10);
    EXPECT_EQ (parameter ("tuningMode"), 0.5f);
    // Unlike a generated scale, a library tuning also moves temperamentPreset to 1.0.
    EXPECT_EQ (parameter ("temperamentPreset"), 1.0f);

    call ("loadEmbeddedTuning", list ({ "world/slendro" }));
    EXPECT_EQ (engine().getIntervals(), (std::vector<double> { 0, 240, 480, 720, 960, 1200 }));
    EXPECT_EQ (engine().getActiveTuningName(), "Gamelan Slendro");
}
