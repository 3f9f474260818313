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

/** Above this a note's output has run away. A single note at velocity 0.8 with the default
    settings peaks below full scale in most renders, but its randomised attack noise and humanize
    take it to about 1.3 in a few per cent of them (seen with the code before and after the engine
    was made faster), so full scale itself would make these tests fail at random. */
constexpr float runawayPeak = 2.0f;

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
