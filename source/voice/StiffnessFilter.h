#pragma once

#include "voice/FilterDesign.h"

#include <array>
#include <cstddef>

/** The dispersion of a stiff string: four first-order allpass sections in series inside the
    string's loop. Their delay is nearly constant through the low and middle range and grows
    towards the top of the band, so the highest partials of a note fall behind the harmonic
    series.

    The coefficients follow the note's frequency: low notes get up to twice, high notes down to
    half the dispersion of A4. The string asks the filter for its response at the loop's pole to
    keep the loop in tune.
*/
class StiffnessFilter
{
public:
    static constexpr int numSections = 4;
    using Coefficients = std::array<float, numSections>;

    /** The section coefficients for a note frequency and a stiffness of 0..1 (clamped). Where
        limits is given, it receives which of the frequency scaling and the sections are held at
        their bounds, one bit each: the coefficients follow the frequency smoothly only while
        that pattern holds. */
    static Coefficients coefficientsFor (double frequency, float stiffness, int* limits = nullptr);

    /** Stores both and recomputes the coefficients; the states stay as they are. */
    void setCoefficients (double frequency, float stiffness);

    void reset();

    float processSample (float input) noexcept
    {
        // Transposed form of (a + z^-1) / (1 + a z^-1), one state per section.
        auto signal = input;

        for (size_t i = 0; i < states.size(); ++i)
        {
            const auto out = coefficients[i] * signal + states[i];
            states[i] = signal - coefficients[i] * out;
            signal = out;
        }

        return signal;
    }

    /** For a glide: sets the coefficients the sections use now. The frequency and stiffness stay
        those of the last setCoefficients. */
    void setSectionCoefficients (const Coefficients& newCoefficients) noexcept { coefficients = newCoefficients; }

    const Coefficients& getCoefficients() const noexcept { return coefficients; }

    /** Which bounds the last setCoefficients held the coefficients at, as coefficientsFor gives them. */
    int getLimits() const noexcept { return limits; }

    /** Response of the four sections, from the current coefficients, at z^-1. */
    FilterDesign::Response response (std::complex<double> zInverse) const;

    /** The same response, multiplied into a chain's product. */
    void multiplyInto (FilterDesign::ChainProduct& product, std::complex<float> zInverse) const noexcept;

    float getCoefficient (int section) const { return coefficients[(std::size_t) section]; }
    double getFrequency() const              { return frequency; }
    float getStiffness() const               { return stiffness; }

private:
    Coefficients coefficients {};
    std::array<float, numSections> states {};
    double frequency = 440.0;
    float stiffness = 0.2f;
    int limits = 0;
};
