/*
 * Runs three threads against one VoiceRig for a 200-block render. The render thread plays a note
 * and a pitch-wheel move per block while changing hostBpm, and it clears running when done. The
 * keyboard thread plays notes on the synth and changes the glissando mode and degree mask. The
 * host thread sets parameters and switches and retunes the TuningEngine. The only assertion is
 * that every rendered left-channel sample stays finite.
 */
#include "support/VoiceRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

// The render thread plays blocks while the message thread plays the on-screen keyboard and
// edits the degree mask and glissando mode, and a host thread automates parameters and retunes.
// Every value the voices read across threads must arrive whole (ThreadSanitizer watches this).
TEST (HarpSynthVoiceStress, VoicesRenderWhileOtherThreadsPlayNotesAutomateAndRetune)
{
    VoiceRig rig (48000.0, 256);
    std::atomic<bool> running { true };
    std::atomic<bool> outputFinite { true };

    // Each block has its note-on at offset 10 and the wheel at offset 20. The keys run 40 to 79,
    // and the wheel steps by 977 modulo 16384.
    std::thread render ([&]
    {
        juce::AudioBuffer<float> output (2, rig.blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (256);

        for (int block = 0; block < 200; ++block)
        {
            midi.clear();
            Midi::noteOn (midi, 40 + block % 40, 0.7f, 10);
            midi.addEvent (juce::MidiMessage::pitchWheel (1, (block * 977) % 16384), 20);
            rig.hostBpm = 60.0 + block % 120;
            rig.renderBlock (output, midi);

            for (int i = 0; i < output.getNumSamples(); ++i)
                if (! std::isfinite (output.getSample (0, i)))
                    outputFinite = false;
        }

        // The other two loops check running on each pass, so they stop once rendering ends.
        running = false;
    });

    std::thread keyboard ([&]
    {
        for (int i = 0; running; ++i)
        {
            rig.synth.noteOn (1, 60 + i % 24, 0.8f);
            rig.glissandoMode = i % 3;
            // The 0x5555 mask, shifted by 0 to 7 bits.
            rig.customDegrees = (int64_t) ((uint64_t) 0x5555 << (i % 8));
            rig.synth.noteOff (1, 60 + (i + 12) % 24, 0.0f, true);
            std::this_thread::sleep_for (std::chrono::microseconds (500));
        }
    });

    std::thread host ([&]
    {
        for (int i = 0; running; ++i)
        {
            rig.processor.setPlain ("brightness", (float) (i % 100) / 100.0f);
            rig.processor.setPlain ("stringMaterial", (float) (i % 8));
            rig.processor.setPlain ("glissandoInterval", (float) (i % 17));
            rig.processor.setPlain ("pitchBendRange", (float) (1 + i % 12));
            // Alternates the tuning mode and moves the reference from 430 to 449 Hz before
            // recomputing the note frequencies.
            rig.tuning.setMode (i % 2 == 0 ? TuningEngine::Mode::TwelveTET : TuningEngine::Mode::Custom);
            rig.tuning.referenceFrequency = 430.0 + i % 20;
            rig.tuning.updateNoteFrequencies();
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    render.join();
    keyboard.join();
    host.join();

    EXPECT_TRUE (outputFinite);
}
