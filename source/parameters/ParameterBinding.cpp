/*
 * Resolves a parameter ID against the tree once. A null from either lookup throws std::logic_error
 * naming the ID. The plain default is cached for value() to fall back on.
 */
#include "parameters/ParameterBinding.h"

#include <stdexcept>
#include <string>

namespace
{
template <typename Found>
Found& required (Found* found, const char* id)
{
    if (found == nullptr)
        throw std::logic_error (std::string ("no parameter '") + id + "' in the parameter tree");

    return *found;
}

float plainDefault (const juce::RangedAudioParameter& parameter)
{
    // Turns the normalised default into plain units, for example 440 for Master Tune.
    return parameter.convertFrom0to1 (parameter.getDefaultValue());
}
} // namespace

ParameterBinding::ParameterBinding (juce::AudioProcessorValueTreeState& tree, const char* id)
    : source (&required (tree.getRawParameterValue (id), id)),
      defaultValue (plainDefault (parameter (tree, id)))
{
}

juce::RangedAudioParameter& ParameterBinding::parameter (juce::AudioProcessorValueTreeState& tree, const char* id)
{
    return required (tree.getParameter (id), id);
}
