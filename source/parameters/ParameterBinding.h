#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>

/** One parameter as the audio thread reads it. Every parameter value the sound engine uses
    passes through one of these: the block loop's, the engine settings' and the voices'.

    It holds the tree's own atomic plain value, which the framework updates on whichever thread
    sets the parameter; a read is relaxed, since each parameter stands alone and publishes
    nothing else. A value that is not finite reads as the parameter's default. No parameter
    keeps such a value (FiniteParameter), but whatever writes the atomic, a NaN must never reach
    a filter's state, where it would stay.

    Bound once, at construction, for the tree's life. Every name in ParameterIds is in the
    layout, so a lookup fails only when a tree was built from another layout; that stops the
    construction with std::logic_error instead of leaving a null pointer for the audio thread. */
class ParameterBinding
{
public:
    ParameterBinding (juce::AudioProcessorValueTreeState& tree, const char* id);

    /** The plain value: a float in its unit, a choice's index or a bool's 0 or 1. */
    float value() const noexcept
    {
        const auto plain = source->load (std::memory_order_relaxed);
        return std::isfinite (plain) ? plain : defaultValue;
    }

    /** A choice's index, truncated as its readers take it. */
    int index() const noexcept { return (int) value(); }

    /** A bool or bypass: on from 0.5. */
    bool isOn() const noexcept { return value() >= 0.5f; }

    /** The parameter itself, for the few that are written as well as read (the glissando toggles). */
    static juce::RangedAudioParameter& parameter (juce::AudioProcessorValueTreeState& tree, const char* id);

private:
    const std::atomic<float>* source;
    float defaultValue;
};
