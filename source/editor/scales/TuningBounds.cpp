/*
 * Checks interval lists from outside against the engine's limits: every value must be finite and
 * within maxAbsCents, and the list must fit the custom tuning state.
 */
#include "editor/scales/TuningBounds.h"

#include "processor/state/CustomTuningState.h"

#include <cmath>

int TuningBounds::maxListValues()
{
    return CustomTuningState::maxIntervals;
}

bool TuningBounds::acceptsCents (double cents)
{
    return std::isfinite (cents) && std::abs (cents) <= maxAbsCents;
}

bool TuningBounds::acceptsList (const std::vector<double>& cents)
{
    for (const auto value : cents)
        if (! acceptsCents (value))
            return false;

    // As the engine decides: -0 counts as the leading 0.
    const bool zeroInFront = cents.empty() || std::fpclassify (cents.front()) != FP_ZERO;
    // The list {100, 200} counts as three values because the engine puts a 0 in front, and {0,
    // 100, 200} also counts as three.
    return cents.size() + (zeroInFront ? 1u : 0u) <= (size_t) maxListValues();
}
