// The A4 knob under a real drag and double-click, the octave-stretch slider under the keyboard and
// the host's automation, and the deviations following the tuning-mode relay.

#include "TuningPage.h"

namespace
{
using namespace steps;
using namespace tuningpage;

// The knob indicator's CSS transform, which carries the angle the page draws. Below, 480 Hz reads
// 135deg and 415 Hz reads -84.375deg.
const juce::String indicatorTurn = "document.querySelector('#masterTune .knob-indicator').style.transform";

// Checks three layers in turn: the read-out shows the slider's value, the host parameter reaches
// that value, and then the engine's atomic stretch does too.
Step stretchFollowsSlider()
{
    return check ("the plug-in's stretch is the slider's value", [] (EditorSession& s)
    {
        // The page gives the slider's value as a string, and getDoubleValue parses it.
        const auto slider = s.read (value ("octaveStretch")).toString().getDoubleValue();
        // Two decimals, so a slider at 1 must read "1.00".
        s.expectEqual (s.read (text ("octaveStretchValue")), juce::String (slider, 2), "the stretch read-out");
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + 5000.0;

        // Waits up to five seconds without failing. The expect after the loop reports both values
        // if they still differ.
        while (std::abs (s.parameterValue ("octaveStretch") - slider) > 1.0e-4
               && juce::Time::getMillisecondCounterHiRes() < deadline)
            EditorSession::pause (0.05);

        s.expect (std::abs (s.parameterValue ("octaveStretch") - slider) <= 1.0e-4,
                  "octaveStretch reads " + juce::String (s.parameterValue ("octaveStretch")) + ", the slider "
                      + juce::String (slider));
        // The block loop hands the parameter to the engine.
        s.poll ([&] { return std::abs (engine (s).octaveStretch.load() - slider) < 1.0e-4; }, 5.0,
                [&] { return "the engine's stretch is " + juce::String (engine (s).octaveStretch.load()); });
    });
}

std::vector<Step> knobAndStretch()
{
    std::vector<Step> rows = openTab (12);
    // clearParameterLog comes before the first drag, so gestureSeen can only find this drag's
    // gesture. Dragging 100 px up gives 480 Hz, then 40 px down gives 464 Hz. A 300 px drag up
    // still ends at 480 Hz, and a double-click returns to 440 Hz. Deviations are blank in 12-TET
    // mode and show "+0.0" in Custom mode.
    const std::vector<Step> controls {
        pageEquals (text ("masterTuneValue"), "440.0 Hz"),
        pageEquals ("document.querySelector('.knob-section').dataset.tooltip",
                    "A4 Reference: The concert pitch for A4. Standard is 440 Hz. Historical tunings may use 415 Hz "
                    "(Baroque) or 432 Hz."),
        pageEquals ("document.querySelector('.stretch-section').dataset.tooltip",
                    "Octave Stretch: Stretches octaves slightly. Values >1.0 widen octaves (piano-like). Used for "
                    "compensating string inharmonicity."),
        clearParameterLog(),
        drag ("#masterTune", 0, -100),
        parameterBecomes ("masterTune", 480.0f, 0.01f),
        waitUntil (text ("masterTuneValue") + " === '480.0 Hz'"),
        pageEquals (indicatorTurn, "translateX(-50%) rotate(135deg)"),
        gestureSeen ("masterTune"),
        drag ("#masterTune", 0, 40),
        parameterBecomes ("masterTune", 464.0f, 0.01f),
        waitUntil (text ("masterTuneValue") + " === '464.0 Hz'"),
        drag ("#masterTune", 0, -300),
        parameterBecomes ("masterTune", 480.0f, 0.01f),
        doubleClick ("#masterTune"),
        parameterBecomes ("masterTune", 440.0f, 0.01f),
        waitUntil (text ("masterTuneValue") + " === '440.0 Hz'"),
        setParameter ("masterTune", 415.0f),
        waitUntil (text ("masterTuneValue") + " === '415.0 Hz'"),
        pageEquals (indicatorTurn, "translateX(-50%) rotate(-84.375deg)"),

        pageEquals (text ("octaveStretchValue"), "1.00"),
        revealAndClick ("#octaveStretch"),
        stretchFollowsSlider(),
        check ("press the right arrow key twice on the slider", [] (EditorSession& s)
        {
            // Two Right presses, 100 apart, go to the slider that the earlier click focused.
            // catchUp lets the page settle before the next check reads it.
            s.keys ({ "--delay", "100", "Right", "Right" }, "ArrowRight", 2);
            s.catchUp();
        }),
        stretchFollowsSlider(),
        // The host's automation moves the slider and its read-out.
        setParameter ("octaveStretch", 1.2f),
        waitUntil ("Number(" + value ("octaveStretch") + ").toFixed(2) === '1.20' && " + text ("octaveStretchValue") + " === '1.20'"),

        pageEquals (text ("interval-dev-7"), ""),
        setParameter ("tuningMode", 1.0f),
        waitUntil (text ("interval-dev-7") + " === '+0.0'"),
        pageEquals ("document.getElementById('interval-dev-7').className", "interval-dev pure"),
        setParameter ("tuningMode", 0.0f),
        waitUntil (text ("interval-dev-7") + " === ''"),
    };
    rows.insert (rows.end(), controls.begin(), controls.end());
    return rows;
}

const ScenarioRegistration tuningKnobAndStretchScenario { "TuningKnobAndStretch", knobAndStretch };
} // namespace
