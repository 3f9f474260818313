#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <complex>

/** Small design helpers shared by the string and the exciter.

    The designs are plain arrays, which callers assign into a filter's existing coefficient
    object (`*filter.coefficients = design`): that normalises in place and allocates nothing, so
    it may run on the audio thread. Cut-offs are kept below the Nyquist limit, where a bilinear
    low-pass would turn unstable at low sample rates.
*/
namespace FilterDesign
{
using FirstOrder = std::array<float, 4>; // b0, b1, a0, a1 as JUCE's array designs give them

/** Bounds a cut-off to min(20 kHz, 0.45 x sampleRate). */
float limitCutoff (float hz, double sampleRate);

/** Bilinear first-order low-pass at the limited cut-off. */
FirstOrder firstOrderLowPass (double sampleRate, float cutoffHz);

/** The same first-order design as a second-order set, for a filter that also takes biquads. */
std::array<float, 6> asSecondOrder (const FirstOrder& coefficients);

/** Response of a chain of filters at one point of the z-plane. The phase is the sum of each
    section's own angle, so it does not wrap however many sections are chained. */
struct Response
{
    double magnitudeSquared = 1.0;
    double phase = 0.0;

    Response& operator*= (const Response& section);
    double logMagnitude() const;
};

/** Response of a first-order section (b0 + b1 z^-1) / (a0 + a1 z^-1) at the given z^-1; on the
    unit circle z^-1 = e^(-i omega), inside it for a decaying oscillation. */
Response response (const FirstOrder& coefficients, std::complex<double> zInverse);

/** The same response of a chain, gathered as one complex product so that it costs a single
    angle: resolved within half a turn of a phase the caller already knows to about a radian,
    such as the last solution's along a glide. */
struct ChainProduct
{
    std::complex<float> ratio { 1.0f, 0.0f }; // the numerators times the conjugate denominators
    float numeratorNorm = 1.0f, denominatorNorm = 1.0f;

    void multiply (const FirstOrder& coefficients, std::complex<float> zInverse) noexcept;
    Response resolve (double expectedPhase) const;
};
} // namespace FilterDesign
