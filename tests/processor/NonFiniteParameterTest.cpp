/*
 * Checks that a NaN written to each listed float parameter, and to every choice parameter, reads
 * as that parameter's default. The raw value the processor reads stays finite, the normalised
 * value equals the default, a chord still renders finite and audible audio, and the saved state
 * holds no non-number. Each case then sets the parameter back to its earlier value and expects the
 * instance to keep sounding with no fault counted. One gtest suite is instantiated twice: once
 * over the named ids and once over the ids gathered from ChoiceDefaults.
 */
#include "processor/PreparedProcessor.h"
#include "support/ChoiceDefaults.h"
#include "support/StateValues.h"
#include "support/VoiceRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr auto notANumber = std::numeric_limits<float>::quiet_NaN();

// The parameters whose NaN a host's patch:Set turned into NaN audio.
const char* const parametersHostsSetToNan[] = {
    "attackNoise", "brightness", "bridgeBrightness", "decayTime", "fingerHardness", "pluckPosition",
    "stringCrosstalk", "stringGauge", "stringLength", "stringStiffness", "stringTension", "sympatheticQ",
    "timbre", "delayMix", "chorusMix", "reverbMix", "bodyResonance",
};

// And every choice, whose NaN landed on its first entry instead of its default.
std::vector<const char*> choices()
{
    // Gathers the id of each entry in ChoiceDefaults::all, so every choice that table lists gets
    // its own case.
    std::vector<const char*> ids;

    for (const auto& choice : ChoiceDefaults::all)
        ids.push_back (choice.id);

    return ids;
}

juce::MidiBuffer chord (int sample = 0)
{
    juce::MidiBuffer midi;

    for (const auto note : { 45, 57, 58, 64, 71 })
        Midi::noteOn (midi, note, 0.8f, sample);

    return midi;
}

// Saves the processor state, parses it back to XML and joins with commas whatever
// parameterValuesThatAreNoNumber reports. An empty string means none was found, and a state that
// does not parse yields "no state", so the test fails.
juce::String savedValuesThatAreNoNumber (TavrenAudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    return xml != nullptr ? parameterValuesThatAreNoNumber (*xml).joinIntoString (", ") : "no state";
}

class NonFiniteParameter : public ::testing::TestWithParam<const char*>
{
protected:
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
};
} // namespace

TEST_P (NonFiniteParameter, PlaysAsTheDefaultAndNeverReachesTheState)
{
    const juce::String id = GetParam();
    PreparedProcessor rig;

    // Every effect in the chain runs, so that a value reaching any of them would be heard.
    for (const auto* mix : { "chorusMix", "delayMix", "reverbMix" })
        rig.set (mix, 0.3f);

    auto& parameter = *rig.processor.apvts.getParameter (id);
    // The normalised value from before the NaN, restored at the end so recovery can be checked.
    const auto playingValue = parameter.getValue();

    rig.set (id, notANumber);
    EXPECT_TRUE (std::isfinite (rig.processor.apvts.getRawParameterValue (id)->load()));
    EXPECT_FLOAT_EQ (parameter.getValue(), parameter.getDefaultValue()) << "NaN reads as the default";

    // 24000 samples are half a second at the rig's 48 kHz, with the chord starting at sample 100.
    const auto withNan = rig.render (chord (100), 24000);
    EXPECT_TRUE (ProcessorRender::allFinite (withNan));
    EXPECT_GT (ProcessorRender::peak (withNan), 1.0e-3f);
    EXPECT_EQ (savedValuesThatAreNoNumber (rig.processor), "");

    parameter.setValueNotifyingHost (playingValue);
    const auto afterReset = rig.render (chord (100), 24000);
    EXPECT_TRUE (ProcessorRender::allFinite (afterReset)) << "the instance recovers once the value is reset";
    EXPECT_GT (ProcessorRender::peak (afterReset), 1.0e-3f);
    EXPECT_EQ (rig.processor.getFaultCount(), 0) << "the block loop had to silence a fault";
}

INSTANTIATE_TEST_SUITE_P (HostsSetToNan, NonFiniteParameter, ::testing::ValuesIn (parametersHostsSetToNan),
                          [] (const auto& testInfo) { return std::string (testInfo.param); });
INSTANTIATE_TEST_SUITE_P (ChoicesHostsSetToNan, NonFiniteParameter, ::testing::ValuesIn (choices()),
                          [] (const auto& testInfo) { return std::string (testInfo.param); });
