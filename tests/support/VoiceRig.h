#pragma once

#include "parameters/VoiceParameters.h"
#include "processor/EngineSettings.h"
#include "processor/HarpSynthesiser.h"
#include "support/TestProcessor.h"
#include "tuning/TuningEngine.h"
#include "voice/HarpSynthVoice.h"
#include "voice/SympatheticResonance.h"

#include <atomic>
#include <cstdint>

/** The instrument's synthesiser with its 32 voices and one sound, wired to the real parameter
    tree, a sympathetic engine, a tuning engine and the three values the processor owns, driven by
    MIDI buffers without a host. Each block runs the block loop's own steps for the voices: the
    bend-range and sympathetic settings, the resonator routes, and the synthesiser's voice step.
    The rest of the tuning stays as a test sets it on the engine. */
class VoiceRig
{
public:
    static constexpr int numVoices = 32;

    explicit VoiceRig (double sampleRate = 44100.0, int maximumBlockSize = 512);

    /** Renders one block of output.getNumSamples() samples (at most the block size); event
        positions are within the block. Allocates nothing. */
    void renderBlock (juce::AudioBuffer<float>& output, const juce::MidiBuffer& midi);

    /** Renders numSamples in blocks, each event at its own sample position, from a cleared stereo
        buffer. */
    juce::AudioBuffer<float> render (const juce::MidiBuffer& events, int numSamples);

    juce::AudioBuffer<float> render (int numSamples) { return render ({}, numSamples); }

    HarpSynthVoice& voice (int index) const;

    /** The voice playing the note (sounding or ringing), or null. */
    HarpSynthVoice* voicePlaying (int note) const;

    int numActiveVoices() const;

    const double sampleRate;
    const int blockSize;

    TestProcessor processor;
    SympatheticResonanceEngine sympathetic;
    TuningEngine tuning;
    std::atomic<int> glissandoMode { 0 };
    std::atomic<int64_t> customDegrees { -1 };
    std::atomic<double> hostBpm { 120.0 };
    const VoiceParameters voiceParameters { processor.apvts };
    HarpSynthesiser synth;

private:
    const EngineSettings engineSettings { processor.apvts };
    juce::MidiBuffer blockMidi;
};

/** MIDI helpers on channel 1. */
namespace Midi
{
void noteOn (juce::MidiBuffer& buffer, int note, float velocity, int sample = 0);
void noteOff (juce::MidiBuffer& buffer, int note, int sample = 0);
juce::MidiBuffer noteOn (int note, float velocity = 0.8f, int sample = 0);
juce::MidiBuffer noteOff (int note, int sample = 0);
juce::MidiBuffer pitchWheel (int value, int sample = 0);
juce::MidiBuffer controller (int number, int value, int sample = 0);
} // namespace Midi
