/*
 * Checks the help texts of the listed controls through the page's DOM. For each id it finds the
 * nearest element carrying data-tooltip, starting from the control itself. That element's text
 * must begin with the given opening and a space, and it must contain a label. A smaller table
 * compares whole texts. Help is then switched on by a real click, and two controls are hovered,
 * the second after its tab is shown. Each time the step waits for the tooltip element's text
 * before taking a screenshot.
 */
#include "ControlSteps.h"

// The help texts of the SOUND and TECHNIQUES controls sit on their groups (the control with its
// label), each opening with the control's name; the quoted ones word for word; the help box
// shows them under the real pointer.
static const ScenarioRegistration controlHelpTextsScenario { "ControlHelpTexts", [] {
    // Builds the JavaScript expression that reads the tooltip text. Because closest() also matches
    // the element itself, the text may sit on the control or on any ancestor.
    const auto helpOf = [] (const juce::String& id)
    {
        return controls::element (id) + ".closest('[data-tooltip]').dataset.tooltip";
    };

    std::vector<Step> rows;

    // Some openings repeat, such as "Sync:" and "Shape:", because each id is checked against its
    // own group only; the texts are not required to be unique across controls.
    const std::pair<const char*, const char*> openings[] = {
        { "brightness", "Brightness:" }, { "timbre", "Timbre:" }, { "decayTime", "Decay Time:" },
        { "attackNoise", "Attack Noise:" }, { "humanize", "Humanize:" }, { "stringMaterial", "Material:" },
        { "stringTension", "Tension:" }, { "stringGauge", "Gauge:" }, { "stringLength", "Length:" },
        { "stringStiffness", "Stiffness:" }, { "bodySize", "Size:" }, { "bodyResonance", "Resonance:" },
        { "woodType", "Wood Type:" }, { "bodyModeSpread", "Mode Spread:" }, { "bridgeBrightness", "Bridge Brightness:" },
        { "pluckPosition", "Pluck Position:" }, { "fingerHardness", "Finger Hardness:" }, { "technique", "Technique:" },
        { "sympatheticAmount", "Amount:" }, { "sympatheticQ", "Sharpness (Q):" },
        { "freeKeyswitchNote", "Free KS:" }, { "scaleKeyswitchNote", "Scale KS:" }, { "freeTempoSync", "Sync:" },
        { "glissandoTime", "Time:" }, { "freeShape", "Shape:" }, { "freeInterval", "Interval:" },
        { "freeDirection", "Direction:" }, { "freeCustomSemitones", "Custom Semitones:" }, { "glissandoScale", "Scale:" },
        { "glissandoTonic", "Tonic:" }, { "scaleTempoSync", "Sync:" }, { "glissandoSpeed", "Speed:" },
        { "glissandoShape", "Shape:" }, { "glissandoInterval", "Interval:" }, { "glissandoDirection", "Direction:" },
        { "glissandoCustomSemitones", "Custom Semitones:" }, { "glissandoExcitation", "Gliss Softness:" },
        { "glissandoHumanize", "Humanize:" }, { "glissandoVelStart", "Dynamics Start:" }, { "glissandoVelEnd", "Dynamics End:" },
    };

    for (const auto& [id, opening] : openings)
    {
        // The appended space keeps a longer word from matching: "Time:" checks startsWith("Time:
        // "), so "Time:x" would fail.
        rows.push_back (steps::pageEquals (helpOf (id) + ".startsWith(" + EditorSession::quote (juce::String (opening) + " ") + ")", true));
        // The same closest() lookup is done twice. If the group has no label, querySelector gives
        // null, contains(null) is false, and the row fails.
        rows.push_back (steps::pageEquals (controls::element (id) + ".closest('[data-tooltip]').contains(" + controls::element (id)
                                               + ".closest('[data-tooltip]').querySelector('label'))", true));
    }

    const std::pair<const char*, const char*> quoted[] = {
        { "humanize", "Humanize: Adds natural per-note variation to pluck position, finger hardness, pitch, and attack noise. Creates realistic, organic performances where no two notes sound exactly alike." },
        { "pluckPosition", "Pluck Position: Where the string is plucked. Near the soundhole (0%) has more bass; near the bridge (100%) has more brilliance." },
        { "freeKeyswitchNote", "Free KS: MIDI note that activates Free glissando while held. Keyswitch notes are filtered from playback." },
        { "freeTempoSync", "Sync: Lock the Free glissando sweep time to host tempo. When set to a rhythmic value, the Time slider is replaced by the synced duration." },
        { "glissandoTime", "Time: How long the Free mode pitch sweep takes. 10ms is a near-instant snap; 50ms (default) is a smooth glissando; 200-500ms creates slow expressive portamento." },
        { "glissandoScale", "Scale: The scale used for scale-locked glissandos. Major/Minor/Pentatonic are 12-note patterns; Custom uses toggle buttons to select individual degrees. Major/Minor/Pentatonic are disabled for non-12-note tunings." },
        { "glissandoTonic", "Tonic: Root note for the glissando scale. Independent from the tuning tab tonic. Determines which notes belong to the selected scale pattern." },
        { "glissandoSpeed", "Speed: How fast the glissando sweeps through scale notes. 8 n/s is slow and expressive; 21 n/s is a fast Hollywood sweep." },
        { "glissandoExcitation", "Gliss Softness: How much the excitation changes during glissando. 0% is a full deliberate pluck; 60% (default) is a realistic brush; 100% is a very light ethereal sweep." },
        { "glissandoVelStart", "Dynamics Start: Velocity at the beginning of the glissando sweep. Lower values mean softer attack and more damping. Default 50% gives a subtle lead-in." },
        { "glissandoVelEnd", "Dynamics End: Velocity at the end of the glissando sweep. Higher values mean brighter sustain. Default 70% gives a natural ascending crescendo." },
    };

    // These rows compare the full text with equality, so any change in wording or punctuation
    // fails them.
    for (const auto& [id, help] : quoted)
        rows.push_back (steps::pageEquals (helpOf (id), help));

    // The tooltip waits below come only after this real click on the toggle.
    rows.push_back (steps::click ("#tooltip-toggle"));
    rows.push_back (steps::hover ("#pluckPosition"));
    // The first hover waits for both the visible class and the text, for up to 5 seconds.
    rows.push_back (steps::waitUntil ("document.getElementById('tooltip').classList.contains('visible') && "
                                      + controls::text ("tooltip") + ".startsWith('Pluck Position: ')", 5.0));
    rows.push_back (steps::screenshot ("help-pluck-position"));
    // freeTempoSync sits on the techniques tab, so that tab is brought to the front by a real
    // click before the hover.
    rows.push_back (controls::showTab ("techniques"));
    rows.push_back (steps::hover ("#freeTempoSync"));
    // The second wait checks only the tooltip text, not the visible class.
    rows.push_back (steps::waitUntil (controls::text ("tooltip") + ".startsWith('Sync: Lock the Free')", 5.0));
    rows.push_back (steps::screenshot ("help-free-sync"));
    return rows;
} };
