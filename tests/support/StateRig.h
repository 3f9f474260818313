#pragma once

#include "presets/KestrunePresetManager.h"
#include "processor/state/CustomTuningState.h"
#include "processor/state/PluginState.h"
#include "support/TestProcessor.h"
#include "tuning/TuningEngine.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <string>

/** The members of the instrument's processor that its plug-in state reads and writes, built with
    the values and the wiring the processor gives them, around the real parameter tree. */
struct StateRig
{
    StateRig() { CustomTuningState::install (presetManager, tuningEngine, processor.apvts); }

    juce::MemoryBlock save()
    {
        juce::MemoryBlock block;
        state.write (block);
        return block;
    }

    void restore (const void* data, size_t size) { state.restore (data, (int) size); }
    void restore (const juce::MemoryBlock& block) { restore (block.getData(), block.getSize()); }
    void restore (const std::string& bytes) { restore (bytes.data(), bytes.size()); }

    /** What the block loop does with the tuning parameters before it renders. */
    void pushTuningParameters()
    {
        const auto reference = juce::jlimit (400.0, 480.0, (double) processor.plain ("masterTune"));

        if (std::abs (reference - tuningEngine.referenceFrequency.load()) > 0.01)
        {
            tuningEngine.referenceFrequency.store (reference);
            tuningEngine.updateNoteFrequencies();
        }

        if (! restoringState.load())
            tuningEngine.setMode ((TuningEngine::Mode) (int) processor.plain ("tuningMode"));

        const auto stretch = juce::jlimit (0.95f, 1.25f, processor.plain ("octaveStretch"));

        if (std::abs (stretch - tuningEngine.octaveStretch.load()) > 0.001f)
        {
            tuningEngine.octaveStretch.store (stretch);
            tuningEngine.updateNoteFrequencies();
        }
    }

    TestProcessor processor;
    TuningEngine tuningEngine;
    KestrunePresetManager presetManager { processor.apvts, "Tavren" };
    std::atomic<bool> tooltipsEnabled { false };
    std::atomic<int64_t> glissCustomDegrees { -1 };
    std::atomic<bool> restoringState { false };
    PluginState state { processor.apvts, tuningEngine, presetManager, tooltipsEnabled, glissCustomDegrees, restoringState };
};
