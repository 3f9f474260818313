/*
 * Exercises SafeFileWriter, which replaces a file's whole contents and turns each line feed into
 * CR LF. The tests check that a failed write keeps the previous file and leaves no temporary file
 * behind. They also check that writing fails without a parent folder or over a directory. Failures
 * are injected through a static hook that counts writes. Each test runs in its own temporary
 * folder.
 */
#include "presets/SafeFileWriter.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace
{
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

juce::MemoryBlock bytesOf (const char* text)
{
    // Takes strlen bytes, leaving out the terminating NUL, so it compares equal to the file's raw
    // bytes.
    return { text, strlen (text) };
}

class SafeFileWriterTest : public ::testing::Test
{
protected:
    // Passing 0 after each test keeps a pending injected failure from carrying into the next test.
    void TearDown() override { SafeFileWriter::failWriteForTesting (0); }

    // Counts directories as well as files, so a left-over temporary or stray folder changes the
    // count.
    int filesInFolder() const { return folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories); }

    TemporaryHome temporaryHome;
    juce::File folder = temporaryHome.root.getChildFile ("folder");
    juce::File target = folder.getChildFile ("target.json");
};
} // namespace

TEST_F (SafeFileWriterTest, ReplacesTheWholeFileWithCrLfLineEnds)
{
    folder.createDirectory();
    // The older content is longer than the new text, so any leftover tail would show up in the
    // byte comparison below.
    ASSERT_TRUE (target.replaceWithText ("an older and much longer content"));

    EXPECT_TRUE (SafeFileWriter::writeText (target, "first\nsecond"));

    EXPECT_EQ (bytesOf (target), bytesOf ("first\r\nsecond"));
    EXPECT_EQ (filesInFolder(), 1);
}

TEST_F (SafeFileWriterTest, InjectedShortWriteKeepsTheOldFileAndLeavesNoTemporary)
{
    folder.createDirectory();
    ASSERT_TRUE (SafeFileWriter::writeText (target, "good"));

    // The counter starts at this call: the first write passes, the second fails, and later writes
    // pass again. A count of 1 then fails the very next write.
    SafeFileWriter::failWriteForTesting (2);
    EXPECT_TRUE (SafeFileWriter::writeText (folder.getChildFile ("other.json"), "first write passes"));
    EXPECT_FALSE (SafeFileWriter::writeText (target, "the second one fails"));
    EXPECT_TRUE (SafeFileWriter::writeText (target, "the third passes again"));
    SafeFileWriter::failWriteForTesting (1);
    EXPECT_FALSE (SafeFileWriter::writeText (target, "fails"));

    EXPECT_EQ (bytesOf (target), bytesOf ("the third passes again"));
    // The count of two is the target plus other.json, so no temporary survives the failed writes.
    EXPECT_EQ (filesInFolder(), 2);
}

TEST_F (SafeFileWriterTest, FailsWithoutAFolderOrOverAFolder)
{
    // Without its parent folder the write fails and does not create the folder.
    EXPECT_FALSE (SafeFileWriter::writeText (target, "no folder"));
    EXPECT_FALSE (folder.exists());

    ASSERT_TRUE (target.getChildFile ("inside").createDirectory());
    EXPECT_FALSE (SafeFileWriter::writeText (target, "over a folder"));
    EXPECT_TRUE (target.getChildFile ("inside").isDirectory());
    // Only the folder holding the target directory is in the parent, and the directory's child
    // survives the refused write.
    EXPECT_EQ (filesInFolder(), 1);
}

TEST_F (SafeFileWriterTest, TemporaryFileIsHiddenBesideTheTargetAndNeverAPreset)
{
    const auto temporary = SafeFileWriter::temporaryFileFor (target);

    EXPECT_EQ (temporary.getParentDirectory(), folder);
    EXPECT_TRUE (temporary.getFileName().startsWith ("."));
    EXPECT_FALSE (temporary.getFileName().endsWithIgnoreCase (".json"));
    // Two calls for the same target give different names.
    EXPECT_NE (temporary, SafeFileWriter::temporaryFileFor (target));
}
