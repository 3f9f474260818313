#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

/** Drives an audio processor the way a host does: the instrument's own processor, or a plug-in
    instance loaded through a plug-in format. */
namespace ProcessorRender
{
/** Renders numSamples of output in host blocks of blockSize (the last may be shorter), from a
    zeroed buffer of the processor's output channel count, handing each block the events that
    fall into it at their positions within the block. */
juce::AudioBuffer<float> render (juce::AudioProcessor& processor, const juce::MidiBuffer& events,
                                 int numSamples, int blockSize);

/** Sets a parameter to a plain value through its normalised value, as a host does. */
void setPlain (juce::AudioProcessorValueTreeState& tree, const juce::String& id, float plainValue);

/** The attack noise and both humanize amounts at 0, so that renders repeat exactly. */
void makeRepeatable (juce::AudioProcessorValueTreeState& tree);

/** True when every sample of every channel is finite. */
bool allFinite (const juce::AudioBuffer<float>& buffer);

/** Largest absolute sample over all channels. */
float peak (const juce::AudioBuffer<float>& buffer);

/** Channel 0 from startSeconds on, as plain samples. */
std::vector<float> channelFrom (const juce::AudioBuffer<float>& buffer, double sampleRate, double startSeconds);
} // namespace ProcessorRender
