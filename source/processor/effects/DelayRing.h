#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <vector>

/** One channel of delay: a power-of-two ring written forwards and read behind the write position
    through a mask, with juce's DelayLine interpolations (linear and third-order Lagrange) written
    out with the same operations in the same order, so that it renders the very samples juce's
    line renders, without its division per sample.

    Per sample: push the input, read the delayed sample, advance. prepare allocates; the rest is
    for the audio thread. No lock.
*/
class DelayRing
{
public:
    enum class Interpolation { linear, lagrange };

    /** Sizes the ring for delays up to maximumDelay samples and clears it. */
    void prepare (int maximumDelay, Interpolation newInterpolation)
    {
        maximum = juce::jmax (2, maximumDelay);
        interpolation = newInterpolation;
        data.assign ((size_t) juce::nextPowerOfTwo (maximum + 4), 0.0f);
        mask = (int) data.size() - 1;
        write = 0;
    }

    void reset() noexcept
    {
        std::fill (data.begin(), data.end(), 0.0f);
        write = 0;
    }

    /** Bounded to 0 .. the prepared maximum. */
    void setDelay (float delayInSamples) noexcept
    {
        const auto delay = juce::jlimit (0.0f, (float) maximum, delayInSamples);
        whole = (int) std::floor (delay);
        fraction = delay - (float) whole;

        // The Lagrange read is centred on its middle taps, as juce's is.
        if (interpolation == Interpolation::lagrange && fraction < 2.0f && whole >= 1)
        {
            fraction++;
            whole--;
        }
    }

    void push (float sample) noexcept { data[(size_t) (write & mask)] = sample; }

    void advance() noexcept { write = (write + 1) & mask; }

    float readLinear() const noexcept
    {
        const auto value1 = tap (0);
        const auto value2 = tap (1);
        return value1 + fraction * (value2 - value1);
    }

    float readLagrange() const noexcept
    {
        const auto value1 = tap (0);
        const auto value2 = tap (1);
        const auto value3 = tap (2);
        const auto value4 = tap (3);

        const auto d1 = fraction - 1.f;
        const auto d2 = fraction - 2.f;
        const auto d3 = fraction - 3.f;

        const auto c1 = -d1 * d2 * d3 / 6.f;
        const auto c2 = d2 * d3 * 0.5f;
        const auto c3 = -d1 * d3 * 0.5f;
        const auto c4 = d1 * d2 / 6.f;

        return value1 * c1 + fraction * (value2 * c2 + value3 * c3 + value4 * c4);
    }

private:
    /** The sample pushed whole + k pushes before the last one. */
    float tap (int k) const noexcept { return data[(size_t) ((unsigned) (write - whole - k) & (unsigned) mask)]; }

    std::vector<float> data = std::vector<float> (4, 0.0f);
    int mask = 3;
    int write = 0;
    int maximum = 2;
    int whole = 0;
    float fraction = 0.0f;
    Interpolation interpolation = Interpolation::linear;
};
