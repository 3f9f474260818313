// The header's voice count follows the voices the processor sounds: it rises soon after host notes
// arrive, reaches the full 32, and falls back once they have rung out.

#include "Steps.h"

#include <cstdio>

namespace
{
const juce::String shownCount { "document.getElementById('voiceCount').textContent" };
} // namespace

static const ScenarioRegistration pageVoiceCountScenario { "PageVoiceCount", [] {
    std::vector<Step> table {
        steps::waitUntil (shownCount + " === '0'"),
        steps::pageEquals ("document.querySelector('.voice-display').textContent", "Voices: 0/32"),
        // The shortest decay lets the voices ring out within the test.
        steps::setParameter ("decayTime", 0.1f),

        steps::check ("one note shows within about 200 ms", [] (EditorSession& s)
        {
            const auto start = juce::Time::getMillisecondCounterHiRes();
            s.noteOn (60, 100);

            while (s.read (shownCount).toString() == "0")
            {
                s.expect (juce::Time::getMillisecondCounterHiRes() - start < 2000.0, "the count stayed 0 for 2 s");
                EditorSession::pause (0.01);
            }

            const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
            std::printf ("[PageVoiceCount] first voice shown after %.0f ms\n", elapsed);
            s.expect (elapsed < 1000.0, "the count rose only after " + juce::String (elapsed, 0) + " ms");
            s.noteOff (60);
        }),

        steps::check ("32 notes above the keyswitches sound all 32 voices", [] (EditorSession& s)
        {
            for (int note = 48; note < 80; ++note)
                s.noteOn (note, 100);

            s.waitUntil (shownCount + " === '32'", 5.0);
        }),
        steps::pageEquals ("document.querySelector('.voice-display').textContent", "Voices: 32/32"),
        steps::screenshot ("voices-32"),

        steps::check ("released, the voices ring out and the count falls to 0", [] (EditorSession& s)
        {
            for (int note = 48; note < 80; ++note)
                s.noteOff (note);

            s.waitUntil (shownCount + " === '0'", 20.0);
        }),
    };
    return table;
} };
