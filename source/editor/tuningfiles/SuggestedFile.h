#pragma once

#include <juce_core/juce_core.h>

/** File names for the tuning files' dialogs.

    A tuning name is no path: "Meantone (1/4 comma)" must not lead into a folder, nor a name with
    a line break or ".." anywhere else. And a chosen name keeps every dot of its own: "Warm v1.2"
    becomes "Warm v1.2.scl", never "Warm v1.scl" over another file. */
namespace SuggestedFile
{
/** The fallback when nothing of a name is left once it is made legal. */
constexpr const char* fallbackName = "Tuning";

/** The user's Documents folder, or the home folder when that is no folder. */
juce::File documentsFolder();

/** The documents folder, then the name made a
    legal file name, then the extension (with its dot, such as ".scl"). */
juce::File inDocuments (const juce::String& name, const juce::String& extension);

/** The chosen file as it stands when its name ends in the extension, compared ignoring case;
    otherwise the file of that name with the extension appended, in the same folder. */
juce::File withExtension (const juce::File& chosen, const juce::String& extension);
}
