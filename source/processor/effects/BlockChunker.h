#pragma once

#include <juce_dsp/juce_dsp.h>

/** Hands an effect its blocks in pieces no larger than it was prepared for.

    juce's dry/wet mixer and chorus keep buffers of the prepared block size and channel count and
    write past them when handed more. An effect keeps one chunker, passes its ProcessSpec through
    prepare and processes every block piece by piece: a longer block runs in pieces of the prepared
    size, channels past the prepared count are left untouched, and before the first prepare (or
    after one with no channels or no samples) nothing runs at all.
*/
class BlockChunker
{
public:
    /** Remembers the limits. Returns the ProcessSpec with at least one channel and one sample,
        which is what juce's processors insist on being prepared with. */
    juce::dsp::ProcessSpec prepare (const juce::dsp::ProcessSpec& spec) noexcept
    {
        maximumChannels = spec.numChannels;
        maximumSamples = spec.maximumBlockSize;

        auto usable = spec;
        usable.numChannels = juce::jmax (1u, spec.numChannels);
        usable.maximumBlockSize = juce::jmax (1u, spec.maximumBlockSize);
        return usable;
    }

    template <typename ChunkFunction>
    void forEachChunk (const juce::dsp::AudioBlock<float>& block, ChunkFunction&& processChunk) const
    {
        const auto numChannels = juce::jmin (block.getNumChannels(), (size_t) maximumChannels);
        const auto numSamples = block.getNumSamples();

        if (numChannels == 0 || maximumSamples == 0)
            return;

        const auto channels = block.getSubsetChannelBlock (0, numChannels);

        for (size_t start = 0; start < numSamples; start += maximumSamples)
        {
            auto chunk = channels.getSubBlock (start, juce::jmin ((size_t) maximumSamples, numSamples - start));
            processChunk (chunk);
        }
    }

private:
    juce::uint32 maximumChannels = 0;
    juce::uint32 maximumSamples = 0;
};
