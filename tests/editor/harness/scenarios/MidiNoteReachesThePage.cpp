#include "Steps.h"

// A note played to the processor as MIDI reaches the page through the editor's timer: the
// note-on push (velocity with three decimals), the held notes with their tuned frequency while it
// sounds, and the note-off push.
static const ScenarioRegistration registration { "MidiNoteReachesThePage", []
{
    const juce::String lastHeld = "tavrenReceived.heldNotes[tavrenReceived.heldNotes.length - 1]";

    return std::vector<Step> {
        steps::pageEquals ("tavrenReceived.noteOn.length", 0),
        steps::waitUntil (lastHeld + " && " + lastHeld + "[0].length === 0"),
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
