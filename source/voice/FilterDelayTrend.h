#pragma once

#include <array>

/** The last three solutions for a gliding string's loop pole, and the parabola through them.

    Along a glide the loop filters' delay, and the radius of the pole it is taken at, move far
    more slowly than the period, and smoothly with the frequency. Between solutions they follow
    the parabola through the last three, in Lagrange's form. Its error grows with the cube of
    how far it reaches from them, whatever the glide's speed, so the trend holds within a
    ratio of the last solution's frequency: a slow glide solves rarely, a fast one often. That
    reach is also at most twice the last two solutions' distance, since a parabola through
    solutions close together magnifies their rounding far from them; so a glide's solutions
    spread out, doubling their distance, from the three it starts with.
*/
class FilterDelayTrend
{
public:
    struct Estimate
    {
        double filterDelay;    // samples
        double decayPerSample; // sigma: the pole lies at radius e^-sigma
    };

    /** The frequency may move by at most this ratio from the last solution before the next. */
    static constexpr double span = 0.03;

    void clear() noexcept { solutions = 0; }

    /** Adds a solution; the oldest of the three goes. limits is the pattern of bounds the
        filters were held at: a bound reached or left bends the curve, so a solution under other
        bounds starts the trend again. */
    void add (double frequency, Estimate solution, int limits) noexcept;

    /** Whether three solutions stand under these bounds, so that the trend can predict. */
    bool continues (int limits) const noexcept { return solutions == (int) frequencies.size() && limits == solvedLimits; }

    /** Whether it can predict near enough to frequency to stand for a solution. */
    bool holds (double frequency, int limits) const noexcept { return continues (limits) && frequency >= lowest && frequency <= highest; }

    /** The parabolas' values at frequency; they need three solutions. */
    Estimate at (double frequency) const noexcept;

    /** The solution added last. */
    Estimate newest() const noexcept { return { filterDelays.back(), decays.back() }; }

private:
    std::array<double, 3> frequencies {}, filterDelays {}, decays {};
    std::array<double, 3> inverseDenominators {}; // of the Lagrange basis
    bool coincide = false;                         // two solutions share a frequency
    double lowest = 0.0, highest = 0.0;
    int solutions = 0, solvedLimits = 0;
};
