#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** A record of the native calls an editor handled, for tests that watch the page and the
    plug-in talk. Message thread only. */
struct NativeCall
{
    juce::String name;
    juce::Array<juce::var> arguments;
    bool completed = false;
    juce::var result;
};

struct NativeCallLog
{
    /** In the order the calls arrived; an entry is marked completed when its completion runs. */
    std::vector<NativeCall> calls;
};
