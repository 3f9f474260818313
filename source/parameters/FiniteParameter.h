#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

/** A float or bool parameter of the framework that never keeps a non-finite value.

    The framework stores a NaN that a host hands it (an LV2 patch:Set, a VST3 automation point)
    straight through its range clamps, and from there it would reach the value tree, the saved
    state, the page and the sound. Such a value is replaced by the parameter's default as it
    arrives: the framework calls valueChanged from setValue, after storing the value and before
    it tells the tree or anyone else, on every path by which a value comes in. Finite values,
    however far out of range, are left to the framework's clamps as before. A choice needs none
    of this: the framework rounds whatever arrives to an index of its own. */
template <typename Kind, typename Value>
class FiniteParameter final : public Kind
{
public:
    using Kind::Kind;

private:
    void valueChanged (Value) override
    {
        // The framework keeps its kinds' value functions private; the base's are public.
        auto& parameter = static_cast<juce::AudioProcessorParameter&> (*this);

        if (! std::isfinite (parameter.getValue()))
            parameter.setValue (parameter.getDefaultValue());
    }
};

using FiniteFloatParameter = FiniteParameter<juce::AudioParameterFloat, float>;
using FiniteBoolParameter = FiniteParameter<juce::AudioParameterBool, bool>;
