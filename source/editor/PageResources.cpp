/*
 * Looks up a requested URL path in a fixed table of embedded files and, on an exact match, returns
 * a copy of that file's bytes with its MIME type; an unknown path gives no resource.
 */
#include "editor/PageResources.h"

#include "BinaryData.h"

namespace
{
struct ServedFile
{
    const char* path;
    const char* data;
    int size;
    const char* mimeType;
};

const ServedFile servedFiles[] = {
    { "/", BinaryData::index_html, BinaryData::index_htmlSize, "text/html" },
    { "/index.html", BinaryData::index_html, BinaryData::index_htmlSize, "text/html" },
    { "/js/juce/index.js", BinaryData::index_js, BinaryData::index_jsSize, "text/javascript" },
    { "/js/juce/check_native_interop.js", BinaryData::check_native_interop_js, BinaryData::check_native_interop_jsSize, "text/javascript" },
    { "/js/app.js", BinaryData::app_js, BinaryData::app_jsSize, "text/javascript" },
    { "/images/paper1.jpg", BinaryData::paper1_jpg, BinaryData::paper1_jpgSize, "image/jpeg" },
    { "/images/fern_naturalistsmisc1Geor_0089.png", BinaryData::fern_naturalistsmisc1Geor_0089_png,
      BinaryData::fern_naturalistsmisc1Geor_0089_pngSize, "image/png" },
};
} // namespace

std::optional<PageResources::Resource> PageResources::provide (const juce::String& path)
{
    // Searched front to back, and each path appears only once in the table, so the first match is
    // the only one.
    for (const auto& file : servedFiles)
    {
        if (path == file.path)
        {
            // The embedded data is char; it is reinterpreted as bytes and copied into a new
            // vector, so the returned resource owns its bytes.
            const auto* bytes = reinterpret_cast<const std::byte*> (file.data);
            return Resource { std::vector<std::byte> (bytes, bytes + file.size), file.mimeType };
        }
    }

    return std::nullopt;
}
