#include "voice/BodyResonance.h"
#include "voice/SympatheticResonance.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int blockSize = 512;
}

// The worst case: 16 voices in unison, so every voice drives 15 resonators per sample.
static void BM_SympatheticSixteenVoiceBlock (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    SympatheticResonanceEngine engine;
    engine.prepare (48000.0);
    const auto gut = StringMaterial::fromType (MaterialType::Gut);
    std::vector<int> slots;

    for (int v = 0; v < SympatheticResonanceEngine::numSlots; ++v)
        slots.push_back (engine.claimSlot (v, 220.0, gut));

    engine.rebuildRouting();
    juce::Random random (5);
    std::vector<float> input (blockSize);

    for (auto& x : input)
        x = random.nextFloat() - 0.5f;

    for (auto _ : state)
        for (auto slot : slots)
            for (auto x : input)
                benchmark::DoNotOptimize (engine.processVoiceSample (slot, x));

    state.SetItemsProcessed (state.iterations() * blockSize * (int64_t) slots.size());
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
    SympatheticResonanceEngine engine;
    engine.prepare (48000.0);
    const auto gut = StringMaterial::fromType (MaterialType::Gut);
    std::vector<int> slots;

    for (int v = 0; v < SympatheticResonanceEngine::numSlots; ++v)
        slots.push_back (engine.claimSlot (v, 220.0, gut));

    engine.rebuildRouting();
    juce::Random random (5);
    std::vector<float> input (blockSize), resonance (blockSize);

    for (auto& x : input)
        x = random.nextFloat() - 0.5f;

    constexpr int stretch = 256;

    for (auto _ : state)
        for (int start = 0; start < blockSize; start += stretch)
            for (auto slot : slots)
            {
                engine.processVoiceBlock (slot, input.data() + start, resonance.data() + start, stretch);
                benchmark::DoNotOptimize (resonance.data());
            }

    state.SetItemsProcessed (state.iterations() * blockSize * (int64_t) slots.size());
}
BENCHMARK (BM_SympatheticSixteenVoiceStretches);
