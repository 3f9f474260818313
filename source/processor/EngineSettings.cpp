#include "processor/EngineSettings.h"

#include "parameters/ParameterIds.h"
#include "tuning/TuningEngine.h"
#include "voice/SympatheticResonance.h"

#include <algorithm>
#include <cmath>

EngineSettings::EngineSettings (juce::AudioProcessorValueTreeState& tree)
    : sympatheticAmount (tree, ParameterIds::sympatheticAmount),
      sympatheticQ (tree, ParameterIds::sympatheticQ),
      masterTune (tree, ParameterIds::masterTune),
      pitchBendRange (tree, ParameterIds::pitchBendRange),
      tuningMode (tree, ParameterIds::tuningMode),
      octaveStretch (tree, ParameterIds::octaveStretch)
{
}

void EngineSettings::pushResonance (SympatheticResonanceEngine& engine) const noexcept
{
    engine.setAmount (std::clamp (sympatheticAmount.value(), 0.0f, 1.0f));
    engine.setResonatorQ (std::clamp (sympatheticQ.value(), 0.1f, 20.0f));
}

void EngineSettings::pushPitchBendRange (TuningEngine& engine) const noexcept
{
    engine.pitchBendRange = std::clamp (pitchBendRange.value(), 1.0f, 48.0f);
}

void EngineSettings::pushTuning (TuningEngine& engine, bool restoringState) const
{
    const auto referenceFrequency = std::clamp ((double) masterTune.value(), 400.0, 480.0);

    if (std::abs (referenceFrequency - engine.referenceFrequency.load()) > 0.01)
    {
        engine.referenceFrequency = referenceFrequency;
        engine.updateNoteFrequencies();
    }

    pushPitchBendRange (engine);

    // Only a move of the parameter sets the mode: the message thread sets the parameter and then
    // the mode, and a block that read the parameter just before would otherwise put the old mode
    // back after both.
    if (const auto mode = tuningMode.index(); ! restoringState && mode != lastTuningMode)
    {
        engine.setMode ((TuningEngine::Mode) mode);
        lastTuningMode = mode;
    }

    const auto stretch = std::clamp (octaveStretch.value(), 0.95f, 1.25f);

    if (std::abs (stretch - engine.octaveStretch.load()) > 0.001f)
    {
        engine.octaveStretch = stretch;
        engine.updateNoteFrequencies();
    }
}
