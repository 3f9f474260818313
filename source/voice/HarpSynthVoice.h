#pragma once

#include "parameters/VoiceParameters.h"
#include "voice/GlissandoController.h"
#include "voice/GlissandoSetup.h"
#include "voice/StringMaterial.h"
#include "voice/WaveguideString.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>

class SympatheticResonanceEngine;
class TuningEngine;

/** The instrument's only sound: every note on every channel. */
class HarpSynthSound final : public juce::SynthesiserSound
{
public:
    bool appliesToNote (int) override { return true; }
    bool appliesToChannel (int) override { return true; }
};

/** One polyphonic voice: one plucked string.

    It joins the tuning table, a waveguide string with its exciter, a glissando controller and one
    slot of the sympathetic engine. String and exciter settings are read through the voices'
    parameter bindings (VoiceParameters) when a note starts and again before every block in which
    it sounds, so knob moves reach strings already ringing.
    The output is mono: each sample goes into every output channel and into the voice's own
    buffer, which the processor reads for string crosstalk.

    Threads. The synthesiser calls every operation under its lock, on the audio thread or, for the
    editor's keyboard, on the message thread. Parameter values are read through their bindings
    (ParameterBinding), atomics bound once. The tuning table and the three values the
    processor owns (glissando mode, host tempo, custom-degree mask) are atomics written by other
    threads and read here with relaxed ordering: each is read whole, and a note starting during a
    change takes the old or the new value. Nothing here allocates after `prepare`.

    Every pointer given at construction may be null; what needs a missing one is skipped.
*/
class HarpSynthVoice final : public juce::SynthesiserVoice
{
public:
    /** Process-wide count of voices built; each takes the value before its increment as its id,
        the owner key of its resonator slot, so ids are unique across plug-in instances. */
    static std::atomic<int> nextVoiceId;

    HarpSynthVoice (const VoiceParameters* parameterValues, SympatheticResonanceEngine* resonanceEngine,
                    TuningEngine* tuning, const std::atomic<int>* glissandoMode,
                    const std::atomic<int64_t>* customDegrees, const std::atomic<double>* hostBpm);

    /** Sizes the string and the voice buffer for the block size, and silences the voice. */
    void prepare (double sampleRate, int maximumBlockSize);

    bool canPlaySound (juce::SynthesiserSound* sound) override;
    void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound* sound,
                    int currentPitchWheelPosition) override;
    void stopNote (float velocity, bool allowTailOff) override;
    void pitchWheelMoved (int newPitchWheelValue) override;
    void controllerMoved (int controllerNumber, int newControllerValue) override;
    void renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples) override;
    using juce::SynthesiserVoice::renderNextBlock;

    /** Everything the voice rendered in the current block, at the output's sample positions.
        The processor clears it before the synthesiser renders. */
    juce::AudioBuffer<float>& getVoiceBuffer() noexcept { return voiceBuffer; }

    /** Whether everything the voice carries from sample to sample (its string, its block in the
        voice buffer, its crosstalk copy) is a finite number. Reads the whole voice buffer: the
        block loop asks only once it has found the voices' sum out of the finite range. */
    bool isFinite() const noexcept;

    /** Stops the note at once and clears everything the voice carries, so that a voice whose
        state has left the finite range plays its next note as a new one. */
    void silence() noexcept;

    /** Test seam: restarts the voice's three random generators (attack noise, humanize, run
        spread) from seeds derived from one, so that two renders can match; the plug-in keeps
        its random seeding. */
    void setRandomSeed (juce::int64 seed) noexcept;

    /** The string crosstalk's smoothed copy of this voice's signal, carried from block to block
        so that no block edge restarts it; zero when a note starts. Only the processor's crosstalk
        step, under the synthesiser's lock, reads and writes it. */
    float& getCrosstalkState() noexcept { return crosstalkState; }

    int getVoiceId() const noexcept { return voiceId; }
    int getSympatheticSlot() const noexcept { return sympatheticSlot; }
    double getCurrentFrequency() const noexcept { return currentFrequency; }
    const WaveguideString& getString() const noexcept { return waveguideString; }
    const GlissandoController& getGlissandoController() const noexcept { return glissandoController; }

private:
    /** Where and how hard the finger plucks. */
    struct Touch
    {
        float position = 0.5f;
        float hardness = 0.5f;
    };

    double tunedFrequency (int note) const noexcept;
    float nextSpread() noexcept;
    Touch applyNoteParameters (float velocity) noexcept;
    float setUpGlissando (Touch& touch) noexcept;
    GlissandoSettings readGlissandoSettings (int mode) const noexcept;
    void applyStringShape() noexcept;
    void applyBlockParameters() noexcept;
    int renderGlissando (float* dry, int remaining, int stretch) noexcept;
    int advanceGlissando (int maxSamples) noexcept;
    void applyMaterial (float choice) noexcept;
    void endNote() noexcept;
    void releaseSlot() noexcept;

    static StringMaterial materialFor (int index);

    WaveguideString waveguideString;
    GlissandoController glissandoController;
    const VoiceParameters* parameters;
    SympatheticResonanceEngine* sympatheticEngine;
    TuningEngine* tuningEngine;
    const std::atomic<int>* glissandoModePtr;
    const std::atomic<int64_t>* customDegreesPtr;
    const std::atomic<double>* hostBpmPtr;
    double currentFrequency = 440.0;
    int currentMidiNote = -1;
    const int voiceId;
    int sympatheticSlot = -1;
    StringMaterial currentMaterial;
    int currentMaterialIndex = 1;
    juce::AudioBuffer<float> voiceBuffer;
    float crosstalkState = 0.0f;
    juce::Random humanizeRandom;
    bool glideStarting = false;
};
