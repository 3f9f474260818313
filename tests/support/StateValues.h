#pragma once

#include <juce_core/juce_core.h>

/** The saved parameter values ("id=value" of each PARAM child of a state's root) whose text
    holds no number: a NaN or an infinity as the framework writes it. */
juce::StringArray parameterValuesThatAreNoNumber (const juce::XmlElement& state);
