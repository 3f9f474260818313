/*
 * Builds the voice rig. The constructor adds the voices, each given pointers to the rig's shared
 * parameters, engines and atomics, then one sound, and prepares them all at the sample rate.
 * renderBlock pushes settings into the tuning and sympathetic engines before each synthesiser
 * block. render slices a whole MIDI buffer into block-sized pieces, with event positions rebased
 * to each block. The Midi helpers build single-event buffers on channel 1.
 */
#include "support/VoiceRig.h"

#include <algorithm>

VoiceRig::VoiceRig (double rate, int maximumBlockSize)
    : sampleRate (rate),
      blockSize (maximumBlockSize)
{
    for (int i = 0; i < numVoices; ++i)
        synth.addVoice (new HarpSynthVoice (&voiceParameters, &sympathetic, &tuning, &glissandoMode, &customDegrees,
                                            &hostBpm));

    synth.addSound (new HarpSynthSound());
    synth.setCurrentPlaybackSampleRate (sampleRate);
    sympathetic.prepare (sampleRate);

    for (int i = 0; i < numVoices; ++i)
        voice (i).prepare (sampleRate, blockSize);

    // Reserved once here, so that render's per-block refills of blockMidi fit in the space already
    // held, up to this size.
    blockMidi.ensureSize (4096);
}

HarpSynthVoice& VoiceRig::voice (int index) const
{
    return synth.harpVoice (index);
}

HarpSynthVoice* VoiceRig::voicePlaying (int note) const
{
    return synth.voicePlaying (note);
}

int VoiceRig::numActiveVoices() const
{
    int count = 0;

    for (int i = 0; i < numVoices; ++i)
        count += voice (i).isVoiceActive() ? 1 : 0;

    return count;
}

void VoiceRig::renderBlock (juce::AudioBuffer<float>& output, const juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;

    // The bend range is pushed outside the lock; only the resonance settings and routing are
    // shared with notes started elsewhere.
    engineSettings.pushPitchBendRange (tuning);

    {
        // The engine's settings and routes are shared with notes that start on other threads
        // under the synthesiser's lock.
        const juce::ScopedLock lock (synth.getLock());
        engineSettings.pushResonance (sympathetic);
        sympathetic.rebuildRouting();
    }

    output.clear();
    synth.renderBlock (output, midi);
}

juce::AudioBuffer<float> VoiceRig::render (const juce::MidiBuffer& events, int numSamples)
{
    juce::AudioBuffer<float> result (2, numSamples);
    juce::AudioBuffer<float> block (2, blockSize);

    for (int start = 0; start < numSamples; start += blockSize)
    {
        // The last block may be short: 1000 samples at block size 512 give blocks of 512 and 488.
        const auto length = std::min (blockSize, numSamples - start);
        // Allowing no reallocation keeps the block's storage when it shrinks for the short final
        // block.
        block.setSize (2, length, false, false, true);
        blockMidi.clear();

        // Every event is checked against every block, so an event at sample 600 with block size
        // 512 goes to the second block at position 88; events at or past numSamples are never
        // rendered.
        for (const auto event : events)
            if (event.samplePosition >= start && event.samplePosition < start + length)
                blockMidi.addEvent (event.data, event.numBytes, event.samplePosition - start);

        renderBlock (block, blockMidi);

        for (int channel = 0; channel < 2; ++channel)
            result.copyFrom (channel, start, block, channel, 0, length);
    }

    return result;
}

namespace Midi
{
void noteOn (juce::MidiBuffer& buffer, int note, float velocity, int sample)
{
    buffer.addEvent (juce::MidiMessage::noteOn (1, note, velocity), sample);
}

void noteOff (juce::MidiBuffer& buffer, int note, int sample)
{
    buffer.addEvent (juce::MidiMessage::noteOff (1, note), sample);
}

juce::MidiBuffer noteOn (int note, float velocity, int sample)
{
    juce::MidiBuffer buffer;
    noteOn (buffer, note, velocity, sample);
    return buffer;
}

juce::MidiBuffer noteOff (int note, int sample)
{
    juce::MidiBuffer buffer;
    noteOff (buffer, note, sample);
    return buffer;
}

juce::MidiBuffer pitchWheel (int value, int sample)
{
    juce::MidiBuffer buffer;
    buffer.addEvent (juce::MidiMessage::pitchWheel (1, value), sample);
    return buffer;
}

juce::MidiBuffer controller (int number, int value, int sample)
{
    juce::MidiBuffer buffer;
    buffer.addEvent (juce::MidiMessage::controllerEvent (1, number, value), sample);
    return buffer;
}
} // namespace Midi
