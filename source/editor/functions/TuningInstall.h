#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class TavrenAudioProcessor;

/** The steps the tuning functions share: setting a tuning parameter the way a host hears it, and
    installing a custom list (from the library, the generator or a Scala file) so that the block
    loop keeps it. */
namespace TuningInstall
{
/** The parameter's normalised value with host notification; an ID the tree lacks is skipped. */
void setParameter (TavrenAudioProcessor& processor, const char* id, float normalised);

/** The list under its name in Custom mode, built-in preset index Custom, "tuningMode" Custom,
    and "temperamentPreset" Custom too when asked. */
void installCustom (TavrenAudioProcessor& processor, const std::vector<double>& cents, const juce::String& name,
                    bool temperamentToo);
}
