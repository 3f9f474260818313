#pragma once

#include "support/SpectrumProbe.h"
#include "support/StringMeasurements.h"
#include "support/TestProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>
#include <vector>

/** What a host must find in the built plug-in. */
namespace PluginExpectations
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

/** Above this a note's output has run away: full scale. A single velocity-100 note with the
    default settings peaks at about 0.2, and its randomised attack noise takes it to about 0.3 in
    the loudest of many renders, well below. */
constexpr float runawayPeak = 1.0f;

/** The 68 parameters, ID and display name, in host order, from the parameter layout. */
inline std::vector<std::pair<juce::String, juce::String>> parameters()
{
    TestProcessor reference;
    std::vector<std::pair<juce::String, juce::String>> result;

    for (auto* parameter : reference.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            result.emplace_back (ranged->getParameterID(), ranged->getName (100));

    return result;
}

/** The pitch of a held note in channel 0, measured over its ringing from 0.3 s on. */
inline double pitchOf (const juce::AudioBuffer<float>& output, double expectedHz)
{
    const auto start = (int) (0.3 * sampleRate);
    const SpectrumProbe probe (output.getReadPointer (0) + start, output.getNumSamples() - start, sampleRate);
    return probe.peakFrequency (0.8 * expectedHz, 1.25 * expectedHz);
}

inline double centsOff (const juce::AudioBuffer<float>& output, double expectedHz)
{
    return StringMeasurements::cents (pitchOf (output, expectedHz), expectedHz);
}
} // namespace PluginExpectations
