#include "ThreadCpuClock.h"

#include <benchmark/benchmark.h>
#include <stk/StifKarp.h>

#include <array>
#include <cmath>
#include <memory>

// The yardstick: 32 of STK's stiff plucked strings (no body, resonance or effects) for thirty
// seconds at 48 kHz, five octaves of notes struck afresh every quarter second four at a time, as
// the processor's dense phrase strikes them, and summed into one output.
static void BM_StifKarpThirtyTwoStringsThirtySeconds (benchmark::State& state)
{
    constexpr double sampleRate = 48000.0;
    constexpr int numStrings = 32;
    constexpr int seconds = 30;
    constexpr int samplesPerStrike = (int) (sampleRate / 4);
    constexpr int chord[] = { 0, 4, 7, 11 };

    stk::Stk::setSampleRate (sampleRate);
    std::array<std::unique_ptr<stk::StifKarp>, numStrings> strings;

    const auto frequencyOf = [] (int note) { return 440.0 * std::exp2 ((note - 69) / 12.0); };

    for (int v = 0; v < numStrings; ++v)
    {
        strings[(size_t) v] = std::make_unique<stk::StifKarp> (20.0);
        strings[(size_t) v]->noteOn (frequencyOf (36 + 12 * (v / 4 % 5) + chord[v % 4] + v / 20), 0.8);
    }

    double cpuSeconds = 0.0;
    stk::StkFloat sum = 0.0;

    for (auto _ : state)
    {
        const auto cpuStart = threadCpuSeconds();

        for (int sample = 0, strike = 0; sample < seconds * (int) sampleRate; ++sample)
        {
            if (sample % samplesPerStrike == 0)
            {
                ++strike;

                for (int k = 0; k < 4; ++k)
                    strings[(size_t) ((strike * 4 + k) % numStrings)]->noteOn (frequencyOf (40 + (strike * 7 + k * 9) % 44), 0.6 + 0.05 * k);
            }

            stk::StkFloat out = 0.0;

            for (auto& string : strings)
                out += string->tick();

            sum += out;
        }

        cpuSeconds += threadCpuSeconds() - cpuStart;
        benchmark::DoNotOptimize (sum);
    }

    state.counters["realtime_factor_one_core"] = (double) state.iterations() * seconds / cpuSeconds;
}
BENCHMARK (BM_StifKarpThirtyTwoStringsThirtySeconds)->Unit (benchmark::kMillisecond)->Iterations (3);
