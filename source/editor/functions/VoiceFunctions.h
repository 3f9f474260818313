#pragma once

#include "editor/functions/NativeFunctionTable.h"

#include <cstdint>

/** The page's small direct reach into the processor: the sounding voices and the scale's degree
    count, notes played from its keyboard on MIDI channel 1, the tooltip switch and the custom
    glissando degree mask (as two 32-bit halves, "low" for degrees 0-31, "high" for 32-63). */
namespace VoiceFunctions
{
void addTo (NativeFunctionTable& table);

/** The number of active voices, each looked at under the synthesiser's lock. */
int countActiveVoices (TavrenAudioProcessor& processor);

/** The mask as the page sees it: an object with "low" and "high", each a signed 32-bit integer. */
juce::var maskHalves (std::int64_t mask);
}
