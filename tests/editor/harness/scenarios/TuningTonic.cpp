// The tonic arrows move the plug-in's tonic and rename a 12-degree list; a tonic the processor
// changes on its own (a preset, a restored project) reaches the page through the timer's pushes.

#include "TuningPage.h"

namespace
{
using namespace steps;
using namespace tuningpage;

Step engineTonicIs (int tonic)
{
    return check ("the engine's tonic is " + juce::String (tonic), [=] (EditorSession& s)
    {
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + 5000.0;

        while (engine (s).tonic.load() != tonic && juce::Time::getMillisecondCounterHiRes() < deadline)
            EditorSession::pause (0.05);

        s.expectEqual (engine (s).tonic.load(), tonic, "the engine's tonic");
    });
}

const juce::String firstLabel = "document.querySelector('#interval-rows .interval-label').textContent";
const juce::String firstCircleLabel = "document.querySelector('#pitch-circle text').textContent";

std::vector<Step> tonic()
{
    std::vector<Step> rows = openTab (12);
    const std::vector<Step> arrows {
        pageEquals (text ("tonic-name"), "C"),
        pageEquals ("document.getElementById('tonic-selector').title", "Change tonic note (transposes instrument)"),
        click ("#tonic-next"),
        waitUntil (text ("tonic-name") + " === 'C#'"),
        engineTonicIs (1),
        waitUntil (firstLabel + " === 'C#'"),
        pageEquals (firstCircleLabel, "C#"),
        click ("#tonic-prev"),
        click ("#tonic-prev"),
        waitUntil (text ("tonic-name") + " === 'B'"),
        engineTonicIs (11),
        waitUntil (firstLabel + " === 'B'"),
        click ("#tonic-next"),
        waitUntil (text ("tonic-name") + " === 'C'"),
        engineTonicIs (0),

        check ("the processor moves its tonic to E by itself", [] (EditorSession& s)
        {
            s.onMessageThread ([&]
            {
                auto& tuning = engine (s);
                tuning.tonic = 4;
                tuning.rotateIntervalsForTonic (4);
                tuning.updateNoteFrequencies();
            });
        }),
        waitUntil (text ("tonic-name") + " === 'E'"),
        // The push redraws the view; the plug-in's announcement of its changed tuning renders the
        // list again, with its labels from the new tonic.
        pageEquals (firstCircleLabel, "E"),
        waitUntil (firstLabel + " === 'E'"),
        pageEquals ("(syncTonicFromProcessor(12), syncTonicFromProcessor('3'), syncTonicFromProcessor(-1), "
                    "document.getElementById('tonic-name').textContent)",
                    "E"),
        screenshot ("tonic-pushed"),
    };
    rows.insert (rows.end(), arrows.begin(), arrows.end());
    return rows;
}

const ScenarioRegistration tuningTonicScenario { "TuningTonic", tonic };
} // namespace
