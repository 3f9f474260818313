#pragma once

#include "presets/KestrunePresetManager.h"
#include "tuning/TuningEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>

/** The plug-in state that the host keeps with a project: every parameter value, the custom
    tuning state, the current preset name, the tonic, the tooltip switch and the custom glissando
    degree mask, as XML in the framework's binary form (see StateBlock).

    It holds references to the processor members it reads and writes; the processor builds one
    from its members and calls write() from getStateInformation and restore() from
    setStateInformation, on whatever thread the host uses for them.

    The XML: the parameter tree's root "Parameters" with a "PARAM" child (attributes "id" and
    "value", the plain value) per parameter; then one "CustomState" child whose "data" attribute
    holds the custom tuning state as multi-line JSON (only when the preset manager's getter is set
    and gives something); then the root attributes "currentPreset", "directTonic",
    "tooltipsEnabled" ("1" or "0") and "glissCustomDegrees" (signed decimal).
*/
struct PluginState
{
    juce::AudioProcessorValueTreeState& apvts;
    TuningEngine& tuningEngine;
    KestrunePresetManager& presetManager;
    std::atomic<bool>& tooltipsEnabled;
    std::atomic<int64_t>& glissCustomDegrees;
    std::atomic<bool>& restoringState;

    /** Replaces destData with the state block; leaves it as it is when the tree gives no copy. */
    void write (juce::MemoryBlock& destData);

    /** Restores what the block holds, in this order, with restoringState true throughout:
        the parameters (when the root is "Parameters", ignoring case), the custom tuning state of
        the last "CustomState" child through the preset manager's applier, then the preset name
        ("Default" when missing), the tonic, the tooltip switch and the degree mask. A block that
        cannot be read restores nothing; a missing part leaves its members as they are. */
    void restore (const void* data, int sizeInBytes);

private:
    void restoreParameters (const juce::XmlElement& root);
    void restoreRootAttributes (const juce::XmlElement& root);
};
