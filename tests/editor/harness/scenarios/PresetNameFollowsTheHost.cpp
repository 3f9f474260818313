#include "Steps.h"

#include "processor/PluginProcessor.h"

// The preset bar shows the plug-in's current preset while the editor is open: a project the host
// restores brings its preset's name, also after the page itself stepped to another preset.
namespace presetNameFollowsTheHost
{
const juce::String shownName { "document.getElementById('preset-name-text').textContent" };

juce::MemoryBlock projectWithPreset (const juce::String& name)
{
    TavrenAudioProcessor saved;
    saved.presetManager.setCurrentPresetName (name);
    juce::MemoryBlock state;
    saved.getStateInformation (state);
    return state;
}

std::vector<Step> nameFollowsTheHost (const juce::MemoryBlock& project)
{
    return {
        steps::nativeCalled ("getCurrentPreset"),
        steps::waitUntil (shownName + " === 'Default'"),
        steps::restoreState (project),
        steps::waitUntil (shownName + " === 'Concert Grand'"),
        steps::screenshot ("restored-name"),

        // The page steps on with the real pointer; the host restores the project again.
        steps::click ("#preset-next"),
        steps::waitUntil (shownName + " !== 'Concert Grand'"),
        steps::check ("the page shows the plug-in's preset", [] (EditorSession& s)
        {
            juce::String current;
            s.onMessageThread ([&] { current = dynamic_cast<TavrenAudioProcessor&> (s.processor()).presetManager.getCurrentPresetName(); });
            s.waitUntil (shownName + " === " + EditorSession::quote (current), 5.0, "the name " + current);
        }),
        steps::restoreState (project),
        steps::waitUntil (shownName + " === 'Concert Grand'"),
    };
}

const ScenarioRegistration presetNameFollowsTheHostScenario { "PresetNameFollowsTheHost",
                                                              [] { return nameFollowsTheHost (projectWithPreset ("Concert Grand")); } };
} // namespace presetNameFollowsTheHost
