#pragma once

#include "voice/FilterDesign.h"

#include <array>

/** First- and second-order sections for the per-sample loops: the coefficients and the state as
    plain floats that a loop keeps in registers. They normalise a design and run it in the same
    transposed form, with the same operations in the same order, as juce's IIR filter, so a
    section renders exactly the samples that filter would.
*/
namespace FilterSections
{
/** 1 / a0 as juce takes it, 0 for a design whose a0 is (nearly) 0. */
inline float inverseOf (float a0) noexcept
{
    return juce::approximatelyEqual (a0, 0.0f) ? 0.0f : 1.0f / a0;
}

struct FirstOrder
{
    float b0 = 1.0f, b1 = 0.0f, a1 = 0.0f;
    float state = 0.0f;

    void setDesign (const FilterDesign::FirstOrder& design) noexcept
    {
        const auto a0Inverse = inverseOf (design[2]);
        b0 = design[0] * a0Inverse;
        b1 = design[1] * a0Inverse;
        a1 = design[3] * a0Inverse;
    }

    void reset() noexcept { state = 0.0f; }

    float process (float input) noexcept
    {
        const auto output = (b0 * input) + state;
        state = (b1 * input) - (a1 * output);
        return output;
    }
};

/** Four first-order sections side by side, one per lane of a register, each on its own input.
    The coefficients are plain floats, so that a design writes its lane without a round trip
    through a register. */
struct FirstOrderLanes
{
    using Lanes = juce::dsp::SIMDRegister<float>;

    alignas (16) float b0[4] { 1.0f, 1.0f, 1.0f, 1.0f }, b1[4] {}, a1[4] {};
    Lanes state {};

    void setDesign (size_t lane, const FilterDesign::FirstOrder& design) noexcept
    {
        FirstOrder section;
        section.setDesign (design);
        b0[lane] = section.b0;
        b1[lane] = section.b1;
        a1[lane] = section.a1;
    }

    void reset() noexcept { state = Lanes(); }

    Lanes process (Lanes input) noexcept
    {
        const auto output = (Lanes::fromRawArray (b0) * input) + state;
        state = (Lanes::fromRawArray (b1) * input) - (Lanes::fromRawArray (a1) * output);
        return output;
    }
};

struct SecondOrder
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float state1 = 0.0f, state2 = 0.0f;

    /** b0, b1, b2, a0, a1, a2 as juce's array designs give them. */
    void setDesign (const std::array<float, 6>& design) noexcept
    {
        const auto a0Inverse = inverseOf (design[3]);
        b0 = design[0] * a0Inverse;
        b1 = design[1] * a0Inverse;
        b2 = design[2] * a0Inverse;
        a1 = design[4] * a0Inverse;
        a2 = design[5] * a0Inverse;
    }

    void reset() noexcept { state1 = state2 = 0.0f; }

    float process (float input) noexcept
    {
        const auto output = (b0 * input) + state1;
        state1 = (b1 * input) - (a1 * output) + state2;
        state2 = (b2 * input) - (a2 * output);
        return output;
    }

    bool isSilent (float threshold) const noexcept
    {
        return std::abs (state1) < threshold && std::abs (state2) < threshold;
    }
};
} // namespace FilterSections
