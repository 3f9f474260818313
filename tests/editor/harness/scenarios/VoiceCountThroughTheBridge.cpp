#include "Steps.h"

namespace
{
const juce::String voiceCount = "window.JuceAPI.getNativeFunction('getVoiceCount')()";

/** Asks the page for the voice count until it reports `expected`. */
Step voiceCountBecomes (int expected)
{
    return steps::check ("getVoiceCount resolves with " + juce::String (expected), [expected] (EditorSession& s)
    {
        juce::var count;
        s.poll ([&] { return (count = s.await (voiceCount)) == juce::var (expected); }, 10.0,
                [&] { return "getVoiceCount resolves with " + EditorSession::toJson (count); });
    });
}
} // namespace

// A page call of a native function travels the bridge and resolves its promise with the
// processor's answer: no voice at first, one while a MIDI note is held.
static const ScenarioRegistration voiceCountThroughTheBridgeScenario { "VoiceCountThroughTheBridge", []
{
    return std::vector<Step> {
        steps::awaitEquals (voiceCount, 0),
        steps::nativeCalled ("getVoiceCount"),
        steps::noteOn (67, 100),
        voiceCountBecomes (1),
    };
} };
