/*
 * Keeps a three-entry sliding window of loop-pole solutions and evaluates the Lagrange parabola
 * through them. add shifts each window, precomputes the basis denominators and sets the frequency
 * range in which the trend may stand; at combines those with the stored values.
 */
#include "voice/FilterDelayTrend.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

void FilterDelayTrend::add (double frequency, Estimate solution, int limits) noexcept
{
    const auto push = [] (std::array<double, 3>& values, double value)
    {
        std::rotate (values.begin(), values.begin() + 1, values.end());
        values.back() = value;
    };

    // New limits restart the count, so continues stays false until three solutions share the same
    // limits.
    if (limits != solvedLimits)
        solutions = 0;

    push (frequencies, frequency);
    push (filterDelays, solution.filterDelay);
    push (decays, solution.decayPerSample);
    solutions = std::min ((int) frequencies.size(), solutions + 1);
    solvedLimits = limits;
    const auto& x = frequencies;
    // For example, solutions at 440 and 441 Hz give 2/441 ≈ 0.0045, which is below span, so the
    // trend holds from about 439.0 to 443.0 Hz.
    const auto reach = 1.0 + std::min (span, 2.0 * std::abs (x[2] - x[1]) / x[2]);
    lowest = frequency / reach;
    highest = frequency * reach;

    // Exactly equal frequencies would divide by zero. The old denominators are then kept but never
    // read, because at returns the newest solution instead.
    coincide = juce::exactlyEqual (x[0], x[1]) || juce::exactlyEqual (x[1], x[2]) || juce::exactlyEqual (x[0], x[2]);

    if (! coincide)
        inverseDenominators = { 1.0 / ((x[0] - x[1]) * (x[0] - x[2])), 1.0 / ((x[1] - x[0]) * (x[1] - x[2])),
                                1.0 / ((x[2] - x[0]) * (x[2] - x[1])) };
}

FilterDelayTrend::Estimate FilterDelayTrend::at (double frequency) const noexcept
{
    // Solutions at the same frequency leave nothing to extrapolate from.
    if (coincide)
        return { filterDelays[2], decays[2] };

    const auto& x = frequencies;
    const auto& d = inverseDenominators;

    // The three basis values sum to 1. At the newest frequency they are (0, 0, 1), which returns
    // the newest solution exactly.
    const std::array<double, 3> basis { (frequency - x[1]) * (frequency - x[2]) * d[0],
                                        (frequency - x[0]) * (frequency - x[2]) * d[1],
                                        (frequency - x[0]) * (frequency - x[1]) * d[2] };
    const auto value = [&basis] (const std::array<double, 3>& y) { return basis[0] * y[0] + basis[1] * y[1] + basis[2] * y[2]; };
    return { value (filterDelays), value (decays) };
}
