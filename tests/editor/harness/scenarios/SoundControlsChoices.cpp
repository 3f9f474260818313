/*
 * Builds the scenario as one flat list of steps that run in the order they are pushed. The choices
 * loop first sets each select and waits for its host parameter, and later rows rely on what it
 * leaves behind: the technique index read back by the text check, and the keyswitch notes that the
 * `held` checks play. The toggle rows then click the real buttons and wait on the host parameters,
 * the button texts and the `active` class. Host changes reach the page asynchronously, so each
 * page check either waits (`pageBecomes`, `readoutBecomes`) or follows a row that already waited.
 */
#include "ControlSteps.h"

// Selects (set by script with a change event, as their menus do), the keyswitch selects and what
// they do to the processor's keyswitch notes, and the two glissando toggles under real clicks.
static const ScenarioRegistration soundControlsChoicesScenario { "SoundControlsChoices", [] {
    std::vector<Step> rows;

    const std::pair<const char*, int> choices[] = {
        { "stringMaterial", 7 }, { "woodType", 3 }, { "technique", 3 }, { "freeTempoSync", 14 },
        { "freeShape", 0 }, { "freeInterval", 16 }, { "freeDirection", 1 }, { "glissandoScale", 3 },
        { "glissandoTonic", 11 }, { "scaleTempoSync", 1 }, { "glissandoShape", 2 },
        { "glissandoInterval", 0 }, { "glissandoDirection", 1 },
        { "freeKeyswitchNote", 24 }, { "scaleKeyswitchNote", 47 },
    };

    // Each pair adds two rows: the select gets the index as its option value, and the host
    // parameter must reach the same index as a plain float. For example, `glissandoTonic` 11
    // selects "11" and waits for 11.0f.
    for (const auto& [id, index] : choices)
    {
        rows.push_back (steps::selectValue ("#" + juce::String (id), juce::String (index)));
        rows.push_back (steps::parameterBecomes (id, (float) index));
    }

    // This runs after the loop has left `technique` at index 3, so it reads the plug-in's text for
    // that choice.
    rows.push_back (steps::check ("the plug-in names the fourth technique in full", [] (EditorSession& s)
    {
        s.expectEqual (s.parameter ("technique").getCurrentValueAsText(), juce::String::fromUTF8 ("Pr\xc3\xa8s de la table"),
                       "technique");
    }));

    // Keyswitches: the chosen notes act, the defaults no longer do.
    const auto held = [] (const char* what, bool free, bool expected)
    {
        // The `free` flag chooses which of the processor's two atomic flags is polled. The poll
        // tries for up to 5 s until the flag equals `expected`, and builds its failure text only
        // on timeout.
        return steps::check (juce::String (what) + (expected ? " is held" : " is not held"), [=] (EditorSession& s)
        {
            auto& flag = free ? controls::tavren (s).freeKeyswitchHeld : controls::tavren (s).scaleKeyswitchHeld;
            s.poll ([&] { return flag.load() == expected; }, 5.0,
                    [&] { return juce::String (what) + ": the processor's flag stayed " + (expected ? "off" : "on"); });
        });
    };

    // The scenario relies on the choices loop having set `freeKeyswitchNote` to 24 and
    // `scaleKeyswitchNote` to 47, the same numbers as the notes played here. Note 12 must leave
    // the free flag off, 24 must set it, and its release must clear it.
    rows.push_back (steps::noteOn (12, 100));
    rows.push_back (held ("the free keyswitch after C0, the old default", true, false));
    rows.push_back (steps::noteOff (12));
    rows.push_back (steps::noteOn (24, 100));
    rows.push_back (held ("the free keyswitch on C1", true, true));
    rows.push_back (steps::noteOff (24));
    rows.push_back (held ("the free keyswitch after its release", true, false));
    rows.push_back (steps::noteOn (47, 100));
    rows.push_back (held ("the scale keyswitch on B2", false, true));
    rows.push_back (steps::noteOff (47));
    rows.push_back (held ("the scale keyswitch after its release", false, false));

    // The toggles: the page adds no exclusion; the plug-in's turns the other off and the page follows.
    rows.push_back (controls::showTab ("techniques"));
    // The first click turns the free glissando on while the scale one is still off. The button
    // must show both its text and its `active` class.
    rows.push_back (steps::click ("#freeToggleBtn"));
    rows.push_back (steps::parameterBecomes ("freeToggle", 1.0f));
    rows.push_back (steps::pageBecomes (controls::text ("freeToggleBtn"), "ON"));
    rows.push_back (steps::pageBecomes (controls::element ("freeToggleBtn") + ".classList.contains('active')", true));
    // Turning the scale toggle on must drive `freeToggle` to 0 from the plug-in side. The free
    // button's OFF is waited for because it arrives only after that host change.
    rows.push_back (steps::click ("#scaleToggleBtn"));
    rows.push_back (steps::parameterBecomes ("scaleToggle", 1.0f));
    rows.push_back (steps::parameterBecomes ("freeToggle", 0.0f));
    rows.push_back (controls::readoutBecomes ("freeToggleBtn", "OFF"));
    rows.push_back (steps::pageEquals (controls::text ("scaleToggleBtn"), "ON"));
    rows.push_back (steps::click ("#freeToggleBtn"));
    rows.push_back (steps::parameterBecomes ("freeToggle", 1.0f));
    rows.push_back (steps::parameterBecomes ("scaleToggle", 0.0f));
    rows.push_back (controls::readoutBecomes ("scaleToggleBtn", "OFF"));
    // After switching back, exactly one toggle button on the page may carry `active`.
    rows.push_back (steps::pageBecomes ("document.querySelectorAll('.toggle-btn.active').length", 1));
    // The last click leaves both toggles off before the screenshot.
    rows.push_back (steps::click ("#freeToggleBtn"));
    rows.push_back (steps::parameterBecomes ("freeToggle", 0.0f));
    rows.push_back (controls::readoutBecomes ("freeToggleBtn", "OFF"));
    rows.push_back (steps::screenshot ("techniques-tab-choices"));
    return rows;
} };
