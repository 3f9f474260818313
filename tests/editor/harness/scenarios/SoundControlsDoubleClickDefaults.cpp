/*
 * For each slider in the table, the scenario moves the parameter away from its default from the
 * host side, brings the slider into view, double-clicks it for real, and then waits for both the
 * parameter and its read-out to show the default again. A separate check then shows that the free
 * section's custom semitones slider keeps a non-default value under the same gesture.
 */
#include "ControlSteps.h"

// A real double-click on a slider puts its parameter back to the layout's default.
static const ScenarioRegistration soundControlsDoubleClickDefaultsScenario { "SoundControlsDoubleClickDefaults", [] {
    std::vector<Step> rows;

    // id, a value away from the default, the default, the default's read-out
    const std::tuple<const char*, float, float, const char*> sliders[] = {
        { "brightness", 0.9f, 0.5f, "50%" }, { "timbre", 0.1f, 0.7f, "70%" }, { "decayTime", 15.0f, 5.0f, "5.0s" },
        { "attackNoise", 0.1f, 0.5f, "50%" }, { "humanize", 0.9f, 0.0f, "0%" },
        { "stringTension", 0.9f, 0.5f, "50%" }, { "stringGauge", 0.1f, 0.5f, "50%" },
        { "stringLength", 0.9f, 0.5f, "50%" }, { "stringStiffness", 0.9f, 0.2f, "20%" },
        { "bodySize", 0.1f, 0.5f, "50%" }, { "bodyResonance", 0.1f, 0.6f, "60%" },
        { "bodyModeSpread", 0.8f, 0.0f, "0%" }, { "bridgeBrightness", 0.9f, 0.5f, "50%" },
        { "pluckPosition", 0.1f, 0.5f, "50%" }, { "fingerHardness", 0.9f, 0.5f, "50%" },
        { "sympatheticAmount", 0.9f, 0.3f, "30%" }, { "sympatheticQ", 18.0f, 5.0f, "Q 5.0" },
        { "glissandoTime", 0.4f, 0.05f, "50 ms" }, { "glissandoSpeed", 28.0f, 12.0f, "12.0 n/s" },
        { "glissandoCustomSemitones", 40.0f, 12.0f, "12 st" }, { "glissandoExcitation", 0.1f, 0.6f, "60%" },
        { "glissandoHumanize", 0.9f, 0.3f, "30%" }, { "glissandoVelStart", 0.9f, 0.5f, "50%" },
        { "glissandoVelEnd", 0.1f, 0.7f, "70%" },
    };

    // 16 is the interval value that, for the free section below, unhides the custom semitones
    // group. It is set before the loop reaches `glissandoCustomSemitones`.
    rows.push_back (steps::setParameter ("glissandoInterval", 16.0f));

    for (const auto& [id, away, fallback, shown] : sliders)
    {
        const juce::String slider (id);

        // The table lists the techniques-tab sliders last, starting at `glissandoTime`, so the tab
        // is switched only once. Reordering the table would break this.
        if (slider == "glissandoTime")
            rows.push_back (controls::showTab ("techniques"));

        rows.push_back (steps::setParameter (id, away));
        // Waiting for the away value first means the later wait for the default proves a reset,
        // not a stale value. Tolerance is 1e-3.
        rows.push_back (steps::parameterBecomes (id, away, 1.0e-3f));
        rows.push_back (controls::scrollToMiddle ("#" + slider));
        rows.push_back (steps::doubleClick ("#" + slider));
        rows.push_back (steps::parameterBecomes (id, fallback, 1.0e-3f));
        // The read-out's id is the slider id plus "Value"; for example, `decayTimeValue` must read
        // "5.0s".
        rows.push_back (controls::readoutBecomes (slider + "Value", shown));
    }

    // The free section's semitones have no reset.
    rows.push_back (steps::setParameter ("freeInterval", 16.0f));
    // The group must be visible before its slider can be scrolled to and clicked.
    rows.push_back (steps::waitUntil (controls::element ("freeCustomSemitonesGroup") + ".hidden === false"));
    rows.push_back (steps::setParameter ("freeCustomSemitones", 40.0f));
    rows.push_back (controls::readoutBecomes ("freeCustomSemitonesValue", "40 st"));
    rows.push_back (steps::check ("a double-click on the free semitones resets nothing", [] (EditorSession& s)
    {
        controls::scrollToMiddle (s, "#freeCustomSemitones");
        s.doubleClick ("#freeCustomSemitones");
        // `catchUp` lets the clicks reach the host before the value is read. From 24 or 25 st, the
        // distance to 12 is 12 or 13, which is above 5.
        s.catchUp();
        const auto value = s.parameterValue ("freeCustomSemitones");
        // The clicks themselves move the thumb under the pointer (the middle: 24 or 25 st).
        s.expect (std::abs (value - 12.0f) > 5.0f, "freeCustomSemitones went back to its default: " + juce::String (value));
    }));
    return rows;
} };
