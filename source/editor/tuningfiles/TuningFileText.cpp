/*
 * Turns the bytes of a Scala or keyboard-mapping file into a juce::String, and makes names fit to
 * be written back on one line. read rejects a missing, unreadable or oversized file, both before
 * and after reading, and then passes the bytes to decode. decode keeps well-formed UTF-8 as it is.
 * Otherwise it maps each byte through the Windows-1252 helpers in the anonymous namespace.
 */
#include "editor/tuningfiles/TuningFileText.h"

#include "presets/WellFormedUtf8.h"

#include <vector>

namespace
{
// Windows-1252 differs from Latin-1 only in 0x80..0x9F; its five unassigned bytes keep their
// Latin-1 code points, as the framework's own fallback does.
constexpr juce::juce_wchar windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178
};

juce::juce_wchar windows1252 (uint8_t byte)
{
    // A zero byte becomes U+FFFD because the decoded array is NUL-terminated. A raw zero would end
    // the string at that byte.
    if (byte == 0)
        return 0xFFFD;

    if (byte >= 0x80 && byte < 0xA0)
        return windows1252High[byte - 0x80];

    return byte;
}

bool isControl (juce::juce_wchar c)
{
    // Covers the C0 range, including tab, LF and CR, as well as DEL and the C1 range. So oneLine
    // turns line breaks into spaces as well.
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}
} // namespace

std::optional<juce::String> TuningFileText::read (const juce::File& file)
{
    if (! file.existsAsFile())
        return std::nullopt;

    juce::FileInputStream input (file);

    if (! input.openedOk() || input.getTotalLength() > maxFileBytes)
        return std::nullopt;

    // Bounded again while reading: the file may grow after its size was taken.
    juce::MemoryBlock bytes;
    // Asks for one byte more than the limit, so a file that grew past it shows up as too long. For
    // example, 1048577 bytes read fails the check below.
    input.readIntoMemoryBlock (bytes, (ssize_t) maxFileBytes + 1);

    if ((juce::int64) bytes.getSize() > maxFileBytes)
        return std::nullopt;

    return decode (bytes.getData(), bytes.getSize());
}

juce::String TuningFileText::decode (const void* data, size_t numBytes)
{
    auto* text = static_cast<const char*> (data);

    // isByteOrderMark reads three bytes, so shorter input is never tested.
    if (numBytes >= 3 && juce::CharPointer_UTF8::isByteOrderMark (text))
    {
        text += 3;
        numBytes -= 3;
    }

    if (isWellFormedUtf8 (text, numBytes))
        return juce::String::fromUTF8 (text, (int) numBytes);

    std::vector<juce::juce_wchar> decoded;
    decoded.reserve (numBytes + 1);

    for (size_t i = 0; i < numBytes; ++i)
        decoded.push_back (windows1252 ((uint8_t) text[i]));

    // The terminator where CharPointer_UTF32 stops. No decoded byte maps to zero, so this is the
    // first zero in the array.
    decoded.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (decoded.data()));
}

juce::StringArray TuningFileText::lines (const juce::String& text)
{
    return juce::StringArray::fromLines (text);
}

juce::String TuningFileText::oneLine (const juce::String& name)
{
    juce::String result;

    // Walks code points, not bytes, so a multi-byte character stays whole. For example, "A\tB"
    // becomes "A B", with the same length.
    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
        result += juce::String::charToString (isControl (*p) ? (juce::juce_wchar) ' ' : *p);

    return result;
}
