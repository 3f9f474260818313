#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

/** Records what reaches the host side of every parameter while a scenario runs: value changes
    and gesture begins and ends, in order. Listeners may be called on any thread (the page moves
    parameters on the message thread, the processor's toggle exclusion on whichever thread moved
    a toggle), hence the lock; this is test code, not the render path. */
class ParameterLog final : private juce::AudioProcessorParameter::Listener
{
public:
    enum class Kind
    {
        value,
        gestureBegin,
        gestureEnd
    };

    struct Entry
    {
        juce::String parameterID;
        Kind kind;
        float normalisedValue;
    };

    explicit ParameterLog (juce::AudioProcessor& processorToWatch);
    ~ParameterLog() override;

    std::vector<Entry> entries() const;
    std::vector<Entry> entriesFor (const juce::String& parameterID) const;
    void clear();

private:
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;
    void record (int parameterIndex, Kind kind, float value);

    juce::AudioProcessor& processor;
    juce::CriticalSection lock;
    std::vector<Entry> log;
};
