#include "editor/functions/NativeArguments.h"

#include "processor/state/StateNumbers.h"

#include <cmath>
#include <limits>

namespace
{
// Beyond this a text is not a number anybody typed; the framework's reader stays within bounds.
constexpr int maxTextCharacters = 64;
constexpr int maxExponentDigits = 4;

bool isDigit (juce::juce_wchar c)
{
    return c >= '0' && c <= '9';
}

/** The number a text begins with, read like the framework reads it, but with the text bounded
    and an over-long exponent saturated, so its reader never overflows. */
double leadingReal (const juce::String& text)
{
    auto p = text.substring (0, maxTextCharacters).getCharPointer().findEndOfWhitespace();
    juce::String bounded;

    if (*p == '+' || *p == '-')
        bounded += *p++;

    // "inf" and "nan" are the framework's own spellings; anything else starts with digits.
    const auto rest = juce::String (p);

    if (rest.startsWithIgnoreCase ("inf") || rest.startsWithIgnoreCase ("nan"))
        return (bounded + rest.substring (0, 3)).getDoubleValue();

    for (; isDigit (*p) || *p == '.'; ++p)
        bounded += *p;

    if ((*p == 'e' || *p == 'E') && bounded.containsAnyOf ("0123456789"))
    {
        auto e = p + 1;
        const bool negative = *e == '-';

        if (*e == '+' || *e == '-')
            ++e;

        juce::String digits;

        for (; isDigit (*e); ++e)
            digits += *e;

        digits = digits.trimCharactersAtStart ("0");

        if (digits.isNotEmpty())
            bounded << (negative ? "e-" : "e")
                    << (digits.length() > maxExponentDigits ? juce::String ("9999") : digits);
    }

    return bounded.getDoubleValue();
}

std::optional<double> finiteDouble (double value)
{
    if (! std::isfinite (value))
        return std::nullopt;

    return value;
}

/** An integer reading wide enough for every kind of argument, or nothing for a non-finite one.
    Doubles are clamped to the int64 range first, then cut toward zero. */
std::optional<std::int64_t> wideInteger (const juce::var& value)
{
    if (value.isDouble())
    {
        const auto number = static_cast<double> (value);

        if (! std::isfinite (number))
            return std::nullopt;

        // 2^63 is exactly representable; everything below it converts safely.
        constexpr double limit = 9223372036854775808.0;

        if (number >= limit)
            return std::numeric_limits<std::int64_t>::max();

        if (number <= -limit)
            return std::numeric_limits<std::int64_t>::min();

        return static_cast<std::int64_t> (number);
    }

    if (value.isString())
        return StateNumbers::leadingInteger (value.toString().substring (0, maxTextCharacters));

    if (value.isInt() || value.isInt64() || value.isBool())
        return static_cast<juce::int64> (value);

    // Null, undefined, objects and arrays: the framework reads them as 0.
    return 0;
}
} // namespace

std::optional<int> NativeArguments::integer (const Arguments& arguments, int index, int lowest, int highest)
{
    if (index >= arguments.size())
        return std::nullopt;

    const auto wide = wideInteger (arguments.getReference (index));

    if (! wide)
        return std::nullopt;

    return static_cast<int> (juce::jlimit<std::int64_t> (lowest, highest, *wide));
}

std::optional<double> NativeArguments::real (const Arguments& arguments, int index)
{
    if (index >= arguments.size())
        return std::nullopt;

    const auto& value = arguments.getReference (index);

    if (value.isString())
        return finiteDouble (leadingReal (value.toString()));

    if (value.isDouble() || value.isInt() || value.isInt64() || value.isBool())
        return finiteDouble (static_cast<double> (value));

    return 0.0;
}

std::optional<bool> NativeArguments::boolean (const Arguments& arguments, int index)
{
    if (index >= arguments.size())
        return std::nullopt;

    const auto& value = arguments.getReference (index);

    if (value.isDouble())
    {
        const auto number = finiteDouble (static_cast<double> (value));
        return number ? std::optional<bool> (! juce::exactlyEqual (*number, 0.0)) : std::nullopt;
    }

    if (value.isString())
    {
        const auto trimmed = value.toString().substring (0, maxTextCharacters).trim();
        return StateNumbers::leadingInteger (trimmed) != 0
            || trimmed.equalsIgnoreCase ("true") || trimmed.equalsIgnoreCase ("yes");
    }

    return static_cast<bool> (value);
}

std::optional<std::uint32_t> NativeArguments::lowBits (const Arguments& arguments, int index)
{
    if (index >= arguments.size())
        return std::nullopt;

    const auto wide = wideInteger (arguments.getReference (index));

    if (! wide)
        return std::nullopt;

    return static_cast<std::uint32_t> (static_cast<std::uint64_t> (*wide) & 0xffffffffu);
}

std::optional<juce::String> NativeArguments::text (const Arguments& arguments, int index)
{
    if (index >= arguments.size())
        return std::nullopt;

    const auto& value = arguments.getReference (index);

    // The framework's text of a NaN converts it to int on the way, which is undefined; a
    // non-finite number is a missing argument here as everywhere else.
    if (value.isDouble() && ! std::isfinite (static_cast<double> (value)))
        return std::nullopt;

    return value.isVoid() || value.isUndefined() ? juce::String() : value.toString();
}
