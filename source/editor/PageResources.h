#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <optional>

/** Serves the page's embedded files to the web view by URL path: exactly the seven paths the page
    uses ("/" and "/index.html" are the same page), compared whole and case-sensitively. The
    style sheet is embedded but served under no path. */
namespace PageResources
{
using Resource = juce::WebBrowserComponent::Resource;

std::optional<Resource> provide (const juce::String& path);
}
