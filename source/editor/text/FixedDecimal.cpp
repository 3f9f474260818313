/*
 * Writes a number with fixed decimals: the magnitude is rounded to a whole number, printed with no
 * decimals, and then the point is put back in.
 */
#include "editor/text/FixedDecimal.h"

#include <cmath>
#include <cstdio>
#include <vector>

juce::String FixedDecimal::format (double value, int decimals)
{
    if (! std::isfinite (value))
        value = 0.0;

    const auto scaled = std::round (std::abs (value) * std::pow (10.0, decimals));

    // A finite double has at most 309 integer digits.
    std::vector<char> digits (400, 0);
    // A large decimals count can push scaled to infinity, and it is then printed as 0.
    std::snprintf (digits.data(), digits.size(), "%.0f", std::isfinite (scaled) ? scaled : 0.0);

    // With 0.07 and three decimals, 70 becomes "0070" and then "0.070". Padding to decimals + 1
    // keeps a digit before the point.
    auto text = juce::String (digits.data()).paddedLeft ('0', decimals + 1);

    if (decimals > 0)
        text = text.dropLastCharacters (decimals) + "." + text.getLastCharacters (decimals);

    return value < 0.0 ? "-" + text : text;
}
