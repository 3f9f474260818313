#pragma once

#include <juce_core/juce_core.h>

/** How loud the instrument plays: peaks of whole-processor renders in 512-sample blocks, with a
    factory preset loaded as the editor loads it (or the defaults) and every voice's random
    generators seeded, so that a render repeats. Construct inside a test that holds
    juce::ScopedJuceInitialiser_GUI. */
namespace OutputLevel
{
/** The defaults, which the instrument starts with, in place of a factory preset's name. */
inline const juce::String defaults;

/** Peak in dBFS of one velocity-100 A3 (MIDI 57), held for 1.5 s. */
double singleNotePeakDb (const juce::String& preset, juce::int64 seed, double sampleRate = 48000.0);

/** Peak in dBFS of a fast glissando: the 16 notes of C major from C3 upwards, velocity 100, one
    every 60 ms, all held, over 3 s. */
double glissandoPeakDb (const juce::String& preset, juce::int64 seed, double sampleRate = 48000.0);
} // namespace OutputLevel
