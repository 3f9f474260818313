#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** Resolves a parameter of the tree once, for a reader that keeps it for the tree's life: the
    processor and each voice bind their parameters through these at construction.

    Every name in ParameterIds is in the layout, so a lookup fails only when a tree was built
    from another layout; that stops the construction with std::logic_error instead of leaving a
    null pointer for the audio thread. */
namespace ParameterBinding
{
/** The plain value, an atomic that the tree updates and the audio thread reads. */
std::atomic<float>& rawValue (juce::AudioProcessorValueTreeState& tree, const char* id);

juce::RangedAudioParameter& parameter (juce::AudioProcessorValueTreeState& tree, const char* id);

/** The audio thread's read of a bound value. Each parameter stands alone, so relaxed is enough. */
inline float read (const std::atomic<float>& value) noexcept
{
    return value.load (std::memory_order_relaxed);
}

inline float read (const std::atomic<float>* value) noexcept
{
    return read (*value);
}
} // namespace ParameterBinding
