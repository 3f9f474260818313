#pragma once

#include "presets/KestrunePresetManager.h"
#include "processor/EngineSettings.h"
#include "processor/state/CustomTuningState.h"
#include "processor/state/PluginState.h"
#include "support/TestProcessor.h"
#include "tuning/TuningEngine.h"

#include <atomic>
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

    /** The block loop's tuning step, as it runs before each block renders. */
    void pushTuningParameters() { EngineSettings (processor.apvts).pushTuning (tuningEngine, restoringState.load()); }

    TestProcessor processor;
    TuningEngine tuningEngine;
    KestrunePresetManager presetManager { processor.apvts, "Tavren" };
    std::atomic<bool> tooltipsEnabled { false };
    std::atomic<int64_t> glissCustomDegrees { -1 };
    std::atomic<bool> restoringState { false };
    PluginState state { processor.apvts, tuningEngine, presetManager, tooltipsEnabled, glissCustomDegrees, restoringState };
};
