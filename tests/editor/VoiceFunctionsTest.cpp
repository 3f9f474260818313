/*
 * Tests the editor's native functions by calling them by name through the fixture's call helper,
 * which reports how many times a call completed and with what value, and then checks the
 * processor's own state. That state is the synth's voices, its note event queue, the 64-bit gliss
 * degree mask and the tooltip switch. Most cases check for exactly one completion, the answer, and
 * what the call changed. The arguments range over missing ones, wrong types, huge numbers and
 * values that are not finite.
 */
#include "EditorTest.h"

#include <cmath>

class VoiceFunctionsTest : public EditorTest
{
protected:
    /** The notes of the active voices, in voice order. */
    std::vector<int> soundingNotes()
    {
        std::vector<int> notes;

        // Walks every voice slot and keeps only the active ones, so the order follows the slots,
        // not the order the notes started.
        for (int i = 0; i < processor.synth.getNumVoices(); ++i)
            if (auto* voice = processor.synth.getVoice (i); voice->isVoiceActive())
                notes.push_back (voice->getCurrentlyPlayingNote());

        return notes;
    }

    // Drains the processor's note event queue, so each call returns only what was queued since the
    // previous call and leaves the queue empty; tests also call it just to discard events they do
    // not check.
    std::vector<NoteEvent> queuedEvents()
    {
        std::vector<NoteEvent> events;
        NoteEvent event;

        while (processor.noteEventQueue.pop (event))
            events.push_back (event);

        return events;
    }

    // Loads the mask as unsigned so it compares directly with hex literals such as 0x1234u and
    // ~0ull.
    juce::uint64 mask() const { return (juce::uint64) processor.glissCustomDegrees.load(); }
};

TEST_F (VoiceFunctionsTest, ShortArgumentListsCompleteOnceWithThePartsValueAndChangeNothing)
{
    // Known values set first, so the checks after the loop can show that calls with too few
    // arguments left them untouched.
    processor.tooltipsEnabled = true;
    processor.glissCustomDegrees = 0x1234;

    struct Case
    {
        const char* name;
        juce::Array<juce::var> arguments;
        juce::var expected;
    };

    // Setters given too few arguments answer false. Getters need none and answer the current
    // state: no voice plays, the default tuning has 12 degrees, and tooltips were switched on
    // above.
    const Case cases[] = {
        { "setGlissCustomDegrees", {}, false },
        { "setGlissCustomDegrees", list ({ 5 }), false },
        { "triggerNoteOn", {}, false },
        { "triggerNoteOn", list ({ 60 }), false },
        { "triggerNoteOff", {}, false },
        { "setTooltipsEnabled", {}, false },
        { "getVoiceCount", {}, 0 },
        { "getScaleDegreeCount", {}, 12 },
        { "getTooltipsEnabled", {}, true },
    };

    for (const auto& c : cases)
    {
        // Names the function and its arguments as JSON in any failure, since every case runs in
        // the same loop.
        SCOPED_TRACE (juce::String (c.name) + " " + juce::JSON::toString (juce::var (c.arguments), true));
        const auto outcome = call (c.name, c.arguments);
        EXPECT_EQ (outcome->completions, 1);
        EXPECT_TRUE (outcome->value == c.expected) << outcome->value.toString();
    }

    // After all cases, no voice sounds, nothing was queued, and the mask and tooltip switch keep
    // their starting values.
    EXPECT_TRUE (soundingNotes().empty());
    EXPECT_TRUE (queuedEvents().empty());
    EXPECT_EQ (mask(), 0x1234u);
    EXPECT_TRUE (processor.tooltipsEnabled);
}

TEST_F (VoiceFunctionsTest, DegreeMaskHalvesGoOutSignedAndComeInAsTheirLow32Bits)
{
    // A fresh processor's mask has all 64 bits set, so each signed 32-bit half reads as -1.
    const auto fresh = call ("getGlissCustomDegrees");
    EXPECT_EQ (fresh->completions, 1);
    EXPECT_EQ (juce::JSON::toString (fresh->value, true), R"({"low": -1, "high": -1})");

    struct Case
    {
        juce::Array<juce::var> arguments;
        juce::uint64 expected;
    };

    // Each half keeps its low 32 bits and the halves join low first: {-2, 0} gives 0xfffffffe, and
    // {0, 1.9} sets only bit 32 with the fraction dropped. Strings are read too. "1e3" counts as
    // 1, so {"4294967295", "1e3"} gives 0x1ffffffff, and true counts as 1 in the high half. 1e300
    // fills the low half, while "inf" and a void value give 0.
    const Case cases[] = {
        { list ({ 0, 0 }), 0 },
        { list ({ (juce::int64) 4294967295LL, (juce::int64) 4294967295LL }), ~0ull },
        { list ({ -1, -1 }), ~0ull },
        { list ({ -2, 0 }), 0xfffffffeull },
        { list ({ 4294967295.0, 0 }), 0xffffffffull },
        { list ({ 0, 1.9 }), 1ull << 32 },
        { list ({ 1e300, -1e300 }), 0xffffffffull },
        { list ({ "4294967295", "1e3" }), 0x1ffffffffull },
        { list ({ "99999999999999999999999", true }), 0x1ffffffffull },
        { list ({ "inf", juce::var() }), 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::JSON::toString (juce::var (c.arguments), true));
        // A value no case expects, so an unchanged mask cannot pass as a written one.
        processor.glissCustomDegrees = 0x5555;
        const auto outcome = call ("setGlissCustomDegrees", c.arguments);
        EXPECT_EQ (outcome->completions, 1);
        EXPECT_TRUE (outcome->value == juce::var (true));
        EXPECT_EQ (mask(), c.expected);
    }

    // Bit 63 set and the low half 0xfffffffe: each half is reinterpreted as signed 32 bits, giving
    // -2 and -2147483648.
    processor.glissCustomDegrees = (juce::int64) 0x80000000fffffffeull;
    EXPECT_EQ (juce::JSON::toString (call ("getGlissCustomDegrees")->value, true), R"({"low": -2, "high": -2147483648})");
}

TEST_F (VoiceFunctionsTest, NonFiniteMaskHalvesCountAsMissing)
{
    // Unlike the string "inf", a NaN or infinite number in either half rejects the whole call: it
    // answers false and the mask keeps 0x77.
    for (const auto& arguments : { list ({ notANumber, 0 }), list ({ 0, infinity }) })
    {
        processor.glissCustomDegrees = 0x77;
        const auto outcome = call ("setGlissCustomDegrees", arguments);
        EXPECT_EQ (outcome->completions, 1);
        EXPECT_TRUE (outcome->value == juce::var (false));
        EXPECT_EQ (mask(), 0x77u);
    }
}

TEST_F (VoiceFunctionsTest, NotesAndVelocitiesAreReadClampedAndHostileNumbersAreSafe)
{
    struct Case
    {
        juce::Array<juce::var> arguments;
        bool played;
        int note;
        float velocity;
    };

    // Notes are clamped to 0..127 and truncated, so 60.9 plays 60. Velocities are clamped to 0..1,
    // with true counting as 1. The string "1e3" reads as note 1, "1e-1" as velocity 0.1, and "inf"
    // as note 0. A NaN note, a velocity of NaN, "inf" or "-Infinity", and the pair of huge strings
    // all play nothing.
    const Case cases[] = {
        { list ({ 60, 0.8 }), true, 60, 0.8f },
        { list ({ 200, 1.5 }), true, 127, 1.0f },
        { list ({ -5, -0.3 }), true, 0, 0.0f },
        { list ({ "60", "0.5" }), true, 60, 0.5f },
        { list ({ 60.9, true }), true, 60, 1.0f },
        { list ({ "1e3", "1e-1" }), true, 1, 0.1f },
        { list ({ 1e300, 1e300 }), true, 127, 1.0f },
        { list ({ -1e300, -1e300 }), true, 0, 0.0f },
        { list ({ "inf", 0.5 }), true, 0, 0.5f },
        { list ({ "99999999999999999999999", "1e99999999" }), false, 0, 0.0f },
        { list ({ notANumber, 0.5 }), false, 0, 0.0f },
        { list ({ 60, notANumber }), false, 0, 0.0f },
        { list ({ 60, "inf" }), false, 0, 0.0f },
        { list ({ 60, "-Infinity" }), false, 0, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::JSON::toString (juce::var (c.arguments), true));
        const auto outcome = call ("triggerNoteOn", c.arguments);
        EXPECT_EQ (outcome->completions, 1);
        EXPECT_TRUE (outcome->value == juce::var (c.played));

        const auto events = queuedEvents();

        if (c.played)
        {
            // A played case queues exactly one event with the clamped note and velocity and starts
            // one voice on that note.
            ASSERT_EQ (events.size(), 1u);
            EXPECT_EQ (events[0].note, c.note);
            EXPECT_FLOAT_EQ (events[0].velocity, c.velocity);
            EXPECT_EQ (soundingNotes(), std::vector<int> { c.note });
        }
        else
        {
            EXPECT_TRUE (events.empty());
            EXPECT_TRUE (soundingNotes().empty());
        }

        // Channel 0 stands for every channel, and no tail-off stops the voices at once, so the
        // next case starts with no active voice.
        processor.synth.allNotesOff (0, false);
    }
}

TEST_F (VoiceFunctionsTest, NoteOffReleasesWithTailOffAndQueuesANoteOff)
{
    // The note-on's event is drained right away, so only the note-off's event is checked below.
    call ("triggerNoteOn", list ({ 64, 0.7 }));
    queuedEvents();

    // 64.7 truncates to note 64, the note started above.
    const auto outcome = call ("triggerNoteOff", list ({ 64.7 }));
    EXPECT_EQ (outcome->completions, 1);
    EXPECT_TRUE (outcome->value == juce::var (true));

    const auto events = queuedEvents();
    ASSERT_EQ (events.size(), 1u);
    EXPECT_EQ (events[0].note, 64);
    // The queued note-off carries velocity 0.
    EXPECT_EQ (events[0].velocity, 0.0f);

    // Released with tail-off: the voice rings on and still counts.
    EXPECT_EQ (soundingNotes(), std::vector<int> { 64 });
    EXPECT_TRUE (call ("getVoiceCount")->value == juce::var (1));

    // NaN, huge and string-infinite note numbers must still complete exactly once; their answers
    // are not checked.
    for (const auto& arguments : { list ({ notANumber }), list ({ 1e300 }), list ({ "inf" }) })
    {
        const auto hostile = call ("triggerNoteOff", arguments);
        EXPECT_EQ (hostile->completions, 1);
    }
}

TEST_F (VoiceFunctionsTest, VoiceCountCountsEveryActiveVoice)
{
    // Three different notes, so each takes its own voice.
    for (int note : { 48, 52, 55 })
        call ("triggerNoteOn", list ({ note, 1.0 }));

    const auto outcome = call ("getVoiceCount");
    EXPECT_EQ (outcome->completions, 1);
    EXPECT_TRUE (outcome->value == juce::var (3));
}

TEST_F (VoiceFunctionsTest, TooltipSwitchReadsTruthValuesAndSurvivesAStateRestore)
{
    struct Case
    {
        juce::var argument;
        bool completes;
        bool enabled;
    };

    // Numbers, bools and strings are all read for truth. 1, true, "yes" and 1e300 switch tooltips
    // on, while 0, false and "0" switch them off. NaN makes the call answer false and leaves the
    // switch as it was.
    const Case cases[] = {
        { 1, true, true }, { 0, true, false }, { true, true, true }, { false, true, false },
        { "yes", true, true }, { "0", true, false }, { 1e300, true, true }, { notANumber, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.argument.isDouble() ? std::to_string ((double) c.argument) : c.argument.toString().toStdString());
        // Switched off before each case, so a case that enables must change it.
        processor.tooltipsEnabled = false;
        const auto set = call ("setTooltipsEnabled", list ({ c.argument }));
        EXPECT_EQ (set->completions, 1);
        EXPECT_TRUE (set->value == juce::var (c.completes));
        EXPECT_EQ (processor.tooltipsEnabled.load(), c.enabled);
        EXPECT_TRUE (call ("getTooltipsEnabled")->value == juce::var (c.enabled));
    }

    // Saves with tooltips on, then restores that state into a separate processor whose own native
    // functions must report it.
    call ("setTooltipsEnabled", list ({ true }));
    juce::MemoryBlock state;
    processor.getStateInformation (state);

    TavrenAudioProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    // Built over the restored processor with the fixture's dialogs, so the read goes through that
    // processor and not the fixture's.
    NativeFunctions restoredFunctions { restored, dialogs };
    const auto outcome = call (restoredFunctions, "getTooltipsEnabled");
    EXPECT_EQ (outcome->completions, 1);
    EXPECT_TRUE (outcome->value == juce::var (true));
}

TEST_F (VoiceFunctionsTest, DegreeCountFollowsTheTuning)
{
    // Six intervals from 0 to 1200 cents in steps of 240 give five degrees, so the count follows
    // the custom tuning.
    processor.tuningEngine.setCustomIntervals ({ 0.0, 240.0, 480.0, 720.0, 960.0, 1200.0 }, "5-EDO");
    const auto outcome = call ("getScaleDegreeCount");
    EXPECT_EQ (outcome->completions, 1);
    EXPECT_TRUE (outcome->value == juce::var (5));
}
