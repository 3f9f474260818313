/*
 * Checks how SuggestedFile proposes a file for saving. A tuning name is turned into a legal file
 * name inside the home folder's Documents folder, or inside the home folder when Documents is
 * missing. A chosen file is given the extension unless it already ends with it. The first test
 * creates Documents and deletes it at the end, and the second expects it to be absent.
 */
#include "editor/tuningfiles/SuggestedFile.h"

#include <gtest/gtest.h>

namespace
{
juce::File home()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

TEST (SuggestedFile, NamesAreMadeLegalInsideTheDocumentsFolder)
{
    const auto documents = home().getChildFile ("Documents");
    ASSERT_TRUE (documents.createDirectory());

    // Slashes are dropped, \r\n becomes two spaces, and an empty, all-space, ".." or "/" name
    // falls back to "Tuning".
    const struct { const char* name; const char* file; } cases[] = {
        { "12-TET Standard", "12-TET Standard.scl" },
        { "Meantone (1/4 comma)", "Meantone (14 comma).scl" },
        { "../../etc/passwd", "....etcpasswd.scl" },
        { "Two\r\nlines", "Two  lines.scl" },
        { "", "Tuning.scl" },
        { "..", "Tuning.scl" },
        { "/", "Tuning.scl" },
        { "  ", "Tuning.scl" },
    };

    for (const auto& c : cases)
    {
        const auto file = SuggestedFile::inDocuments (c.name, ".scl");
        EXPECT_EQ (file.getParentDirectory(), documents) << c.name;
        EXPECT_EQ (file.getFileName(), juce::String (c.file)) << c.name;
    }

    ASSERT_TRUE (documents.deleteRecursively());
}

TEST (SuggestedFile, WithoutADocumentsFolderTheHomeFolderIsUsed)
{
    ASSERT_FALSE (home().getChildFile ("Documents").exists());
    EXPECT_EQ (SuggestedFile::inDocuments ("19-EDO", ".kbm"), home().getChildFile ("19-EDO.kbm"));
}

TEST (SuggestedFile, TheExtensionIsAppendedWhenTheNameLacksIt)
{
    const auto folder = home().getChildFile ("chosen");

    // The extension check ignores case. Any other extension is kept with the wanted one appended,
    // so "map.txt" becomes "map.txt.kbm". A bare "scl" with no dot still gets ".scl".
    const struct { const char* chosen; const char* extension; const char* written; } cases[] = {
        { "scale", ".scl", "scale.scl" },
        { "scale.scl", ".scl", "scale.scl" },
        { "SCALE.SCL", ".scl", "SCALE.SCL" },
        { "Warm v1.2", ".scl", "Warm v1.2.scl" },
        { "map.txt", ".kbm", "map.txt.kbm" },
        { "notes.txt", ".html", "notes.txt.html" },
        { "Notes.HTML", ".html", "Notes.HTML" },
        { "scl", ".scl", "scl.scl" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (SuggestedFile::withExtension (folder.getChildFile (c.chosen), c.extension),
                   folder.getChildFile (c.written)) << c.chosen;
}
} // namespace
