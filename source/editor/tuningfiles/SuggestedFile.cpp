/*
 * Builds the paths the tuning file dialogs suggest. A tuning name is turned into a legal file name
 * inside the documents folder, and a chosen file is given its extension.
 */
#include "editor/tuningfiles/SuggestedFile.h"

#include "editor/tuningfiles/TuningFileText.h"

juce::File SuggestedFile::documentsFolder()
{
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    return documents.isDirectory() ? documents : juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

juce::File SuggestedFile::inDocuments (const juce::String& name, const juce::String& extension)
{
    // The name is made one line, then made legal, then trimmed.
    auto legal = juce::File::createLegalFileName (TuningFileText::oneLine (name)).trim();

    // Dots alone would name the folder itself or its parent once the extension is taken away.
    if (legal.removeCharacters (".").isEmpty())
        legal = fallbackName;

    return documentsFolder().getChildFile (legal + extension);
}

juce::File SuggestedFile::withExtension (const juce::File& chosen, const juce::String& extension)
{
    // For "Warm v1.2" with ".scl" the result is "Warm v1.2.scl" beside the chosen file, while
    // "Warm.SCL" stays as it is.
    if (chosen.getFileName().endsWithIgnoreCase (extension))
        return chosen;

    return chosen.getSiblingFile (chosen.getFileName() + extension);
}
