/*
 * Checks three text helpers against tables of cases: fixed-decimal formatting with and without the
 * minus sign kept, quoting a string for JSON, and reading the number at the start of a string.
 */
#include "editor/FixedDecimal.h"
#include "editor/text/JsonText.h"
#include "editor/text/NumberText.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
struct DecimalCase
{
    double value;
    int decimals;
    const char* expected;
};

TEST (FixedDecimal, SignedFormKeepsTheMinusOfEveryNegativeValue)
{
    // Rounding is traced here. -0.004 rounds to 0.00 but keeps its minus as "-0.00", while -0.0
    // loses it. -2.5 at 0 decimals gives "-3", so halves round away from zero.
    const DecimalCase cases[] = {
        { 0.0, 2, "0.00" },
        { -0.0, 2, "0.00" },
        { -1e-13, 2, "-0.00" },
        { -0.004, 2, "-0.00" },
        { -3.91, 2, "-3.91" },
        { 0.5, 2, "0.50" },
        { 1901.955, 1, "1902.0" },
        { -2.5, 0, "-3" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (FixedDecimal::formatSigned (c.value, c.decimals), juce::String (c.expected)) << c.value;

    // The plain form drops the minus of a negative value that rounds to zero.
    EXPECT_EQ (FixedDecimal::format (-1e-13, 2), "0.00");
}

TEST (JsonText, EscapesQuoteBackslashAndControlCharactersOnly)
{
    const auto text = juce::String::fromUTF8 ("a\"b\\c\nd\te\x01" "f \xc2\xa2");
    EXPECT_EQ (JsonText::quoted (text), juce::String::fromUTF8 ("\"a\\\"b\\\\c\\nd\\te\\u0001f \xc2\xa2\""));

    // Parsing the quoted text back inside a JSON array must give the original string, so the
    // escaping is also checked against juce::JSON.
    EXPECT_EQ (juce::JSON::parse ("[" + JsonText::quoted (text) + "]")[0].toString(), text);
}

struct NumberCase
{
    const char* text;
    std::optional<double> expected;
};

TEST (NumberText, ReadsTheLeadingNumberWithinItsBounds)
{
    // "nan" and "inf" read as 0, "2e" ignores its unfinished exponent, and "1e99999" is refused.
    // Of the two long integers, only the 40-digit one is read.
    const NumberCase cases[] = {
        { "  3.5abc", 3.5 },
        { "abc", 0.0 },
        { "nan", 0.0 },
        { "inf", 0.0 },
        { "-.5", -0.5 },
        { "1e5 cents", 1e5 },
        { "1e+3", 1000.0 },
        { "2e", 2.0 },
        { "7.", 7.0 },
        { "1.2.3", 1.2 },
        { "1e99999", std::nullopt },
        { "12345678901234567890123456789012345678901", std::nullopt },
        { "1234567890123456789012345678901234567890", 1234567890123456789012345678901234567890.0 },
    };

    for (const auto& c : cases)
    {
        const auto number = NumberText::leadingNumber (c.text);
        ASSERT_EQ (number.has_value(), c.expected.has_value()) << c.text;

        if (c.expected.has_value())
        {
            EXPECT_DOUBLE_EQ (*number, *c.expected) << c.text;
        }
    }
}
} // namespace
