/*
 * Measures peak output for one note and for a glissando, each through a freshly prepared processor
 * with a chosen preset and seeded voices, rendered in 512-sample blocks.
 */
#include "support/OutputLevel.h"

#include "processor/PluginProcessor.h"
#include "support/ProcessorRender.h"
#include "support/VoiceRig.h"

#include <cmath>
#include <stdexcept>

namespace OutputLevel
{
namespace
{
constexpr int blockSize = 512;
constexpr float velocity100 = 100.0f / 127.0f;

double peakDb (const juce::String& preset, juce::int64 seed, double sampleRate, const juce::MidiBuffer& midi, double seconds)
{
    TavrenAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);

    // An empty name keeps the defaults; an unknown preset throws instead of silently measuring the
    // defaults.
    if (preset.isNotEmpty() && ! processor.presetManager.loadPreset (preset))
        throw std::invalid_argument ("no factory preset " + preset.toStdString());

    for (int i = 0; i < processor.synth.getNumVoices(); ++i)
        processor.synth.harpVoice (i).setRandomSeed (seed + 17 * i);

    const auto output = ProcessorRender::render (processor, midi, (int) (seconds * sampleRate), blockSize);
    // Silence maps to -200 dB, not minus infinity.
    return juce::Decibels::gainToDecibels (ProcessorRender::peak (output), -200.0f);
}
} // namespace

double singleNotePeakDb (const juce::String& preset, juce::int64 seed, double sampleRate)
{
    return peakDb (preset, seed, sampleRate, Midi::noteOn (57, velocity100), 1.5);
}

double glissandoPeakDb (const juce::String& preset, juce::int64 seed, double sampleRate)
{
    juce::MidiBuffer run;
    auto note = 48;

    for (int i = 0; i < 16; ++i)
    {
        Midi::noteOn (run, note, velocity100, (int) std::lround (i * 0.06 * sampleRate));
        // Steps a semitone after E and B and a whole tone otherwise: 48, 50, 52, 53, 55 and so on
        // up C major.
        note += (note % 12 == 4 || note % 12 == 11) ? 1 : 2;
    }

    return peakDb (preset, seed, sampleRate, run, 3.0);
}
} // namespace OutputLevel
