/*
 * Scans a saved state's PARAM children for value text containing nan or inf in any case, listing
 * each as id=value.
 */
#include "support/StateValues.h"

juce::StringArray parameterValuesThatAreNoNumber (const juce::XmlElement& state)
{
    juce::StringArray found;

    for (const auto* child : state.getChildWithTagNameIterator ("PARAM"))
        if (const auto text = child->getStringAttribute ("value"); text.containsIgnoreCase ("nan") || text.containsIgnoreCase ("inf"))
            found.add (child->getStringAttribute ("id") + "=" + text);

    return found;
}
