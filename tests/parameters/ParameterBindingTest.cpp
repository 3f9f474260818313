/*
 * Checks that a ParameterBinding built from a tree and an ID reads the same plain value the
 * processor reports, as a float, an index and an on/off state, and that it refuses an ID the tree
 * lacks. A second test writes non-finite values into the raw atomic behind the parameter, to show
 * that the binding still reads the default.
 */
#include "parameters/ParameterBinding.h"
#include "parameters/ParameterIds.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace
{
juce::RangedAudioParameter& ranged (juce::AudioProcessorParameter* parameter)
{
    return *static_cast<juce::RangedAudioParameter*> (parameter);
}

float plainDefault (const juce::RangedAudioParameter& parameter)
{
    // The default's normalised value converted back to plain units, e.g. 5 for decayTime.
    return parameter.convertFrom0to1 (parameter.getDefaultValue());
}
} // namespace

TEST (ParameterBinding, ReadsTheTreesOwnValueAndRefusesAnUnknownId)
{
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    TestProcessor processor;

    for (auto* parameter : processor.getParameters())
    {
        const auto id = ranged (parameter).getParameterID();
        const ParameterBinding binding (processor.apvts, id.toRawUTF8());
        // The static lookup must return the tree's own parameter object, compared by address.
        EXPECT_EQ (&ParameterBinding::parameter (processor.apvts, id.toRawUTF8()), processor.apvts.getParameter (id)) << id;

        for (const auto normalised : { 0.0f, 0.37f, 1.0f })
        {
            parameter->setValueNotifyingHost (normalised);
            EXPECT_EQ (binding.value(), processor.plain (id)) << id << " at " << normalised;
            // index() must truncate the way the int cast does, and isOn() must count exactly 0.5
            // as on.
            EXPECT_EQ (binding.index(), (int) processor.plain (id)) << id;
            EXPECT_EQ (binding.isOn(), processor.plain (id) >= 0.5f) << id;
        }
    }

    // One letter short of masterVolume; a misspelt ID and an empty one must both throw
    // std::logic_error, at construction and in the static lookup.
    EXPECT_THROW (ParameterBinding (processor.apvts, "masterVolum"), std::logic_error);
    EXPECT_THROW (ParameterBinding::parameter (processor.apvts, ""), std::logic_error);
}

TEST (ParameterBinding, ANonFiniteValueReadsAsTheDefault)
{
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    TestProcessor processor;

    for (auto* parameter : processor.getParameters())
    {
        const auto& p = ranged (parameter);
        const auto id = p.getParameterID();
        const ParameterBinding binding (processor.apvts, id.toRawUTF8());

        // Written past the parameter, as nothing in the instrument does: the binding is the
        // audio thread's last guard.
        for (const auto value : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity() })
        {
            // Storing into the raw atomic bypasses the parameter, so its normalised value is not
            // changed and only the binding's reading is under test.
            processor.apvts.getRawParameterValue (id)->store (value);
            EXPECT_EQ (binding.value(), plainDefault (p)) << id << " holding " << value;
            EXPECT_EQ (binding.index(), (int) plainDefault (p)) << id;
        }
    }
}
