/*
 * A stereo-output processor whose parameter state uses the instrument's layout, with lookup,
 * host-style writes and raw reads of parameters by id.
 */
#include "support/TestProcessor.h"

#include "parameters/ParameterLayout.h"

#include <stdexcept>

TestProcessor::TestProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "Parameters", createParameterLayout())
{
}

juce::RangedAudioParameter& TestProcessor::parameter (const juce::String& id) const
{
    auto* found = apvts.getParameter (id);

    // An unknown id throws instead of yielding null, so a misspelt id fails the test at once.
    if (found == nullptr)
        throw std::invalid_argument ("no parameter " + id.toStdString());

    return *found;
}

void TestProcessor::setPlain (const juce::String& id, float plainValue)
{
    auto& p = parameter (id);
    // The plain value goes through the parameter's normalised range, as a host's write would.
    p.setValueNotifyingHost (p.convertTo0to1 (plainValue));
}

float TestProcessor::plain (const juce::String& id) const
{
    return apvts.getRawParameterValue (id)->load();
}
