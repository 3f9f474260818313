#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The preset file format: one JSON object on one line, holding "parameters" (parameter ID to
    normalised value), the optional "customState", "version", "plugin" and, in factory files,
    "factory".

    Reading treats every file as untrusted, since it may come from anywhere (a download, a hand
    edit, another program): the file's size and the text's nesting and digit runs are bounded
    before the framework's recursive JSON parser sees it, and each value is checked before it can
    reach a parameter.
*/
class PresetFile
{
public:
    // Real presets are a few kilobytes; anything bigger than this is not one of ours.
    static constexpr juce::int64 maxFileBytes = 1024 * 1024;

    // Real presets nest three deep (root, "customState", "intervals"); the parser recurses once
    // per level, so a bound keeps a file of "[[[[..." from exhausting the stack.
    static constexpr int maxNestingDepth = 32;

    // The framework's number reader adds up integer digits in a 64-bit integer and exponent digits
    // in a 32-bit one without an overflow check; runs of this length cannot overflow either (a
    // stray character before the digits can start the sum near 1.1e6). Fraction digits are safe.
    static constexpr int maxIntegerDigits = 12;
    static constexpr int maxExponentDigits = 9;

    /** Reads and parses a preset file. Gives void when the file is missing, unreadable, bigger
        than maxFileBytes, not UTF-8, beyond the bounds above or not JSON. */
    static juce::var read (const juce::File& file);

    /** Parses preset text held in memory, under the same rules. */
    static juce::var parse (const void* data, size_t numBytes);

    /** The normalised value that one "parameters" entry stands for: a number as it is, true and
        false as 1 and 0, a text as the number it begins with, anything else as 0; clamped to 0..1.
        Nothing when the number is not finite or a text's digits exceed the bounds above, so the
        entry is skipped. */
    static std::optional<float> normalisedValue (const juce::var& entry);

    /** Writes a preset file through SafeFileWriter; customState is left out when void and
        "factory": true is added for factory files. Returns false when the write failed. */
    static bool write (const juce::File& file,
                       const juce::var& parameters,
                       const juce::var& customState,
                       const juce::String& pluginName,
                       bool isFactory);
};
