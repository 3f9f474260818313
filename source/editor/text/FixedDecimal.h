#pragma once

#include <juce_core/juce_core.h>

/** Numbers as the editor writes them into files and page texts: a fixed number of decimals, a "."
    as the point, at least one digit before it, never an exponent, and a "-" before every negative
    value, also one that rounds to zero (-1e-13 with two decimals is "-0.00").

    The value times 10^decimals is rounded half up on its magnitude; the digits come from the C
    library's exact conversion of that whole number, so no magnitude overflows an integer. */
namespace FixedDecimal
{
/** A value that is not finite is written as 0. */
juce::String format (double value, int decimals);
}
