#include "editor/functions/TuningInstall.h"

#include "parameters/ParameterIds.h"
#include "processor/PluginProcessor.h"

void TuningInstall::setParameter (TavrenAudioProcessor& processor, const char* id, float normalised)
{
    if (auto* parameter = processor.apvts.getParameter (id))
        parameter->setValueNotifyingHost (normalised);
}

void TuningInstall::installCustom (TavrenAudioProcessor& processor, const std::vector<double>& cents,
                                   const juce::String& name, bool temperamentToo)
{
    // The parameters first: every block sets the engine's mode from "tuningMode", so a block
    // between a mode set here and the parameter would put the old mode back.
    setParameter (processor, ParameterIds::tuningMode, 0.5f);

    if (temperamentToo)
        setParameter (processor, ParameterIds::temperamentPreset, 1.0f);

    auto& engine = processor.tuningEngine;
    engine.setCustomIntervals (cents, name);
    engine.setMode (TuningEngine::Mode::Custom);
    engine.builtInPreset.store ((int) TuningEngine::BuiltInPreset::Custom);
}
