#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

/** Readers for the numbers of a plug-in state and a custom tuning state, which may come from
    anywhere: a damaged project, another program, a hand-edited preset.

    The framework's own conversions are not safe on such input. Its text-to-double reader adds up
    exponent digits in an int without an overflow check, its text-to-int reader overflows on a
    long run of digits, and converting a non-finite or huge double to an integer or a float is
    undefined. These readers bound the text first and give nothing, or a saturated value, where
    the framework's would misbehave.
*/
namespace StateNumbers
{
// A number this program writes is at most 24 characters ("-1.2345678901234567e-300"); the
// bounds leave room for hand-written text and keep the framework's reader inside its limits.
constexpr int maxNumberCharacters = 40;
constexpr int maxExponentDigits = 4;

/** The value of a number or a bool, or of a text that is a plain decimal number ("0.25", "-3",
    "1.5e-05"; no blanks, no hexadecimal, at most the bounds above). Nothing for any other value
    and for a number that is not finite. */
std::optional<double> finiteNumber (const juce::var& value);

/** The leading integer of a text: blanks, an optional sign, then decimal digits; 0 when no digit
    follows. Saturates at the limits of int64 instead of overflowing. */
int64_t leadingInteger (const juce::String& text);
}
