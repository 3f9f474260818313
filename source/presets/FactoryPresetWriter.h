#pragma once

#include "presets/KestrunePresetManager.h"

#include <vector>

/** Fills the preset folder's "Factory" folder with the 48 built-in presets, one file each, and
    marks it with the edition of the table in ".version".

    Runs at every preparation, on the host's preparing thread; when the marker holds the current
    edition it only reads that small file. Otherwise the folder is deleted and rebuilt, marker last,
    and the marker is written only when every preset file was: a folder that fails to fill is
    rebuilt again at the next preparation instead of staying incomplete for good.
*/
class FactoryPresetWriter
{
public:
    /** The edition of the factory table; a folder marked with any other text is rebuilt. */
    static constexpr const char* kFactoryPresetVersion = "2.0.1";

    /** Rebuilds the factory folder of the manager's preset directory when its marker is missing
        or stale, and reports the number of files written on the standard error stream. */
    static void initializeFactoryPresets (const KestrunePresetManager& manager);

private:
    static bool isCurrent (const juce::File& marker);
    static int writePresets (const std::vector<KestrunePresetManager::FactoryPresetDef>& table,
                             const juce::File& folder,
                             const juce::String& pluginName);
};
