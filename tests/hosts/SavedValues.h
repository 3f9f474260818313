#pragma once

#include "hosts/LilvHost.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>

/** The parameter values in the state the instance stores, by ID, as the text it holds. */
inline std::map<juce::String, juce::String> savedValues (LilvHost::Instance& instance)
{
    std::map<juce::String, juce::String> values;
    juce::MemoryBlock state;

    if (state.fromBase64Encoding (instance.storedStateString()))
        if (const auto root = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize()))
            for (const auto* child : root->getChildWithTagNameIterator ("PARAM"))
                values[child->getStringAttribute ("id")] = child->getStringAttribute ("value");

    return values;
}
