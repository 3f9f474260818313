/*
 * Runs the four effects under host conditions that differ from what they were prepared for, then
 * runs them chained under parameter automation. `processed` prepares a fresh effect, applies the
 * `configure` settings and renders a copy of the input in calls of a chosen length, so two runs
 * can be compared sample for sample. The typed suite repeats each `TYPED_TEST` for every effect in
 * `Effects`. `Chain` feeds all four effects in a fixed order, with new settings before every
 * block, for the allocation test and the stability test.
 */
#include "processor/effects/ChorusProcessor.h"
#include "processor/effects/DelayProcessor.h"
#include "processor/effects/EQProcessor.h"
#include "processor/effects/EffectTestSupport.h"
#include "processor/effects/ReverbProcessor.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

using namespace EffectTest;

namespace
{
// Each effect with settings under which it audibly changes the signal.
void configure (ChorusProcessor& chorus)  { chorus.setParameters (1.5f, 0.6f, 0.5f); }
void configure (DelayProcessor& delay)    { delay.setParameters (0.0071f, 0.7f, DelayProcessor::pingPong, 0.6f); }
void configure (EQProcessor& eq)          { eq.setParameters (6.0f, -9.0f, 2500.0f, 4.0f); }
void configure (ReverbProcessor& reverb)  { reverb.setParameters (0.7f, 0.3f, 3.0f, 0.5f); }

// The input is taken by value, so the caller's buffer is never touched and one input can feed
// several runs. The call length goes to `render`, so the same audio can pass as one long call or
// as many short ones.
template <typename Effect>
juce::AudioBuffer<float> processed (juce::AudioBuffer<float> input, int preparedBlockSize, int preparedChannels,
                                    int callBlockSize)
{
    // A new effect for every run means two runs share no state, and any difference between their
    // outputs comes from the preparation or the call length alone.
    Effect effect;
    effect.prepare (spec (48000.0, preparedBlockSize, preparedChannels));
    configure (effect);
    render (effect, input, callBlockSize);
    return input;
}

template <typename Effect>
class EveryEffect : public ::testing::Test {};

using Effects = ::testing::Types<ChorusProcessor, DelayProcessor, EQProcessor, ReverbProcessor>;
// Every `TYPED_TEST` on `EveryEffect` below runs once for each of the four types in `Effects`.
TYPED_TEST_SUITE (EveryEffect, Effects);
} // namespace

// Hosts may hand over more samples than they prepared for; the effect must neither write past
// its buffers nor sound different.
TYPED_TEST (EveryEffect, BlockLongerThanPreparedSoundsLikePreparedSizeBlocks)
{
    // 5000 samples is 78 × 64 + 8, so the single call is far longer than the 64 samples the effect
    // was prepared for.
    const auto input = noise (2, 5000, 40);
    const auto inOneCall = processed<TypeParam> (input, 64, 2, 5000);
    const auto inPreparedBlocks = processed<TypeParam> (input, 64, 2, 64);

    EXPECT_TRUE (identical (inOneCall, inPreparedBlocks));
    // Without this check, settings that left the signal alone would make both runs equal the input
    // and pass trivially.
    EXPECT_FALSE (identical (inOneCall, input)) << "the settings must change the signal";
}

TYPED_TEST (EveryEffect, FewerChannelsThanPreparedRunLikeAnEffectPreparedForThem)
{
    const auto input = noise (1, 3000, 41);

    // A mono input must give the same samples whether the effect was prepared for two channels or
    // for one.
    EXPECT_TRUE (identical (processed<TypeParam> (input, 512, 2, 512), processed<TypeParam> (input, 512, 1, 512)));
}

TYPED_TEST (EveryEffect, ChannelsBeyondThePreparedOnesAreLeftAlone)
{
    // Three channels go into an effect prepared for two.
    const auto input = noise (3, 3000, 42);
    const auto output = processed<TypeParam> (input, 512, 2, 512);

    juce::AudioBuffer<float> firstTwo (2, input.getNumSamples());
    firstTwo.copyFrom (0, 0, input, 0, 0, input.getNumSamples());
    firstTwo.copyFrom (1, 0, input, 1, 0, input.getNumSamples());
    // The reference is the first two channels alone, processed with the same settings.
    const auto stereo = processed<TypeParam> (firstTwo, 512, 2, 512);

    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (std::memcmp (output.getReadPointer (ch), stereo.getReadPointer (ch), sizeof (float) * 3000), 0);

    // The third channel must come back bit for bit as it went in.
    EXPECT_EQ (std::memcmp (output.getReadPointer (2), input.getReadPointer (2), sizeof (float) * 3000), 0);
}

TYPED_TEST (EveryEffect, UnpreparedOrEmptyPreparedEffectLeavesTheBlockAlone)
{
    auto buffer = noise (2, 1000, 43);
    // This copy is the reference for all three renders below, which reuse one buffer and so depend
    // on each render leaving it unchanged.
    const auto input = buffer;

    TypeParam unprepared;
    configure (unprepared);
    render (unprepared, buffer);
    EXPECT_TRUE (identical (buffer, input));

    // One spec has zero channels and the other a zero block size.
    for (const auto& emptySpec : { spec (48000.0, 512, 0), spec (48000.0, 0, 2) })
    {
        TypeParam effect;
        effect.prepare (emptySpec);
        configure (effect);
        render (effect, buffer);
        EXPECT_TRUE (identical (buffer, input));
    }
}

namespace
{
// The whole chain with every setting moving every block, as automation would move it.
struct Chain
{
    // The members are declared in the order `process` runs them.
    ChorusProcessor chorus;
    DelayProcessor delay;
    EQProcessor eq;
    ReverbProcessor reverb;

    void prepare (const juce::dsp::ProcessSpec& processSpec)
    {
        chorus.prepare (processSpec);
        delay.prepare (processSpec);
        eq.prepare (processSpec);
        reverb.prepare (processSpec);
    }

    void setParameters (juce::Random& random, int block)
    {
        // Each call draws a fresh value, so every argument below moves independently. For example
        // u() = 0.5 gives a delay time argument of 0.001 + 1.999 × 0.5 = 1.0005.
        const auto u = [&random] { return random.nextFloat(); };
        chorus.setParameters (0.1f + 9.9f * u(), u(), u());
        // `block % 2` flips the delay's third argument between 0 and 1 on every block.
        delay.setParameters (0.001f + 1.999f * u(), 0.95f * u(), block % 2, 0.002f + 0.998f * u());
        eq.setParameters (24.0f * u() - 12.0f, 24.0f * u() - 12.0f, 200.0f + 7800.0f * u(), 24.0f * u() - 12.0f);
        reverb.setParameters (u(), u(), 200.0f * u(), 0.002f + 0.998f * u());
    }

    // Every effect at the end of its ranges that lets it ring the most.
    void setExtremes (int block)
    {
        chorus.setParameters (10.0f, 1.0f, 1.0f);
        delay.setParameters (0.001f, 0.95f, block % 2, 1.0f);
        // The EQ frequency jumps between 200 and 8000 on every block, so even the extremes change
        // from block to block.
        eq.setParameters (12.0f, 12.0f, block % 2 == 0 ? 200.0f : 8000.0f, 12.0f);
        reverb.setParameters (1.0f, 0.0f, 200.0f, 1.0f);
    }

    void process (juce::AudioBuffer<float>& buffer)
    {
        // The block wraps the buffer's own memory. Each effect processes the previous effect's
        // output in place, in the order chorus, delay, EQ, reverb.
        juce::dsp::AudioBlock<float> block (buffer);
        const juce::dsp::ProcessContextReplacing<float> context (block);
        chorus.process (context);
        delay.process (context);
        eq.process (context);
        reverb.process (context);
    }
};
} // namespace

TEST (EffectsRealTime, NoAllocationWhileProcessingWithSettingsMovingEveryBlock)
{
    constexpr int blockSize = 512;
    Chain chain;
    // Preparation and the buffer come before the counting scope, so their allocations are not
    // counted.
    chain.prepare (spec (48000.0, blockSize));
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::Random random (50);
    juce::ScopedNoDenormals noDenormals;

    // Only allocations made while this scope is alive are counted. That covers just the loop
    // below.
    AllocationCounter::Scope allocations;

    // 400 blocks of 512 samples is 204800 samples, about 4.3 seconds at 48 kHz.
    for (int block = 0; block < 400; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < blockSize; ++n)
                buffer.setSample (ch, n, random.nextFloat() - 0.5f);

        chain.setParameters (random, block);
        chain.process (buffer);
    }

    EXPECT_EQ (allocations.count(), 0);
}

class EffectsStability : public ::testing::TestWithParam<double> {};

// Loud noise through the whole chain, first for five seconds with settings jumping at random every
// block, then for twelve with every effect at its most resonant: nothing may turn to NaN or keep
// growing once the longest tail has built up.
TEST_P (EffectsStability, ChainStaysFiniteAndStopsGrowing)
{
    const auto sampleRate = GetParam();
    constexpr int blockSize = 256;
    // Integer division drops the remainder: 22050 / 256 gives 86 blocks (22016 samples) and 192000
    // / 256 gives exactly 750.
    const auto blocksPerSecond = (int) sampleRate / blockSize;
    Chain chain;
    chain.prepare (spec (sampleRate, blockSize));
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::Random random (51);
    juce::ScopedNoDenormals noDenormals;
    std::vector<double> energyPerSecond;

    // 17 "seconds" in total: 5 with random settings, then 12 at the extremes.
    for (int block = 0; block < 17 * blocksPerSecond; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < blockSize; ++n)
                buffer.setSample (ch, n, random.nextFloat() * 2.0f - 1.0f);

        if (block < 5 * blocksPerSecond)
            chain.setParameters (random, block);
        else
            chain.setExtremes (block);

        chain.process (buffer);
        // `ASSERT` stops the run at the first block with a non-finite sample, since later blocks
        // would only repeat the failure.
        ASSERT_TRUE (allFinite (buffer)) << "block " << block;

        // Block 0 opens the first bucket, so `back()` is never called on an empty vector. The loop
        // leaves exactly 17 buckets, indices 0 to 16.
        if (block % blocksPerSecond == 0)
            energyPerSecond.push_back (0.0);

        energyPerSecond.back() += energy (buffer, 0, 0, blockSize) + energy (buffer, 1, 0, blockSize);
    }

    // Both windows fall in the extremes phase, seconds 11 to 16. The last three may exceed the
    // three before by less than 20%.
    const auto lastThreeSeconds = energyPerSecond[14] + energyPerSecond[15] + energyPerSecond[16];
    const auto threeSecondsBefore = energyPerSecond[11] + energyPerSecond[12] + energyPerSecond[13];
    EXPECT_LT (lastThreeSeconds, 1.2 * threeSecondsBefore);
}

// Each rate gives its own `blocksPerSecond`: 86 and 750.
INSTANTIATE_TEST_SUITE_P (SampleRates, EffectsStability, ::testing::Values (22050.0, 192000.0));
