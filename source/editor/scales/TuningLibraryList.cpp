/*
 * Builds the tuning library's JSON texts for the page and looks up single tunings by id. Each read
 * fills EmbeddedTunings first and walks its list in order. Objects are written through JsonText
 * with no white space between tokens.
 */
#include "editor/scales/TuningLibraryList.h"

#include "editor/FixedDecimal.h"
#include "editor/text/JsonText.h"
#include "tuning/EmbeddedTunings.h"

namespace
{
juce::String member (const char* key, const juce::String& value)
{
    return JsonText::quoted (key) + ":" + value;
}

juce::String textMember (const char* key, const char* value)
{
    return member (key, JsonText::quoted (juce::String::fromUTF8 (value)));
}

juce::String entryText (const EmbeddedTuning& tuning)
{
    juce::StringArray members;
    members.add (textMember ("id", tuning.id));
    members.add (textMember ("name", tuning.name));
    members.add (textMember ("category", tuning.category));
    members.add (textMember ("description", tuning.description));
    // noteCount is the size of the tuning's interval list, and period is written with one decimal.
    members.add (member ("noteCount", juce::String ((juce::int64) tuning.intervals.size())));
    members.add (member ("period", FixedDecimal::format (tuning.period, 1)));
    return "{" + members.joinIntoString (",") + "}";
}
} // namespace

juce::String TuningLibraryList::listText()
{
    // initializeTunings runs before every read of the list, so callers need no particular call
    // order.
    EmbeddedTunings::initializeTunings();

    juce::StringArray entries;

    for (const auto& tuning : EmbeddedTunings::tunings)
        entries.add (entryText (tuning));

    return "[" + entries.joinIntoString (",") + "]";
}

juce::String TuningLibraryList::categoriesText()
{
    juce::StringArray names;

    // The category names are a fixed list here and are not gathered from the tunings.
    for (const auto* name : { "Historical", "Just Intonation", "Equal Divisions", "Non-Octave", "World" })
        names.add (JsonText::quoted (name));

    return "[" + names.joinIntoString (",") + "]";
}

const EmbeddedTuning* TuningLibraryList::find (const juce::String& id)
{
    EmbeddedTunings::initializeTunings();

    for (const auto& tuning : EmbeddedTunings::tunings)
        if (juce::String::fromUTF8 (tuning.id) == id)
            return &tuning;

    return nullptr;
}
