#pragma once

#include "support/TestProcessor.h"
#include "tuning/TuningEngine.h"
#include "voice/HarpSynthVoice.h"
#include "voice/SympatheticResonance.h"

#include <atomic>
#include <cstdint>

/** JUCE's synthesiser with its voice lock in reach, as the processor's block loop needs it to
    guard the sympathetic engine against notes started on other threads. */
class LockableSynthesiser : public juce::Synthesiser
{
public:
    const juce::CriticalSection& getLock() const noexcept { return lock; }
};

/** A synthesiser with the instrument's 32 voices and one sound, wired to the real parameter tree,
    a sympathetic engine, a tuning engine and the three values the processor owns, driven by MIDI
    buffers without a host. Each block does what the processor's block loop does for the voices:
    pushes the bend-range and sympathetic parameters, rebuilds the resonator routes, clears the
    voice buffers and lets the synthesiser render. */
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
    LockableSynthesiser synth;

private:
    const std::atomic<float>& sympatheticAmount;
    const std::atomic<float>& sympatheticQ;
    const std::atomic<float>& pitchBendRange;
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
