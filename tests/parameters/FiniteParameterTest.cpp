/*
 * Checks that a non-finite value ends at the parameter's default, or for an infinite float at the
 * edge of its range, on every path: a host's normalised value, a plain value converted first, or a
 * restored state. Each test first calls moveAwayFromTheDefault so that a return to the default is
 * visible, then goes through setAsHost, which always ends in setValueNotifyingHost with a
 * normalised value. The parameter's stored value, the processor's plain reading and the saved
 * state are compared with what the framework's own conversions give.
 */
#include "support/ChoiceDefaults.h"
#include "support/StateValues.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Used with both signs in the clamping test.
constexpr auto infinity = std::numeric_limits<float>::infinity();

enum class Entry { normalised, plain };

/** A value as a host hands it: VST3 in its normalised form, LV2 in its plain one, which the
    framework's wrapper converts before it sets it. */
void setAsHost (juce::RangedAudioParameter& parameter, float value, Entry entry)
{
    // On the plain path the value passes through convertTo0to1 first, so a NaN reaches
    // setValueNotifyingHost as whatever that conversion makes of it.
    parameter.setValueNotifyingHost (entry == Entry::normalised ? value : parameter.convertTo0to1 (value));
}

const juce::AudioParameterChoice* asChoice (const juce::RangedAudioParameter& parameter)
{
    // Null for any parameter that is not a choice; the choice test counts parameters with this.
    return dynamic_cast<const juce::AudioParameterChoice*> (&parameter);
}

/** Away from the default first, so that the default is seen to come back. */
void moveAwayFromTheDefault (juce::RangedAudioParameter& parameter)
{
    // For example, masterVolume's default sits at 10/11 of its range, so it is moved to 0, while a
    // choice whose default is index 0 is moved to 1.
    parameter.setValueNotifyingHost (parameter.getDefaultValue() < 0.5f ? 1.0f : 0.0f);
}

class FiniteParameterTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    TestProcessor processor;
};
} // namespace

TEST_F (FiniteParameterTest, NaNFromAHostTakesTheDefaultEverywhere)
{
    for (auto* p : processor.getParameters())
    {
        // The cast is unchecked, so it relies on every parameter being ranged; the layout test
        // checks this with a dynamic_cast.
        auto& parameter = *static_cast<juce::RangedAudioParameter*> (p);
        const auto id = parameter.getParameterID();

        for (const auto entry : { Entry::normalised, Entry::plain })
        {
            for (const auto notANumber : ChoiceDefaults::notNumbers)
            {
                moveAwayFromTheDefault (parameter);
                setAsHost (parameter, notANumber, entry);

                // Both the stored normalised value and the processor's plain reading must equal
                // the default, so a NaN can't hide in one of the two.
                EXPECT_EQ (parameter.getValue(), parameter.getDefaultValue()) << id;
                EXPECT_EQ (processor.plain (id), parameter.convertFrom0to1 (parameter.getDefaultValue())) << id;
            }
        }
    }

    // After every NaN has been tried, the helper's list for the copied state must be empty; its
    // entries are printed on failure.
    const auto noNumbers = parameterValuesThatAreNoNumber (*processor.apvts.copyState().createXml());
    EXPECT_TRUE (noNumbers.isEmpty()) << noNumbers.joinIntoString (", ");
}

TEST_F (FiniteParameterTest, EveryChoiceTakesItsDefaultIndexForANaNOnEveryPath)
{
    auto choices = 0;

    for (auto* p : processor.getParameters())
        choices += asChoice (*static_cast<juce::RangedAudioParameter*> (p)) != nullptr ? 1 : 0;

    // The count ties the table to the layout: a choice added without a row in ChoiceDefaults::all
    // fails here, before any value is tried.
    ASSERT_EQ (choices, (int) std::size (ChoiceDefaults::all)) << "a choice of the layout is missing from the table";

    for (const auto& [id, index] : ChoiceDefaults::all)
    {
        auto& parameter = processor.parameter (id);
        const auto* choice = asChoice (parameter);
        ASSERT_NE (choice, nullptr) << id;

        for (const auto notANumber : ChoiceDefaults::notNumbers)
        {
            for (const auto entry : { Entry::normalised, Entry::plain })
            {
                moveAwayFromTheDefault (parameter);
                setAsHost (parameter, notANumber, entry);
                EXPECT_EQ (choice->getIndex(), index) << id;
                EXPECT_EQ (processor.plain (id), (float) index) << id;
            }

            // A state the framework restores as it stands, in plain values.
            moveAwayFromTheDefault (parameter);
            auto state = processor.apvts.copyState();
            // The NaN goes straight into the "value" property of that parameter's child, which
            // replaceState hands on with no host conversion.
            state.getChildWithProperty ("id", id).setProperty ("value", notANumber, nullptr);
            processor.apvts.replaceState (state);
            EXPECT_EQ (choice->getIndex(), index) << id << " restored";
            EXPECT_EQ (processor.plain (id), (float) index) << id << " restored";

            // getText of a NaN must name the default choice: index i gives choices[i].
            EXPECT_EQ (parameter.getText (notANumber, 100), choice->choices[index]) << id;
        }
    }
}

TEST_F (FiniteParameterTest, InfinityIsClampedToTheRangeAsBefore)
{
    // decayTime spans 0.1 to 20 s.
    auto& decay = processor.parameter ("decayTime");

    // Positive infinity as a normalised value lands on the top of the range, 20.
    setAsHost (decay, infinity, Entry::normalised);
    EXPECT_EQ (processor.plain ("decayTime"), 20.0f);
    // Negative infinity on the plain path passes through convertTo0to1 and lands on the bottom,
    // 0.1.
    setAsHost (decay, -infinity, Entry::plain);
    EXPECT_EQ (processor.plain ("decayTime"), 0.1f);

    // A bool keeps what it is handed, so an infinite one would stay: it takes the default.
    auto& bypass = processor.parameter ("reverbBypass");
    setAsHost (bypass, 1.0f, Entry::normalised);
    setAsHost (bypass, infinity, Entry::normalised);
    // reverbBypass defaults to off, so after being on it must read 0.
    EXPECT_EQ (bypass.getValue(), 0.0f);
    EXPECT_EQ (processor.plain ("reverbBypass"), 0.0f);
}

TEST_F (FiniteParameterTest, FiniteValuesAreTheFrameworksAsBefore)
{
    // The reference repeats decayTime's range and default exactly, so its round trip is what an
    // unchanged AudioParameterFloat gives.
    const juce::AudioParameterFloat reference ({ "reference", 1 }, "Reference",
                                               juce::NormalisableRange<float> { 0.1f, 20.0f, 0.1f, 0.4f }, 5.0f);
    auto& decay = processor.parameter ("decayTime");

    // -0.5 and 7 lie outside 0 to 1, so clamping must match the reference as well as step
    // snapping.
    for (const auto normalised : { -0.5f, 0.0f, 0.123f, 0.5f, 0.999f, 1.0f, 7.0f })
    {
        decay.setValueNotifyingHost (normalised);
        EXPECT_EQ (decay.getValue(), reference.convertTo0to1 (reference.convertFrom0to1 (normalised))) << normalised;
    }
}
