/*
 * Finds where a function that rises then falls peaks, by golden-section search that keeps one
 * interior probe each step, so every narrowing costs one new evaluation.
 */
#include "support/GoldenSection.h"

#include <cmath>

double goldenSectionMaximum (const std::function<double (double)>& function, double low, double high, double tolerance)
{
    // With this ratio, about 0.618, the surviving probe lands exactly where the next step needs
    // one of its two points.
    const auto ratio = 0.5 * (std::sqrt (5.0) - 1.0);
    auto a = high - ratio * (high - low);
    auto b = low + ratio * (high - low);
    auto valueA = function (a);
    auto valueB = function (b);

    while (high - low > tolerance)
    {
        if (valueA < valueB)
        {
            low = a;
            a = b;
            valueA = valueB;
            b = low + ratio * (high - low);
            valueB = function (b);
        }
        else
        {
            high = b;
            b = a;
            valueB = valueA;
            a = high - ratio * (high - low);
            valueA = function (a);
        }
    }

    return 0.5 * (low + high);
}
