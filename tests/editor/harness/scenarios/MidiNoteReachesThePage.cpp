#include "Steps.h"

// A note played to the processor as MIDI reaches the page through the editor's timer: the
// note-on push (velocity with three decimals), the held notes with their tuned frequency once they
// change, and the note-off push. The pushes name the page's global functions, so the scenario
// records each call on its way into the page's own function and lets the page handle it.
static const ScenarioRegistration midiNoteReachesThePageScenario { "MidiNoteReachesThePage", []
{
    const juce::String recordPushes =
        "typeof window.setNoteActive === 'function' && typeof window.setNoteInactive === 'function'"
        " && typeof window.updateHeldNotes === 'function' && (window.tavrenReceived || (() => {"
        "  const received = { noteOn: [], noteOff: [], heldNotes: [] };"
        "  const on = window.setNoteActive, off = window.setNoteInactive, held = window.updateHeldNotes;"
        "  window.setNoteActive = (m, v) => { received.noteOn.push([m, v]); return on(m, v); };"
        "  window.setNoteInactive = (m) => { received.noteOff.push(m); return off(m); };"
        "  window.updateHeldNotes = (n, f) => { received.heldNotes.push([n, f]); return held(n, f); };"
        "  window.tavrenReceived = received;"
        "  return true; })())";
    const juce::String lastHeld = "tavrenReceived.heldNotes[tavrenReceived.heldNotes.length - 1]";

    return std::vector<Step> {
        steps::waitUntil (recordPushes),
        steps::pageEquals ("tavrenReceived.noteOn.length", 0),
        // Nothing sounds: whatever held notes came since the recording began list none.
        steps::pageEquals ("tavrenReceived.heldNotes.every((h) => h[0].length === 0)", true),
        steps::noteOn (60, 127),
        steps::noteOn (64, 64),
        steps::waitUntil ("tavrenReceived.noteOn.length === 2"),
        steps::pageEquals ("tavrenReceived.noteOn", juce::JSON::parse ("[[60,1],[64,0.504]]")),
        steps::waitUntil (lastHeld + "[0].length === 2"),
        steps::pageEquals (lastHeld, juce::JSON::parse ("[[60,64],[261.6256,329.6276]]")),
        steps::screenshot ("notes-held"),
        steps::noteOff (60),
        steps::waitUntil ("tavrenReceived.noteOff.includes(60)"),
        steps::pageEquals ("tavrenReceived.noteOff", juce::JSON::parse ("[60]")),
    };
} };
