#include "Steps.h"

#include "processor/PluginProcessor.h"

namespace
{
const auto nonAsciiName = EditorSession::utf8 ("Pr\xc3\xa8s de la table \xc2\xa2");

juce::String call (const juce::String& function, const juce::String& arguments = {})
{
    return "window.JuceAPI.getNativeFunction('" + function + "')(" + arguments + ")";
}
} // namespace

// Text beyond ASCII crosses the web view's pipe whole in both directions: a name the page passes
// to a native function arrives intact, and the names and choices the plug-in sends back reach
// the page intact.
static const ScenarioRegistration nonAsciiTextCrossesThePageScenario { "NonAsciiTextCrossesThePage", []
{
    return std::vector<Step> {
        steps::awaitEquals (call ("savePreset", EditorSession::quote (nonAsciiName)), true),
        steps::check ("the processor holds the preset name the page sent", [] (EditorSession& s)
        {
            juce::String current;
            s.onMessageThread ([&] { current = dynamic_cast<TavrenAudioProcessor&> (s.processor()).presetManager.getCurrentPresetName(); });
            s.expectEqual (current, nonAsciiName, "current preset name");
        }),
        steps::awaitEquals (call ("getCurrentPreset"), nonAsciiName),
        steps::awaitEquals (call ("getPresetList") + ".then(list => list.includes(" + EditorSession::quote (nonAsciiName) + "))", true),
        steps::check ("the technique relay's choices reach the page whole", [] (EditorSession& s)
        {
            const juce::String choices = "window.JuceAPI.getComboBoxState('technique').properties.choices";
            s.waitUntil (choices + ".length > 0", 10.0, "the technique choices");

            juce::Array<juce::var> expected;
            for (const auto& choice : dynamic_cast<juce::AudioParameterChoice&> (s.parameter ("technique")).choices)
                expected.add (choice);

            s.expectEqual (s.read (choices), expected, "technique choices");
            s.expectEqual (s.read (choices + "[3]"), EditorSession::utf8 ("Pr\xc3\xa8s de la table"), "the fourth technique");
        }),
    };
} };
