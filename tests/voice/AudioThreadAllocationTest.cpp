/*
 * Shows that AllocationCounter sees a vector growth, a HeapBlock malloc and an IIR filter resizing
 * its state. It then drives a SympatheticResonanceEngine and a BodyResonance through 400 blocks
 * and requires zero allocations. In those blocks, voices claim and release resonator slots, the
 * amount, Q and routing change, and the body size, wood, spread and mix change. Setup such as
 * prepare and the material list happens before the counter's scope opens.
 */
#include "support/AllocationCounter.h"
#include "voice/BodyResonance.h"
#include "voice/SympatheticResonance.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<int> globalSink;
juce::HeapBlock<float> globalBlock;
} // namespace

TEST (AudioThreadAllocation, CounterSeesOperatorNewMallocAndFilterResizes)
{
    // Each expectation uses its own Scope. The test requires each new Scope to count from zero
    // even while earlier Scopes are still open.
    AllocationCounter::Scope vectorGrowth;
    globalSink.resize (100);
    EXPECT_EQ (vectorGrowth.count(), 1);

    AllocationCounter::Scope heapBlock;
    globalBlock.malloc (64);
    EXPECT_EQ (heapBlock.count(), 1);

    // The filter is built before the scope opens. Only the coefficient assignment and the first
    // processed sample are measured, and they must show exactly one allocation.
    juce::dsp::IIR::Filter<float> firstOrder;
    AllocationCounter::Scope orderChange;
    *firstOrder.coefficients = juce::dsp::IIR::ArrayCoefficients<float>::makeBandPass (44100.0, 440.0f, 5.0f);
    firstOrder.processSample (0.0f);
    EXPECT_EQ (orderChange.count(), 1) << "a filter whose order changes re-sizes its state";
}

// Notes start and stop, the sympathetic amount and sharpness move every block, and body size,
// wood and spread move every block: the block work must not touch the heap.
TEST (AudioThreadAllocation, SympatheticEngineAndBodyNeverAllocateWhilePlaying)
{
    constexpr int blockSize = 64;
    constexpr int numVoices = 20;

    SympatheticResonanceEngine engine;
    BodyResonance body;
    engine.prepare (48000.0);
    body.prepare (48000.0);

    std::vector<StringMaterial> materials;

    for (int m = 0; m < StringMaterial::numTypes; ++m)
        materials.push_back (StringMaterial::fromIndex (m));

    juce::AudioBuffer<float> buffer (2, blockSize);
    std::vector<int> voiceSlots (numVoices, -1);
    juce::Random random (11);
    juce::ScopedNoDenormals noDenormals;

    // Opened after both prepare calls and the material vector's growth, so only the block loop is
    // counted.
    AllocationCounter::Scope allocations;

    for (int block = 0; block < 400; ++block)
    {
        // The amount runs from 0.2 to 0.497 and the Q from 1.0 to 6.9. rebuildRouting runs on
        // every block, so it must not allocate either.
        engine.setAmount (0.2f + 0.003f * (float) (block % 100));
        engine.setResonatorQ (1.0f + 0.1f * (float) (block % 60));
        engine.rebuildRouting();

        // The voice cycles 0 to 19. A held voice is released on blocks divisible by 3. Otherwise
        // it claims a slot for a random MIDI note from 36 to 83, with 69 giving 440 Hz and 57
        // giving 220 Hz.
        const auto voice = block % numVoices;

        if (voiceSlots[(size_t) voice] >= 0 && block % 3 == 0)
        {
            engine.releaseSlot (voice);
            voiceSlots[(size_t) voice] = -1;
        }
        else
        {
            const auto note = 36 + random.nextInt (48);
            voiceSlots[(size_t) voice] = engine.claimSlot (voice, 440.0 * std::pow (2.0, (note - 69) / 12.0),
                                                           materials[(size_t) (block % StringMaterial::numTypes)]);
        }

        buffer.clear();

        for (int v = 0; v < numVoices; ++v)
            for (int n = 0; n < blockSize; ++n)
            {
                // Voices with a negative slot feed zero. processVoiceSample is still called with
                // that negative slot.
                const auto y = voiceSlots[(size_t) v] >= 0 ? random.nextFloat() - 0.5f : 0.0f;
                buffer.addSample (0, n, y + engine.processVoiceSample (voiceSlots[(size_t) v], y));
            }

        body.setMix ((float) (block % 10) / 10.0f);
        body.setBodySize ((float) (block % 50) / 50.0f);
        body.setWoodType (block % 4);
        // The spread steps from -1.0 at block % 21 == 0 to 1.0 at 20, in steps of 0.1.
        body.setModeSpread ((float) (block % 21) / 10.0f - 1.0f);
        body.process (buffer);
    }

    EXPECT_EQ (allocations.count(), 0);
}
