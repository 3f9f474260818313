#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

/** Records every normalised value a processor tells the host about, as a host's listener sees it. */
struct HostValues final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float value) override { values.push_back (value); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    std::vector<float> values;
};
