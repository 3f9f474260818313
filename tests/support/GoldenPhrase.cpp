/*
 * Renders fixed phrases through a freshly made processor and returns the left channel at reference
 * level, for comparison with stored references. A phrase is a list of cues tied to block indices.
 * Before each block, render applies every cue for that block, so cues sharing a block run in list
 * order. Voice seeds are fixed after prepareToPlay so that every render of a phrase repeats.
 * differenceDb then measures how far a render lies from its reference.
 */
#include "support/GoldenPhrase.h"

#include "processor/PluginProcessor.h"
#include "support/ProcessorRender.h"
#include "support/VoiceRig.h"
#include "voice/HarpSynthVoice.h"

#include <cmath>
#include <functional>

namespace GoldenPhrase
{
namespace
{
// Cue positions count blocks of this many samples, so changing it moves every cue in time and
// changes the rendered length.
constexpr int blockSize = 512;

/** What happens at the start of one block: parameter moves and MIDI. */
struct Cue
{
    int block;
    // Runs before its block is processed, and may change parameters or write events into that
    // block's MIDI buffer.
    std::function<void (TavrenAudioProcessor&, juce::MidiBuffer&)> apply;
};

void set (TavrenAudioProcessor& processor, const char* id, float value)
{
    ProcessorRender::setPlain (processor.apvts, id, value);
}

std::vector<float> render (int numBlocks, const std::vector<Cue>& cues)
{
    TavrenAudioProcessor processor;

    // Crosstalk is left out: its smoothing is not part of the voice engine.
    for (const auto& [id, value] : { std::pair { "sympatheticAmount", 0.8f }, { "decayTime", 8.0f },
                                     { "humanize", 0.6f }, { "attackNoise", 0.5f }, { "stringCrosstalk", 0.0f },
                                     { "chorusMix", 0.3f }, { "delayMix", 0.3f }, { "delayMode", 1.0f },
                                     { "eqLowGain", 3.0f }, { "eqHighGain", -3.0f }, { "reverbMix", 0.3f } })
        set (processor, id, value);

    processor.prepareToPlay (sampleRate, blockSize);

    // Gives each voice its own fixed seed (1000, 1017, 1034, ...), so voice randomness is the same
    // on every render; every voice must be a HarpSynthVoice for the cast to hold.
    for (int i = 0; i < processor.synth.getNumVoices(); ++i)
        static_cast<HarpSynthVoice*> (processor.synth.getVoice (i))->setRandomSeed (1000 + 17 * i);

    std::vector<float> result;
    juce::AudioBuffer<float> buffer (2, blockSize);

    // The references were rendered before the instrument had its fixed output level, which
    // changes nothing but the level: the phrases are compared at the level they were made at.
    const auto toReferenceLevel = 1.0f / juce::Decibels::decibelsToGain (TavrenAudioProcessor::outputLevelDb);

    for (int block = 0; block < numBlocks; ++block)
    {
        juce::MidiBuffer midi;

        for (const auto& cue : cues)
            if (cue.block == block)
                cue.apply (processor, midi);

        // Each block starts from silence, so nothing left in the buffer from the previous block
        // reaches the processor.
        buffer.clear();
        processor.processBlock (buffer, midi);
        buffer.applyGain (toReferenceLevel);
        // Only channel 0 is kept, so a phrase of 141 blocks yields 141 × 512 = 72192 samples.
        result.insert (result.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
    }

    return result;
}

Cue notes (int block, std::initializer_list<int> keys, float velocity)
{
    return { block, [keys, velocity] (TavrenAudioProcessor&, juce::MidiBuffer& midi)
    {
        // Notes in one cue are staggered 37 samples apart, starting at 37, so seven keys land at
        // offsets 37 to 259.
        auto offset = 0;

        for (const auto key : keys)
            Midi::noteOn (midi, key, velocity, offset += 37);
    } };
}

Cue parameter (int block, const char* id, float value)
{
    return { block, [id, value] (TavrenAudioProcessor& processor, juce::MidiBuffer&) { set (processor, id, value); } };
}

Cue message (int block, const juce::MidiMessage& event)
{
    // Every message cue lands at sample 100 of its block.
    return { block, [event] (TavrenAudioProcessor&, juce::MidiBuffer& midi) { midi.addEvent (event, 100); } };
}
} // namespace

std::vector<float> renderEngine()
{
    // Sustain pedal (controller 64) goes down at block 0 and is released at block 90, so the notes
    // in between ring on.
    return render (141, {
        message (0, juce::MidiMessage::controllerEvent (1, 64, 127)),
        notes (0, { 28, 40, 52, 64, 76, 88, 100 }, 0.8f),
        message (20, juce::MidiMessage::pitchWheel (1, 12000)),
        parameter (30, "technique", 1.0f),
        notes (30, { 60 }, 0.7f),
        parameter (45, "stringMaterial", 3.0f),
        notes (45, { 67, 43 }, 0.9f),
        parameter (55, "scaleToggle", 1.0f),
        notes (55, { 72 }, 0.8f),
        parameter (90, "scaleToggle", 0.0f),
        message (90, juce::MidiMessage::controllerEvent (1, 64, 0)),
        parameter (100, "technique", 2.0f),
        notes (100, { 45, 81 }, 0.6f),
    });
}

std::vector<float> renderFreeGlide()
{
    return render (47, {
        parameter (0, "freeToggle", 1.0f),
        parameter (0, "glissandoTime", 0.15f),
        notes (0, { 60 }, 0.8f),
        parameter (12, "freeDirection", 1.0f),
        notes (12, { 79 }, 0.8f),
    });
}

double differenceDb (const std::vector<float>& a, const std::vector<float>& b)
{
    const auto n = std::min (a.size(), b.size());
    double difference = 0.0, signal = 0.0;

    for (size_t i = 0; i < n; ++i)
    {
        difference += std::pow ((double) a[i] - (double) b[i], 2.0);
        signal += std::pow ((double) b[i], 2.0);
    }

    // Error energy over reference energy (b) in dB, taken over the shorter length. For example, an
    // error of 1 % of the energy gives −20 dB. The tiny terms keep the log finite, so two silent
    // inputs give 0 dB.
    return 10.0 * std::log10 ((difference + 1.0e-300) / (signal + 1.0e-300));
}
} // namespace GoldenPhrase
