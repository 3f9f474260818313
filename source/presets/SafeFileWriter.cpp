#include "presets/SafeFileWriter.h"

#include <atomic>
#include <cstdio>

namespace
{
// Writes left until the injected failure; 0 means none is armed.
std::atomic<int> writesUntilFailure { 0 };

juce::MemoryBlock encodeWithCrLf (const juce::String& text)
{
    juce::MemoryOutputStream encoded;
    encoded.writeText (text, false, false, "\r\n");
    return encoded.getMemoryBlock();
}
} // namespace

void SafeFileWriter::failWriteForTesting (int k)
{
    writesUntilFailure = juce::jmax (0, k);
}

bool SafeFileWriter::injectedFailureDue()
{
    auto remaining = writesUntilFailure.load();

    while (remaining > 0)
        if (writesUntilFailure.compare_exchange_weak (remaining, remaining - 1))
            return remaining == 1;

    return false;
}

juce::File SafeFileWriter::temporaryFileFor (const juce::File& target)
{
    // A fresh name per write, so writers in other instances never share a temporary file; it does
    // not repeat the target's name, so any name the target can have leaves room for it.
    return target.getSiblingFile (".write-" + juce::Uuid().toString() + ".tmp");
}

bool SafeFileWriter::writeWholeFile (const juce::File& file, const juce::MemoryBlock& bytes)
{
    const auto bytesAccepted = injectedFailureDue() ? bytes.getSize() / 2 : bytes.getSize();

    {
        juce::FileOutputStream stream (file);

        if (! stream.openedOk())
            return false;

        if (bytesAccepted > 0 && ! stream.write (bytes.getData(), bytesAccepted))
            return false;

        stream.flush();

        if (stream.getStatus().failed())
            return false;
    }

    // The stream counts a short write of its buffer as written, so the file's size has the last word.
    return file.getSize() == (juce::int64) bytes.getSize();
}

bool SafeFileWriter::writeText (const juce::File& target, const juce::String& text)
{
    const auto temporary = temporaryFileFor (target);

    // On POSIX systems rename replaces an existing target in one step; the framework's move
    // deletes the target first, which would lose it if the rename then failed.
    const bool written = writeWholeFile (temporary, encodeWithCrLf (text))
                      && std::rename (temporary.getFullPathName().toRawUTF8(),
                                      target.getFullPathName().toRawUTF8()) == 0;

    if (! written)
        temporary.deleteFile();

    return written;
}
