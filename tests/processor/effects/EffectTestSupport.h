/*
 * Header-only helpers for the effect tests. spec builds a ProcessSpec. render drives any type with
 * a process(ProcessContextReplacing) method over a buffer in slices. impulse, noise and sine make
 * input buffers, and sum, energy, rms, onset, allFinite and identical measure or compare channels.
 * Every function is inline or a template, so several test files can include the header together.
 */
#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cmath>

// Small helpers shared by the effect tests: run an effect over a buffer in host-sized blocks and
// measure what came out.
namespace EffectTest
{
// The defaults of 512 samples and two channels match render's default block size and the stereo
// buffers most tests use.
inline juce::dsp::ProcessSpec spec (double sampleRate, int blockSize = 512, int channels = 2)
{
    return { sampleRate, (juce::uint32) blockSize, (juce::uint32) channels };
}

/** Processes the buffer in place, blockSize samples per call. */
template <typename Effect>
void render (Effect& effect, juce::AudioBuffer<float>& buffer, int blockSize = 512)
{
    juce::dsp::AudioBlock<float> whole (buffer);

    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        // The last slice is shorter when the length isn't a multiple of the block size. For
        // example, 1000 samples become 512 and then 488.
        auto block = whole.getSubBlock ((size_t) start, (size_t) juce::jmin (blockSize, buffer.getNumSamples() - start));
        effect.process (juce::dsp::ProcessContextReplacing<float> (block));
    }
}

/** A buffer of silence with a unit sample at 0 on the given channel (every channel when -1). */
inline juce::AudioBuffer<float> impulse (int channels, int samples, int channel = -1)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    buffer.clear();

    // The default of -1 puts the unit sample on every channel.
    for (int ch = 0; ch < channels; ++ch)
        if (channel < 0 || ch == channel)
            buffer.setSample (ch, 0, 1.0f);

    return buffer;
}

/** Uniform noise in -0.5..0.5, the same on every channel when identical is true. */
inline juce::AudioBuffer<float> noise (int channels, int samples, juce::int64 seed, bool identical = false)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    juce::Random random (seed);

    for (int ch = 0; ch < channels; ++ch)
    {
        // Reseeding before each later channel makes it repeat the first channel's sequence
        // exactly.
        if (identical && ch > 0)
            random.setSeed (seed);

        for (int n = 0; n < samples; ++n)
            buffer.setSample (ch, n, random.nextFloat() - 0.5f);
    }

    return buffer;
}

inline juce::AudioBuffer<float> sine (int channels, int samples, double frequency, double sampleRate)
{
    juce::AudioBuffer<float> buffer (channels, samples);

    for (int ch = 0; ch < channels; ++ch)
        for (int n = 0; n < samples; ++n)
            buffer.setSample (ch, n, (float) std::sin (juce::MathConstants<double>::twoPi * frequency * n / sampleRate));

    return buffer;
}

inline double sum (const juce::AudioBuffer<float>& buffer, int channel, int start, int end)
{
    double total = 0.0;

    // The window is clamped to the buffer, with start inclusive and end exclusive, so a window
    // that runs off either end just sums fewer samples.
    for (int n = juce::jmax (0, start); n < juce::jmin (end, buffer.getNumSamples()); ++n)
        total += buffer.getSample (channel, n);

    return total;
}

inline double energy (const juce::AudioBuffer<float>& buffer, int channel, int start, int end)
{
    double total = 0.0;

    // Each square is taken and added in double, so small residues aren't lost to float rounding.
    for (int n = juce::jmax (0, start); n < juce::jmin (end, buffer.getNumSamples()); ++n)
        total += (double) buffer.getSample (channel, n) * buffer.getSample (channel, n);

    return total;
}

inline double rms (const juce::AudioBuffer<float>& buffer, int channel, int start, int end)
{
    // Divides by the requested length end - start, not by the clamped one.
    return std::sqrt (energy (buffer, channel, start, end) / (double) (end - start));
}

/** First sample whose magnitude exceeds the threshold, or -1. */
inline int onset (const juce::AudioBuffer<float>& buffer, int channel, float threshold)
{
    // A strict comparison: a sample equal to the threshold doesn't count.
    for (int n = 0; n < buffer.getNumSamples(); ++n)
        if (std::abs (buffer.getSample (channel, n)) > threshold)
            return n;

    return -1;
}

inline bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int n = 0; n < buffer.getNumSamples(); ++n)
            if (! std::isfinite (buffer.getSample (ch, n)))
                return false;

    return true;
}

inline bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // Buffers of different shapes are never identical.
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;

    return true;
}
} // namespace EffectTest
