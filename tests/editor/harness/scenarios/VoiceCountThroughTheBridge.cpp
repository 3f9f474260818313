#include "Steps.h"

namespace
{
const juce::String voiceCount = "window.JuceAPI.getNativeFunction('getVoiceCount')()";

/** Asks the page for the voice count until it reports `expected`. */
Step voiceCountBecomes (int expected)
{
    return steps::check ("getVoiceCount resolves with " + juce::String (expected), [expected] (EditorSession& s)
    {
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + 10000.0;
        juce::var count;

        while ((count = s.await (voiceCount)) != juce::var (expected))
        {
            s.expect (juce::Time::getMillisecondCounterHiRes() < deadline,
                      "getVoiceCount kept resolving with " + EditorSession::toJson (count));
            EditorSession::pause (0.1);
        }
    });
}
} // namespace

// A page call of a native function travels the bridge and resolves its promise with the
// processor's answer: no voice at first, one while a MIDI note is held.
static const ScenarioRegistration registration { "VoiceCountThroughTheBridge", []
{
    return std::vector<Step> {
        steps::awaitEquals (voiceCount, 0),
        steps::nativeCalled ("getVoiceCount"),
        steps::noteOn (67, 100),
        voiceCountBecomes (1),
    };
} };
