/*
 * Brings the Factory folder in line with the built-in table. A version marker decides whether to
 * rebuild. A rebuild empties the folder, writes each table entry as a factory-flagged JSON file
 * through PresetFile and counts the successes. Only a full count lets the marker be written, so
 * the marker is checked first and written last.
 */
#include "presets/FactoryPresetWriter.h"

#include "presets/FactoryPresetTable.h"
#include "presets/PresetFile.h"
#include "presets/PresetLog.h"
#include "presets/SafeFileWriter.h"

bool FactoryPresetWriter::isCurrent (const juce::File& marker)
{
    // A marker is a few bytes; anything much longer is not one and is not read on every prepare.
    constexpr juce::int64 maxMarkerBytes = 64;

    // Checking existence first means a missing marker is never sized or read. The trim lets a
    // marker holding "2.0.1" followed by a newline still match.
    return marker.existsAsFile() && marker.getSize() <= maxMarkerBytes
        && marker.loadFileAsString().trim() == kFactoryPresetVersion;
}

int FactoryPresetWriter::writePresets (const std::vector<KestrunePresetManager::FactoryPresetDef>& table,
                                       const juce::File& folder,
                                       const juce::String& pluginName)
{
    int written = 0;

    for (const auto& preset : table)
    {
        juce::DynamicObject::Ptr parameters (new juce::DynamicObject());

        for (const auto& [id, value] : preset.parameters)
            parameters->setProperty (id, (double) value);

        if (PresetFile::write (folder.getChildFile (preset.name + ".json"), juce::var (parameters.get()),
                               preset.customState, pluginName, true))
            ++written;
    }

    return written;
}

void FactoryPresetWriter::initializeFactoryPresets (const KestrunePresetManager& manager)
{
    const auto folder = manager.getPresetsDirectory().getChildFile ("Factory");
    const auto marker = folder.getChildFile (".version");

    if (isCurrent (marker))
        return;

    // Links are removed, never followed.
    if (folder.isDirectory())
        folder.deleteRecursively (false);

    folder.createDirectory();

    const auto table = createFactoryPresetTable();
    const auto written = writePresets (table, folder, manager.getPluginName());
    logPresetMessage ("Factory presets initialized: " + juce::String (written));

    // With 48 entries and 47 files written, no marker is left, so the next call rebuilds the whole
    // folder.
    if (written == (int) table.size())
        SafeFileWriter::writeText (marker, kFactoryPresetVersion);
}
