#pragma once

#include "editor/PageChannel.h"
#include "editor/ShownTuning.h"

#include <cstdint>
#include <vector>

class TavrenAudioProcessor;

/** What the editor's timer tells the page on each tick, in this order: the tonic when it changed,
    the tooltip switch once per editor, the scale's degree count (as the event
    "scaleDegreeCountChanged") when it changed, the event "tuningChanged" when what the tuning tab
    shows changed, "presetNameChanged" with the current preset's name when it changed,
    "glissCustomDegreesChanged" with the custom degree masks when they changed, every waiting
    note-on and note-off, and the held notes with their frequencies when they changed.

    Nothing goes out while nothing moves: an idle editor costs the host next to nothing. The page
    reads all of it at its start, so what is announced is compared with what the plug-in held when
    the editor was built; the held notes, which it cannot ask for, are sent again once it runs.

    The tonic and degree count last pushed are the processor's (TavrenAudioProcessor::pagePushMemory),
    so editors of one processor share them across reopening while another instance's editor
    does not disturb them; the rest is this editor's. Message thread only.
*/
class PagePushes
{
public:
    explicit PagePushes (TavrenAudioProcessor& processor);

    void tick (PageChannel& page);

    /** The page called a native function. Its first call says that its scripts run: pushes made
        before may have found none of its functions, so the held notes go out once more. */
    void pageCalled();

    static juce::String tonicScript (int tonic);
    static juce::String tooltipScript (bool enabled);
    static juce::String noteOnScript (int note, float velocity);
    static juce::String noteOffScript (int note);
    static juce::String heldNotesScript (const std::vector<int>& notes, const std::vector<double>& frequencies);

    static inline const juce::Identifier degreeCountEvent { "scaleDegreeCountChanged" };
    static inline const juce::Identifier tuningChangedEvent { "tuningChanged" };
    static inline const juce::Identifier presetNameEvent { "presetNameChanged" };
    static inline const juce::Identifier degreeMasksEvent { "glissCustomDegreesChanged" };

private:
    void pushTuningChange (PageChannel& page);
    void pushPresetName (PageChannel& page);
    void pushDegreeMasks (PageChannel& page);
    void pushNoteEvents (PageChannel& page);
    void pushHeldNotes (PageChannel& page);

    TavrenAudioProcessor& processorRef;
    bool tooltipStateSynced = false;
    bool pageHasCalled = false;

    std::uint32_t lastRefillCount;
    ShownTuning announcedTuning;
    int tuningChanges = 0;
    juce::String announcedPresetName;
    std::int64_t announcedDegreeMasks;
    juce::String lastHeldNotesScript;
};
