/*
 * Tests FilterDelayTrend. It stores solved estimates with a frequency and a bounds index, and it
 * extrapolates a parabola through them. Three solutions must reproduce an exact parabola. holds()
 * must reach only twice the last distance and within span. A change of bounds or clear() restarts
 * the trend. Repeated solutions at one frequency give the last one.
 */
#include "voice/FilterDelayTrend.h"

#include <gtest/gtest.h>

namespace
{
// The delay is quadratic and the decay linear in f, so a parabola through three points is exact.
// At 400 Hz the delay is 3 + 4 - 3.2 = 3.8 and the decay is 1.4e-4.
FilterDelayTrend::Estimate onParabola (double f)
{
    return { 3.0 + 0.01 * f - 2.0e-5 * f * f, 1.0e-4 + 1.0e-7 * f };
}
} // namespace

TEST (FilterDelayTrend, ReproducesAParabolaFromThreeSolutions)
{
    FilterDelayTrend trend;

    for (const auto f : { 400.0, 404.0, 408.0 })
        trend.add (f, onParabola (f), 0);

    for (const auto f : { 402.0, 410.0, 415.0 })
    {
        EXPECT_NEAR (trend.at (f).filterDelay, onParabola (f).filterDelay, 1.0e-9) << f;
        EXPECT_NEAR (trend.at (f).decayPerSample, onParabola (f).decayPerSample, 1.0e-12) << f;
    }
}

// After points at 400, 401 and 402, the last distance is 1 Hz, so the reach ends 2 Hz past 402.
// 403.9 holds and 404.1 does not.
TEST (FilterDelayTrend, HoldsWithinTwiceTheLastDistanceAndTheSpan)
{
    FilterDelayTrend trend;
    trend.add (400.0, onParabola (400.0), 0);
    trend.add (401.0, onParabola (401.0), 0);
    EXPECT_FALSE (trend.holds (401.5, 0)) << "two solutions do not make a trend";

    trend.add (402.0, onParabola (402.0), 0);
    EXPECT_TRUE (trend.holds (403.9, 0));
    EXPECT_TRUE (trend.holds (400.1, 0));
    EXPECT_FALSE (trend.holds (404.1, 0)) << "a parabola through close solutions reaches only a little way";
    EXPECT_FALSE (trend.holds (403.0, 1)) << "under other bounds the curve bends";

    // Solutions far apart still hold only within the span.
    trend.add (500.0, onParabola (500.0), 0);
    // The last distance is now 100 Hz, which would reach 800 Hz. span caps the reach just above
    // 600 Hz instead.
    trend.add (600.0, onParabola (600.0), 0);
    EXPECT_TRUE (trend.holds (600.0 * (1.0 + FilterDelayTrend::span) - 0.01, 0));
    EXPECT_FALSE (trend.holds (600.0 * (1.0 + FilterDelayTrend::span) + 0.01, 0));
}

// A solution under bounds 2 starts a new trend that needs three points of its own, here 403, 404
// and 405, before it continues.
TEST (FilterDelayTrend, StartsAgainUnderOtherBoundsOrWhenCleared)
{
    FilterDelayTrend trend;

    for (const auto f : { 400.0, 401.0, 402.0 })
        trend.add (f, onParabola (f), 0);

    trend.add (403.0, onParabola (403.0), 2);
    EXPECT_FALSE (trend.continues (2));

    for (const auto f : { 404.0, 405.0 })
        trend.add (f, onParabola (f), 2);

    EXPECT_TRUE (trend.continues (2));
    trend.clear();
    EXPECT_FALSE (trend.continues (2));
}

TEST (FilterDelayTrend, SolutionsAtOneFrequencyGiveTheLast)
{
    FilterDelayTrend trend;
    trend.add (400.0, { 1.0, 0.1 }, 0);
    trend.add (400.0, { 2.0, 0.2 }, 0);
    trend.add (400.0, { 3.0, 0.3 }, 0);
    EXPECT_DOUBLE_EQ (trend.at (401.0).filterDelay, 3.0);
    EXPECT_DOUBLE_EQ (trend.at (401.0).decayPerSample, 0.3);
}
