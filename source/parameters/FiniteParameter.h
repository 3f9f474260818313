#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

/** A parameter of the framework (a float, a choice or a bool) that never keeps a NaN a host
    hands it (an LV2 patch:Set, a VST3 automation point, a state the framework restores): the
    value comes in as the parameter's default instead. Finite values, however far out of range,
    are left to the framework's clamps as before.

    A float and a choice take every value in through their range, which the framework asks this
    parameter for: here a NaN converts to the default there, both ways. A choice has to be caught
    there, before its rounding: the framework's roundToInt reads an index from the low word of
    the NaN's bits, the first entry for the usual quiet NaN and one far outside the list for
    another payload, and stores that as a valid-looking index. A bool stores what it is handed
    as it stands, an infinity too, so a value that is not finite once stored is replaced by the
    default in valueChanged, which the framework calls from setValue before it tells the tree or
    anyone else. */
template <typename Kind, typename Value>
class FiniteParameter final : public Kind
{
public:
    using Kind::Kind;

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

private:
    // The framework keeps its kinds' value functions private; the base's are public.
    juce::AudioProcessorParameter& base() { return *this; }
    const juce::AudioProcessorParameter& base() const { return *this; }

    void valueChanged (Value) override
    {
        if (! std::isfinite (base().getValue()))
            base().setValue (base().getDefaultValue());
    }

    const juce::NormalisableRange<float>& frameworkRange() const { return Kind::getNormalisableRange(); }

    // Asked for when a NaN comes, not kept: a float's default is itself read through the range.
    float plainDefault() const
    {
        return frameworkRange().snapToLegalValue (frameworkRange().convertFrom0to1 (base().getDefaultValue()));
    }

    /** The framework's own range for every number, with a NaN taken as the default. Both live as
        long as the parameter. */
    juce::NormalisableRange<float> takingNaNAsDefault() const
    {
        juce::NormalisableRange<float> taking {
            frameworkRange().start, frameworkRange().end,
            [this] (float, float, float proportion)
            { return std::isnan (proportion) ? plainDefault() : frameworkRange().convertFrom0to1 (proportion); },
            [this] (float, float, float plain)
            { return std::isnan (plain) ? base().getDefaultValue() : frameworkRange().convertTo0to1 (plain); },
            [this] (float, float, float plain)
            { return std::isnan (plain) ? plainDefault() : frameworkRange().snapToLegalValue (plain); }
        };

        // Kept for those who read the numbers; the functions above do every conversion.
        taking.interval = frameworkRange().interval;
        taking.skew = frameworkRange().skew;
        taking.symmetricSkew = frameworkRange().symmetricSkew;
        return taking;
    }

    const juce::NormalisableRange<float> range = takingNaNAsDefault();
};

using FiniteFloatParameter = FiniteParameter<juce::AudioParameterFloat, float>;
using FiniteChoiceParameter = FiniteParameter<juce::AudioParameterChoice, int>;
using FiniteBoolParameter = FiniteParameter<juce::AudioParameterBool, bool>;
