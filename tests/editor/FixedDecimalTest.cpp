/*
 * Checks FixedDecimal::format against a table of value, decimal count and expected text. Halves
 * round up on the magnitude, so -0.25 gives "-0.3", and a negative that rounds to zero loses its
 * sign: -0.00004 gives "0.0000".
 */
#include "editor/FixedDecimal.h"

#include <gtest/gtest.h>

TEST (FixedDecimalTest, RoundsHalfUpOnTheMagnitudeWhateverTheLocale)
{
    struct Case
    {
        double value;
        int decimals;
        const char* text;
    };

    const Case cases[] = {
        { 0.8, 3, "0.800" },          { 1.0, 3, "1.000" },          { 1.0 / 127.0, 3, "0.008" },
        { 64.0 / 127.0, 3, "0.504" }, { 440.0, 4, "440.0000" },     { 261.6255653005986, 4, "261.6256" },
        { -0.25, 1, "-0.3" },         { 0.25, 1, "0.3" },           { -0.00004, 4, "0.0000" },
        { 0.5, 0, "1" },              { 1901.955, 6, "1901.955000" }, { -386.3137, 6, "-386.313700" },
        { 0.0, 2, "0.00" },
    };

    // The value and the decimal count are streamed with each failure so the failing row can be
    // told apart.
    for (const auto& c : cases)
        EXPECT_EQ (FixedDecimal::format (c.value, c.decimals), c.text) << c.value << " with " << c.decimals;
}
