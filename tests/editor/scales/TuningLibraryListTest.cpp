/*
 * Checks the JSON text the tuning library publishes. The list must hold 24 entries in library
 * order, use compact JSON with no spaces between tokens, and give each entry its note count and
 * period. It also checks that the cent sign survives parsing, that the categories are listed in
 * order, and that lookup matches exact ids only. The entries are read both as parsed vars and as
 * raw text.
 */
#include "editor/scales/TuningLibraryList.h"
#include "tuning/EmbeddedTunings.h"

#include <gtest/gtest.h>

namespace
{
juce::var parsedList()
{
    return juce::JSON::parse (TuningLibraryList::listText());
}

// The list must be an array. The returned pointer points into that var's array, so it stays valid
// only while the list is alive. It is nullptr when no entry has the id.
const juce::var* entryWithId (const juce::var& list, const juce::String& id)
{
    for (const auto& entry : *list.getArray())
        if (entry["id"].toString() == id)
            return &entry;

    return nullptr;
}

TEST (TuningLibraryList, ListsAllTwentyFourTuningsInLibraryOrder)
{
    const auto text = TuningLibraryList::listText();
    const auto list = parsedList();

    ASSERT_TRUE (list.isArray());
    ASSERT_EQ (list.size(), 24);
    EXPECT_EQ (list[0]["id"].toString(), "historical/young1799");
    EXPECT_EQ (list[23]["id"].toString(), "world/pelog");
    EXPECT_TRUE (text.startsWith ("[{\"id\":\"historical/young1799\",\"name\":\"Young 1799\",\"category\":\"Historical\",\"description\":\""));
    // Each listed pattern is spacing a pretty-printer would insert, so finding any of them fails
    // the check.
    for (const auto* spaced : { "\n", "\": ", " :", ", \"", "}, {", " }", "{ " })
        EXPECT_FALSE (text.contains (spaced)) << "white space between tokens: " << spaced;
    EXPECT_TRUE (text.contains ("{\"id\":\"edo/19\",\"name\":\"19-EDO\",\"category\":\"Equal Divisions\","
                                "\"description\":\"19 equal divisions. Excellent 1/3-comma meantone approximation.\","
                                "\"noteCount\":19,\"period\":1200.0}"));
    // Two calls must produce identical text, so the output does not depend on the call.
    EXPECT_EQ (text, TuningLibraryList::listText());
}

TEST (TuningLibraryList, EntriesCarryTheirCountsAndPeriods)
{
    const auto list = parsedList();

    const struct { const char* id; int notes; const char* period; } cases[] = {
        { "just/partch43", 41, "\"period\":1200.0" },
        { "nonoctave/bohlenpierceET", 13, "\"period\":1902.0" },
        { "nonoctave/beta", 19, "\"period\":1212.2" },
        { "nonoctave/gamma", 21, "\"period\":737.1" },
        { "world/slendro", 5, "\"period\":1200.0" },
    };

    for (const auto& c : cases)
    {
        const auto* entry = entryWithId (list, c.id);
        ASSERT_NE (entry, nullptr) << c.id;
        EXPECT_EQ ((int) (*entry)["noteCount"], c.notes) << c.id;
    }

    // Periods are checked on the raw text, because parsing turns 1200.0 into a number and the ".0"
    // formatting is lost. The entry's text up to its first "}" must end with the period, which
    // also requires period to be its last field.
    for (const auto& c : cases)
    {
        const auto text = TuningLibraryList::listText();
        const auto at = text.indexOf (juce::String ("\"id\":\"") + c.id + "\"");
        EXPECT_TRUE (text.substring (at).upToFirstOccurrenceOf ("}", false, false).endsWith (c.period)) << c.id;
    }
}

TEST (TuningLibraryList, TheCentSignArrivesAsOneCharacter)
{
    const auto list = parsedList();
    const auto* alpha = entryWithId (list, "nonoctave/alpha");
    ASSERT_NE (alpha, nullptr);
    EXPECT_TRUE ((*alpha)["description"].toString().containsChar ((juce::juce_wchar) 0xA2));
}

TEST (TuningLibraryList, CategoriesAreTheFiveNamesInOrder)
{
    EXPECT_EQ (TuningLibraryList::categoriesText(),
               "[\"Historical\",\"Just Intonation\",\"Equal Divisions\",\"Non-Octave\",\"World\"]");
}

TEST (TuningLibraryList, FindsOnlyTheExactId)
{
    ASSERT_NE (TuningLibraryList::find ("edo/19"), nullptr);
    EXPECT_STREQ (TuningLibraryList::find ("edo/19")->name, "19-EDO");

    // Lookup is case-sensitive, does no trimming and does not match partial ids.
    for (const auto* id : { "EDO/19", "edo/19 ", "19", "", "edo" })
        EXPECT_EQ (TuningLibraryList::find (id), nullptr) << id;
}
} // namespace
