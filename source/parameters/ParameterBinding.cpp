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
} // namespace

namespace ParameterBinding
{
std::atomic<float>& rawValue (juce::AudioProcessorValueTreeState& tree, const char* id)
{
    return required (tree.getRawParameterValue (id), id);
}

juce::RangedAudioParameter& parameter (juce::AudioProcessorValueTreeState& tree, const char* id)
{
    return required (tree.getParameter (id), id);
}
} // namespace ParameterBinding
