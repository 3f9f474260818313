#include "support/VoiceRig.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

/** Long notes, with sympathetic resonance on. */
void letRing (VoiceRig& rig)
{
    rig.processor.setPlain ("decayTime", 20.0f);
    rig.processor.setPlain ("sympatheticAmount", 0.5f);
}

/** Plays the strike afresh the given number of times per benchmark iteration, each held for
    blocksPerStrike blocks, and reports the share of one core each voice takes. */
void playStrikes (benchmark::State& state, VoiceRig& rig, const juce::MidiBuffer& strike, int numSounding,
                  int strikes, int blocksPerStrike)
{
    juce::AudioBuffer<float> output (2, blockSize);
    const juce::MidiBuffer none;

    for (auto _ : state)
    {
        for (int s = 0; s < strikes; ++s)
        {
            rig.synth.allNotesOff (0, false);
            rig.renderBlock (output, strike);

            for (int block = 1; block < blocksPerStrike; ++block)
                rig.renderBlock (output, none);

            if (rig.numActiveVoices() != numSounding)
                state.SkipWithError ("a voice stopped sounding");
        }

        benchmark::DoNotOptimize (output.getReadPointer (0));
    }

    const auto audioSeconds = (double) state.iterations() * strikes * blocksPerStrike * blockSize / sampleRate;
    state.counters["realtime_factor"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
    state.counters["cpu_share_per_voice"] = benchmark::Counter (audioSeconds * numSounding,
                                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

// Ten seconds of notes with sympathetic resonance on: the cost of the voices, their strings and
// their resonators as the synthesiser renders them. The notes are struck afresh every second, so
// the upper ones never decay away and exactly the given number of voices sounds throughout.
static void BM_HarpVoicesTenSeconds (benchmark::State& state)
{
    const auto numSounding = (int) state.range (0);
    VoiceRig rig (sampleRate, blockSize);
    letRing (rig);

    // A C major chord spread over the range, so the resonators find unisons, octaves, fifths and
    // thirds to route.
    juce::MidiBuffer strike;
    constexpr int chord[] = { 0, 4, 7 };

    for (int v = 0; v < numSounding; ++v)
        Midi::noteOn (strike, 36 + 12 * (v / 3 % 5) + chord[v % 3] + v / 15, 0.8f);

    playStrikes (state, rig, strike, numSounding, 10, (int) (sampleRate / blockSize));
}
BENCHMARK (BM_HarpVoicesTenSeconds)->Arg (1)->Arg (8)->Arg (32)->Unit (benchmark::kMillisecond);

// Eight voices struck every half second, for ten seconds, either ringing or each gliding up to its
// note over the whole half second (the longest free glide that is not synced to the tempo, an
// octave below by default, S-curved): what a gliding voice costs beside a sounding one, everything
// else the same.
static void BM_HarpVoicesGlidingTenSeconds (benchmark::State& state)
{
    constexpr int numSounding = 8;
    VoiceRig rig (sampleRate, blockSize);
    letRing (rig);
    rig.processor.setPlain ("glissandoTime", 0.5f);
    rig.glissandoMode = state.range (0) != 0 ? freeGlissando : noGlissando;

    juce::MidiBuffer strike;

    for (int v = 0; v < numSounding; ++v)
        Midi::noteOn (strike, 48 + 4 * v, 0.8f);

    playStrikes (state, rig, strike, numSounding, 20, (int) (sampleRate / 2 / blockSize));
}
BENCHMARK (BM_HarpVoicesGlidingTenSeconds)->ArgName ("gliding")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
