/*
 * For each slider, the host sets a plain value, then the read-out must reach the expected text and
 * the slider must follow the parameter. Extra rows cover the other branch of two read-out formats.
 * Each choice's select must come to hold its index as its value, and the technique select's shown
 * option text is then compared. Finally each toggle is set on and off from the host, and its text
 * and `active` class are checked.
 */
#include "ControlSteps.h"

// Host-side values of every relay-bound control of the SOUND and TECHNIQUES tabs show on the
// control and in its read-out's format.
static const ScenarioRegistration soundControlsFollowTheHostScenario { "SoundControlsFollowTheHost", [] {
    std::vector<Step> rows;

    // Each entry gives the id, the plain value the host sets, and the read-out text expected for
    // it.
    const std::tuple<const char*, float, const char*> sliders[] = {
        { "brightness", 0.25f, "25%" }, { "timbre", 0.4f, "40%" }, { "decayTime", 0.5f, "500ms" },
        { "attackNoise", 0.8f, "80%" }, { "humanize", 0.1f, "10%" }, { "stringTension", 0.3f, "30%" },
        { "stringGauge", 0.7f, "70%" }, { "stringLength", 0.9f, "90%" }, { "stringStiffness", 0.6f, "60%" },
        { "bodySize", 0.35f, "35%" }, { "bodyResonance", 0.15f, "15%" }, { "bodyModeSpread", -0.5f, "-50%" },
        { "bridgeBrightness", 0.45f, "45%" }, { "pluckPosition", 0.75f, "75%" },
        { "fingerHardness", 0.65f, "65%" }, { "sympatheticAmount", 0.55f, "55%" },
        { "sympatheticQ", 10.0f, "Q 10.0" }, { "glissandoTime", 0.2f, "200 ms" },
        { "glissandoSpeed", 20.0f, "20.0 n/s" }, { "glissandoCustomSemitones", 24.0f, "24 st" },
        { "freeCustomSemitones", 7.0f, "7 st" }, { "glissandoExcitation", 0.2f, "20%" },
        { "glissandoHumanize", 0.5f, "50%" }, { "glissandoVelStart", 0.85f, "85%" },
        { "glissandoVelEnd", 0.95f, "95%" },
    };

    for (const auto& [id, plain, shown] : sliders)
    {
        rows.push_back (steps::setParameter (id, plain));
        rows.push_back (controls::readoutBecomes (juce::String (id) + "Value", shown));
        // This comes after the read-out wait, so the page has already received the host value.
        rows.push_back (controls::sliderFollowsParameter (id));
    }

    // The loop covered 0.5 as "500ms" and -0.5 as "-50%". Here 1.0 must switch to seconds ("1.0s")
    // and 0 must show "0%" with no sign.
    rows.push_back (steps::setParameter ("decayTime", 1.0f));
    rows.push_back (controls::readoutBecomes ("decayTimeValue", "1.0s"));
    rows.push_back (steps::setParameter ("bodyModeSpread", 0.0f));
    rows.push_back (controls::readoutBecomes ("bodyModeSpreadValue", "0%"));

    const std::pair<const char*, int> choices[] = {
        { "stringMaterial", 6 }, { "woodType", 2 }, { "technique", 3 }, { "freeTempoSync", 4 },
        { "freeShape", 1 }, { "freeInterval", 5 }, { "freeDirection", 1 }, { "glissandoScale", 2 },
        { "glissandoTonic", 9 }, { "scaleTempoSync", 14 }, { "glissandoShape", 0 },
        { "glissandoInterval", 13 }, { "glissandoDirection", 1 }, { "freeKeyswitchNote", 47 },
        { "scaleKeyswitchNote", 0 },
    };

    for (const auto& [id, index] : choices)
    {
        rows.push_back (steps::setParameter (id, (float) index));
        // The select's value is the index as a string; for example, `freeTempoSync` 4 must give
        // '4' within 5 s.
        rows.push_back (steps::waitUntil (controls::element (id) + ".value === '" + juce::String (index) + "'", 5.0));
    }

    // The loop left `technique` at index 3, so this reads that option's text.
    rows.push_back (steps::pageEquals (controls::element ("technique") + ".selectedOptions[0].textContent", "Pres de la table"));

    // The toggles are handled one after the other, and each ends off before the next turns on. ON
    // and OFF are each checked with both the text and the `active` class.
    for (const auto* toggle : { "freeToggle", "scaleToggle" })
    {
        const auto button = juce::String (toggle) + "Btn";
        rows.push_back (steps::setParameter (toggle, 1.0f));
        rows.push_back (controls::readoutBecomes (button, "ON"));
        rows.push_back (steps::pageEquals (controls::element (button) + ".classList.contains('active')", true));
        rows.push_back (steps::setParameter (toggle, 0.0f));
        rows.push_back (controls::readoutBecomes (button, "OFF"));
        rows.push_back (steps::pageEquals (controls::element (button) + ".classList.contains('active')", false));
    }

    rows.push_back (steps::screenshot ("sound-tab-host-values"));
    return rows;
} };
