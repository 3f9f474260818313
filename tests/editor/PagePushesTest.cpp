/*
 * Tests PagePushes, which builds what the editor's timer sends to the page, through a channel that
 * records scripts and events as text instead of sending them. The first tick of a PagePushes
 * pushes a starting state, and later ticks push only what changed since the previous tick. Tuning
 * changes are announced with a running count. Remembered state is tied to the processor, so a
 * second PagePushes on the same processor repeats no tuning push. The editor's own timer is driven
 * by hand at the end.
 */
#include "EditorTest.h"

#include "editor/FixedDecimal.h"
#include "editor/PagePushes.h"
#include "editor/PluginEditor.h"
#include "processor/state/CustomTuningState.h"

#include <cmath>

namespace
{
/** Keeps what the timer sends instead of sending it. */
class RecordingPageChannel final : public PageChannel
{
public:
    // Scripts are stored in send order so tests can compare whole sequences.
    void evaluate (const juce::String& script) override { scripts.add (script); }

    void emitEvent (const juce::Identifier& eventId, const juce::var& payload) override
    {
        // An event becomes "id payloadJSON", for example "scaleDegreeCountChanged 12".
        events.add (eventId.toString() + " " + juce::JSON::toString (payload, true));
    }

    juce::StringArray scripts;
    juce::StringArray events;
};

juce::StringArray strings (std::initializer_list<juce::String> items)
{
    juce::StringArray array;

    for (const auto& item : items)
        array.add (item);

    return array;
}

// The push for an empty held-note set: two empty arrays.
const juce::String noHeldNotes = "if (typeof window.updateHeldNotes === 'function') window.updateHeldNotes([],[]);";
} // namespace

class PagePushesTest : public EditorTest
{
protected:
    RecordingPageChannel page;
};

TEST_F (PagePushesTest, TextsAreExactlyThePageProtocols)
{
    EXPECT_EQ (PagePushes::tonicScript (7), "if (typeof window.syncTonicFromProcessor === 'function') window.syncTonicFromProcessor(7);");
    EXPECT_EQ (PagePushes::tooltipScript (true), "if (typeof window.restoreTooltipState === 'function') window.restoreTooltipState(true);");
    EXPECT_EQ (PagePushes::tooltipScript (false), "if (typeof window.restoreTooltipState === 'function') window.restoreTooltipState(false);");
    EXPECT_EQ (PagePushes::noteOnScript (60, 1.0f), "if (typeof setNoteActive === 'function') setNoteActive(60, 1.000);");
    // 64 / 127 = 0.50394, printed to three decimals as 0.504.
    EXPECT_EQ (PagePushes::noteOnScript (61, 64.0f / 127.0f), "if (typeof setNoteActive === 'function') setNoteActive(61, 0.504);");
    // 1 / 127 = 0.00787, which rounds up to 0.008.
    EXPECT_EQ (PagePushes::noteOnScript (62, 1.0f / 127.0f), "if (typeof setNoteActive === 'function') setNoteActive(62, 0.008);");
    EXPECT_EQ (PagePushes::noteOnScript (63, 0.8f), "if (typeof setNoteActive === 'function') setNoteActive(63, 0.800);");
    EXPECT_EQ (PagePushes::noteOffScript (64), "if (typeof setNoteInactive === 'function') setNoteInactive(64);");
    // Note numbers and frequencies go in two parallel arrays, each frequency printed to four
    // decimals.
    EXPECT_EQ (PagePushes::heldNotesScript ({ 60, 64 }, { 261.6255653005986, 329.6275569128699 }),
               "if (typeof window.updateHeldNotes === 'function') window.updateHeldNotes([60,64],[261.6256,329.6276]);");
    EXPECT_EQ (PagePushes::heldNotesScript ({}, {}), noHeldNotes);
}

// With default state the first tick sends tonic 0, the tooltip flag and an empty held-note list,
// plus one degree-count event of 12, but no tuningChanged.
TEST_F (PagePushesTest, FirstTickPushesTonicTooltipDegreeCountAndHeldNotesThenNothingWhileNothingMoves)
{
    processor.tooltipsEnabled = true;
    PagePushes pushes (processor);

    pushes.tick (page);
    EXPECT_EQ (page.scripts, strings ({ PagePushes::tonicScript (0), PagePushes::tooltipScript (true), noHeldNotes }));
    EXPECT_EQ (page.events, strings ({ "scaleDegreeCountChanged 12" }));

    for (int tick = 0; tick < 3; ++tick)
    {
        // The recorder is reset before each tick so only that tick's output is checked.
        page = {};
        pushes.tick (page);
        EXPECT_TRUE (page.scripts.isEmpty()) << page.scripts.joinIntoString (" ");
        EXPECT_TRUE (page.events.isEmpty()) << page.events.joinIntoString (" ");
    }
}

TEST_F (PagePushesTest, HeldNotesGoOutWhenTheyChangeAndOnceMoreAtThePagesFirstCall)
{
    PagePushes pushes (processor);
    pushes.tick (page);

    call ("triggerNoteOn", list ({ 60, 1.0 }));
    page = {};
    pushes.tick (page);
    const auto held = "if (typeof window.updateHeldNotes === 'function') window.updateHeldNotes([60],[261.6256]);";
    EXPECT_EQ (page.scripts, strings ({ "if (typeof setNoteActive === 'function') setNoteActive(60, 1.000);", held }));

    page = {};
    pushes.tick (page);
    EXPECT_TRUE (page.scripts.isEmpty());

    // pageCalled makes the next tick repeat the unchanged held notes once.
    pushes.pageCalled();
    pushes.tick (page);
    EXPECT_EQ (page.scripts, strings ({ held }));

    page = {};
    // A second pageCalled brings no repeat.
    pushes.pageCalled();
    pushes.tick (page);
    EXPECT_TRUE (page.scripts.isEmpty());

    // A bend moves the frequency the push carries.
    processor.tuningEngine.setNotePitchBend (60, 1.0f);
    page = {};
    // Only the held-note push goes out, since no note event is queued; its frequency must differ
    // from the unbent one.
    pushes.tick (page);
    ASSERT_EQ (page.scripts.size(), 1);
    EXPECT_NE (page.scripts[0], held);
}

// One tuning edit: a label for failure messages, the edit itself, and whether the tuning tab shows
// it and so must be announced.
struct TuningChange
{
    const char* what;
    std::function<void (TavrenAudioProcessor&)> change;
    bool shown;
};

// The tuning tab shows the list, the active name, the mode, the tonic and the stretch; the
// reference pitch has its own knob and relay.
TEST_F (PagePushesTest, AChangeOfWhatTheTuningTabShowsIsAnnouncedOnce)
{
    // Applied in order, each after the last. Repeating the same list and name changes nothing
    // shown. A new name on the same intervals still counts.
    const TuningChange changes[] = {
        { "a new list", [] (auto& p) { p.tuningEngine.setCustomIntervals ({ 0.0, 400.0, 800.0, 1200.0 }, "Augmented"); }, true },
        { "the same list again", [] (auto& p) { p.tuningEngine.setCustomIntervals ({ 0.0, 400.0, 800.0, 1200.0 }, "Augmented"); }, false },
        { "the mode", [] (auto& p) { p.tuningEngine.setMode (TuningEngine::Mode::Custom); }, true },
        { "another name", [] (auto& p) { p.tuningEngine.setCustomIntervals ({ 0.0, 400.0, 800.0, 1200.0 }, "Thirds"); }, true },
        { "one degree", [] (auto& p) { p.tuningEngine.setSingleInterval (1, 390.0); }, true },
        { "the tonic", [] (auto& p) { CustomTuningState::applyTonic (p.tuningEngine, 5); }, true },
        { "the stretch", [] (auto& p) { p.tuningEngine.octaveStretch = 1.1f; p.tuningEngine.updateNoteFrequencies(); }, true },
        { "the reference pitch", [] (auto& p) { p.tuningEngine.referenceFrequency = 415.0; p.tuningEngine.updateNoteFrequencies(); }, false },
        { "a built-in temperament", [] (auto& p) { p.tuningEngine.setBuiltInPreset (TuningEngine::BuiltInPreset::WerckmeisterIII); }, true },
    };

    PagePushes pushes (processor);
    pushes.tick (page);
    // Announcements are numbered in order: after "a new list" the payload is 1, after "the mode"
    // it is 2.
    int announced = 0;

    for (const auto& c : changes)
    {
        c.change (processor);
        page = {};
        pushes.tick (page);

        if (c.shown)
            ++announced;

        // Only tuningChanged events are compared, since a change may also bring a degree-count
        // event.
        juce::StringArray tuningEvents;

        for (const auto& event : page.events)
            if (event.startsWith ("tuningChanged"))
                tuningEvents.add (event);

        EXPECT_EQ (tuningEvents, c.shown ? strings ({ "tuningChanged " + juce::String (announced) }) : juce::StringArray())
            << c.what << ": " << page.events.joinIntoString (" ");

        // A tick right after the announcing one must send no events at all.
        page = {};
        pushes.tick (page);
        EXPECT_TRUE (page.events.isEmpty()) << c.what << " announced twice";
    }
}

TEST_F (PagePushesTest, AnEditorAnnouncesOnlyWhatChangedSinceItWasBuilt)
{
    // These are set before the PagePushes is built, so they count as already known.
    processor.tuningEngine.setCustomIntervals ({ 0.0, 700.0, 1200.0 }, "Fifths");
    processor.presetManager.setCurrentPresetName ("Concert Harp");
    processor.glissCustomDegrees = 5;

    PagePushes pushes (processor);
    pushes.tick (page);
    // Only the first tick's degree count goes out: the list 0, 700, 1200 has 2 degrees. Neither
    // the tuning, nor the preset name, nor the gliss mask is announced.
    EXPECT_EQ (page.events, strings ({ "scaleDegreeCountChanged 2" }));
}

TEST_F (PagePushesTest, ThePresetNameAndTheDegreeMasksGoOutWhenTheyChange)
{
    PagePushes pushes (processor);
    pushes.tick (page);

    processor.presetManager.setCurrentPresetName ("Bright Harp");
    page = {};
    pushes.tick (page);
    EXPECT_EQ (page.events, strings ({ "presetNameChanged \"Bright Harp\"" }));

    // High word 0x0000000A, low word 0xFFFF0005. The event splits the mask into signed 32-bit
    // halves: the low half is 4294901765 - 2^32 = -65531, and the high half is 10.
    processor.glissCustomDegrees = (std::int64_t) ((std::uint64_t { 0x0000000Au } << 32) | 0xFFFF0005u);
    page = {};
    pushes.tick (page);
    EXPECT_EQ (page.events, strings ({ "glissCustomDegreesChanged {\"low\": -65531, \"high\": 10}" }));

    page = {};
    pushes.tick (page);
    EXPECT_TRUE (page.events.isEmpty());
}

TEST_F (PagePushesTest, NotesOnSixtyAndSixtyFourAreHeldWithTheirTableFrequencies)
{
    PagePushes pushes (processor);
    pushes.tick (page);

    call ("triggerNoteOn", list ({ 60, 1.0 }));
    // Velocity 64 / 127 shows as 0.504, as in the script test above.
    call ("triggerNoteOn", list ({ 64, 64.0 / 127.0 }));

    page = {};
    pushes.tick (page);
    // Note scripts come first in event order, then one held-note push listing both notes with
    // their frequencies.
    EXPECT_EQ (page.scripts, strings ({
        "if (typeof setNoteActive === 'function') setNoteActive(60, 1.000);",
        "if (typeof setNoteActive === 'function') setNoteActive(64, 0.504);",
        "if (typeof window.updateHeldNotes === 'function') window.updateHeldNotes([60,64],[261.6256,329.6276]);" }));
}

TEST_F (PagePushesTest, QueuedEventsGoOutOldestFirstAndAZeroVelocityIsANoteOff)
{
    PagePushes pushes (processor);
    pushes.tick (page);

    // A note-on with velocity 0 is pushed as setNoteInactive, not as setNoteActive with 0.000.
    call ("triggerNoteOn", list ({ 67, 0.0 }));
    call ("triggerNoteOff", list ({ 60 }));
    // Queued straight on the processor, this event still goes out after the two function-made
    // ones.
    processor.pushNoteEvent (72, 0.25f);

    page = {};
    pushes.tick (page);
    // The fourth script, the held-note push, is counted but its text is not checked.
    ASSERT_EQ (page.scripts.size(), 4);
    EXPECT_EQ (page.scripts[0], "if (typeof setNoteInactive === 'function') setNoteInactive(67);");
    EXPECT_EQ (page.scripts[1], "if (typeof setNoteInactive === 'function') setNoteInactive(60);");
    EXPECT_EQ (page.scripts[2], "if (typeof setNoteActive === 'function') setNoteActive(72, 0.250);");
}

TEST_F (PagePushesTest, ABendOfMinusOneWithARangeOfTwoLowersTheReportedFrequency)
{
    PagePushes pushes (processor);
    pushes.tick (page);
    call ("triggerNoteOn", list ({ 69, 1.0 }));
    processor.tuningEngine.pitchBendRange = 2.0f;
    processor.tuningEngine.setNotePitchBend (69, -1.0f);

    page = {};
    pushes.tick (page);
    // A bend of -1 over a range of 2 is two semitones down: 440 * 2^(-2/12) = 391.9954.
    const auto expected = FixedDecimal::format (440.0 * std::pow (2.0, -2.0 / 12.0), 4);
    EXPECT_EQ (expected, "391.9954");
    // The held-note push is the tick's last script.
    EXPECT_EQ (page.scripts[page.scripts.size() - 1],
               "if (typeof window.updateHeldNotes === 'function') window.updateHeldNotes([69],[" + expected + "]);");
}

TEST_F (PagePushesTest, EachEditorGetsItsOwnTooltipPushAndAReopenedOneNoRepeatedTuningPushes)
{
    PagePushes first (processor);
    first.tick (page);

    RecordingPageChannel reopened;
    PagePushes second (processor);
    second.tick (reopened);
    // A second PagePushes on the same processor still sends the tooltip flag and held notes, but
    // no tonic script and no degree-count event; the processor already has them.
    EXPECT_EQ (reopened.scripts, strings ({ PagePushes::tooltipScript (false), noHeldNotes }));
    EXPECT_TRUE (reopened.events.isEmpty());

    processor.tuningEngine.setCustomIntervals ({ 0.0, 400.0, 800.0, 1200.0 }, "Augmented");
    RecordingPageChannel changed;
    second.tick (changed);
    // Four entries spanning 1200 cents give 3 degrees. The degree count goes out before the tuning
    // announcement, which for this PagePushes is numbered 1.
    EXPECT_EQ (changed.events, strings ({ "scaleDegreeCountChanged 3", "tuningChanged 1" }));
}

TEST_F (PagePushesTest, TwoProcessorsKeepTheirOwnRememberedTuning)
{
    // A second processor with a 5-degree list, announced only through its own PagePushes.
    TavrenAudioProcessor other;
    other.tuningEngine.setCustomIntervals ({ 0.0, 240.0, 480.0, 720.0, 960.0, 1200.0 }, "5-EDO");

    PagePushes mine (processor);
    PagePushes theirs (other);
    mine.tick (page);

    RecordingPageChannel otherPage;
    theirs.tick (otherPage);
    EXPECT_EQ (otherPage.events, strings ({ "scaleDegreeCountChanged 5" }));

    page = {};
    otherPage = {};
    // Ticking one processor's pushes must not reset or disturb the other's remembered state; both
    // second ticks are silent.
    mine.tick (page);
    theirs.tick (otherPage);
    EXPECT_TRUE (page.events.isEmpty());
    EXPECT_TRUE (otherPage.events.isEmpty());
    EXPECT_TRUE (page.scripts.isEmpty());
    EXPECT_TRUE (otherPage.scripts.isEmpty());
}

TEST_F (PagePushesTest, TheEditorsTimerPushesThroughAReplacedChannel)
{
    auto recorder = std::make_unique<RecordingPageChannel>();
    auto* seen = recorder.get();

    TavrenAudioProcessorEditor editor (processor, { dialogs, {}, false });
    editor.setPageChannel (std::move (recorder));

    // The editor's juce::Timer base is used directly so callbacks can be fired by hand without a
    // message loop.
    juce::Timer& timer = editor;
    EXPECT_TRUE (timer.isTimerRunning());
    EXPECT_EQ (timer.getTimerInterval(), 50);

    // Three callbacks yield only the first tick's pushes; the next two send nothing.
    for (int tick = 0; tick < 3; ++tick)
        timer.timerCallback();

    EXPECT_EQ (seen->scripts, strings ({ PagePushes::tonicScript (0), PagePushes::tooltipScript (false), noHeldNotes }));
}
