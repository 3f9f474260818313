#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <map>
#include <mutex>

/** Keeps the instrument's presets as JSON files in a factory and a user folder: saves the current
    parameter values with the custom tuning state into a user file, lists both folders, loads a
    preset by name and applies a parsed preset to the parameters and the tuning.

    It has no thread, timer or cache; every operation works on the file system directly and runs
    on its caller's thread (the message thread, except the current preset name, which the host's
    state save and restore read and set on their own thread). Nothing here touches a file at
    construction or destruction.
*/
class KestrunePresetManager
{
public:
    /** One factory preset: its name (also its file's base name), parameter ID to normalised value
        in ascending ID order, and a custom tuning state (void for none). */
    struct FactoryPresetDef
    {
        juce::String name;
        std::map<juce::String, float> parameters;
        juce::var customState;
    };

    /** Stores both and does nothing else; the tree must outlive the manager. */
    KestrunePresetManager (juce::AudioProcessorValueTreeState& valueTreeState, const juce::String& pluginName);

    /** The folder holding "Factory" and "User". Only builds the path; creates and checks nothing. */
    juce::File getPresetsDirectory() const;

    /** The product name; it names the preset folder and is written as "plugin" into every file. */
    const juce::String& getPluginName() const noexcept { return pluginName; }

    /** Writes every parameter's normalised value and the custom state into User/<name>.json.
        True only when the file was really written. */
    bool savePreset (const juce::String& name);

    /** Finds <name>.json in Factory, else in User, and applies it. True when found, parsed and applied. */
    bool loadPreset (const juce::String& name);

    /** The names of the factory and user presets, once each, sorted ignoring case. */
    juce::StringArray getPresetList() const;

    /** Applies a parsed preset: each known parameter of "parameters" with host notification, then
        "customState" through applyCustomState. True when the value is an object. */
    bool applyPresetJson (const juce::var& json);

    /** Safe to call from any thread. */
    juce::String getCurrentPresetName() const;
    void setCurrentPresetName (const juce::String& name);

private:
    juce::AudioProcessorValueTreeState& valueTreeState;
    const juce::String pluginName;

    // The host's state save and restore read and set the name on their own thread while the
    // editor's preset functions do so on the message thread; the lock guards the whole value.
    mutable std::mutex currentPresetNameLock;
    juce::String currentPresetName { "Default" };

public:
    /** Installed once by the owner; each is called only when set. */
    std::function<juce::var()> getCustomState;
    std::function<void (const juce::var&)> applyCustomState;

private:
    juce::File factoryFolder() const;
    juce::File userFolder() const;
    juce::var currentParameterValues() const;
    static bool isValidPresetName (const juce::String& name);
    static juce::File presetFileIn (const juce::File& folder, const juce::String& name);

    JUCE_DECLARE_NON_COPYABLE (KestrunePresetManager)
};
