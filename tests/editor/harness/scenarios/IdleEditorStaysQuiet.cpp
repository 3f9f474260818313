#include "Steps.h"

#include <algorithm>

// An open editor where nothing happens costs the host next to nothing: the editor's timer pushes
// nothing that did not change and the page makes no calls. A note wakes both; once it has rung
// out they fall quiet again, the voice count back at 0.
namespace idleEditorStaysQuiet
{
// Wraps every function and event the plug-in reaches the page by, counting what arrives.
const juce::String recordArrivals =
    "typeof window.updateHeldNotes === 'function' && (window.tavrenArrivals || (() => {"
    "  const arrivals = { pushes: 0, events: 0 };"
    "  for (const name of ['updateHeldNotes', 'setNoteActive', 'setNoteInactive', 'syncTonicFromProcessor']) {"
    "    const original = window[name];"
    "    window[name] = (...args) => { arrivals.pushes += 1; return original(...args); };"
    "  }"
    "  for (const id of ['scaleDegreeCountChanged', 'tuningChanged', 'presetNameChanged', 'glissCustomDegreesChanged'])"
    "    window.__JUCE__.backend.addEventListener(id, () => { arrivals.events += 1; });"
    "  window.tavrenArrivals = arrivals;"
    "  return true; })())";

const juce::String shownCount { "document.getElementById('voiceCount').textContent" };

/** The page's start is over: each of its start-up chains has made its last call (the tuning's
    is the tonic after the stretch, the preset bar's the current preset, the degree buttons' the
    degree count, the help's the switch), it has asked for the voice count at start and after the
    held notes that follow its first call, and every call has completed. */
Step startIsOver()
{
    return steps::check ("the page's start is over", [] (EditorSession& s)
    {
        juce::String seen;
        s.poll ([&]
        {
            const auto calls = s.nativeCalls();
            int voiceCounts = 0;
            bool stretchRead = false, tonicAfterStretch = false, pending = false;

            for (const auto& call : calls)
            {
                voiceCounts += call.name == "getVoiceCount" ? 1 : 0;
                tonicAfterStretch = tonicAfterStretch || (stretchRead && call.name == "getTonicNote");
                stretchRead = stretchRead || call.name == "getOctaveStretch";
                pending = pending || ! call.completed;
            }

            seen = juce::String (voiceCounts) + " voice counts, " + (tonicAfterStretch ? "" : "not ") + "the tonic after the stretch, "
                 + (pending ? "calls pending" : "no calls pending");
            const auto called = [&calls] (const char* name)
            {
                return std::any_of (calls.begin(), calls.end(), [name] (const NativeCallRecord& c) { return c.name == name; });
            };

            return voiceCounts >= 2 && tonicAfterStretch && ! pending && called ("getCurrentPreset")
                && called ("getScaleDegreeCount") && called ("getTooltipsEnabled");
        }, 10.0, [&] { return seen; });
    });
}

/** Nothing reaches the page and the page calls nothing, over a second of nothing happening. */
Step staysQuiet (const juce::String& when)
{
    return steps::check ("the editor stays quiet " + when, [] (EditorSession& s)
    {
        const auto callsBefore = s.nativeCalls().size();
        const auto arrivalsBefore = s.read ("JSON.stringify(window.tavrenArrivals)").toString();
        EditorSession::pause (1.0);
        const auto calls = s.nativeCalls();
        const auto arrivals = s.read ("JSON.stringify(window.tavrenArrivals)").toString();
        s.expect (calls.size() == callsBefore, juce::String ((int) (calls.size() - callsBefore)) + " native calls, the last "
                                                   + (calls.empty() ? juce::String() : calls.back().name));
        s.expect (arrivals == arrivalsBefore, "arrivals went from " + arrivalsBefore + " to " + arrivals);
    });
}
} // namespace idleEditorStaysQuiet

static const ScenarioRegistration idleEditorStaysQuietScenario { "IdleEditorStaysQuiet", [] {
    using namespace idleEditorStaysQuiet;

    return std::vector<Step> {
        steps::waitUntil (shownCount + " === '0'"),
        startIsOver(),
        steps::waitUntil (recordArrivals),
        staysQuiet ("once the page has started"),

        steps::setParameter ("decayTime", 0.1f),
        steps::noteOn (60, 100),
        steps::waitUntil (shownCount + " === '1'"),
        steps::waitUntil ("window.tavrenArrivals.pushes >= 2"),
        steps::noteOff (60),
        steps::waitUntil (shownCount + " === '0'", 20.0),
        staysQuiet ("after the note has rung out"),
    };
} };
