#pragma once

#include "processor/PluginProcessor.h"
#include "support/ProcessorRender.h"

/** The instrument's processor prepared for 48 kHz and 512-sample blocks, with the random parts
    of a note (attack noise, humanize) switched off so that two renders of the same MIDI match
    sample for sample. Construct inside a test that holds juce::ScopedJuceInitialiser_GUI. */
class PreparedProcessor
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    explicit PreparedProcessor (int preparedBlockSize = blockSize)
    {
        ProcessorRender::makeRepeatable (processor.apvts);
        processor.prepareToPlay (sampleRate, preparedBlockSize);
    }

    void set (const juce::String& id, float plainValue)
    {
        ProcessorRender::setPlain (processor.apvts, id, plainValue);
    }

    /** numSamples in host blocks of hostBlockSize. */
    juce::AudioBuffer<float> render (const juce::MidiBuffer& midi, int numSamples, int hostBlockSize = blockSize)
    {
        return ProcessorRender::render (processor, midi, numSamples, hostBlockSize);
    }

    TavrenAudioProcessor processor;
};
