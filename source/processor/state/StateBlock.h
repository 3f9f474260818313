#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

/** The block of bytes that the host keeps with a project, in the framework's binary XML form: the
    magic number "VC2!", the text's length (block size - 9) as an unsigned 32-bit little-endian
    number, the XML text on one line, and a zero byte.

    Reading treats the block as untrusted: a damaged project, another plug-in's data or a host's
    bug may arrive instead. The framework's XML reader recurses once per element level and, given
    a document type declaration, expands entities into further elements, so a hostile block could
    exhaust the stack or the memory. The block is therefore checked before it is parsed: its size
    is bounded, its text must be well-formed UTF-8 and keep to the plain XML this program writes
    (an optional declaration, then elements with quoted attributes, blanks between them, and only
    the five named and the numeric character references), and its elements may not nest deeper
    than a bound. Whatever does not pass gives no element, as a block the framework cannot read.
*/
class StateBlock
{
public:
    static constexpr uint32_t magicNumber = 0x21324356;

    // A state holds some 70 short elements and one custom tuning state; even a scale of the
    // longest list the tuning state accepts stays far below this.
    static constexpr int maxBytes = 1024 * 1024;

    // States nest two deep: the root, and its parameter and custom state children.
    static constexpr int maxElementDepth = 16;

    /** Replaces the block's contents with the element in the layout above. */
    static void write (const juce::XmlElement& root, juce::MemoryBlock& destData);

    /** The root element of a block, or nothing when the block is short, too big, has another
        magic number, a stored length of 0 (or of 2^31 or more, as the framework reads it), or
        text that fails the checks above or is not well-formed XML. As in the framework, the text
        is the first min(stored length, size - 8) bytes after offset 8, up to any zero byte. */
    static std::unique_ptr<juce::XmlElement> read (const void* data, int sizeInBytes);
};
