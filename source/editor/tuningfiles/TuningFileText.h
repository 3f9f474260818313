#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** Reading the text of a Scala or keyboard-mapping file, which may come from anywhere.

    The size is bounded before anything is read. The bytes are taken as UTF-8 when they are well
    formed, else as Windows-1252 (as the framework falls back itself), so that every name read from
    a file is valid text: a description becomes the tuning name, which presets and the plug-in
    state store, and the preset reader refuses text that is not well-formed UTF-8. */
class TuningFileText
{
public:
    TuningFileText() = delete;

    // Real .scl and .kbm files are a few kilobytes; the largest scales in use are tens of them.
    static constexpr juce::int64 maxFileBytes = 1024 * 1024;

    /** The file's text; nothing when it is not an existing file, cannot be read or is bigger than
        maxFileBytes. */
    static std::optional<juce::String> read (const juce::File& file);

    /** UTF-8 (a leading byte-order mark dropped) when well formed, else Windows-1252, with a NUL
        byte read as U+FFFD so that it cannot end the text early. */
    static juce::String decode (const void* data, size_t numBytes);

    /** Lines split at LF, CR LF or a lone CR. */
    static juce::StringArray lines (const juce::String& text);

    /** A name fit for one line of a file: every control character replaced by a space. */
    static juce::String oneLine (const juce::String& name);
};
