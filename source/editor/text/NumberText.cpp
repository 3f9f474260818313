/*
 * Measures the number at the start of a text first, and hands only that span to the framework's
 * reader; spans beyond the bounds are refused.
 */
#include "editor/text/NumberText.h"

namespace
{
bool isDigit (juce::juce_wchar c)
{
    return c >= '0' && c <= '9';
}
}

std::optional<double> NumberText::leadingNumber (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    const auto start = p;

    if (*p == '+' || *p == '-')
        ++p;

    int mantissaDigits = 0;
    int mantissaCharacters = 0;

    // A point is taken only while characters and digits are still equal, that is, before the first
    // point, so "1.2.3" stops after "1.2".
    for (; isDigit (*p) || (*p == '.' && mantissaCharacters == mantissaDigits); ++p, ++mantissaCharacters)
        mantissaDigits += isDigit (*p) ? 1 : 0;

    // A text with no digit at all, such as "-", "." or "nan", gives 0.
    if (mantissaDigits == 0)
        return 0.0;

    if (mantissaCharacters > maxMantissaCharacters)
        return std::nullopt;

    auto end = p;

    if (*p == 'e' || *p == 'E')
    {
        auto exponent = p + 1;

        if (*exponent == '+' || *exponent == '-')
            ++exponent;

        int exponentDigits = 0;

        for (; isDigit (*exponent); ++exponent)
            ++exponentDigits;

        if (exponentDigits > maxExponentDigits)
            return std::nullopt;

        // An "e" with no digits after it is not part of the number, so "2e" reads as 2.
        if (exponentDigits > 0)
            end = exponent;
    }

    return juce::String (start, end).getDoubleValue();
}
