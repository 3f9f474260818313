#pragma once

#include "voice/WaveguideString.h"

#include <juce_core/juce_core.h>

#include <vector>

/** Offline rendering of the string model for tests and listening: settings as the voice would
    push them, sample-by-sample rendering with denormals flushed as on the audio thread, and a
    WAV writer. */
namespace OfflineRender
{
/** The voice's settings for one plucked note; the defaults are the instrument's parameter
    defaults (timbre 0.7, so a damping amount of 0.3). */
struct StringSettings
{
    MaterialType material = MaterialType::Nylon;
    float brightness = 0.5f;
    float bridgeBrightness = 0.5f;
    float dampingAmount = 0.3f;
    float decayTime = 5.0f;
    float stiffness = 0.2f;
    float tension = 0.5f;
    float gauge = 0.5f;
    float length = 0.5f;
    float attackNoise = 0.5f;
    int technique = PluckExciter::normal;
    float velocity = 0.8f;
    float pluckPosition = 0.5f;
    float hardness = 0.5f;
};

/** Pushes every setting into the string, in the order the voice's block update uses. */
void applySettings (WaveguideString& string, const StringSettings& settings);

/** Applies the settings and plucks the prepared string at the given frequency. */
void pluck (WaveguideString& string, const StringSettings& settings, double frequency);

/** numSamples calls of source.processSample(), with denormals flushed. */
template <typename Source>
std::vector<float> render (Source& source, int numSamples)
{
    const juce::ScopedNoDenormals noDenormals;
    std::vector<float> samples ((size_t) juce::jmax (0, numSamples));

    for (auto& sample : samples)
        sample = source.processSample();

    return samples;
}

/** A freshly prepared string plucked with the settings, rendered for the given time. */
std::vector<float> renderPluck (const StringSettings& settings, double frequency, double sampleRate, double seconds);

/** Writes mono 24-bit WAV; false when the file cannot be written. */
bool writeWavFile (const juce::File& file, const std::vector<float>& samples, double sampleRate);
} // namespace OfflineRender
