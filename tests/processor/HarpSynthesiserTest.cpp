/*
 * Compares HarpSynthesiser's voice stealing with juce::Synthesiser's. addVoices gives each
 * synthesiser eight HeldVoices, one AnySound and a 48 kHz rate. The first test applies one seeded
 * random sequence of note-ons, note-offs and pedal changes to both, comparing every voice's note
 * after each event. The second fills every voice, then counts heap allocations while 50 more notes
 * must each steal a voice.
 */
#include "processor/HarpSynthesiser.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Accepts every note on every channel, so each voice can take any note and voice choice comes down
// to stealing alone.
struct AnySound final : juce::SynthesiserSound
{
    bool appliesToNote (int) override { return true; }
    bool appliesToChannel (int) override { return true; }
};

/** A voice that holds its note until told to stop, without tail. */
struct HeldVoice final : juce::SynthesiserVoice
{
    bool canPlaySound (juce::SynthesiserSound*) override { return true; }
    void startNote (int, float, juce::SynthesiserSound*, int) override {}
    // The note clears at once with no tail, so a voice is free the moment it is stopped.
    void stopNote (float, bool) override { clearCurrentNote(); }
    void pitchWheelMoved (int) override {}
    void controllerMoved (int, int) override {}
    void renderNextBlock (juce::AudioBuffer<float>&, int, int) override {}
    using juce::SynthesiserVoice::renderNextBlock;
};

// Fewer than the 24 notes the random test draws from, so it must keep stealing.
constexpr int numVoices = 8;

void addVoices (juce::Synthesiser& synth)
{
    // The synthesiser takes ownership of each voice and of the sound added below.
    for (int i = 0; i < numVoices; ++i)
        synth.addVoice (new HeldVoice());

    synth.addSound (new AnySound());
    synth.setCurrentPlaybackSampleRate (48000.0);
}

std::vector<int> notesPlaying (const juce::Synthesiser& synth)
{
    std::vector<int> notes;

    for (int i = 0; i < synth.getNumVoices(); ++i)
        notes.push_back (synth.getVoice (i)->getCurrentlyPlayingNote());

    return notes;
}
} // namespace

// Random playing with more notes than voices, the sustain pedal going up and down: after every
// event both synthesisers have the same note on every voice.
TEST (HarpSynthesiser, StealsTheVoiceJuceWouldSteal)
{
    juce::Synthesiser reference;
    HarpSynthesiser harp;
    addVoices (reference);
    addVoices (harp);
    juce::Random random (5);

    for (int step = 0; step < 3000; ++step)
    {
        // Choices 0–5 play a note, 6–8 release one and 9 moves the pedal, down on even steps and
        // up on odd ones; notes run from 40 to 63.
        const auto choice = random.nextInt (10);
        const auto note = 40 + random.nextInt (24);

        // The same event goes to both synthesisers in the same order, so any difference comes from
        // voice choice.
        for (auto* synth : { static_cast<juce::Synthesiser*> (&reference), static_cast<juce::Synthesiser*> (&harp) })
        {
            if (choice < 6)
                synth->noteOn (1, note, 0.8f);
            else if (choice < 9)
                synth->noteOff (1, note, 0.0f, true);
            else
                synth->handleSustainPedal (1, step % 2 == 0);
        }

        ASSERT_EQ (notesPlaying (harp), notesPlaying (reference)) << "step " << step;
    }
}

TEST (HarpSynthesiser, StealingAllocatesNothing)
{
    HarpSynthesiser harp;
    addVoices (harp);

    // Notes 40 to 47 fill all eight voices, so each note-on below must steal.
    for (int note = 0; note < numVoices; ++note)
        harp.noteOn (1, 40 + note, 0.8f);

    // Opened after voices and sound are added, so only the 50 stealing note-ons are counted.
    const AllocationCounter::Scope allocations;

    for (int note = 0; note < 50; ++note)
        harp.noteOn (1, 60 + note, 0.8f);

    EXPECT_EQ (allocations.count(), 0);
}
