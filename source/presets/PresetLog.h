#pragma once

#include <juce_core/juce_core.h>

#include <iostream>

/** The preset subsystem's diagnostics: one line on the standard error stream, flushed at once. */
inline void logPresetMessage (const juce::String& message)
{
    std::cerr << "[PresetManager] " << message << std::endl;
}
