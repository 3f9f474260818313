#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <limits>
#include <optional>

/** Readers for the arguments the page passes to a native function. The page is outside input:
    its numbers arrive as JSON and may be anything.

    The framework's own conversions of a double beyond the int range (or NaN) to an int are
    undefined, and its text readers overflow on long digit runs or exponents. So a number held as
    a double is read as a double, clamped in double and only then narrowed; ints and int64s are
    read as they are held; a text is bounded before any number is read from it. A non-finite
    number (NaN, an infinity, the text "inf") counts as a missing argument. Otherwise the
    framework's reading is kept: a fraction is cut toward zero, true and false give 1 and 0, a
    text gives the number it begins with ("1e3" as an integer gives 1), null gives 0.

    Each reader gives nothing when the position is past the end of the list.
*/
namespace NativeArguments
{
using Arguments = juce::Array<juce::var>;

/** An integer clamped to lowest..highest (by default, to the range of int). */
std::optional<int> integer (const Arguments& arguments, int index,
                            int lowest = std::numeric_limits<int>::min(),
                            int highest = std::numeric_limits<int>::max());

/** A real number, not clamped. */
std::optional<double> real (const Arguments& arguments, int index);

/** A truth value. */
std::optional<bool> boolean (const Arguments& arguments, int index);

/** One 32-bit half of a 64-bit mask: the integer's low 32 bits. A double is first clamped to
    the int64 range, so 4294967295.0 gives all ones, as 4294967295 and -1 do. */
std::optional<std::uint32_t> lowBits (const Arguments& arguments, int index);

/** The argument as text: a string unchanged, null as the empty text. */
std::optional<juce::String> text (const Arguments& arguments, int index);
} // namespace NativeArguments
