#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

/** One native call as the editor handled it. */
struct NativeCall
{
    juce::String name;
    juce::Array<juce::var> arguments;
    bool completed = false;
    juce::var result;
};

/** A record of the native calls an editor handles, for tests that watch the page and the
    plug-in talk (NativeFunctions::attachCallLog). Message thread only.

    A test can also hold completions back: the results of functions named in holdBack wait in
    held until releaseHeld() hands them on, so the page's promise stays pending meanwhile. */
struct NativeCallLog
{
    /** In the order the calls arrived; an entry is marked completed when its result is handed on. */
    std::vector<NativeCall> calls;

    juce::StringArray holdBack;
    std::vector<std::function<void()>> held;

    void releaseHeld()
    {
        auto waiting = std::exchange (held, {});

        for (auto& complete : waiting)
            complete();
    }
};
