#pragma once

#include <juce_core/juce_core.h>

/** Numbers as the page and the tuning files read them, whatever the user's locale: the value
    times 10^decimals, rounded half up on its magnitude, with a point before the last `decimals`
    digits, at least one digit before the point and a minus sign before a negative value that
    does not round to zero. 0.8 with 3 decimals is "0.800"; 261.6256 with 4 is "261.6256". */
namespace FixedDecimal
{
juce::String format (double value, int decimals);

/** As format, but every negative value keeps its minus sign, also one that rounds to zero
    (-1e-13 with two decimals is "-0.00"), as the tuning document writes its numbers. */
juce::String formatSigned (double value, int decimals);
}
