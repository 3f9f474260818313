#include "processor/state/PluginState.h"

#include "presets/PresetFile.h"
#include "processor/state/CustomTuningState.h"
#include "processor/state/StateBlock.h"
#include "processor/state/StateNumbers.h"

#include <set>
#include <utility>
#include <vector>

namespace
{
const juce::Identifier idProperty ("id");
const juce::Identifier valueProperty ("value");
const juce::Identifier parameterType ("PARAM");

/** True from construction to destruction, however the restore ends. */
class RestoringFlag
{
public:
    explicit RestoringFlag (std::atomic<bool>& flagToSet) : flag (flagToSet) { flag.store (true); }
    ~RestoringFlag() { flag.store (false); }

    RestoringFlag (const RestoringFlag&) = delete;
    RestoringFlag& operator= (const RestoringFlag&) = delete;

private:
    std::atomic<bool>& flag;
};

/** Removes every "CustomState" child (tag matched ignoring case) and gives the "data" text of the
    last one, or empty text. The tree keeps whatever children a restore hands it, so one restored
    there would be saved again beside the fresh one, and read instead of it later. */
juce::String removeCustomStates (juce::XmlElement& root)
{
    juce::String data;

    for (auto* child = root.getFirstChildElement(); child != nullptr;)
    {
        auto* next = child->getNextElement();

        if (child->getTagName().equalsIgnoreCase ("CustomState"))
        {
            data = child->getStringAttribute ("data");
            root.removeChildElement (child, true);
        }

        child = next;
    }

    return data;
}

/** Keeps only the first of each repeated property, the one the framework reads; the tree would
    save the last, so that a restore and a save could move a value from one parameter to another.
    A hand-made state can repeat an XML attribute. */
void removeRepeatedProperties (juce::ValueTree& node)
{
    std::set<juce::String> names;
    std::vector<std::pair<juce::Identifier, juce::var>> firsts;

    for (int i = 0; i < node.getNumProperties(); ++i)
        if (const auto name = node.getPropertyName (i); names.insert (name.toString()).second)
            firsts.emplace_back (name, node.getProperty (name));

    if ((int) firsts.size() == node.getNumProperties())
        return;

    node.removeAllProperties (nullptr);

    for (const auto& [name, value] : firsts)
        node.setProperty (name, value, nullptr);
}

/** Makes every parameter's value in a restored tree one the framework can take as it is.

    The framework reads the "value" of each child whose "id" names a parameter, whatever the
    child's type, as a float without any check: a text that holds no finite number ("nan",
    "1e999", garbage) would reach the parameter and the host, and a number beyond float's range
    converts with undefined behaviour. Such a value, and a missing one (which the framework takes
    as the default), becomes the parameter's current value; a number outside the parameter's range
    is clamped to it. A parameter that no child names keeps its value, and gets a child holding it:
    the framework would add one without a value, and the next save would then lose it. */
void makeParameterValuesSafe (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& apvts)
{
    const auto currentValue = [&apvts] (const juce::String& id) { return (double) apvts.getRawParameterValue (id)->load(); };

    for (auto child : tree)
    {
        removeRepeatedProperties (child);
        const auto* parameter = apvts.getParameter (child.getProperty (idProperty).toString());

        if (parameter == nullptr)
            continue;

        const auto& range = parameter->getNormalisableRange();
        const auto number = StateNumbers::finiteNumber (child.getProperty (valueProperty));
        const auto safe = number.has_value() ? juce::jlimit ((double) range.start, (double) range.end, *number)
                                             : currentValue (parameter->getParameterID());

        if (! number.has_value() || ! juce::exactlyEqual (safe, *number))
            child.setProperty (valueProperty, safe, nullptr);
    }

    for (auto* parameter : apvts.processor.getParameters())
    {
        const auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

        if (ranged == nullptr)
            continue;

        const auto id = ranged->getParameterID();

        if (! tree.getChildWithProperty (idProperty, id).isValid())
            tree.appendChild (juce::ValueTree (parameterType, { { idProperty, id }, { valueProperty, currentValue (id) } }), nullptr);
    }
}
} // namespace

void PluginState::write (juce::MemoryBlock& destData)
{
    const auto tree = apvts.copyState();

    if (! tree.isValid())
        return;

    auto root = tree.createXml();
    removeCustomStates (*root);

    if (presetManager.getCustomState)
        if (const auto customState = presetManager.getCustomState(); ! customState.isVoid())
            root->createNewChildElement ("CustomState")->setAttribute ("data", juce::JSON::toString (customState, false));

    root->setAttribute ("currentPreset", presetManager.getCurrentPresetName());
    root->setAttribute ("directTonic", tuningEngine.tonic.load());
    root->setAttribute ("tooltipsEnabled", tooltipsEnabled.load() ? 1 : 0);
    root->setAttribute ("glissCustomDegrees", juce::String ((juce::int64) glissCustomDegrees.load()));

    StateBlock::write (*root, destData);
}

void PluginState::restore (const void* data, int sizeInBytes)
{
    const RestoringFlag restoring (restoringState);

    auto root = StateBlock::read (data, sizeInBytes);

    if (root == nullptr)
        return;

    const auto customStateData = removeCustomStates (*root);

    if (root->getTagName().equalsIgnoreCase ("Parameters"))
        restoreParameters (*root);

    // The JSON text is as untrusted as a preset file, and read under the same bounds.
    if (presetManager.applyCustomState && customStateData.isNotEmpty())
        presetManager.applyCustomState (PresetFile::parse (customStateData.toRawUTF8(), customStateData.getNumBytesAsUTF8()));

    restoreRootAttributes (*root);
}

void PluginState::restoreParameters (const juce::XmlElement& root)
{
    auto tree = juce::ValueTree::fromXml (root);
    makeParameterValuesSafe (tree, apvts);
    apvts.replaceState (tree);
}

void PluginState::restoreRootAttributes (const juce::XmlElement& root)
{
    presetManager.setCurrentPresetName (root.getStringAttribute ("currentPreset", "Default"));

    if (root.hasAttribute ("directTonic"))
    {
        const auto tonic = juce::jlimit<int64_t> (0, 11, StateNumbers::leadingInteger (root.getStringAttribute ("directTonic")));
        CustomTuningState::applyTonic (tuningEngine, (int) tonic);
    }

    if (root.hasAttribute ("tooltipsEnabled"))
        tooltipsEnabled.store (root.getBoolAttribute ("tooltipsEnabled"));

    if (root.hasAttribute ("glissCustomDegrees"))
        glissCustomDegrees.store (StateNumbers::leadingInteger (root.getStringAttribute ("glissCustomDegrees")));
}
