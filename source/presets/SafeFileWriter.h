#pragma once

#include <juce_core/juce_core.h>

/** Replaces a file's whole content so that it is either fully written or left as it was.

    The text goes to a temporary file beside the target, which is flushed to disk and checked
    (the stream's status and the number of bytes that really reached the file) before it is
    renamed over the target in one step. A short write on a full disk therefore never replaces a
    good file with a truncated one, and a reader sees the whole old file or the whole new one.

    The framework's own replace-with-text ignores the result of its write and keeps the target's
    extension on its temporary file; here the temporary is hidden and ends in ".tmp", so a
    leftover from a crash is never taken for a preset.
*/
class SafeFileWriter
{
public:
    /** Writes the text as UTF-8 without a byte-order mark, with CR LF line ends. Returns false,
        with the target untouched and no temporary file left, when anything fails. */
    static bool writeText (const juce::File& target, const juce::String& text);

    /** The temporary file a write of the target goes through: hidden, never ending in ".json". */
    static juce::File temporaryFileFor (const juce::File& target);

    /** Test seam: the k-th write from now (1 = the next one) reaches the disk only in part, as
        on a full disk; 0 disarms. Shared by all threads. */
    static void failWriteForTesting (int k);

private:
    static bool writeWholeFile (const juce::File& file, const juce::MemoryBlock& bytes);
    static bool injectedFailureDue();
};
