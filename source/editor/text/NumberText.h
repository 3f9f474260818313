#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The number a text begins with, read as the framework reads a double (blanks, an optional sign,
    digits with an optional point and an optional exponent; anything after them ignored; 0 when
    the text begins with no number), for texts from files and page arguments.

    The framework's own reader adds up exponent digits in an int without an overflow check and
    takes "nan" and "inf" for numbers; here the number is measured first and a number longer than
    the bounds gives nothing, so the caller can refuse it. */
namespace NumberText
{
constexpr int maxMantissaCharacters = 40;
constexpr int maxExponentDigits = 4;

/** Nothing for a number beyond the bounds; otherwise its value, which may be infinite only
    when the exponent takes it beyond the range of a double. */
std::optional<double> leadingNumber (const juce::String& text);
}
