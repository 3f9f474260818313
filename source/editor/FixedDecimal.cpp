#include "editor/FixedDecimal.h"

#include <cmath>

juce::String FixedDecimal::format (double value, int decimals)
{
    const auto scaled = std::floor (std::abs (value) * std::pow (10.0, decimals) + 0.5);

    // Beyond what an int64 holds (or not a number at all) there are no exact digits to write.
    if (! (scaled < 9.0e18))
        return juce::String (value, decimals, false);

    auto digits = juce::String (static_cast<juce::int64> (scaled)).paddedLeft ('0', decimals + 1);

    if (decimals > 0)
        digits = digits.dropLastCharacters (decimals) + "." + digits.getLastCharacters (decimals);

    return (value < 0.0 && scaled > 0.0 ? "-" : "") + digits;
}

juce::String FixedDecimal::formatSigned (double value, int decimals)
{
    const auto text = format (value, decimals);
    return value < 0.0 && ! text.startsWithChar ('-') ? "-" + text : text;
}
