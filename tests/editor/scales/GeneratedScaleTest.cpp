/*
 * Checks GeneratedScale's three generators (equal divisions, harmonic series and rank-2) against
 * exact texts with six decimals. It also checks that fromText turns such texts back into lists and
 * refuses texts outside TuningBounds. The helpers text and steps build the expected strings, so
 * each golden value is also written as a plain arithmetic list.
 */
#include "editor/scales/GeneratedScale.h"
#include "editor/scales/TuningBounds.h"

#include <gtest/gtest.h>

namespace
{
juce::String text (const std::vector<double>& cents)
{
    return GeneratedScale::toText (cents);
}

// Gives count + 1 values that include both ends. For example, steps(100, 12) gives 0, 100, …,
// 1200, which is 13 values.
juce::String steps (double step, int count)
{
    std::vector<double> cents;

    for (int i = 0; i <= count; ++i)
        cents.push_back (i * step);

    return text (cents);
}

// The inputs are clamped before dividing. One division becomes two (0, 600, 1200), and 100
// divisions are capped at 72, giving 73 values with 1200 / 72 = 16.666667. A period of 5000 is cut
// to 2400 (12 × 200), while 50 is raised to 100. Both ±1e300 cases land on the same limits.
TEST (GeneratedScale, EqualDivisionsGiveTheGoldenTexts)
{
    const auto edo19 = text (GeneratedScale::equalDivisions (19, 1200));
    EXPECT_TRUE (edo19.startsWith ("[0.000000,63.157895,126.315789,"));
    EXPECT_TRUE (edo19.endsWith (",1136.842105,1200.000000]"));
    EXPECT_EQ (GeneratedScale::equalDivisions (19, 1200).size(), 20u);

    EXPECT_EQ (text (GeneratedScale::equalDivisions (1, 1200)), "[0.000000,600.000000,1200.000000]");

    const auto edo100 = GeneratedScale::equalDivisions (100, 1200);
    EXPECT_EQ (edo100.size(), 73u);
    EXPECT_TRUE (text (edo100).startsWith ("[0.000000,16.666667,33.333333,"));

    EXPECT_EQ (text (GeneratedScale::equalDivisions (12, 5000)), steps (200.0, 12));
    EXPECT_EQ (text (GeneratedScale::equalDivisions (12, 50)), steps (100.0 / 12.0, 12));
    EXPECT_EQ (GeneratedScale::equalDivisions (1e300, 1200).size(), 73u);
    EXPECT_EQ (GeneratedScale::equalDivisions (-1e300, -1e300), GeneratedScale::equalDivisions (2, 100));
}

// Values are 1200·log2(n/low). With (8, 16), 9/8 gives 203.910002 cents. Asking for (40, 100)
// gives the same list as (32, 64), which is harmonics 32 to 64 inclusive: 33 values.
TEST (GeneratedScale, HarmonicSeriesGivesTheGoldenTexts)
{
    EXPECT_EQ (text (GeneratedScale::harmonicSeries (8, 16)),
               "[0.000000,203.910002,386.313714,551.317942,701.955001,840.527662,968.825906,1088.268715,1200.000000]");
    EXPECT_EQ (text (GeneratedScale::harmonicSeries (4, 4)), "[0.000000,386.313714,1200.000000]");
    EXPECT_EQ (text (GeneratedScale::harmonicSeries (0, 2)), "[0.000000,1200.000000]");
    EXPECT_EQ (GeneratedScale::harmonicSeries (40, 100).size(), 33u);
    EXPECT_EQ (GeneratedScale::harmonicSeries (40, 100), GeneratedScale::harmonicSeries (32, 64));
}

TEST (GeneratedScale, Rank2GivesTheGoldenTexts)
{
    // The generator is stacked both up and down and then reduced into the period. For example,
    // 193.2 = 2 × 696.6 − 1200, and 117 = 3600 − 5 × 696.6.
    EXPECT_EQ (text (GeneratedScale::rank2 (696.6, 1200, 12)),
               text ({ 0, 117, 193.2, 310.2, 386.4, 503.4, 579.6, 696.6, 813.6, 889.8, 1006.8, 1083, 1200 }));
    EXPECT_EQ (text (GeneratedScale::rank2 (700, 1200, 12)), steps (100.0, 12));
    EXPECT_EQ (text (GeneratedScale::rank2 (600, 1200, 4)), "[0.000000,600.000000,1200.000000]");
    EXPECT_EQ (text (GeneratedScale::rank2 (3000, 5000, 12)),
               text ({ 0, 1, 2, 3, 4, 5, 2394, 2395, 2396, 2397, 2398, 2399, 2400 }));
    // A half-cent generator comes out as 1 cent, which gives 1 and 1199 around the period.
    EXPECT_EQ (text (GeneratedScale::rank2 (0.5, 1200, 3)), "[0.000000,1.000000,1199.000000,1200.000000]");
}

TEST (GeneratedScale, AGeneratedTextComesBackAsItsList)
{
    const auto cents = GeneratedScale::fromText ("[0.000000,600.000000,1200.000000]");
    ASSERT_TRUE (cents.has_value());
    EXPECT_EQ (*cents, (std::vector<double> { 0, 600, 1200 }));

    // fromText does not require a leading 0 or six decimals. Non-numbers are converted rather than
    // refused: "12abc" becomes 12, true becomes 1, and null, {} and [5] each become 0.
    EXPECT_EQ (GeneratedScale::fromText ("[100,200]"), (std::vector<double> { 100, 200 }));
    EXPECT_EQ (GeneratedScale::fromText ("[0]"), (std::vector<double> { 0 }));
    EXPECT_EQ (GeneratedScale::fromText ("[\"12abc\",true,null,{},[5],-3.5]"), (std::vector<double> { 12, 1, 0, 0, 0, -3.5 }));
}

juce::String repeated (const juce::String& piece, int count)
{
    juce::String result;

    for (int i = 0; i < count; ++i)
        result << piece;

    return result;
}

TEST (GeneratedScale, HostileTextsAreRefused)
{
    // The refused texts are: empty input, an empty list, non-JSON text, an object, a bare number,
    // oversized or out-of-range values, nesting 100 deep, and a list one value past maxListValues.
    const juce::String refused[] = {
        "",
        "[]",
        "not json",
        "{\"a\":1}",
        "12",
        "[1111111111111111111111111]",
        repeated ("[", 100) + repeated ("]", 100),
        "[1e300]",
        "[30000]",
        "[\"1e99999\"]",
        "[\"" + repeated ("1", 60) + "\"]",
        "[" + repeated ("1,", TuningBounds::maxListValues()) + "1]",
    };

    for (const auto& hostile : refused)
        EXPECT_FALSE (GeneratedScale::fromText (hostile).has_value()) << hostile.substring (0, 60);
}

TEST (GeneratedScale, ANonAsciiCharacterAfterAMinusGivesNothingOrABoundedList)
{
    // Either outcome passes: the text may be refused, but any list it yields must still satisfy
    // acceptsList.
    for (const auto* text : { "[-\xc3\xa9]", "[-\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9]", "[1,-\xe2\x82\xac]" })
    {
        const auto cents = GeneratedScale::fromText (juce::String::fromUTF8 (text));

        if (cents.has_value())
        {
            EXPECT_TRUE (TuningBounds::acceptsList (*cents)) << text;
        }
    }
}

TEST (GeneratedScale, TheLongestAcceptedListFillsTheStateBound)
{
    // Writing "[0" followed by maxListValues − 1 copies of ",1" gives exactly maxListValues
    // values.
    const auto longest = "[0" + repeated (",1", TuningBounds::maxListValues() - 1) + "]";
    EXPECT_TRUE (GeneratedScale::fromText (longest).has_value());

    // Without its leading 0 the engine adds one, which would pass the bound.
    const auto withoutZero = "[1" + repeated (",1", TuningBounds::maxListValues() - 1) + "]";
    EXPECT_FALSE (GeneratedScale::fromText (withoutZero).has_value());
}
} // namespace
