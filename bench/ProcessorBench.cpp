#include "processor/PluginProcessor.h"
#include "support/AllocationCounter.h"
#include "support/ProcessorRender.h"
#include "support/TemporaryHome.h"
#include "support/VoiceRig.h"
#include "ThreadCpuClock.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int seconds = 30;
constexpr int numBlocks = (int) (seconds * sampleRate / blockSize);
constexpr int blocksPerStrike = 24;

/** Thirty-two notes over five octaves at the start, then four more every quarter second (each
    taking over an older voice), so that all 32 voices sound for the whole phrase. */
juce::MidiBuffer strikeFor (int block)
{
    juce::MidiBuffer midi;
    constexpr int chord[] = { 0, 4, 7, 11 };

    if (block == 0)
    {
        for (int v = 0; v < 32; ++v)
            Midi::noteOn (midi, 36 + 12 * (v / 4 % 5) + chord[v % 4] + v / 20, 0.8f, v);
    }
    else if (block % blocksPerStrike == 0)
    {
        const auto strike = block / blocksPerStrike;

        for (int k = 0; k < 4; ++k)
            Midi::noteOn (midi, 40 + (strike * 7 + k * 9) % 44, 0.6f + 0.05f * (float) k, 100 * k);
    }

    return midi;
}
} // namespace

// Thirty seconds of a dense phrase through the whole block loop at 48 kHz in 512-sample blocks:
// 32 voices, sympathetic resonance at its maximum, crosstalk, body, and chorus, ping-pong delay,
// equaliser and reverb all running. Reports how many times faster than real time it renders and
// how many heap allocations the audio thread made after the first block. The one-core factor
// counts only the rendering thread's own processor time, which other work on the machine
// does not inflate.
static void BM_ProcessorDensePhraseThirtySeconds (benchmark::State& state)
{
    const TemporaryHome home;
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const juce::ScopedNoDenormals noDenormals;

    std::vector<juce::MidiBuffer> phrase;

    for (int block = 0; block < numBlocks; ++block)
        phrase.push_back (strikeFor (block));

    double renderSeconds = 0.0;
    double cpuSeconds = 0.0;
    long allocations = 0;
    int voicesAtEnd = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        TavrenAudioProcessor processor;

        for (const auto& [id, value] : { std::pair { "sympatheticAmount", 1.0f }, { "decayTime", 20.0f },
                                         { "chorusMix", 0.3f }, { "delayMix", 0.3f }, { "delayMode", 1.0f },
                                         { "eqLowGain", 3.0f }, { "eqHighGain", -3.0f }, { "reverbMix", 0.3f } })
            ProcessorRender::setPlain (processor.apvts, id, value);

        processor.prepareToPlay (sampleRate, blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);
        processor.processBlock (buffer, phrase[0]);
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        const auto cpuStart = threadCpuSeconds();
        {
            const AllocationCounter::Scope scope;

            for (int block = 1; block < numBlocks; ++block)
                processor.processBlock (buffer, phrase[(size_t) block]);

            allocations += scope.count();
        }
        renderSeconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        cpuSeconds += threadCpuSeconds() - cpuStart;
        benchmark::DoNotOptimize (buffer.getReadPointer (0));

        voicesAtEnd = 0;

        for (int i = 0; i < processor.synth.getNumVoices(); ++i)
            voicesAtEnd += processor.synth.getVoice (i)->isVoiceActive() ? 1 : 0;
    }

    if (voicesAtEnd != 32)
        state.SkipWithError ("not all 32 voices were sounding at the end");

    const auto audioSeconds = (double) state.iterations() * (numBlocks - 1) * blockSize / sampleRate;
    state.counters["realtime_factor"] = audioSeconds / renderSeconds;
    state.counters["realtime_factor_one_core"] = audioSeconds / cpuSeconds;
    state.counters["audio_thread_allocations"] = (double) allocations;
}
BENCHMARK (BM_ProcessorDensePhraseThirtySeconds)->Unit (benchmark::kMillisecond)->Iterations (3);
