#pragma once

#include <cmath>
#include <vector>

/** The string's two rails in one ring, a view of storage the string owns: a plain value a loop
    can copy into registers and write back. Both rails always have the same delay, so they share the
    write position and the interpolation weights: each slot holds a pair, rail A then rail B, and a
    sample's read fetches four neighbouring pairs.

    Reads are third-order Lagrange interpolations with the integer and fractional parts of the
    delay split as juce's delay line splits them (the fraction kept within 1..2 so the taps lie
    around the read point), and the same weights, so the rails delay exactly as that line does.
    A read precedes the write of the same sample, which is why the delay must be at least 2.
*/
class StringRails
{
public:
    /** Sizes the storage (a power of two of pairs) for delays up to maximumDelay and clears it;
        allocates. */
    void prepare (std::vector<float>& storage, int maximumDelay);

    void clear();

    /** Clamped to 0 .. maximum. */
    void setDelay (float newDelay) noexcept
    {
        delay = newDelay < 0.0f ? 0.0f : (newDelay > (float) maximumDelay ? (float) maximumDelay : newDelay);
        whole = (int) std::floor (delay);
        fraction = delay - (float) whole;

        if (fraction < 2.0f && whole >= 1)
        {
            ++fraction;
            --whole;
        }

        const auto d1 = fraction - 1.0f;
        const auto d2 = fraction - 2.0f;
        const auto d3 = fraction - 3.0f;
        weight1 = -d1 * d2 * d3 / 6.0f;
        weight2 = d2 * d3 * 0.5f;
        weight3 = -d1 * d3 * 0.5f;
        weight4 = d1 * d2 / 6.0f;
    }

    float getDelay() const noexcept      { return delay; }
    int getMaximumDelay() const noexcept { return maximumDelay; }

    struct Pair
    {
        float a, b;
    };

    /** The two rails' outputs for this sample. */
    Pair read() const noexcept
    {
        const auto* r = ring;
        const auto i1 = (writeIndex - (unsigned) whole) & mask;
        const auto i2 = (i1 - 1u) & mask;
        const auto i3 = (i1 - 2u) & mask;
        const auto i4 = (i1 - 3u) & mask;
        return { interpolate (r[2 * i1], r[2 * i2], r[2 * i3], r[2 * i4]),
                 interpolate (r[2 * i1 + 1], r[2 * i2 + 1], r[2 * i3 + 1], r[2 * i4 + 1]) };
    }

    void write (float a, float b) noexcept
    {
        const auto slot = writeIndex & mask;
        ring[2 * slot] = a;
        ring[2 * slot + 1] = b;
        ++writeIndex;
    }

private:
    float interpolate (float v1, float v2, float v3, float v4) const noexcept
    {
        return v1 * weight1 + fraction * (v2 * weight2 + v3 * weight3 + v4 * weight4);
    }

    float* ring = nullptr;
    unsigned mask = 0;
    unsigned writeIndex = 0; // wraps freely: only its low bits are used
    int maximumDelay = 0;
    float delay = 0.0f;
    int whole = 0;
    float fraction = 0.0f;
    float weight1 = 0.0f, weight2 = 0.0f, weight3 = 0.0f, weight4 = 0.0f;
};
