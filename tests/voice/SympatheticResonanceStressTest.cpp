/*
 * Runs the sympathetic-resonance engine from three threads at once. One thread renders blocks, one
 * toggles editor notes and one re-prepares the engine at changing sample rates, and each step
 * takes a shared mutex. The render thread sets the length of the run: when its blocks are done it
 * clears the rendering flag, which ends the other two loops. Atomic counters record non-finite or
 * over-large resonance samples and how often the other two threads got the lock. The test needs
 * the first two counts at zero and the last two above zero.
 */
#include "voice/SympatheticResonance.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
/** Voices as the synthesiser holds them: the slot a voice holds is written by its note start
    and stop and read by its rendering, all under the synthesiser's lock. */
struct StressVoice
{
    // The voice ID handed to the engine; releaseSlot takes this ID, not the slot number.
    int id;
    // -1 while the voice holds no slot, which includes a claim that found no free slot; rendering
    // still passes this value to the engine.
    int slot = -1;
    bool playing = false;
};

// Flips a voice between playing and silent. A stop releases by voice ID and clears the slot. A
// start picks a note from 24 to 95 and a random material, then claims a slot for it.
void toggleNote (SympatheticResonanceEngine& engine, StressVoice& voice, juce::Random& random,
                 const std::vector<StringMaterial>& materials)
{
    if (voice.playing)
    {
        engine.releaseSlot (voice.id);
        voice.slot = -1;
    }
    else
    {
        // nextInt (72) gives 0 to 71. Note 69 maps to 440 Hz and each semitone multiplies by
        // 2^(1/12), so note 81 gives 880 Hz.
        const auto note = 24 + random.nextInt (72);
        voice.slot = engine.claimSlot (voice.id, 440.0 * std::pow (2.0, (note - 69) / 12.0),
                                       materials[(size_t) random.nextInt ((int) materials.size())]);
    }

    voice.playing = ! voice.playing;
}
} // namespace

// Render-thread block work (amount, sharpness, routes, voice rendering and host MIDI notes),
// editor-keyboard notes on the message thread and re-preparation on the host's thread, all
// under one mutex standing in for the synthesiser's lock, as the engine requires.
TEST (SympatheticResonanceStress, BlockWorkNotesAndPrepareOnThreeThreads)
{
    constexpr int numBlocks = 1500;
    constexpr int blockSize = 64;
    constexpr int hostVoices = 16;
    constexpr int editorVoices = 8;

    SympatheticResonanceEngine engine;
    std::mutex synthesiserLock;
    std::vector<StressVoice> voices;

    // Voices 0-15 are toggled only by the render thread and 16-23 only by the message thread;
    // rendering reads all of them.
    for (int v = 0; v < hostVoices + editorVoices; ++v)
        voices.push_back ({ v });

    std::vector<StringMaterial> materials;

    for (int m = 0; m < StringMaterial::numTypes; ++m)
        materials.push_back (StringMaterial::fromIndex (m));

    {
        const std::lock_guard<std::mutex> lock (synthesiserLock);
        engine.prepare (44100.0);
    }

    std::atomic<bool> rendering { true };
    std::atomic<long> nonFiniteSamples { 0 }, outOfBoundSamples { 0 }, editorNotes { 0 }, preparations { 0 };

    std::thread renderThread ([&]
    {
        juce::ScopedNoDenormals noDenormals;
        juce::Random random (1);

        for (int block = 0; block < numBlocks; ++block)
        {
            // The lock covers the whole block, so a note change or re-preparation from another
            // thread lands only between blocks.
            const std::lock_guard<std::mutex> lock (synthesiserLock);
            engine.setAmount (random.nextFloat());
            engine.setResonatorQ (0.1f + 19.9f * random.nextFloat());
            // Routes are rebuilt every block, after the amount and Q change and before any voice
            // renders.
            engine.rebuildRouting();

            if (block % 2 == 0)
                toggleNote (engine, voices[(size_t) random.nextInt (hostVoices)], random, materials);

            // Every voice renders, including silent ones and ones whose slot is -1, so the idle
            // and unassigned paths run too.
            for (auto& voice : voices)
                for (int n = 0; n < blockSize; ++n)
                {
                    const auto y = voice.playing ? 2.0f * random.nextFloat() - 1.0f : 0.0f;
                    const auto resonance = engine.processVoiceSample (voice.slot, y);

                    if (! std::isfinite (resonance))
                        ++nonFiniteSamples;
                    else if (std::abs (resonance) > 0.15f)
                        ++outOfBoundSamples;
                }
        }

        // Clearing this flag is the only way the message and host threads leave their loops.
        rendering = false;
    });

    std::thread messageThread ([&]
    {
        juce::Random random (2);

        // If the render thread finishes before this loop first checks the flag, no note is counted
        // and the editorNotes check fails.
        while (rendering)
        {
            {
                const std::lock_guard<std::mutex> lock (synthesiserLock);
                toggleNote (engine, voices[(size_t) (hostVoices + random.nextInt (editorVoices))], random, materials);
            }

            ++editorNotes;
            std::this_thread::yield();
        }
    });

    std::thread hostThread ([&]
    {
        // Cycled in order, so the engine sees the rate both rise and fall.
        const double rates[] = { 48000.0, 22050.0, 96000.0, 44100.0 };

        for (int k = 0; rendering; ++k)
        {
            {
                const std::lock_guard<std::mutex> lock (synthesiserLock);
                engine.prepare (rates[k % 4]);
            }

            ++preparations;
            // Spaces re-preparations about 2 ms apart, so blocks run between them.
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    renderThread.join();
    messageThread.join();
    hostThread.join();

    EXPECT_EQ (nonFiniteSamples.load(), 0);
    EXPECT_EQ (outOfBoundSamples.load(), 0);
    EXPECT_GT (editorNotes.load(), 0);
    EXPECT_GT (preparations.load(), 0);
}
