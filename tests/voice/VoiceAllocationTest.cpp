/*
 * Plays ten seconds of notes, pitch-wheel and sustain moves, glissando mode changes and parameter
 * turns through a VoiceRig, and counts heap allocations while it renders. Parameters are resolved
 * once into Knobs before counting starts. One block with a note is rendered first, outside the
 * counting scope. The test requires zero allocations, and at least four voices sounding together
 * at some point so that notes really overlapped.
 */
#include "support/AllocationCounter.h"
#include "support/VoiceRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/** The knobs the performance turns, resolved before the rendering starts: looking a parameter
    up by its ID builds a string, which the audio code never does. */
struct Knobs
{
    explicit Knobs (TestProcessor& processor)
        : brightness (processor.parameter ("brightness")),
          timbre (processor.parameter ("timbre")),
          decayTime (processor.parameter ("decayTime")),
          sympatheticAmount (processor.parameter ("sympatheticAmount")),
          sympatheticQ (processor.parameter ("sympatheticQ")),
          stringMaterial (processor.parameter ("stringMaterial")),
          technique (processor.parameter ("technique")),
          humanize (processor.parameter ("humanize")),
          glissandoScale (processor.parameter ("glissandoScale")),
          scaleTempoSync (processor.parameter ("scaleTempoSync")),
          freeTempoSync (processor.parameter ("freeTempoSync"))
    {
    }

    // Takes the value in the parameter's own units and converts it to the 0-1 range before setting
    // it and notifying the host.
    static void turn (juce::RangedAudioParameter& parameter, float plainValue)
    {
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
    }

    juce::RangedAudioParameter &brightness, &timbre, &decayTime, &sympatheticAmount, &sympatheticQ, &stringMaterial,
        &technique, &humanize, &glissandoScale, &scaleTempoSync, &freeTempoSync;
};

/** The MIDI and parameter moves of one block of a busy ten-second performance: a note every
    quarter second across the range, released a second later, glissando modes cycling, wheel
    and pedal moves, and knobs turning. */
void perform (VoiceRig& rig, Knobs& knobs, int block, juce::MidiBuffer& midi)
{
    const auto blocksPerSecond = rig.sampleRate / rig.blockSize;
    // The index of the quarter second this block falls in; startsQuarter is true only for the
    // first block of each new quarter.
    const auto quarter = (int) (block / blocksPerSecond * 4.0);
    const auto startsQuarter = (int) ((block - 1) / blocksPerSecond * 4.0) != quarter;

    if (startsQuarter)
    {
        // Notes step by 7 semitones modulo 60, from 36 to 95; quarter 5 plays 36 + 35 = 71.
        const auto note = 36 + (quarter * 7) % 60;
        midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.5f + 0.1f * (float) (quarter % 5)), 17);
        // Releases the note started four quarters (one second) earlier: quarter 5 releases 36 + 7
        // = 43, quarter 1's note. The + 600 keeps the modulo operand positive for quarters 0 to 3.
        midi.addEvent (juce::MidiMessage::noteOff (1, 36 + ((quarter - 4) * 7 + 600) % 60), 40);
        // The mode steps through 0, 1, 2, one step per second.
        rig.glissandoMode = (quarter / 4) % 3;
        // The wheel value stays inside the 14-bit range 0-16383.
        midi.addEvent (juce::MidiMessage::pitchWheel (1, (quarter * 3000) % 16384), 80);
        // Controller 64 is the sustain pedal. It is held down except in every sixth quarter, when
        // it is let up.
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, quarter % 6 == 5 ? 0 : 127), 120);
    }

    // Continuous knobs follow slow sine and cosine sweeps. Stepped knobs move every 70 to 150
    // blocks through their ranges; for example, the material cycles through 0-7, stepping every
    // 100 blocks.
    const auto phase = (float) block * 0.05f;
    Knobs::turn (knobs.brightness, 0.5f + 0.4f * std::sin (phase));
    Knobs::turn (knobs.timbre, 0.5f + 0.3f * std::cos (phase));
    Knobs::turn (knobs.decayTime, 2.0f + (float) (block % 50) * 0.1f);
    Knobs::turn (knobs.sympatheticAmount, 0.3f + 0.2f * std::sin (phase * 0.3f));
    Knobs::turn (knobs.sympatheticQ, 3.0f + (float) (block % 20) * 0.1f);
    Knobs::turn (knobs.stringMaterial, (float) ((block / 100) % 8));
    Knobs::turn (knobs.technique, (float) ((block / 70) % 4));
    Knobs::turn (knobs.humanize, (float) ((block / 150) % 2) * 0.5f);
    Knobs::turn (knobs.glissandoScale, (float) ((block / 90) % 4));
    Knobs::turn (knobs.scaleTempoSync, (float) ((block / 120) % 15));
    Knobs::turn (knobs.freeTempoSync, (float) ((block / 110) % 15));
}
} // namespace

TEST (VoiceAllocation, TenSecondsOfNotesGlissandiAndParameterMovesNeverTouchTheHeap)
{
    VoiceRig rig;
    Knobs knobs (rig.processor);
    juce::AudioBuffer<float> output (2, rig.blockSize);
    juce::MidiBuffer midi;
    // Reserves event storage up front so that adding events inside the counted loop does not grow
    // the buffer.
    midi.ensureSize (1024);

    // Block 0 is rendered before the counter's scope opens, which is why the loop starts at block
    // 1.
    rig.renderBlock (output, Midi::noteOn (60));

    // ceil keeps a partial last block, so the run covers at least ten seconds.
    const auto blocks = (int) std::ceil (10.0 * rig.sampleRate / rig.blockSize);
    AllocationCounter::Scope allocations;
    int peakVoices = 0;

    for (int block = 1; block < blocks; ++block)
    {
        midi.clear();
        perform (rig, knobs, block, midi);
        rig.renderBlock (output, midi);
        peakVoices = std::max (peakVoices, rig.numActiveVoices());
    }

    EXPECT_EQ (allocations.count(), 0);
    // With a note every quarter second, each held for a second, notes overlap; at least four
    // active voices shows polyphony was really exercised.
    EXPECT_GE (peakVoices, 4);
}
