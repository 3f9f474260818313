#pragma once

#include "editor/functions/NativeFunctionTable.h"

/** The page's preset functions over the processor's preset manager: list, show and step
    through presets, load and save by name, and save or load through file dialogs. */
namespace PresetFunctions
{
void addTo (NativeFunctionTable& table);

/** The preset name a chosen file stands for: its file name without a trailing ".json" in any
    case. Every other dot stays, so "Warm v1.2" names the preset "Warm v1.2". */
juce::String presetNameOf (const juce::File& file);
}
