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
    // Single precision is ample here (a millionth of a radian over the whole loop is a
    // ten-thousandth of a cent) and keeps the angle cheap enough to re-tune every sample.
    const auto z = std::complex<float> ((float) zInverse.real(), (float) zInverse.imag());
    const auto numerator = c[0] + c[1] * z;
    const auto denominator = c[2] + c[3] * z;
    const auto ratio = numerator * std::conj (denominator); // same angle as their quotient

    // A first-order section delays by less than a half cycle: an angle above a quarter turn
    // is a wrapped one.
    auto phase = (double) std::atan2 (ratio.imag(), ratio.real());
    if (phase > 0.5 * juce::MathConstants<double>::pi)
        phase -= juce::MathConstants<double>::twoPi;

    return { (double) std::norm (numerator) / (double) std::norm (denominator), phase };
}

void ChainProduct::multiply (const FirstOrder& c, std::complex<float> z) noexcept
{
    // Written out: std::complex's product checks every result for NaN.
    const auto numeratorReal = c[0] + c[1] * z.real(), numeratorImag = c[1] * z.imag();
    const auto denominatorReal = c[2] + c[3] * z.real(), denominatorImag = c[3] * z.imag();
    const auto sectionReal = numeratorReal * denominatorReal + numeratorImag * denominatorImag;
    const auto sectionImag = numeratorImag * denominatorReal - numeratorReal * denominatorImag;
    ratio = { ratio.real() * sectionReal - ratio.imag() * sectionImag, ratio.real() * sectionImag + ratio.imag() * sectionReal };
    numeratorNorm *= numeratorReal * numeratorReal + numeratorImag * numeratorImag;
    denominatorNorm *= denominatorReal * denominatorReal + denominatorImag * denominatorImag;
}

Response ChainProduct::resolve (double expectedPhase) const
{
    const auto wrapped = (double) std::atan2 (ratio.imag(), ratio.real());
    const auto turns = std::round ((expectedPhase - wrapped) / juce::MathConstants<double>::twoPi);
    return { (double) numeratorNorm / (double) denominatorNorm, wrapped + turns * juce::MathConstants<double>::twoPi };
}
} // namespace FilterDesign
