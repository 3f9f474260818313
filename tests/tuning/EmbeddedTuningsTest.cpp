/*
 * Checks the embedded tuning library against fixed expectations. library() initialises it before
 * each use, and findTuning looks entries up by id. The tests pin each entry's id, name, category,
 * period and sample degrees in list order. They then cover repeated and interrupted
 * initialisation, unique ids, the five categories, how equal-division degrees are computed, the
 * tritave division, and the description texts. Several tests index entries by position, so they
 * depend on the order the expected table gives.
 */
#include "tuning/EmbeddedTunings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

namespace
{
const std::vector<EmbeddedTuning>& library()
{
    // Called on every use rather than once, which relies on repeated initialisation leaving one
    // copy, as RepeatedInitialisationKeepsOneCopy checks.
    EmbeddedTunings::initializeTunings();
    return EmbeddedTunings::tunings;
}

const EmbeddedTuning* findTuning (const char* id)
{
    const auto& tunings = library();
    // Ids are char pointers, so they are compared with strcmp; == would compare addresses.
    const auto found = std::find_if (tunings.begin(), tunings.end(), [id] (const EmbeddedTuning& t) {
        return std::strcmp (t.id, id) == 0;
    });
    // Points into the library's vector, so it is good only until the list is rebuilt; null when no
    // id matches.
    return found == tunings.end() ? nullptr : &*found;
}

// One row per library entry in list order: the degree count, two spot indices with their values to
// check the middle of the table, and the final degree, which must lie below the period.
struct ExpectedEntry
{
    const char* id;
    const char* name;
    const char* category;
    size_t count;
    double period;
    size_t spotIndexA;
    double spotValueA;
    size_t spotIndexB;
    double spotValueB;
    double last;
};

// Literals copied from the published tables; the equal divisions written out to 17 digits.
const ExpectedEntry expectedEntries[] = {
    { "historical/young1799", "Young 1799", "Historical", 12, 1200.0, 4, 391.7, 8, 795.8, 1091.7 },
    { "historical/neidhardt", "Neidhardt III", "Historical", 12, 1200.0, 4, 392.2, 8, 796.1, 1092.2 },
    { "historical/kellner", "Kellner Bach", "Historical", 12, 1200.0, 4, 386.3, 8, 792.2, 1088.3 },
    { "historical/lehman", "Bach/Lehman", "Historical", 12, 1200.0, 4, 392.2, 8, 796.1, 1094.1 },
    { "historical/valotti", "Valotti", "Historical", 12, 1200.0, 4, 392.2, 8, 796.1, 1090.2 },
    { "just/ptolemy", "Ptolemy Intense Diatonic", "Just Intonation", 12, 1200.0, 6, 609.8, 10, 1017.6, 1088.3 },
    { "just/5limit", "5-Limit JI", "Just Intonation", 12, 1200.0, 6, 582.5, 10, 1017.6, 1088.3 },
    { "just/7limit", "7-Limit JI", "Just Intonation", 12, 1200.0, 6, 582.5, 10, 968.8, 1088.3 },
    { "just/partch43", "Partch 43-Tone", "Just Intonation", 41, 1200.0, 13, 386.3, 27, 782.5, 1178.5 },
    { "edo/17", "17-EDO", "Equal Divisions", 17, 1200.0, 5, 352.9411764705883, 11, 776.4705882352941, 1129.4117647058824 },
    { "edo/19", "19-EDO", "Equal Divisions", 19, 1200.0, 6, 378.9473684210526, 12, 757.8947368421052, 1136.842105263158 },
    { "edo/22", "22-EDO", "Equal Divisions", 22, 1200.0, 7, 381.8181818181818, 14, 763.6363636363636, 1145.4545454545455 },
    { "edo/31", "31-EDO", "Equal Divisions", 31, 1200.0, 10, 387.0967741935484, 20, 774.1935483870968, 1161.2903225806451 },
    { "edo/41", "41-EDO", "Equal Divisions", 41, 1200.0, 13, 380.4878048780488, 27, 790.2439024390244, 1170.7317073170732 },
    { "edo/53", "53-EDO", "Equal Divisions", 53, 1200.0, 17, 384.90566037735846, 35, 792.4528301886792, 1177.3584905660377 },
    { "nonoctave/bohlenpierceET", "Bohlen-Pierce (Equal)", "Non-Octave", 13, 1901.955, 4, 585.2169230769231, 8, 1170.4338461538462, 1755.6507692307691 },
    { "nonoctave/alpha", "Carlos Alpha", "Non-Octave", 16, 1248.0, 5, 390.0, 10, 780.0, 1170.0 },
    { "nonoctave/beta", "Carlos Beta", "Non-Octave", 19, 1212.2, 6, 382.8, 12, 765.6, 1148.4 },
    { "nonoctave/gamma", "Carlos Gamma", "Non-Octave", 21, 737.1, 7, 245.7, 14, 491.4, 702.0 },
    { "world/arabic24", "Arabic 24-TET", "World", 24, 1200.0, 8, 400.0, 16, 800.0, 1150.0 },
    { "world/turkish", "Turkish Makam", "World", 17, 1200.0, 5, 384.4, 11, 792.2, 1109.8 },
    { "world/shruti22", "Indian 22-Shruti", "World", 22, 1200.0, 10, 519.6, 13, 701.9, 1109.8 },
    { "world/slendro", "Gamelan Slendro", "World", 5, 1200.0, 1, 240.0, 3, 720.0, 960.0 },
    { "world/pelog", "Gamelan Pelog", "World", 7, 1200.0, 2, 270.0, 4, 670.0, 950.0 },
};
} // namespace

TEST (EmbeddedTunings, EveryEntryHoldsItsPublishedValuesInOrder)
{
    const auto& tunings = library();
    // Sizes must match first, because the loop pairs actual and expected entries by index.
    ASSERT_EQ (tunings.size(), std::size (expectedEntries));

    for (size_t i = 0; i < tunings.size(); ++i)
    {
        const auto& actual = tunings[i];
        const auto& expected = expectedEntries[i];
        SCOPED_TRACE (expected.id);

        EXPECT_STREQ (actual.id, expected.id);
        EXPECT_STREQ (actual.name, expected.name);
        EXPECT_STREQ (actual.category, expected.category);
        // Every value is compared exactly, so a recomputed degree off in its last bit fails.
        EXPECT_EQ (actual.period, expected.period);
        // An ASSERT here, since the spot indices and front() below would read outside a shorter or
        // empty vector.
        ASSERT_EQ (actual.intervals.size(), expected.count);
        EXPECT_EQ (actual.intervals.front(), 0.0);
        EXPECT_EQ (actual.intervals[expected.spotIndexA], expected.spotValueA);
        EXPECT_EQ (actual.intervals[expected.spotIndexB], expected.spotValueB);
        EXPECT_EQ (actual.intervals.back(), expected.last);
        EXPECT_TRUE (std::is_sorted (actual.intervals.begin(), actual.intervals.end()));
        // The period is held in its own field, not as a final degree, so the last stored degree
        // must be smaller than it.
        EXPECT_LT (actual.intervals.back(), actual.period);
    }
}

TEST (EmbeddedTunings, RepeatedInitialisationKeepsOneCopy)
{
    EmbeddedTunings::initializeTunings();
    EmbeddedTunings::initializeTunings();
    // Two more calls still give 24 entries, so a call on a built library neither appends nor
    // changes its size.
    EXPECT_EQ (EmbeddedTunings::tunings.size(), 24u);
    EXPECT_TRUE (EmbeddedTunings::initialized);
}

TEST (EmbeddedTunings, RebuildAfterInterruptedBuildDiscardsThePartialList)
{
    library();

    // What an allocation failure halfway through a build leaves behind.
    EmbeddedTunings::initialized = false;
    // Clearing the flag while three entries remain makes the rebuild start from a partial list; it
    // must replace that list rather than append to it, so it ends with 24 entries and the right
    // first and last ids.
    EmbeddedTunings::tunings.resize (3);

    EmbeddedTunings::initializeTunings();

    EXPECT_TRUE (EmbeddedTunings::initialized);
    ASSERT_EQ (EmbeddedTunings::tunings.size(), 24u);
    EXPECT_STREQ (EmbeddedTunings::tunings.front().id, "historical/young1799");
    EXPECT_STREQ (EmbeddedTunings::tunings.back().id, "world/pelog");
}

TEST (EmbeddedTunings, IdsAreUnique)
{
    std::set<std::string> ids;

    // insert's second member is false for an id already seen, and the failure message names that
    // id.
    for (const auto& tuning : library())
        EXPECT_TRUE (ids.insert (tuning.id).second) << tuning.id;
}

TEST (EmbeddedTunings, CategoriesAreTheFiveGroups)
{
    std::set<std::string> categories;

    for (const auto& tuning : library())
        categories.insert (tuning.category);

    const std::set<std::string> expected { "Historical", "Just Intonation", "Equal Divisions", "Non-Octave", "World" };
    EXPECT_EQ (categories, expected);
}

TEST (EmbeddedTunings, LookupByIdFindsThirtyOneEdo)
{
    const auto* tuning = findTuning ("edo/31");
    ASSERT_NE (tuning, nullptr);

    // The pointer's distance from the start of the vector is its position, 12, the thirteenth row
    // of the expected table.
    EXPECT_EQ (tuning - library().data(), 12);
    EXPECT_EQ (tuning->intervals.size(), 31u);
    EXPECT_EQ (tuning->period, 1200.0);
}

TEST (EmbeddedTunings, EqualDivisionsAreMultiplesOfOneRoundedStep)
{
    // i * 1200.0 / n rounds differently from i * (1200.0 / n) in the last bit for some degrees
    // (3 of 17-EDO is one), so exact comparison tells the two rules apart.
    EXPECT_NE (3 * 1200.0 / 17, 3 * (1200.0 / 17));

    // The 24-tone entry from the world group is included because it too divides 1200 equally.
    const std::pair<const char*, int> divisions[] = {
        { "edo/17", 17 }, { "edo/19", 19 }, { "edo/22", 22 }, { "edo/31", 31 },
        { "edo/41", 41 }, { "edo/53", 53 }, { "world/arabic24", 24 },
    };

    for (const auto& [id, n] : divisions)
    {
        SCOPED_TRACE (id);
        const auto* tuning = findTuning (id);
        ASSERT_NE (tuning, nullptr);
        ASSERT_EQ (tuning->intervals.size(), static_cast<size_t> (n));

        // Example: for 17-EDO the step is about 70.588, and degree 5 must equal 5 × step exactly,
        // the 352.9411764705883 given in the table above.
        const double step = 1200.0 / n;

        for (int i = 0; i < n; ++i)
            EXPECT_EQ (tuning->intervals[static_cast<size_t> (i)], i * step) << "degree " << i;
    }
}

TEST (EmbeddedTunings, BohlenPierceDividesTheTritaveIntoThirteen)
{
    const auto* tuning = findTuning ("nonoctave/bohlenpierceET");
    ASSERT_NE (tuning, nullptr);
    ASSERT_EQ (tuning->intervals.size(), 13u);

    for (size_t i = 0; i < 13; ++i)
        EXPECT_EQ (tuning->intervals[i], static_cast<double> (i) * 146.30423076923077);

    EXPECT_EQ (tuning->intervals.back(), 1755.6507692307691);
    EXPECT_EQ (tuning->period, 1901.955);
}

TEST (EmbeddedTunings, PartchScaleHoldsFortyOneDegrees)
{
    // Position 8; its id says 43 while 41 degrees are stored, and the test pins the stored count.
    const auto& partch = library()[8];
    EXPECT_STREQ (partch.id, "just/partch43");
    EXPECT_EQ (partch.intervals.size(), 41u);
}

TEST (EmbeddedTunings, FixedDescriptionsAreStoredVerbatim)
{
    const std::pair<size_t, const char*> fixedTexts[] = {
        { 6, "5-limit just intonation. Pure major and minor triads in C." },
        { 7, "7-limit just intonation. Includes septimal minor 7th (7/4)." },
        { 9, "17 equal divisions. Good approximation of Pythagorean tuning." },
        { 12, "31 equal divisions. Nearly pure 5ths and 3rds. Popular for xenharmonic." },
        { 15, "13 equal divisions of 3:1 tritave. No octaves, rich in 3:5:7 harmonies." },
        { 19, "24-tone equal temperament. Includes quarter tones for Arabic maqamat." },
        { 23, "Javanese 7-tone pelog. Unequal, with characteristic narrow and wide steps." },
    };

    // Indices are list positions; each description must match its text in full.
    for (const auto& [index, text] : fixedTexts)
        EXPECT_STREQ (library()[index].description, text);
}

TEST (EmbeddedTunings, CarlosDescriptionsWriteTheCentSignInUtf8)
{
    const std::pair<size_t, const char*> stepTexts[] = {
        { 16, "(78\xc2\xa2 steps). 15.385 steps/octave." },
        { 17, "(63.8\xc2\xa2 steps). 18.809 steps/octave." },
        { 18, "(35.1\xc2\xa2 steps). 34.188 steps/octave." },
    };

    for (const auto& [index, text] : stepTexts)
    {
        const std::string description = library()[index].description;
        // rfind from position 0 only matches at the very start, so this checks the prefix; the
        // step text is then found anywhere, with its escaped bytes matched exactly as written.
        EXPECT_EQ (description.rfind ("Carlos", 0), 0u) << description;
        EXPECT_NE (description.find (text), std::string::npos) << description;
    }
}

TEST (EmbeddedTunings, WordedDescriptionsNameTheirPersonAndFacts)
{
    const std::pair<size_t, std::vector<const char*>> facts[] = {
        { 0, { "Young", "1799", "Balanced for all keys." } },
        { 1, { "Neidhardt", "1724", "Popular in Germany." } },
        { 2, { "Kellner", "1975", "Bach" } },
        { 3, { "Lehman", "2005", "Bach", "WTC" } },
        { 4, { "Valotti", "1754", "Smooth modulations." } },
        { 5, { "Ptolemy", "Greek", "5ths", "3rds", "white keys" } },
        { 8, { "Partch", "43-tone 11-limit scale. Microtonal masterwork." } },
    };

    for (const auto& [index, words] : facts)
    {
        const std::string description = library()[index].description;

        for (const auto* word : words)
            EXPECT_NE (description.find (word), std::string::npos) << description << " lacks " << word;
    }
}
