#include "processor/state/StateBlock.h"

#include "presets/WellFormedUtf8.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace
{
/** Walks a text that must be plain XML as described with StateBlock, measuring the nesting of its
    root element. Every construct it accepts is one the framework's parser reads the same way, so
    the depth it measures is the depth the parser will recurse to; comments, CDATA, document type
    declarations and text between elements are refused rather than followed. Nothing after the
    root element is looked at, since the parser stops there too. */
class PlainXmlScan
{
public:
    PlainXmlScan (const char* textToScan, size_t numBytes) : text (textToScan), size (numBytes) {}

    bool withinLimits()
    {
        skipDeclarations();
        int depth = 0;

        do
        {
            skipBlanks();

            if (startsWith ("</"))
            {
                position += 2;

                if (depth == 0 || ! skipName())
                    return false;

                skipBlanks();

                if (! skip ('>'))
                    return false;

                --depth;
            }
            else
            {
                bool selfClosed = false;

                if (! skip ('<') || ! skipName() || ! skipAttributes (selfClosed))
                    return false;

                if (! selfClosed && ++depth > StateBlock::maxElementDepth)
                    return false;
            }
        }
        while (depth > 0);

        return true;
    }

private:
    char peek (size_t ahead = 0) const
    {
        return position + ahead < size ? text[position + ahead] : 0;
    }

    bool startsWith (const char* prefix) const
    {
        const auto length = std::strlen (prefix);
        return size - position >= length && std::memcmp (text + position, prefix, length) == 0;
    }

    bool startsWithIgnoringCase (const char* lowerCasePrefix) const
    {
        for (size_t i = 0; lowerCasePrefix[i] != 0; ++i)
        {
            const auto c = peek (i);

            if ((c >= 'A' && c <= 'Z' ? (char) (c - 'A' + 'a') : c) != lowerCasePrefix[i])
                return false;
        }

        return true;
    }

    bool skip (char c)
    {
        if (peek() != c)
            return false;

        ++position;
        return true;
    }

    void skipBlanks()
    {
        for (auto c = peek(); c == ' ' || (c >= '\t' && c <= '\r'); c = peek())
            ++position;
    }

    // The "<?xml ... ?>" declaration and any processing instruction before the root; one that
    // never ends leaves nothing to scan.
    void skipDeclarations()
    {
        for (skipBlanks(); startsWith ("<?"); skipBlanks())
        {
            const char* close = "?>";
            const auto* found = std::search (text + position + 2, text + size, close, close + 2);
            position = found == text + size ? size : (size_t) (found - text) + 2;
        }
    }

    // The parser's identifier characters within ASCII; a name with any other character is refused.
    static bool isNameCharacter (char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '_' || c == '-' || c == ':' || c == '.';
    }

    bool skipName()
    {
        const auto start = position;

        while (isNameCharacter (peek()))
            ++position;

        return position > start;
    }

    bool skipAttributes (bool& selfClosed)
    {
        for (;;)
        {
            skipBlanks();

            if (startsWith ("/>"))
            {
                position += 2;
                selfClosed = true;
                return true;
            }

            if (skip ('>'))
            {
                selfClosed = false;
                return true;
            }

            if (! skipName())
                return false;

            skipBlanks();

            if (! skip ('='))
                return false;

            skipBlanks();

            if (! skipQuotedValue())
                return false;
        }
    }

    bool skipQuotedValue()
    {
        const auto quote = peek();

        if (quote != '"' && quote != '\'')
            return false;

        for (++position; position < size;)
        {
            const auto c = text[position];

            if (c == quote)
            {
                ++position;
                return true;
            }

            if (c == '&')
            {
                if (! skipReference())
                    return false;
            }
            else
            {
                ++position;
            }
        }

        return false;
    }

    // The parser takes any other reference as an entity of a document type declaration, and may
    // parse what it expands to as further elements.
    bool skipReference()
    {
        ++position;

        for (const auto* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            if (startsWithIgnoringCase (name))
            {
                position += std::strlen (name);
                return true;
            }
        }

        if (! skip ('#'))
            return false;

        const bool hexadecimal = skip ('x') || skip ('X');
        const size_t maxDigits = hexadecimal ? 8 : 12; // the parser's own limits
        size_t digits = 0;

        while (hexadecimal ? std::isxdigit ((unsigned char) peek()) != 0 : std::isdigit ((unsigned char) peek()) != 0)
        {
            ++position;
            ++digits;
        }

        return digits > 0 && digits <= maxDigits && skip (';');
    }

    const char* const text;
    const size_t size;
    size_t position = 0;
};
} // namespace

void StateBlock::write (const juce::XmlElement& root, juce::MemoryBlock& destData)
{
    juce::AudioProcessor::copyXmlToBinary (root, destData);
}

std::unique_ptr<juce::XmlElement> StateBlock::read (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8 || sizeInBytes > maxBytes)
        return {};

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != magicNumber)
        return {};

    const auto storedLength = (int) juce::ByteOrder::littleEndianInt (bytes + 4);

    if (storedLength <= 0)
        return {};

    const auto* text = bytes + 8;
    const auto* end = text + std::min (storedLength, sizeInBytes - 8);
    const auto length = (size_t) (std::find (text, end, '\0') - text);

    if (length == 0 || ! isWellFormedUtf8 (text, length) || ! PlainXmlScan (text, length).withinLimits())
        return {};

    return juce::parseXML (juce::String::fromUTF8 (text, (int) length));
}
