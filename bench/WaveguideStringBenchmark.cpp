#include "voice/WaveguideString.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 64;

/** A string with the instrument's default settings (timbre 0.7, so damping 0.3), prepared. */
WaveguideString defaultString()
{
    WaveguideString string;
    string.prepare (sampleRate, 512);
    string.setMaterial (StringMaterial::fromType (MaterialType::Nylon));
    string.setBrightness (0.5f);
    string.setDamping (0.3f);
    string.setDecayTime (5.0f);
    string.setStiffness (0.2f);
    string.setBridgeBrightness (0.5f);
    return string;
}

void reportPerSample (benchmark::State& state, int64_t samples)
{
    state.SetItemsProcessed (samples);
    // Seconds per sample, printed with an SI prefix (n for nanoseconds).
    state.counters["per_sample"] = benchmark::Counter ((double) samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/** A sounding note, re-plucked every second so the loop always carries signal. */
void processSample (benchmark::State& state)
{
    const juce::ScopedNoDenormals noDenormals;
    auto string = defaultString();
    string.pluck (440.0, 0.8f, 0.5f, 0.5f);
    int64_t samples = 0;

    for (auto _ : state)
    {
        for (auto i = 0; i < blockSize; ++i)
            benchmark::DoNotOptimize (string.processSample());

        samples += blockSize;
        if (samples % (int64_t) sampleRate < blockSize)
            string.pluck (440.0, 0.8f, 0.5f, 0.5f);
    }

    reportPerSample (state, samples);
}

/** A glissando: the frequency and the damping move every sample, so the loop re-tunes and its
    low-passes are redesigned every sample. */
void processSampleGliding (benchmark::State& state)
{
    const juce::ScopedNoDenormals noDenormals;
    auto string = defaultString();
    string.pluck (440.0, 0.8f, 0.5f, 0.5f);
    const auto step = std::pow (2.0, 1.0 / sampleRate); // an octave per second
    auto frequency = 440.0;
    auto damping = 0.3f;
    int64_t samples = 0;

    for (auto _ : state)
    {
        for (auto i = 0; i < blockSize; ++i)
        {
            frequency = frequency < 880.0 ? frequency * step : 440.0;
            damping = damping < 0.5f ? damping + 1.0e-5f : 0.3f;
            string.setFrequency (frequency);
            string.setDamping (damping);
            benchmark::DoNotOptimize (string.processSample());
        }

        samples += blockSize;
    }

    reportPerSample (state, samples);
}
/** A sounding note rendered a block at a time, as the voice renders it. */
void processBlock (benchmark::State& state)
{
    const juce::ScopedNoDenormals noDenormals;
    auto string = defaultString();
    string.pluck (440.0, 0.8f, 0.5f, 0.5f);
    float block[blockSize];
    int64_t samples = 0;

    for (auto _ : state)
    {
        string.process (block, blockSize);
        benchmark::DoNotOptimize (block[0]);
        samples += blockSize;

        if (samples % (int64_t) sampleRate < blockSize)
            string.pluck (440.0, 0.8f, 0.5f, 0.5f);
    }

    reportPerSample (state, samples);
}

/** A free glide as the voice renders it: an octave per second, re-tuned every `interval`
    samples and moved in steps between. */
void processBlockGliding (benchmark::State& state)
{
    const juce::ScopedNoDenormals noDenormals;
    const auto interval = (int) state.range (0);
    auto string = defaultString();
    string.pluck (440.0, 0.8f, 0.5f, 0.5f);
    const auto step = std::pow (2.0, interval / sampleRate);
    auto frequency = 440.0;
    float block[blockSize];
    int64_t samples = 0;

    for (auto _ : state)
    {
        for (auto i = 0; i < blockSize; i += interval)
        {
            frequency = frequency < 880.0 ? frequency * step : 440.0;
            string.glideTo (frequency, interval);
            string.process (block + i, interval);
        }

        benchmark::DoNotOptimize (block[0]);
        samples += blockSize;

        if (samples % (int64_t) sampleRate < blockSize)
            string.pluck (440.0, 0.8f, 0.5f, 0.5f);
    }

    reportPerSample (state, samples);
}

/** The re-tune alone that a free glide pays once per stretch: an octave per second in stretches
    of 16 samples. */
void glideRetune (benchmark::State& state)
{
    auto string = defaultString();
    string.pluck (440.0, 0.8f, 0.5f, 0.5f);
    const auto step = std::pow (2.0, 16.0 / sampleRate);
    auto frequency = 440.0;

    for (auto _ : state)
    {
        frequency = frequency < 880.0 ? frequency * step : 440.0;
        string.glideTo (frequency, 16);
        benchmark::DoNotOptimize (string.getLoopGain());
    }
}
} // namespace

BENCHMARK (processSample);
BENCHMARK (processSampleGliding);
BENCHMARK (processBlock);
BENCHMARK (processBlockGliding)->Arg (16)->Arg (32)->Arg (64);
BENCHMARK (glideRetune);
