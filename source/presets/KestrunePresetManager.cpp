/*
 * Maps preset names to JSON files under a per-plugin folder and moves values between those files
 * and the parameter tree. Every name is checked before a path is built from it. Saving writes only
 * to User, while loading and listing look in Factory, then User. Applying a preset sets each
 * recognised parameter through PresetFile's clamping and hands any custom state to the owner's
 * callback. The current name, guarded by a mutex, is the only state kept.
 */
#include "presets/KestrunePresetManager.h"

#include "presets/PresetFile.h"
#include "presets/PresetLog.h"

KestrunePresetManager::KestrunePresetManager (juce::AudioProcessorValueTreeState& tree, const juce::String& name)
    : valueTreeState (tree), pluginName (name)
{
}

// On macOS the result is ~/Library/<pluginName>/Presets. Elsewhere XDG_DATA_HOME=/data gives
// /data/<pluginName>/Presets, while an unset, empty or relative value such as "data" falls back to
// ~/.local/share.
juce::File KestrunePresetManager::getPresetsDirectory() const
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

   #if JUCE_MAC
    const auto base = home.getChildFile ("Library");
   #else
    // The XDG base directory rules: XDG_DATA_HOME counts only when it is an absolute path. The
    // framework also takes a leading "~" as absolute, so the slash is tested directly.
    const auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    const auto base = dataHome.startsWithChar ('/') ? juce::File (dataHome)
                                                    : home.getChildFile (".local").getChildFile ("share");
   #endif

    return base.getChildFile (pluginName).getChildFile ("Presets");
}

juce::File KestrunePresetManager::factoryFolder() const
{
    return getPresetsDirectory().getChildFile ("Factory");
}

juce::File KestrunePresetManager::userFolder() const
{
    return getPresetsDirectory().getChildFile ("User");
}

bool KestrunePresetManager::isValidPresetName (const juce::String& name)
{
    // A name must stay a plain file name inside its folder. The framework resolves a path that
    // starts with "~" to a home folder (or to the working directory when no such user exists),
    // and some systems take a backslash as a separator; control characters, NUL among them, make
    // names that cannot be shown or typed. ".." alone is harmless: it becomes "...json".
    if (name.isEmpty() || name.startsWithChar ('~') || name.containsAnyOf ("/\\"))
        return false;

    // Rejects C0 controls such as tab (0x09), as well as DEL and the C1 range. Other non-ASCII
    // characters pass.
    for (auto c : name)
        if (c < 0x20 || (c >= 0x7f && c <= 0x9f))
            return false;

    return true;
}

juce::File KestrunePresetManager::presetFileIn (const juce::File& folder, const juce::String& name)
{
    return folder.getChildFile (name + ".json");
}

juce::var KestrunePresetManager::currentParameterValues() const
{
    juce::DynamicObject::Ptr values (new juce::DynamicObject());

    // Only ranged parameters are saved, keyed by their IDs, as normalised values from 0 to 1.
    for (auto* parameter : valueTreeState.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            values->setProperty (ranged->getParameterID(), (double) ranged->getValue());

    return juce::var (values.get());
}

bool KestrunePresetManager::savePreset (const juce::String& name)
{
    if (! isValidPresetName (name))
        return false;

    // loadPreset searches Factory first, so a user file sharing a factory name could never be
    // loaded. Refusing the save prevents that shadowing.
    if (presetFileIn (factoryFolder(), name).existsAsFile())
    {
        logPresetMessage ("Cannot overwrite factory preset: " + name);
        return false;
    }

    const auto folder = userFolder();
    folder.createDirectory();

    // When no callback is set, the state is void, which leaves "customState" out of the written
    // file.
    const auto customState = getCustomState ? getCustomState() : juce::var();

    if (! PresetFile::write (presetFileIn (folder, name), currentParameterValues(), customState, pluginName, false))
        return false;

    // Set only after a successful write, so a failed save keeps the previous current name.
    setCurrentPresetName (name);
    logPresetMessage ("Preset saved: " + name);
    return true;
}

bool KestrunePresetManager::loadPreset (const juce::String& name)
{
    if (! isValidPresetName (name))
        return false;

    auto file = presetFileIn (factoryFolder(), name);

    if (! file.existsAsFile())
        file = presetFileIn (userFolder(), name);

    if (! file.existsAsFile())
    {
        logPresetMessage ("Preset not found: " + name);
        return false;
    }

    // A file that cannot be opened, is oversized or fails to parse yields a non-object var, which
    // applyPresetJson rejects.
    if (! applyPresetJson (PresetFile::read (file)))
        return false;

    setCurrentPresetName (name);
    logPresetMessage ("Preset loaded: " + name);
    return true;
}

juce::StringArray KestrunePresetManager::getPresetList() const
{
    juce::StringArray names;

    // The duplicate check is case-sensitive, so "Warm" in Factory and "warm" in User both appear
    // in the list.
    for (const auto& folder : { factoryFolder(), userFolder() })
        if (folder.isDirectory())
            for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.json"))
                names.addIfNotAlreadyThere (file.getFileNameWithoutExtension());

    names.sort (true);
    return names;
}

bool KestrunePresetManager::applyPresetJson (const juce::var& json)
{
    auto* preset = json.getDynamicObject();

    if (preset == nullptr)
        return false;

    // A missing or non-object "parameters" still counts as success. Unknown IDs and values that
    // normalisedValue refuses are skipped, and a stored 1.7 is set as 1.0.
    if (auto* parameters = preset->getProperty ("parameters").getDynamicObject())
    {
        for (const auto& entry : parameters->getProperties())
        {
            auto* parameter = valueTreeState.getParameter (entry.name.toString());
            const auto value = PresetFile::normalisedValue (entry.value);

            if (parameter != nullptr && value.has_value())
                parameter->setValueNotifyingHost (*value);
        }
    }

    // Runs after the parameter loop, so the custom state is applied on top of the newly set
    // parameters.
    if (applyCustomState && preset->hasProperty ("customState"))
        applyCustomState (preset->getProperty ("customState"));

    return true;
}

juce::String KestrunePresetManager::getCurrentPresetName() const
{
    const std::scoped_lock lock (currentPresetNameLock);
    return currentPresetName;
}

void KestrunePresetManager::setCurrentPresetName (const juce::String& name)
{
    const std::scoped_lock lock (currentPresetNameLock);
    currentPresetName = name;
}
