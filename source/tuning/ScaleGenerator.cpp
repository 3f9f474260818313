/*
 * Folds pitches given in cents into one period, then sorts them and removes near-duplicates to
 * form a scale that ends with the period itself.
 */
#include "tuning/ScaleGenerator.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double duplicateToleranceCents = 0.1;
}

double ScaleGenerator::foldIntoPeriod (double value, double period)
{
    // std::fmod keeps the sign of value, so -100 with period 1200 gives -100, which the next step
    // turns into 1100.
    auto folded = std::fmod (value, period);

    if (folded < 0.0)
        folded += period;

    // A tiny negative remainder plus the period can round up to the period itself.
    if (folded >= period)
        folded = 0.0;

    return folded;
}

std::vector<double> ScaleGenerator::reduceAndSort (std::vector<double>& values, double period)
{
    // This check runs before folding, because fmod by 0 or by a non-finite period would give NaN
    // for every value.
    if (! std::isfinite (period) || period <= 0.0)
    {
        values.clear();
        return {};
    }

    std::vector<double> folded;
    folded.reserve (values.size() + 1);

    for (auto value : values)
        if (std::isfinite (value))
            folded.push_back (foldIntoPeriod (value, period));

    std::sort (folded.begin(), folded.end());

    std::vector<double> scale;
    scale.reserve (folded.size() + 1);

    // Each value is compared with the last value kept, not with its immediate neighbour. So 0,
    // 0.06, 0.12 keeps 0 and 0.12 and drops only 0.06.
    for (auto value : folded)
        if (scale.empty() || std::abs (value - scale.back()) >= duplicateToleranceCents)
            scale.push_back (value);

    scale.push_back (period);
    values = scale;
    return scale;
}
