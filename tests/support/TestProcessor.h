#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The smallest audio processor that holds the instrument's real parameter tree, so that tests
    can drive code which reads parameters without a host or the full processor. */
class TestProcessor final : public juce::AudioProcessor
{
public:
    TestProcessor();

    /** Sets a parameter to a plain value the way a host does (through its normalised value). */
    void setPlain (const juce::String& id, float plainValue);

    /** The plain value a reader on the audio thread sees. */
    float plain (const juce::String& id) const;

    juce::RangedAudioParameter& parameter (const juce::String& id) const;

    using juce::AudioProcessor::processBlock;

    const juce::String getName() const override { return "TestProcessor"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::AudioProcessorValueTreeState apvts;
};
