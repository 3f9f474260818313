/*
 * Runs a processor as a host does, slicing one MIDI buffer across fixed-size blocks, and adds
 * small checks on the rendered buffer: finiteness, peak and channel 0 as a vector. Parameters are
 * set through their normalised values with the notifying setter, so listeners hear of each change.
 */
#include "support/ProcessorRender.h"

#include <cmath>

namespace ProcessorRender
{
juce::AudioBuffer<float> render (juce::AudioProcessor& processor, const juce::MidiBuffer& events,
                                 int numSamples, int blockSize)
{
    const auto numChannels = processor.getTotalNumOutputChannels();
    juce::AudioBuffer<float> result (numChannels, numSamples);
    juce::AudioBuffer<float> block (numChannels, blockSize);
    juce::MidiBuffer blockMidi;

    for (int start = 0; start < numSamples; start += blockSize)
    {
        const auto length = juce::jmin (blockSize, numSamples - start);
        // The last block shrinks to what is left without reallocating, and the clear hands the
        // processor zeroed samples.
        block.setSize (numChannels, length, false, false, true);
        block.clear();
        blockMidi.clear();

        // Every block scans all events: with 512-sample blocks an event at sample 600 lands in the
        // second block at position 88, and events at or past numSamples are never delivered.
        for (const auto event : events)
            if (event.samplePosition >= start && event.samplePosition < start + length)
                blockMidi.addEvent (event.data, event.numBytes, event.samplePosition - start);

        processor.processBlock (block, blockMidi);

        for (int channel = 0; channel < numChannels; ++channel)
            result.copyFrom (channel, start, block, channel, 0, length);
    }

    return result;
}

void setPlain (juce::AudioProcessorValueTreeState& tree, const juce::String& id, float plainValue)
{
    auto* parameter = tree.getParameter (id);
    jassert (parameter != nullptr);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

void makeRepeatable (juce::AudioProcessorValueTreeState& tree)
{
    for (const auto* id : { "attackNoise", "humanize", "glissandoHumanize" })
        setPlain (tree, id, 0.0f);
}

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int n = 0; n < buffer.getNumSamples(); ++n)
            if (! std::isfinite (buffer.getSample (channel, n)))
                return false;

    return true;
}

float peak (const juce::AudioBuffer<float>& buffer)
{
    auto result = 0.0f;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        result = juce::jmax (result, buffer.getMagnitude (channel, 0, buffer.getNumSamples()));

    return result;
}

std::vector<float> channelFrom (const juce::AudioBuffer<float>& buffer, double sampleRate, double startSeconds)
{
    // The start is clamped to the buffer, so a time past the end gives an empty vector.
    const auto start = juce::jlimit (0, buffer.getNumSamples(), (int) std::lround (startSeconds * sampleRate));
    const auto* samples = buffer.getReadPointer (0);
    return { samples + start, samples + buffer.getNumSamples() };
}
} // namespace ProcessorRender
