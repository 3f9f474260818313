// The footer's master volume under the real pointer: a drag is one host gesture, a double-click
// goes back to 0 dB, and a change from the host moves the slider and its read-out.

#include "Steps.h"

namespace
{
// The read-out shows the level in dB with one decimal, for example "-12.5 dB".
const juce::String readout { "document.getElementById('masterVolumeValue').textContent" };
// The slider's value is normalised over -60 to 6 dB. For example, -12.5 dB gives 47.5 / 66 ≈ 0.72,
// -60 gives 0 and 6 gives 1.
const juce::String sliderPosition { "Number(document.getElementById('masterVolume').value)" };
} // namespace

// Clearing the parameter log after the page is ready leaves only this scenario's changes for the
// gesture count.
static const ScenarioRegistration pageMasterVolumeScenario { "PageMasterVolume", [] {
    std::vector<Step> table {
        steps::waitUntil (readout + " === '0.0 dB'"),
        steps::clearParameterLog(),

        steps::check ("a drag to the left, released on the slider, lowers the level in one gesture", [] (EditorSession& s)
        {
            // Drags 40 px left and releases while still on the slider.
            s.drag ("#masterVolume", -40, 0);
            s.waitUntil (readout + " !== '0.0 dB'", 5.0);

            // The level is in dB. A 40 px drag must land somewhere between -20 and -60.
            const auto level = s.parameterValue ("masterVolume");
            s.expect (level < -20.0f && level > -60.0f, "master volume after the drag: " + juce::String (level));
            s.expectEqual (s.read (readout), juce::String (level, 1) + " dB", "read-out after the drag");

            // Each value change is counted as inside or outside an open gesture. A drag must make
            // exactly one begin/end pair, with every change inside it.
            int begins = 0, ends = 0, valuesInside = 0, valuesOutside = 0;
            bool open = false;

            for (const auto& entry : s.parameterLog ("masterVolume"))
            {
                if (entry.kind == ParameterLog::Kind::gestureBegin) { ++begins; open = true; }
                else if (entry.kind == ParameterLog::Kind::gestureEnd) { ++ends; open = false; }
                else (open ? valuesInside : valuesOutside)++;
            }

            s.expect (begins == 1 && ends == 1, "gestures: " + juce::String (begins) + " begins, " + juce::String (ends) + " ends");
            s.expect (valuesInside > 0 && valuesOutside == 0,
                      "value changes: " + juce::String (valuesInside) + " inside the gesture, " + juce::String (valuesOutside) + " outside");
        }),

        steps::check ("a double-click resets it to 0 dB", [] (EditorSession& s)
        {
            s.doubleClick ("#masterVolume");
            s.waitUntil (readout + " === '0.0 dB'", 5.0);
            // 0 dB normalises to 60 / 66 ≈ 0.909.
            s.expect (std::abs (s.parameter ("masterVolume").getValue() - 60.0f / 66.0f) < 1.0e-5f,
                      "normalised value " + juce::String (s.parameter ("masterVolume").getValue()));
        }),
        steps::parameterEquals ("masterVolume", 0.0f),

        steps::setParameter ("masterVolume", -12.5f),
        steps::waitUntil (readout + " === '-12.5 dB'"),
        steps::pageEquals ("Math.abs(" + sliderPosition + " - 47.5 / 66) < 0.001", true),
        steps::setParameter ("masterVolume", 6.0f),
        steps::waitUntil (readout + " === '6.0 dB'"),
        steps::pageEquals (sliderPosition, 1),
        steps::setParameter ("masterVolume", -60.0f),
        steps::waitUntil (readout + " === '-60.0 dB'"),
        steps::pageEquals (sliderPosition, 0),
        steps::screenshot ("master-volume-min"),
    };
    // Ends with the slider at its minimum for the screenshot.
    return table;
} };
