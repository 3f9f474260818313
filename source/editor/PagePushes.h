#pragma once

#include "editor/PageChannel.h"

#include <vector>

class TavrenAudioProcessor;

/** What the editor's timer tells the page on each tick, in this order: the tonic when it changed,
    the tooltip switch once per editor, the scale's degree count (as the event
    "scaleDegreeCountChanged") when it changed, every waiting note-on and note-off, and the held
    notes with their frequencies.

    The tonic and degree count last pushed are the processor's (TavrenAudioProcessor::pagePushMemory),
    so editors of one processor share them across reopening while another instance's editor
    does not disturb them. Message thread only.
*/
class PagePushes
{
public:
    explicit PagePushes (TavrenAudioProcessor& processor) : processorRef (processor) {}

    void tick (PageChannel& page);

    static juce::String tonicScript (int tonic);
    static juce::String tooltipScript (bool enabled);
    static juce::String noteOnScript (int note, float velocity);
    static juce::String noteOffScript (int note);
    static juce::String heldNotesScript (const std::vector<int>& notes, const std::vector<double>& frequencies);

    static inline const juce::Identifier degreeCountEvent { "scaleDegreeCountChanged" };

private:
    void pushNoteEvents (PageChannel& page);
    void pushHeldNotes (PageChannel& page);

    TavrenAudioProcessor& processorRef;
    bool tooltipStateSynced = false;
};
