#include "voice/StiffnessFilter.h"

#include <juce_core/juce_core.h>

#include <cmath>

StiffnessFilter::Coefficients StiffnessFilter::coefficientsFor (double frequency, float stiffness)
{
    static constexpr std::array<float, numSections> sectionScales { 0.8f, 0.7f, 0.6f, 0.5f };

    const auto octaveScale = (float) juce::jlimit (0.5, 2.0, 1.0 / std::pow (frequency / 440.0, 0.3));
    const auto k = juce::jlimit (0.0f, 1.0f, stiffness) * octaveScale;

    Coefficients result {};
    for (size_t i = 0; i < result.size(); ++i)
        result[i] = juce::jlimit (-0.9f, 0.9f, sectionScales[i] * k);

    return result;
}

void StiffnessFilter::setCoefficients (double newFrequency, float newStiffness)
{
    frequency = newFrequency;
    stiffness = newStiffness;
    coefficients = coefficientsFor (frequency, stiffness);
}

void StiffnessFilter::reset()
{
    states.fill (0.0f);
}

FilterDesign::Response StiffnessFilter::response (std::complex<double> zInverse) const
{
    FilterDesign::Response total;

    for (const auto a : coefficients)
        total *= FilterDesign::response ({ a, 1.0f, 1.0f, a }, zInverse);

    return total;
}
