#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The instrument's 68 automatable parameters, in host index order.

    The IDs are the parameters' identity in host projects, plug-in states and preset files, and the
    order is the host's parameter index order, so neither may change once released. Every
    parameter carries version hint 1. Built once per processor; nothing is added or removed later.
    No parameter keeps a non-finite value a host sends: it takes its default (FiniteParameter).
*/
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
