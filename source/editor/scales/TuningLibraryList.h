#pragma once

#include <juce_core/juce_core.h>

struct EmbeddedTuning;

/** The tuning library as the page reads it: JSON texts built anew on every call, and the lookup
    of one tuning by its id. Builds the library on first use. */
class TuningLibraryList
{
public:
    TuningLibraryList() = delete;

    /** [{"id":..,"name":..,"category":..,"description":..,"noteCount":N,"period":P.P},...] in
        library order. */
    static juce::String listText();

    /** The five category names in their fixed order. */
    static juce::String categoriesText();

    /** The first tuning whose id equals the text exactly, or nullptr. */
    static const EmbeddedTuning* find (const juce::String& id);
};
