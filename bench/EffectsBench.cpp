/*
 * Measures four stereo effects through one shared template. runEffect prepares the effect, fills a
 * noise buffer once, then on every iteration restores the working buffer from that noise, applies
 * settings through the caller's lambda and processes the block in place. Each lambda receives the
 * effect and a running iteration count, and only the equaliser uses the count. Throughput is
 * reported as samples per channel, so all four results compare directly.
 */
#include "processor/effects/ChorusProcessor.h"
#include "processor/effects/DelayProcessor.h"
#include "processor/effects/EQProcessor.h"
#include "processor/effects/ReverbProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int effectsBlockSize = 512;
constexpr double effectsSampleRate = 48000.0;

// One 512-sample stereo block of noise at 48 kHz per iteration, with the effect's settings pushed
// before every block as the processor pushes them.
template <typename Effect, typename SetParameters>
void runEffect (benchmark::State& state, SetParameters&& setParameters)
{
    // Flushing denormals for the whole run keeps decaying filter and feedback tails off the slow
    // arithmetic path, which would otherwise distort the timings.
    juce::ScopedNoDenormals noDenormals;
    Effect effect;
    effect.prepare ({ effectsSampleRate, (juce::uint32) effectsBlockSize, 2 });
    juce::AudioBuffer<float> noise (2, effectsBlockSize);
    juce::AudioBuffer<float> buffer (2, effectsBlockSize);
    // A fixed seed makes every run process identical noise.
    juce::Random random (7);

    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < effectsBlockSize; ++n)
            noise.setSample (ch, n, random.nextFloat() - 0.5f);

    juce::dsp::AudioBlock<float> block (buffer);
    const juce::dsp::ProcessContextReplacing<float> context (block);
    int iteration = 0;

    for (auto _ : state)
    {
        // Processing replaces the buffer's contents, so without this copy each block would feed on
        // the previous block's output instead of on fresh noise.
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, noise, ch, 0, effectsBlockSize);

        // The post-increment hands the lambda 0, 1, 2 and so on, one value per block.
        setParameters (effect, iteration++);
        effect.process (context);
        // Reading channel 1 keeps the processed result observable, so the compiler cannot drop the
        // work as unused.
        benchmark::DoNotOptimize (buffer.getReadPointer (1));
    }

    // Counts 512 items per iteration, not 1024, because the two channels are treated as one stream
    // of frames.
    state.SetItemsProcessed (state.iterations() * effectsBlockSize);
}
} // namespace

static void BM_ChorusStereoBlock (benchmark::State& state)
{
    runEffect<ChorusProcessor> (state, [] (auto& chorus, int) { chorus.setParameters (1.0f, 0.5f, 0.5f); });
}
BENCHMARK (BM_ChorusStereoBlock);

static void BM_DelayStereoBlock (benchmark::State& state)
{
    runEffect<DelayProcessor> (state, [] (auto& delay, int) { delay.setParameters (0.375f, 0.6f, DelayProcessor::pingPong, 0.5f); });
}
BENCHMARK (BM_DelayStereoBlock);

// redesign:1 moves every gain and the mid frequency every block, so all three bands redesign.
static void BM_EQStereoBlock (benchmark::State& state)
{
    // The value comes from the registered Arg (0) or Arg (1).
    const auto changeEveryBlock = state.range (0) != 0;

    runEffect<EQProcessor> (state, [changeEveryBlock] (auto& eq, int iteration)
    {
        // The offset cycles from 0 to 1.9 over 20 blocks. At iteration 13 it is 1.3, giving 4.3,
        // -5.3, 1213 and 3.3. With redesign off, the same values arrive every block.
        const auto offset = changeEveryBlock ? 0.1f * (float) (iteration % 20) : 0.0f;
        eq.setParameters (3.0f + offset, -4.0f - offset, 1200.0f + 10.0f * offset, 2.0f + offset);
    });
}
BENCHMARK (BM_EQStereoBlock)->ArgName ("redesign")->Arg (0)->Arg (1);

static void BM_ReverbStereoBlock (benchmark::State& state)
{
    runEffect<ReverbProcessor> (state, [] (auto& reverb, int) { reverb.setParameters (0.7f, 0.4f, 20.0f, 0.3f); });
}
BENCHMARK (BM_ReverbStereoBlock);
