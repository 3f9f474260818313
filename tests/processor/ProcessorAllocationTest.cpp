#include "processor/PreparedProcessor.h"
#include "support/AllocationCounter.h"
#include "support/VoiceRig.h"

#include <gtest/gtest.h>

// A dense, moving performance: notes start and stop (voices are stolen once all 32 sound), the
// pitch wheel and the pedal move, a keyswitch comes and goes, and tuning, resonance, body and
// every effect's settings change between blocks. After the first block, processBlock must never
// touch the heap.
TEST (ProcessorAllocation, BlockLoopAllocatesNothingWhilePlaying)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    PreparedProcessor p;

    for (const auto* id : { "chorusMix", "delayMix", "reverbMix" })
        p.set (id, 0.4f);

    p.set ("sympatheticAmount", 1.0f);
    p.set ("delayMode", 1.0f);

    juce::AudioBuffer<float> buffer (2, PreparedProcessor::blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    p.processor.processBlock (buffer, midi);

    long allocations = 0;

    for (int block = 0; block < 300; ++block)
    {
        midi.clear();

        for (int k = 0; k < 3; ++k)
        {
            const auto note = 36 + (block * 7 + k * 5) % 60;
            Midi::noteOn (midi, note, 0.5f + 0.1f * (float) k, 100 * k);
            Midi::noteOff (midi, 36 + (block * 7 + 30) % 60, 350);
        }

        midi.addEvent (juce::MidiMessage::pitchWheel (1, 8192 + 40 * (block % 50)), 20);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, block % 40 < 20 ? 127 : 0), 60);
        midi.addEvent (block % 10 == 0 ? juce::MidiMessage::noteOn (1, 12, 0.9f) : juce::MidiMessage::noteOff (1, 12), 5);

        p.set ("masterTune", 430.0f + (float) (block % 20));
        p.set ("octaveStretch", 1.0f + 0.01f * (float) (block % 5));
        p.set ("sympatheticQ", 2.0f + 0.1f * (float) (block % 30));
        p.set ("bodySize", 0.01f * (float) (block % 100));
        p.set ("woodType", (float) (block % 4));
        p.set ("eqLowGain", -6.0f + 0.1f * (float) (block % 120));
        p.set ("eqMidFreq", 300.0f + (float) (block % 700));
        p.set ("delayTime", 0.05f + 0.001f * (float) (block % 200));
        p.set ("reverbSize", 0.01f * (float) (block % 100));
        p.set ("chorusRate", 0.5f + 0.01f * (float) (block % 100));

        const AllocationCounter::Scope scope;
        p.processor.processBlock (buffer, midi);
        allocations += scope.count();
    }

    EXPECT_EQ (allocations, 0);
    EXPECT_TRUE (ProcessorRender::allFinite (buffer));
}

// A host may reset the instance from its audio thread (a VST3 host may stop processing there),
// so the reset must not touch the heap either; afterwards nothing that sounded before is heard.
TEST (ProcessorAllocation, ResetSilencesStringsAndTailsWithoutTouchingTheHeap)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    PreparedProcessor p;

    for (const auto* id : { "chorusMix", "delayMix", "reverbMix", "sympatheticAmount" })
        p.set (id, 0.6f);

    juce::MidiBuffer chord;

    for (int note = 40; note <= 76; note += 4)
        Midi::noteOn (chord, note, 1.0f, 0);

    chord.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), 0);
    const auto sounding = p.render (chord, PreparedProcessor::blockSize * 20);
    ASSERT_GT (ProcessorRender::peak (sounding), 0.01f);

    long allocations = 0;
    {
        const AllocationCounter::Scope scope;
        p.processor.reset();
        allocations = scope.count();
    }

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (ProcessorRender::peak (p.render ({}, PreparedProcessor::blockSize * 20)), 0.0f);
}
