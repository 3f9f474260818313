/*
 * Checks ScaleGenerator::reduceAndSort. It folds cent values into one period, sorts them, drops
 * values lying very close to the last one kept, and appends the period itself. It also writes that
 * result back into its argument besides returning it. A table of parameterised cases covers
 * folding, merging and non-finite input. Separate tests cover magnitudes too large to fold by
 * stepping, a negative value too small to survive adding a period, and periods that yield no
 * scale.
 */
#include "tuning/ScaleGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace
{
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// Entries are compared to 1e-9 because folded values such as 1899.9 - 1200 = 699.9 carry rounding
// error. The size assertion stops the loop before it could index past a short result.
void expectScale (const std::vector<double>& actual, const std::vector<double>& expected)
{
    ASSERT_EQ (actual.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (actual[i], expected[i], 1e-9) << "entry " << i;
}

struct FoldCase
{
    const char* label;
    std::vector<double> input;
    double period;
    std::vector<double> expected;
};

// gtest calls this to print a case, so a failure shows its label rather than raw bytes.
void PrintTo (const FoldCase& foldCase, std::ostream* stream)
{
    *stream << foldCase.label;
}

// In RunComparesWithLastKept, 0.06 merges into 0, but 0.12 is still compared with 0 rather than
// the dropped 0.06, so it stays. In SeveralPeriodsAway, -2500 + 3 * 1200 = 1100 and 3102 - 2 *
// 1200 = 702, which stays apart from 701.8. JustBelowPeriodStays shows the appended period is not
// merged with 1199.95.
const FoldCase foldCases[] = {
    { "Empty", {}, 1200.0, { 1200.0 } },
    { "WholePeriodsAndNegatives", { 1200.0, 0.0, 1899.9, -100.0 }, 1200.0, { 0.0, 699.9, 1100.0, 1200.0 } },
    { "RunComparesWithLastKept", { 0.0, 0.06, 0.12 }, 1200.0, { 0.0, 0.12, 1200.0 } },
    { "JustBelowPeriodStays", { 1199.95 }, 1200.0, { 1199.95, 1200.0 } },
    { "CloserThanATenthMerges", { 100.05, 100.0 }, 1200.0, { 100.0, 1200.0 } },
    { "QuarterCentApartStay", { 100.0, 100.25 }, 1200.0, { 100.0, 100.25, 1200.0 } },
    { "SeveralPeriodsAway", { -2500.0, 3102.0, 701.8 }, 1200.0, { 701.8, 702.0, 1100.0, 1200.0 } },
    { "TritavePeriod", { 1901.955, 146.3, -146.3 }, 1901.955, { 0.0, 146.3, 1755.655, 1901.955 } },
    { "NonFiniteValuesSkipped", { notANumber, 700.0, infinity, 0.0, -infinity, notANumber, 400.0, notANumber }, 1200.0, { 0.0, 400.0, 700.0, 1200.0 } },
};
} // namespace

class ScaleGeneratorFold : public ::testing::TestWithParam<FoldCase> {};

TEST_P (ScaleGeneratorFold, FoldsSortsMergesAndClosesWithThePeriod)
{
    auto values = GetParam().input;
    const auto result = ScaleGenerator::reduceAndSort (values, GetParam().period);

    expectScale (result, GetParam().expected);
    // The argument must end up exactly equal to the returned vector.
    EXPECT_EQ (values, result);
}

// Labels become test names, so they must stay free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P (Cases, ScaleGeneratorFold, ::testing::ValuesIn (foldCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.label); });

TEST (ScaleGenerator, HugeMagnitudesFoldIntoOnePeriod)
{
    // Stepping one period at a time would take about 1e297 steps here.
    std::vector<double> values { 1e300, -1e300, 1e18 + 0.5 };
    const auto result = ScaleGenerator::reduceAndSort (values, 1200.0);

    // Folding 1e300 exactly cannot be predicted, so only the shape is checked. There must be at
    // least one folded value plus the closing period, and every entry before the last must lie in
    // [0, 1200).
    ASSERT_GE (result.size(), 2u);
    EXPECT_EQ (result.back(), 1200.0);

    for (size_t i = 0; i + 1 < result.size(); ++i)
    {
        EXPECT_GE (result[i], 0.0);
        EXPECT_LT (result[i], 1200.0);
    }
}

TEST (ScaleGenerator, TinyNegativeValueFoldsToZeroNotToThePeriod)
{
    // -1e-20 + 1200 rounds to exactly 1200 in double, so adding one period would land on the
    // period itself; the expected entry is 0 instead.
    std::vector<double> values { -1e-20 };
    const auto result = ScaleGenerator::reduceAndSort (values, 1200.0);

    ASSERT_EQ (result.size(), 2u);
    EXPECT_EQ (result[0], 0.0);
    EXPECT_EQ (result[1], 1200.0);
}

TEST (ScaleGenerator, PeriodWithoutAScaleGivesEmptyResultAndArgument)
{
    // Zero, negative and non-finite periods each leave both the result and the input vector empty.
    // SCOPED_TRACE names the period that failed.
    for (const double period : { 0.0, -1200.0, notANumber, infinity })
    {
        SCOPED_TRACE (period);
        std::vector<double> values { 0.0, 700.0, 1200.0 };
        const auto result = ScaleGenerator::reduceAndSort (values, period);

        EXPECT_TRUE (result.empty());
        EXPECT_TRUE (values.empty());
    }
}
