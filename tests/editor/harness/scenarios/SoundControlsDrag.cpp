/*
 * Each `dragRow` adds a real drag of the slider and a check that exactly one host gesture was
 * logged for that id. The SOUND-tab sliders are dragged by -25 px. The techniques-tab sliders are
 * dragged by +25 px after switching tabs and choosing interval 16 in both sections.
 * `freeCustomSemitones` is dragged too, but must open no gesture, and its read-out must match the
 * rounded parameter.
 */
#include "ControlSteps.h"

// Every slider of the SOUND and TECHNIQUES tabs under a real drag: the parameter follows, inside
// exactly one host gesture; the free section's semitones open none.
static const ScenarioRegistration soundControlsDragScenario { "SoundControlsDrag", [] {
    std::vector<Step> rows;
    // The lambda captures `rows` by reference, so every call appends its two rows in order.
    const auto dragRow = [&rows] (const char* id, int dx)
    {
        rows.push_back (controls::dragSlider (id, dx));
        rows.push_back (controls::exactlyOneGesture (id));
    };

    for (const auto* id : { "brightness", "timbre", "decayTime", "attackNoise", "humanize", "stringTension",
                            "stringGauge", "stringLength", "stringStiffness", "bodySize", "bodyResonance",
                            "bodyModeSpread", "bridgeBrightness", "pluckPosition", "fingerHardness",
                            "sympatheticAmount", "sympatheticQ" })
        dragRow (id, -25);

    rows.push_back (steps::screenshot ("sound-tab-after-drags"));
    rows.push_back (controls::showTab ("techniques"));
    // Interval 16 makes the custom semitones sliders that are dragged below reachable.
    rows.push_back (steps::selectValue ("#freeInterval", "16"));
    rows.push_back (steps::selectValue ("#glissandoInterval", "16"));

    for (const auto* id : { "glissandoTime", "glissandoSpeed", "glissandoCustomSemitones", "glissandoExcitation",
                            "glissandoHumanize", "glissandoVelStart", "glissandoVelEnd" })
        dragRow (id, 25);

    rows.push_back (controls::dragSlider ("freeCustomSemitones", 20));
    rows.push_back (controls::noGesture ("freeCustomSemitones"));
    rows.push_back (steps::check ("freeCustomSemitones' read-out shows the parameter", [] (EditorSession& s)
    {
        // The parameter is rounded to whole semitones; for example, 24.6 gives "25 st".
        const auto shown = juce::String (juce::roundToInt (s.parameterValue ("freeCustomSemitones"))) + " st";
        s.expectEqual (s.read (controls::text ("freeCustomSemitonesValue")), shown, "freeCustomSemitonesValue");
    }));
    rows.push_back (steps::screenshot ("techniques-tab-after-drags"));
    return rows;
} };
