/*
 * Stress test for voice reads across threads. A render thread feeds processBlock a note on and off
 * each block, plus a periodic all-notes-off. Meanwhile the test thread ticks PagePushes and counts
 * active voices for 1500 ms. The render thread is stopped and joined before the counts are
 * checked.
 */
#include "editor/PagePushes.h"
#include "editor/functions/VoiceFunctions.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// Counts only pushes whose held-note list is non-empty, ignoring every other script and event.
class CountingPageChannel final : public PageChannel
{
public:
    void evaluate (const juce::String& script) override
    {
        // "updateHeldNotes([]" is the form an empty held-note push takes, so it is excluded.
        if (script.contains ("updateHeldNotes([") && ! script.contains ("updateHeldNotes([]"))
            ++pushesWithNotes;
    }

    void emitEvent (const juce::Identifier&, const juce::var&) override {}

    int pushesWithNotes = 0;
};
} // namespace

// The render thread starts and frees voices while this (message) thread scans them as the
// editor's timer and "getVoiceCount" do; ThreadSanitizer sees every voice read that the
// synthesiser's lock does not cover.
TEST (PagePushesStress, VoiceScansRunWhileTheRenderThreadStartsAndFreesVoices)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    TavrenAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    processor.apvts.getParameter ("decayTime")->setValueNotifyingHost (0.0f);

    std::atomic<bool> stop { false };
    std::thread render ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;

        for (int block = 0; ! stop.load(); ++block)
        {
            midi.clear();
            // Steps by seven semitones and wraps within 48 notes, keeping notes in 40 to 87; block
            // 7 gives 40 + 49 % 48 = 41.
            const auto note = 40 + (block * 7) % 48;
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
            // The note-off at sample 128 of a 256-sample block lets a voice start and free within
            // one block.
            midi.addEvent (juce::MidiMessage::noteOff (1, note), 128);

            if (block % 16 == 0)
                midi.addEvent (juce::MidiMessage::allNotesOff (1), 200);

            processor.processBlock (buffer, midi);
        }
    });

    PagePushes pushes (processor);
    CountingPageChannel page;
    int counted = 0;

    // Runs for 1500 ms of wall time rather than a fixed tick count.
    for (const auto end = juce::Time::getMillisecondCounter() + 1500; juce::Time::getMillisecondCounter() < end;)
    {
        pushes.tick (page);
        // Keeps the largest count seen, since voices come and go between scans.
        counted = juce::jmax (counted, VoiceFunctions::countActiveVoices (processor));
    }

    // The flag must be set before join, or the render loop never ends.
    stop = true;
    render.join();

    EXPECT_GT (page.pushesWithNotes, 0);
    EXPECT_GT (counted, 0);
    EXPECT_LE (counted, TavrenAudioProcessor::numVoices);
}
