/*
 * Checks PageResources::provide against files on disk, in the web and frontend folders that the
 * build passes in as macros. Seven exact paths serve byte-identical data with a fixed mime type,
 * and any other path is refused. BinaryData must embed seven resources in a fixed order, including
 * the style sheet, which no path serves.
 */
#include "editor/PageResources.h"

#include "BinaryData.h"

#include <gtest/gtest.h>

namespace
{
const juce::File webFolder { TAVREN_WEB_RESOURCES_DIR };
const juce::File frontendFolder { TAVREN_JUCE_FRONTEND_DIR };

// A served path, the file whose bytes it must return, and the mime type expected with it.
struct Served
{
    const char* path;
    juce::File source;
    const char* mimeType;
};

std::vector<Served> servedFiles()
{
    const auto page = webFolder.getChildFile ("index.html");
    // Both "/" and "/index.html" serve the same page file.
    return {
        { "/", page, "text/html" },
        { "/index.html", page, "text/html" },
        { "/js/juce/index.js", frontendFolder.getChildFile ("index.js"), "text/javascript" },
        { "/js/juce/check_native_interop.js", frontendFolder.getChildFile ("check_native_interop.js"), "text/javascript" },
        { "/js/app.js", webFolder.getChildFile ("js/app.js"), "text/javascript" },
        { "/images/paper1.jpg", webFolder.getChildFile ("images/paper1.jpg"), "image/jpeg" },
        { "/images/fern_naturalistsmisc1Geor_0089.png", webFolder.getChildFile ("images/fern_naturalistsmisc1Geor_0089.png"), "image/png" },
    };
}

// Turns the provided bytes into a MemoryBlock so they compare byte for byte with the loaded file.
juce::MemoryBlock bytesOf (const std::vector<std::byte>& data)
{
    return { data.data(), data.size() };
}
} // namespace

TEST (PageResourcesTest, ServesTheSevenPathsWithTheFilesBytesAndMimeTypes)
{
    for (const auto& served : servedFiles())
    {
        SCOPED_TRACE (served.path);
        juce::MemoryBlock expected;
        // Fatal, since without the file's bytes there is nothing to compare.
        ASSERT_TRUE (served.source.loadFileAsData (expected));

        const auto resource = PageResources::provide (served.path);
        ASSERT_TRUE (resource.has_value());
        EXPECT_EQ (resource->mimeType, served.mimeType);
        EXPECT_EQ (resource->data.size(), expected.getSize());
        EXPECT_TRUE (bytesOf (resource->data) == expected);
    }
}

TEST (PageResourcesTest, RefusesEveryOtherPathIncludingTheStyleSheet)
{
    // Matching is exact and case-sensitive. A wrong case, a trailing or doubled slash, a missing
    // leading slash, a query string, a dot segment, a bare folder or an empty path all give
    // nothing.
    for (const auto* path : { "/Index.html", "/index.html/", "index.html", "/styles.css", "/css/styles.css", "",
                              "/js/app.js?x=1", "/images/", "/js/juce/../app.js", "//index.html" })
        EXPECT_FALSE (PageResources::provide (path).has_value()) << path;
}

TEST (PageResourcesTest, EmbedsTheSevenFilesInOrderUnderTheirNames)
{
    const char* const names[] = { "index_html", "styles_css", "app_js", "index_js", "check_native_interop_js",
                                  "paper1_jpg", "fern_naturalistsmisc1Geor_0089_png" };
    const char* const fileNames[] = { "index.html", "styles.css", "app.js", "index.js", "check_native_interop.js",
                                      "paper1.jpg", "fern_naturalistsmisc1Geor_0089.png" };

    // Seven resources, whose names and original file names must match index for index.
    ASSERT_EQ (BinaryData::namedResourceListSize, 7);

    for (int i = 0; i < 7; ++i)
    {
        EXPECT_STREQ (BinaryData::namedResourceList[i], names[i]);
        EXPECT_STREQ (BinaryData::originalFilenames[i], fileNames[i]);
    }

    // Starts at -1 so the check shows that the lookup wrote the size.
    int size = -1;
    EXPECT_EQ (BinaryData::getNamedResource ("index_html", size), BinaryData::index_html);
    EXPECT_EQ (size, webFolder.getChildFile ("index.html").getSize());
    // Lookup is by resource name, not by file name: "index.html" gives nullptr and sets the size
    // to 0.
    EXPECT_EQ (BinaryData::getNamedResource ("index.html", size), nullptr);
    EXPECT_EQ (size, 0);

    // Embedded, though served under no path.
    EXPECT_EQ ((juce::int64) BinaryData::styles_cssSize, webFolder.getChildFile ("styles.css").getSize());
}
