/*
 * Times the sympathetic resonance engine and the body resonance at 48 kHz in 512-sample blocks.
 * UnisonRig claims every slot at the same 220 Hz gut string and builds routing once. The two
 * sympathetic benchmarks then drive that same fixed noise either one sample at a time or in
 * stretches, so their rates compare directly. The body benchmark writes fresh noise into the left
 * channel on each block. Item counts are samples times the number of slots.
 */
#include "voice/BodyResonance.h"
#include "voice/SympatheticResonance.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int blockSize = 512;

/** Sixteen voices in unison, so that every voice drives 15 resonators per sample. */
struct UnisonRig
{
    SympatheticResonanceEngine engine;
    std::vector<int> slots;
    std::vector<float> input = std::vector<float> (blockSize);

    UnisonRig()
    {
        engine.prepare (48000.0);
        const auto gut = StringMaterial::fromType (MaterialType::Gut);

        // Each claim returns a slot id, which is kept for the benchmarks to drive.
        for (int v = 0; v < SympatheticResonanceEngine::numSlots; ++v)
            slots.push_back (engine.claimSlot (v, 220.0, gut));

        // Routing is rebuilt only after every claim, so it is built from the full set of slots.
        engine.rebuildRouting();
        // The fixed seed gives the same input block on every run.
        juce::Random random (5);

        for (auto& x : input)
            x = random.nextFloat() - 0.5f;
    }
};
} // namespace

// The worst case, a sample at a time.
static void BM_SympatheticSixteenVoiceBlock (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    UnisonRig rig;

    // Each slot runs through the whole block before the next slot starts.
    for (auto _ : state)
        for (auto slot : rig.slots)
            for (auto x : rig.input)
                benchmark::DoNotOptimize (rig.engine.processVoiceSample (slot, x));

    // Casting the slot count to 64 bits keeps the product from overflowing int over long runs.
    state.SetItemsProcessed (state.iterations() * blockSize * (int64_t) rig.slots.size());
}
BENCHMARK (BM_SympatheticSixteenVoiceBlock);

static void BM_BodyStereoBlock (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    BodyResonance body;
    body.prepare (48000.0);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::Random random (6);

    for (auto _ : state)
    {
        // Only channel 0 receives new noise.
        for (int n = 0; n < blockSize; ++n)
            buffer.setSample (0, n, random.nextFloat() - 0.5f);

        body.process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (1));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (BM_BodyStereoBlock);

// The same sixteen unison voices as the synthesiser drives them: each renders its block in
// stretches of 256 samples and hands each stretch to its routes at once.
static void BM_SympatheticSixteenVoiceStretches (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    UnisonRig rig;
    std::vector<float> resonance (blockSize);
    // 256 divides 512 evenly, so each iteration runs stretches starting at 0 and at 256.
    constexpr int stretch = 256;

    // Because stretches form the outer loop, every slot processes the first stretch before any
    // slot starts the second.
    for (auto _ : state)
        for (int start = 0; start < blockSize; start += stretch)
            for (auto slot : rig.slots)
            {
                rig.engine.processVoiceBlock (slot, rig.input.data() + start, resonance.data() + start, stretch);
                benchmark::DoNotOptimize (resonance.data());
            }

    state.SetItemsProcessed (state.iterations() * blockSize * (int64_t) rig.slots.size());
}
BENCHMARK (BM_SympatheticSixteenVoiceStretches);
