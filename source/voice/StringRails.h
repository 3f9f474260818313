#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

/** The string's two rails in one ring, a view of storage the string owns: a plain value a loop
    can copy into registers and write back. Both rails always have the same delay, so they share the
    write position and the interpolation weights. Each slot holds four lanes, rail A, rail B, rail
    A again and 0, so that a sample's read is four aligned loads and one interpolation for all
    lanes at once, and hands the loop's three rail filters (two on rail A, one on rail B) their
    inputs side by side.

    Reads are third-order Lagrange interpolations with the integer and fractional parts of the
    delay split as juce's delay line splits them (the fraction kept within 1..2 so the taps lie
    around the read point), and the same weights, so the rails delay exactly as that line does.
    A read precedes the write of the same sample, which is why the delay must be at least 2.
*/
class StringRails
{
public:
    using Lanes = juce::dsp::SIMDRegister<float>;
    static_assert (Lanes::size() == 4, "a slot is one register of four floats");

    /** Sizes the storage (a power of two of slots) for delays up to maximumDelay and clears it;
        allocates. */
    void prepare (std::vector<float>& storage, int maximumDelay);

    void clear();

    /** Clamped to 0 .. maximum. */
    void setDelay (float newDelay) noexcept
    {
        delay = newDelay < 0.0f ? 0.0f : (newDelay > (float) maximumDelay ? (float) maximumDelay : newDelay);

        // Never negative, so truncation is the floor, without a call into libm.
        whole = (int) delay;
        auto fraction = delay - (float) whole;

        if (fraction < 2.0f && whole >= 1)
        {
            ++fraction;
            --whole;
        }

        const auto d1 = fraction - 1.0f;
        const auto d2 = fraction - 2.0f;
        const auto d3 = fraction - 3.0f;
        weight1 = Lanes::expand (-d1 * d2 * d3 / 6.0f);
        weight2 = Lanes::expand (d2 * d3 * 0.5f);
        weight3 = Lanes::expand (-d1 * d3 * 0.5f);
        weight4 = Lanes::expand (d1 * d2 / 6.0f);
        fractions = Lanes::expand (fraction);
    }

    /** For a delay that moves every sample: sets it without the weights, for readMoving. A glide
        moves between two delays that setDelay has clamped, so newDelay needs no clamp, and by
        little each sample, so the whole part follows from the last one without a conversion
        from float; the fraction is the same exact difference that setDelay takes. */
    void moveTo (float newDelay) noexcept
    {
        delay = newDelay;
        moving = delay - (float) whole;

        while (moving >= 2.0f)
        {
            ++whole;
            moving -= 1.0f;
        }

        while (moving < 1.0f && whole > 0)
        {
            --whole;
            moving += 1.0f;
        }
    }

    float getDelay() const noexcept      { return delay; }
    int getMaximumDelay() const noexcept { return maximumDelay; }

    /** This sample's outputs: rail A, rail B, rail A, 0. */
    Lanes read() const noexcept
    {
        const auto i1 = (writeIndex - (unsigned) whole) & mask;
        const auto tap = [this] (unsigned slot) { return Lanes::fromRawArray (ring + 4 * (slot & mask)); };
        return tap (i1) * weight1 + fractions * (tap (i1 - 1u) * weight2 + tap (i1 - 2u) * weight3 + tap (i1 - 3u) * weight4);
    }

    /** The same interpolation at the delay of the last moveTo, in Newton's form: the taps'
        differences weighted by the fraction, with no weights to compute first. */
    Lanes readMoving() const noexcept
    {
        const auto i1 = (writeIndex - (unsigned) whole) & mask;
        const auto tap = [this] (unsigned slot) { return Lanes::fromRawArray (ring + 4 * (slot & mask)); };
        const auto v1 = tap (i1), v2 = tap (i1 - 1u), v3 = tap (i1 - 2u), v4 = tap (i1 - 3u);
        const auto first = v2 - v1, step2 = v3 - v2, step3 = v4 - v3;
        const auto second = step2 - first;
        const auto third = (step3 - step2) - second;
        const auto x = Lanes::expand (moving);
        const auto x1 = x - Lanes::expand (1.0f), x2 = x - Lanes::expand (2.0f);
        const auto inner = second * 0.5f + x2 * (third * (1.0f / 6.0f));
        return v1 + x * (first + x1 * inner);
    }

    /** For a loop that finishes rail B's sample one sample late: writes rail A's input and
        moves on; writeLastB then fills in the slot it left. Needs a delay of at least 3, so that
        no read reaches the last slot. */
    void writeA (float a) noexcept
    {
        auto* slot = ring + 4 * (writeIndex & mask);
        slot[0] = a;
        slot[2] = a;
        ++writeIndex;
    }

    void writeLastB (float b) noexcept { ring[4 * ((writeIndex - 1u) & mask) + 1] = b; }

    void write (float a, float b) noexcept
    {
        auto* slot = ring + 4 * (writeIndex & mask);
        slot[0] = a;
        slot[1] = b;
        slot[2] = a;
        ++writeIndex;
    }

private:
    float* ring = nullptr;
    unsigned mask = 0;
    unsigned writeIndex = 0; // wraps freely: only its low bits are used
    int maximumDelay = 0;
    float delay = 0.0f;
    int whole = 0;
    float moving = 0.0f;
    Lanes weight1 {}, weight2 {}, weight3 {}, weight4 {}, fractions {};
};
