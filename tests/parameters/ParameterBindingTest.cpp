#include "parameters/ParameterBinding.h"
#include "parameters/ParameterIds.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST (ParameterBinding, BindsTheTreesOwnValuesAndRefusesAnUnknownId)
{
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    TestProcessor processor;

    for (auto* parameter : processor.getParameters())
    {
        const auto id = static_cast<juce::RangedAudioParameter*> (parameter)->getParameterID();
        EXPECT_EQ (&ParameterBinding::rawValue (processor.apvts, id.toRawUTF8()), processor.apvts.getRawParameterValue (id)) << id;
        EXPECT_EQ (&ParameterBinding::parameter (processor.apvts, id.toRawUTF8()), processor.apvts.getParameter (id)) << id;
    }

    EXPECT_EQ (&ParameterBinding::rawValue (processor.apvts, ParameterIds::reverbMix),
               processor.apvts.getRawParameterValue ("reverbMix"));
    EXPECT_THROW (ParameterBinding::rawValue (processor.apvts, "masterVolum"), std::logic_error);
    EXPECT_THROW (ParameterBinding::parameter (processor.apvts, ""), std::logic_error);
}
