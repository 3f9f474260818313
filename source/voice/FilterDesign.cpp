#include "voice/FilterDesign.h"

#include <cmath>

namespace FilterDesign
{
float limitCutoff (float hz, double sampleRate)
{
    return juce::jmin (hz, 20000.0f, (float) (0.45 * sampleRate));
}

FirstOrder firstOrderLowPass (double sampleRate, float cutoffHz)
{
    return juce::dsp::IIR::ArrayCoefficients<float>::makeFirstOrderLowPass (sampleRate,
                                                                          limitCutoff (cutoffHz, sampleRate));
}

std::array<float, 6> asSecondOrder (const FirstOrder& c)
{
    return { c[0], c[1], 0.0f, c[2], c[3], 0.0f };
}

Response& Response::operator*= (const Response& section)
{
    magnitudeSquared *= section.magnitudeSquared;
    phase += section.phase;
    return *this;
}

double Response::logMagnitude() const
{
    return 0.5 * std::log (magnitudeSquared);
}

Response response (const FirstOrder& c, std::complex<double> zInverse)
{
    const auto h = ((double) c[0] + (double) c[1] * zInverse) / ((double) c[2] + (double) c[3] * zInverse);

    // A first-order section delays by less than a half cycle: an angle above a quarter turn
    // is a wrapped one.
    auto phase = std::arg (h);
    if (phase > 0.5 * juce::MathConstants<double>::pi)
        phase -= juce::MathConstants<double>::twoPi;

    return { std::norm (h), phase };
}
} // namespace FilterDesign
