#include "tuning/TuningEngine.h"

#include <benchmark/benchmark.h>

// The block loop refills the table on the audio thread whenever the master tune or the stretch
// moves, so a refill must stay a small part of a block.
static void refillTwelveTet (benchmark::State& state)
{
    TuningEngine engine;

    for (auto _ : state)
    {
        engine.updateNoteFrequencies();
        benchmark::DoNotOptimize (engine.getNoteFrequency (69));
    }
}
BENCHMARK (refillTwelveTet);

static void refillCustomMapped (benchmark::State& state)
{
    TuningEngine engine;
    engine.setBuiltInPreset (TuningEngine::BuiltInPreset::Pythagorean);
    {
        const std::lock_guard<std::mutex> lock (engine.tuningMutex);
        engine.keyboardMapping.loaded = true;
    }

    for (auto _ : state)
    {
        engine.updateNoteFrequencies();
        benchmark::DoNotOptimize (engine.getNoteFrequency (69));
    }
}
BENCHMARK (refillCustomMapped);
