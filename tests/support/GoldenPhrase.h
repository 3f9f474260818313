#pragma once

#include <vector>

/** Fixed phrases through the whole instrument, for comparing the engine's sound before and after
    a change: 48 kHz, 512-sample blocks, every voice's random generators seeded, channel 0 kept,
    at the level of the references (without the instrument's fixed output level).
    Construct inside a test that holds juce::ScopedJuceInitialiser_GUI. */
namespace GoldenPhrase
{
constexpr double sampleRate = 48000.0;

/** 1.5 s: notes across the range with attack noise and humanize on, a held and released
    sustain pedal, a pitch bend, a change of technique and of material, a scale-locked run;
    sympathetic resonance, body, chorus, ping-pong delay, equaliser and reverb on. */
std::vector<float> renderEngine();

/** 0.5 s: two notes that glide freely to their pitch, one up and one down, everything else as
    in renderEngine. */
std::vector<float> renderFreeGlide();

/** RMS of (a - b) against RMS of b, in dB over the shorter of the two. */
double differenceDb (const std::vector<float>& a, const std::vector<float>& b);
} // namespace GoldenPhrase
