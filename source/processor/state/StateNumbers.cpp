/*
 * Checks and converts numbers taken from stored state before any framework conversion touches
 * them. Text numbers must pass a strict shape and length check before they are parsed, and
 * non-finite results are rejected. Integer text is accumulated on the negative side and saturates
 * at the int64 limits.
 */
#include "processor/state/StateNumbers.h"

#include <cmath>
#include <limits>

namespace
{
bool isDigit (juce::juce_wchar c)
{
    return c >= '0' && c <= '9';
}

/** [sign] digits [. digits] [e [sign] digits], with at least one digit before the exponent. */
bool isPlainNumber (const juce::String& text)
{
    // The length bound comes first, so the scan below never walks an unbounded text.
    if (text.length() > StateNumbers::maxNumberCharacters)
        return false;

    // The scan must consume every character: p.isEmpty() at the end rejects trailing blanks,
    // letters or a second point.
    auto p = text.getCharPointer();
    const auto skipSign = [&p] { if (*p == '+' || *p == '-') ++p; };
    const auto skipDigits = [&p]
    {
        int count = 0;

        for (; isDigit (*p); ++p)
            ++count;

        return count;
    };

    skipSign();
    auto mantissaDigits = skipDigits();

    // Digits may sit on either side of the point: ".5" and "5." pass because mantissaDigits counts
    // both sides, while "." alone has none and fails.
    if (*p == '.')
    {
        ++p;
        mantissaDigits += skipDigits();
    }

    if (mantissaDigits == 0)
        return false;

    // An exponent needs 1 to maxExponentDigits digits: "1e" fails, "1e-05" passes and "1e12345"
    // fails with five.
    if (*p == 'e' || *p == 'E')
    {
        ++p;
        skipSign();
        const auto exponentDigits = skipDigits();

        if (exponentDigits == 0 || exponentDigits > StateNumbers::maxExponentDigits)
            return false;
    }

    return p.isEmpty();
}
} // namespace

std::optional<double> StateNumbers::finiteNumber (const juce::var& value)
{
    double number = 0.0;

    if (value.isString())
    {
        const auto text = value.toString();

        if (! isPlainNumber (text))
            return std::nullopt;

        number = text.getDoubleValue();
    }
    else if (value.isInt() || value.isInt64() || value.isDouble() || value.isBool())
    {
        // Bools go through the var's own conversion to double, like the numeric kinds.
        number = static_cast<double> (value);
    }
    else
    {
        return std::nullopt;
    }

    // A text that passed the shape check can still overflow, such as "1e999" read as infinity, so
    // this check covers strings as well.
    if (! std::isfinite (number))
        return std::nullopt;

    return number;
}

int64_t StateNumbers::leadingInteger (const juce::String& text)
{
    constexpr auto lowest = std::numeric_limits<int64_t>::min();

    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';

    if (*p == '-' || *p == '+')
        ++p;

    // Accumulated below zero, where int64 reaches one further than above it.
    int64_t negated = 0;

    for (; isDigit (*p); ++p)
    {
        const auto digit = (int64_t) (*p - '0');
        // The test is negated * 10 - digit >= lowest, rearranged so that it cannot overflow. Once
        // lowest is reached it stays there: "99999999999999999999" saturates.
        negated = negated < (lowest + digit) / 10 ? lowest : negated * 10 - digit;
    }

    // A lone "-" or "+" has no digits, leaves negated at 0 and gives 0.
    if (negative)
        return negated;

    // Only the positive side needs this case: "9223372036854775808" accumulates exactly to lowest,
    // which has no positive counterpart, so it becomes int64 max.
    return negated == lowest ? std::numeric_limits<int64_t>::max() : -negated;
}
