#include "processor/PluginProcessor.h"

// The plug-in client's entry point: one processor per plug-in instance.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TavrenAudioProcessor();
}
