#include "EditorTest.h"

#include "editor/FixedDecimal.h"
#include "editor/PagePushes.h"
#include "editor/PluginEditor.h"

#include <cmath>

namespace
{
/** Keeps what the timer sends instead of sending it. */
class RecordingPageChannel final : public PageChannel
{
public:
    void evaluate (const juce::String& script) override { scripts.add (script); }

    void emitEvent (const juce::Identifier& eventId, const juce::var& payload) override
    {
        events.add (eventId.toString() + " " + payload.toString());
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
    EXPECT_EQ (PagePushes::noteOnScript (61, 64.0f / 127.0f), "if (typeof setNoteActive === 'function') setNoteActive(61, 0.504);");
    EXPECT_EQ (PagePushes::noteOnScript (62, 1.0f / 127.0f), "if (typeof setNoteActive === 'function') setNoteActive(62, 0.008);");
    EXPECT_EQ (PagePushes::noteOnScript (63, 0.8f), "if (typeof setNoteActive === 'function') setNoteActive(63, 0.800);");
    EXPECT_EQ (PagePushes::noteOffScript (64), "if (typeof setNoteInactive === 'function') setNoteInactive(64);");
    EXPECT_EQ (PagePushes::heldNotesScript ({ 60, 64 }, { 261.6255653005986, 329.6275569128699 }),
               "if (typeof window.updateHeldNotes === 'function') window.updateHeldNotes([60,64],[261.6256,329.6276]);");
    EXPECT_EQ (PagePushes::heldNotesScript ({}, {}), noHeldNotes);
}

TEST_F (PagePushesTest, FirstTickPushesTonicTooltipAndDegreeCountThenOnlyHeldNotes)
{
    processor.tooltipsEnabled = true;
    PagePushes pushes (processor);

    pushes.tick (page);
    EXPECT_EQ (page.scripts, strings ({ PagePushes::tonicScript (0), PagePushes::tooltipScript (true), noHeldNotes }));
    EXPECT_EQ (page.events, strings ({ "scaleDegreeCountChanged 12" }));

    page = {};
    pushes.tick (page);
    EXPECT_EQ (page.scripts, strings ({ noHeldNotes }));
    EXPECT_TRUE (page.events.isEmpty());
}

TEST_F (PagePushesTest, NotesOnSixtyAndSixtyFourAreHeldWithTheirTableFrequencies)
{
    PagePushes pushes (processor);
    pushes.tick (page);

    call ("triggerNoteOn", list ({ 60, 1.0 }));
    call ("triggerNoteOn", list ({ 64, 64.0 / 127.0 }));

    page = {};
    pushes.tick (page);
    EXPECT_EQ (page.scripts, strings ({
        "if (typeof setNoteActive === 'function') setNoteActive(60, 1.000);",
        "if (typeof setNoteActive === 'function') setNoteActive(64, 0.504);",
        "if (typeof window.updateHeldNotes === 'function') window.updateHeldNotes([60,64],[261.6256,329.6276]);" }));
}

TEST_F (PagePushesTest, QueuedEventsGoOutOldestFirstAndAZeroVelocityIsANoteOff)
{
    PagePushes pushes (processor);
    pushes.tick (page);

    call ("triggerNoteOn", list ({ 67, 0.0 }));
    call ("triggerNoteOff", list ({ 60 }));
    processor.pushNoteEvent (72, 0.25f);

    page = {};
    pushes.tick (page);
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
    const auto expected = FixedDecimal::format (440.0 * std::pow (2.0, -2.0 / 12.0), 4);
    EXPECT_EQ (expected, "391.9954");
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
    EXPECT_EQ (reopened.scripts, strings ({ PagePushes::tooltipScript (false), noHeldNotes }));
    EXPECT_TRUE (reopened.events.isEmpty());

    processor.tuningEngine.setCustomIntervals ({ 0.0, 400.0, 800.0, 1200.0 }, "Augmented");
    RecordingPageChannel changed;
    second.tick (changed);
    EXPECT_EQ (changed.events, strings ({ "scaleDegreeCountChanged 3" }));
}

TEST_F (PagePushesTest, TwoProcessorsKeepTheirOwnRememberedTuning)
{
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
    mine.tick (page);
    theirs.tick (otherPage);
    EXPECT_TRUE (page.events.isEmpty());
    EXPECT_TRUE (otherPage.events.isEmpty());
    EXPECT_EQ (page.scripts, strings ({ noHeldNotes }));
    EXPECT_EQ (otherPage.scripts, strings ({ noHeldNotes }));
}

TEST_F (PagePushesTest, TheEditorsTimerPushesThroughAReplacedChannel)
{
    auto recorder = std::make_unique<RecordingPageChannel>();
    auto* seen = recorder.get();

    TavrenAudioProcessorEditor editor (processor, { dialogs, {}, false });
    editor.setPageChannel (std::move (recorder));

    juce::Timer& timer = editor;
    EXPECT_TRUE (timer.isTimerRunning());
    EXPECT_EQ (timer.getTimerInterval(), 50);

    for (int tick = 0; tick < 3; ++tick)
        timer.timerCallback();

    ASSERT_EQ (seen->scripts.size(), 5);
    EXPECT_EQ (seen->scripts[0], PagePushes::tonicScript (0));
    EXPECT_EQ (seen->scripts[1], PagePushes::tooltipScript (false));
    EXPECT_EQ (seen->scripts[seen->scripts.size() - 1], noHeldNotes);
    EXPECT_EQ (std::count (seen->scripts.begin(), seen->scripts.end(), PagePushes::tooltipScript (false)), 1);
}
