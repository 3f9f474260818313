/*
 * On each tick, compares the processor's shared state with what was last sent to the page and
 * sends only the changes. tick runs in a fixed order: tonic, the one-time tooltip state, and the
 * scale degree count first, then tuning, preset name, degree masks, queued note events and held
 * notes. The last tonic and degree count sent are kept in the processor's pagePushMemory, so they
 * outlive this object. The rest are members seeded in the constructor. Every script checks that
 * its page function exists before calling it.
 */
#include "editor/PagePushes.h"

#include "editor/FixedDecimal.h"
#include "editor/functions/VoiceFunctions.h"
#include "processor/PluginProcessor.h"

#include <cmath>
#include <utility>

namespace
{
// Builds a JavaScript array literal. An empty vector gives "[]".
template <typename Value, typename Format>
juce::String arrayText (const std::vector<Value>& values, Format format)
{
    juce::StringArray items;

    for (const auto& value : values)
        items.add (format (value));

    return "[" + items.joinIntoString (",") + "]";
}
} // namespace

// Seeding from current values means the first tick announces only changes made after construction.
PagePushes::PagePushes (TavrenAudioProcessor& processor)
    : processorRef (processor),
      lastRefillCount (processor.tuningEngine.refillCount.load (std::memory_order_acquire)),
      announcedTuning (ShownTuning::of (processor.tuningEngine)),
      announcedPresetName (processor.presetManager.getCurrentPresetName()),
      announcedDegreeMasks (processor.glissCustomDegrees.load (std::memory_order_relaxed))
{
}

void PagePushes::pageCalled()
{
    // std::exchange returns the old flag, so only the first call clears the cached script. That
    // makes the next pushHeldNotes send the held notes even if they are unchanged.
    if (! std::exchange (pageHasCalled, true))
        lastHeldNotesScript = {};
}

juce::String PagePushes::tonicScript (int tonic)
{
    return "if (typeof window.syncTonicFromProcessor === 'function') window.syncTonicFromProcessor("
         + juce::String (tonic) + ");";
}

juce::String PagePushes::tooltipScript (bool enabled)
{
    return "if (typeof window.restoreTooltipState === 'function') window.restoreTooltipState("
         + juce::String (enabled ? "true" : "false") + ");";
}

// Velocity is written with three locale-independent decimals, so 0.8 becomes "0.800".
juce::String PagePushes::noteOnScript (int note, float velocity)
{
    return "if (typeof setNoteActive === 'function') setNoteActive("
         + juce::String (note) + ", " + FixedDecimal::format (velocity, 3) + ");";
}

juce::String PagePushes::noteOffScript (int note)
{
    return "if (typeof setNoteInactive === 'function') setNoteInactive(" + juce::String (note) + ");";
}

// Notes {60} with frequencies {261.6256} yield window.updateHeldNotes([60],[261.6256]).
juce::String PagePushes::heldNotesScript (const std::vector<int>& notes, const std::vector<double>& frequencies)
{
    return "if (typeof window.updateHeldNotes === 'function') window.updateHeldNotes("
         + arrayText (notes, [] (int note) { return juce::String (note); }) + ","
         + arrayText (frequencies, [] (double f) { return FixedDecimal::format (f, 4); }) + ");";
}

void PagePushes::tick (PageChannel& page)
{
    auto& tuning = processorRef.tuningEngine;
    auto& memory = processorRef.pagePushMemory;

    if (const auto tonic = tuning.tonic.load (std::memory_order_relaxed); tonic != memory.lastSyncedTonic)
    {
        memory.lastSyncedTonic = tonic;
        page.evaluate (tonicScript (tonic));
    }

    if (! tooltipStateSynced)
    {
        // Sent at most once per PagePushes object.
        tooltipStateSynced = true;
        page.evaluate (tooltipScript (processorRef.tooltipsEnabled.load (std::memory_order_relaxed)));
    }

    if (const auto count = tuning.scaleDegreeCount.load (std::memory_order_relaxed); count != memory.lastScaleDegreeCount)
    {
        memory.lastScaleDegreeCount = count;
        page.emitEvent (degreeCountEvent, count);
    }

    pushTuningChange (page);
    pushPresetName (page);
    pushDegreeMasks (page);
    pushNoteEvents (page);
    pushHeldNotes (page);
}

// The refill count moves with every change of the table, the reference pitch's among them, which
// the tuning tab does not show: only a change of what it shows is announced.
void PagePushes::pushTuningChange (PageChannel& page)
{
    const auto refills = processorRef.tuningEngine.refillCount.load (std::memory_order_acquire);

    // The cheap count comparison comes first, so ShownTuning is built only when the table has
    // actually moved.
    if (refills == lastRefillCount)
        return;

    lastRefillCount = refills;
    auto shown = ShownTuning::of (processorRef.tuningEngine);

    if (shown == announcedTuning)
        return;

    announcedTuning = std::move (shown);
    // The payload is a running counter (1, 2, 3 and so on), not the tuning itself.
    page.emitEvent (tuningChangedEvent, ++tuningChanges);
}

void PagePushes::pushPresetName (PageChannel& page)
{
    auto name = processorRef.presetManager.getCurrentPresetName();

    if (name == announcedPresetName)
        return;

    announcedPresetName = name;
    page.emitEvent (presetNameEvent, name);
}

void PagePushes::pushDegreeMasks (PageChannel& page)
{
    const auto masks = processorRef.glissCustomDegrees.load (std::memory_order_relaxed);

    if (masks == announcedDegreeMasks)
        return;

    announcedDegreeMasks = masks;
    page.emitEvent (degreeMasksEvent, VoiceFunctions::maskHalves (masks));
}

void PagePushes::pushNoteEvents (PageChannel& page)
{
    NoteEvent event;

    // Drains the whole queue on every tick. A positive velocity means note-on, and anything else
    // means note-off.
    while (processorRef.noteEventQueue.pop (event))
        page.evaluate (event.velocity > 0.0f ? noteOnScript (event.note, event.velocity)
                                             : noteOffScript (event.note));
}

void PagePushes::pushHeldNotes (PageChannel& page)
{
    auto& synth = processorRef.synth;
    auto& tuning = processorRef.tuningEngine;
    std::vector<int> notes;
    std::vector<double> frequencies;

    for (int i = 0; i < synth.getNumVoices(); ++i)
    {
        // A value of -1 marks a voice that is missing or inactive, and such voices are skipped.
        int note = -1;

        {
            // Activity and note are read under the lock the render thread frees voices under.
            const juce::ScopedLock lock (synth.getLock());

            if (auto* voice = synth.getVoice (i); voice != nullptr && voice->isVoiceActive())
                note = voice->getCurrentlyPlayingNote();
        }

        if (note < 0)
            continue;

        // The clamp applies only to the table lookup. The unclamped note is what gets pushed.
        const auto key = juce::jlimit (0, 127, note);
        auto frequency = tuning.getNoteFrequency (key);
        const auto bend = tuning.getNotePitchBend (key);

        // The bend is applied only within [-1, 1], and a NaN fails both tests and is skipped. For
        // example, a bend of 0.5 with a range of 2 multiplies the frequency by 2^(1/12), about
        // 1.0595.
        if (bend >= -1.0f && bend <= 1.0f)
            frequency *= std::pow (2.0, static_cast<double> (bend * tuning.pitchBendRange.load (std::memory_order_relaxed)) / 12.0);

        notes.push_back (note);
        frequencies.push_back (frequency);
    }

    auto script = heldNotesScript (notes, frequencies);

    // Comparing the finished text means that frequency changes below four decimals, and an
    // unchanged set of notes, send nothing.
    if (script == lastHeldNotesScript)
        return;

    lastHeldNotesScript = script;
    page.evaluate (script);
}
