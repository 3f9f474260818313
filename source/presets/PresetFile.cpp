#include "presets/PresetFile.h"

#include "presets/SafeFileWriter.h"
#include "presets/WellFormedUtf8.h"

#include <cmath>

namespace
{
bool isDigit (char c)
{
    return c >= '0' && c <= '9';
}

bool isBlank (char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

/** Walks the text as the framework's JSON parser would and checks the bounds it cannot enforce
    itself. Strings (either quote, with backslash escapes) are skipped; outside them every bracket
    counts towards the nesting depth, and each run of digits is measured by what it would be to the
    number reader: the fraction after "digit.", an exponent after "e" and an optional sign, or the
    integer part otherwise. After a minus sign and its blanks the parser takes the next character
    as a digit whatever it is (a quote then opens no string), and at the very end it would read
    past the text, so a trailing minus is refused. */
bool withinParserLimits (const char* text, size_t numBytes)
{
    enum class DigitRun { integer, fraction, exponent };

    int depth = 0;
    int runLength = 0;
    auto runKind = DigitRun::integer;
    char quote = 0;
    bool escaped = false;
    bool afterMinus = false;
    char previous = 0;

    for (size_t i = 0; i < numBytes; previous = text[i++])
    {
        const auto c = text[i];

        if (quote != 0)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == quote)
                quote = 0;

            continue;
        }

        if (isDigit (c))
        {
            afterMinus = false;

            const auto limit = runKind == DigitRun::exponent ? PresetFile::maxExponentDigits
                                                             : PresetFile::maxIntegerDigits;

            if (++runLength > limit && runKind != DigitRun::fraction)
                return false;

            continue;
        }

        runLength = 0;

        // Non-ASCII bytes may be blanks to the parser, or the character it takes as a digit.
        if (afterMinus && (isBlank (c) || (uint8_t) c >= 0x80))
            continue;

        if (afterMinus)
        {
            afterMinus = false;
            runKind = DigitRun::integer;
            continue;
        }

        const bool exponentSign = (c == '+' || c == '-') && (previous == 'e' || previous == 'E');

        if (c == '.')
            runKind = isDigit (previous) ? DigitRun::fraction : DigitRun::integer;
        else if (c == 'e' || c == 'E' || exponentSign)
            runKind = DigitRun::exponent;
        else
            runKind = DigitRun::integer;

        if (c == '-' && ! exponentSign)
            afterMinus = true;
        else if (c == '"' || c == '\'')
            quote = c;
        else if ((c == '[' || c == '{') && ++depth > PresetFile::maxNestingDepth)
            return false;
        else if ((c == ']' || c == '}') && depth > 0)
            --depth;
    }

    return ! afterMinus;
}
} // namespace

juce::var PresetFile::read (const juce::File& file)
{
    juce::FileInputStream input (file);

    if (! input.openedOk() || input.getTotalLength() > maxFileBytes)
        return {};

    // Bounded again while reading: the file may grow after its size was taken.
    juce::MemoryBlock bytes;
    input.readIntoMemoryBlock (bytes, (ssize_t) maxFileBytes + 1);
    return parse (bytes.getData(), bytes.getSize());
}

juce::var PresetFile::parse (const void* data, size_t numBytes)
{
    if (numBytes == 0 || numBytes > (size_t) maxFileBytes)
        return {};

    auto* text = static_cast<const char*> (data);

    if (numBytes >= 3 && juce::CharPointer_UTF8::isByteOrderMark (text))
    {
        text += 3;
        numBytes -= 3;
    }

    if (! isWellFormedUtf8 (text, numBytes) || ! withinParserLimits (text, numBytes))
        return {};

    return juce::JSON::parse (juce::String::fromUTF8 (text, (int) numBytes));
}

std::optional<float> PresetFile::normalisedValue (const juce::var& entry)
{
    // A text goes through the same number reader as the file, so its digits meet the same bounds.
    if (entry.isString())
    {
        const auto text = entry.toString();

        if (! withinParserLimits (text.toRawUTF8(), text.getNumBytesAsUTF8()))
            return std::nullopt;
    }

    const auto number = static_cast<double> (entry);

    if (! std::isfinite (number))
        return std::nullopt;

    // Clamped while still a double: narrowing a double beyond float's range is undefined.
    return static_cast<float> (juce::jlimit (0.0, 1.0, number));
}

bool PresetFile::write (const juce::File& file,
                        const juce::var& parameters,
                        const juce::var& customState,
                        const juce::String& pluginName,
                        bool isFactory)
{
    juce::DynamicObject::Ptr root (new juce::DynamicObject());
    root->setProperty ("parameters", parameters);

    if (! customState.isVoid())
        root->setProperty ("customState", customState);

    root->setProperty ("version", "1.0.0");
    root->setProperty ("plugin", pluginName);

    if (isFactory)
        root->setProperty ("factory", true);

    return SafeFileWriter::writeText (file, juce::JSON::toString (juce::var (root.get()), true, 15));
}
