/*
 * Derives the four allpass coefficients from stiffness and note frequency and gives their combined
 * response. setCoefficients records which bounds held; response and multiplyInto use the current
 * coefficients, including any a glide has set.
 */
#include "voice/StiffnessFilter.h"

#include <juce_core/juce_core.h>

#include <cmath>

StiffnessFilter::Coefficients StiffnessFilter::coefficientsFor (double frequency, float stiffness, int* limits)
{
    static constexpr std::array<float, numSections> sectionScales { 0.8f, 0.7f, 0.6f, 0.5f };

    // In float: the coefficients are floats, and a glide asks for them every few samples.
    const auto octaveRatio = (double) std::pow ((float) (frequency / 440.0), -0.3f);
    // At 27.5 Hz the ratio is 16^0.3, about 2.30, held at 2 and flagged in bit 1; at 110 Hz it is
    // about 1.52.
    const auto octaveScale = (float) juce::jlimit (0.5, 2.0, octaveRatio);
    const auto k = juce::jlimit (0.0f, 1.0f, stiffness) * octaveScale;
    auto limited = octaveRatio < 0.5 || octaveRatio > 2.0 ? 1 : 0;

    Coefficients result {};
    for (size_t i = 0; i < result.size(); ++i)
    {
        const auto scaled = sectionScales[i] * k;
        result[i] = juce::jlimit (-0.9f, 0.9f, scaled);
        // Section i sets bit 2 << i; at full stiffness and scale 2 the first section's 1.6 is
        // clamped to 0.9, setting bit 2.
        limited |= std::abs (scaled) > 0.9f ? 2 << i : 0;
    }

    if (limits != nullptr)
        *limits = limited;

    return result;
}

void StiffnessFilter::setCoefficients (double newFrequency, float newStiffness)
{
    frequency = newFrequency;
    stiffness = newStiffness;
    coefficients = coefficientsFor (frequency, stiffness, &limits);
}

void StiffnessFilter::reset()
{
    states.fill (0.0f);
}

FilterDesign::Response StiffnessFilter::response (std::complex<double> zInverse) const
{
    FilterDesign::Response total;

    // Sections in series: their responses multiply.
    for (const auto a : coefficients)
        total *= FilterDesign::response ({ a, 1.0f, 1.0f, a }, zInverse);

    return total;
}

void StiffnessFilter::multiplyInto (FilterDesign::ChainProduct& product, std::complex<float> zInverse) const noexcept
{
    for (const auto a : coefficients)
        product.multiply ({ a, 1.0f, 1.0f, a }, zInverse);
}
