#include "editor/functions/TuningInstall.h"

#include "processor/PluginProcessor.h"

void TuningInstall::setParameter (TavrenAudioProcessor& processor, const char* id, float normalised)
{
    if (auto* parameter = processor.apvts.getParameter (id))
        parameter->setValueNotifyingHost (normalised);
}

void TuningInstall::installCustom (TavrenAudioProcessor& processor, const std::vector<double>& cents,
                                   const juce::String& name, bool temperamentToo)
{
    auto& engine = processor.tuningEngine;
    engine.setCustomIntervals (cents, name);
    engine.setMode (TuningEngine::Mode::Custom);
    engine.builtInPreset.store ((int) TuningEngine::BuiltInPreset::Custom);

    setParameter (processor, "tuningMode", 0.5f);

    if (temperamentToo)
        setParameter (processor, "temperamentPreset", 1.0f);
}
