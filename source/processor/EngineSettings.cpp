#include "processor/EngineSettings.h"

#include "parameters/ParameterBinding.h"
#include "parameters/ParameterIds.h"
#include "tuning/TuningEngine.h"
#include "voice/SympatheticResonance.h"

#include <algorithm>
#include <cmath>

namespace
{
using ParameterBinding::read;
} // namespace

EngineSettings::EngineSettings (juce::AudioProcessorValueTreeState& tree)
    : sympatheticAmount (ParameterBinding::rawValue (tree, ParameterIds::sympatheticAmount)),
      sympatheticQ (ParameterBinding::rawValue (tree, ParameterIds::sympatheticQ)),
      masterTune (ParameterBinding::rawValue (tree, ParameterIds::masterTune)),
      pitchBendRange (ParameterBinding::rawValue (tree, ParameterIds::pitchBendRange)),
      tuningMode (ParameterBinding::rawValue (tree, ParameterIds::tuningMode)),
      octaveStretch (ParameterBinding::rawValue (tree, ParameterIds::octaveStretch))
{
}

void EngineSettings::pushResonance (SympatheticResonanceEngine& engine) const noexcept
{
    engine.setAmount (std::clamp (read (sympatheticAmount), 0.0f, 1.0f));
    engine.setResonatorQ (std::clamp (read (sympatheticQ), 0.1f, 20.0f));
}

void EngineSettings::pushPitchBendRange (TuningEngine& engine) const noexcept
{
    engine.pitchBendRange = std::clamp (read (pitchBendRange), 1.0f, 48.0f);
}

void EngineSettings::pushTuning (TuningEngine& engine, bool restoringState) const
{
    const auto referenceFrequency = std::clamp ((double) read (masterTune), 400.0, 480.0);

    if (std::abs (referenceFrequency - engine.referenceFrequency.load()) > 0.01)
    {
        engine.referenceFrequency = referenceFrequency;
        engine.updateNoteFrequencies();
    }

    pushPitchBendRange (engine);

    if (! restoringState)
        engine.setMode ((TuningEngine::Mode) (int) read (tuningMode));

    const auto stretch = std::clamp (read (octaveStretch), 0.95f, 1.25f);

    if (std::abs (stretch - engine.octaveStretch.load()) > 0.001f)
    {
        engine.octaveStretch = stretch;
        engine.updateNoteFrequencies();
    }
}
