#pragma once

#include "parameters/VoiceParameters.h"
#include "presets/KestrunePresetManager.h"
#include "processor/BlockParameters.h"
#include "processor/effects/ChorusProcessor.h"
#include "processor/effects/DelayProcessor.h"
#include "processor/effects/EQProcessor.h"
#include "processor/EngineSettings.h"
#include "processor/FaultGuard.h"
#include "processor/FaultReport.h"
#include "processor/HarpSynthesiser.h"
#include "processor/MessageThreadHold.h"
#include "processor/NoteEventQueue.h"
#include "processor/state/PluginState.h"
#include "processor/effects/ReverbProcessor.h"
#include "tuning/TuningEngine.h"
#include "voice/BodyResonance.h"
#include "voice/SympatheticResonance.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>

/** The instrument as the host sees it: a synth named "Tavren" with one stereo output bus, MIDI
    in, a 25 s tail and one program. It owns every engine object (parameter tree, synthesiser with
    32 harp voices, sympathetic and tuning engines, preset manager, body and effects) and is the
    hub the voices and the editor reach directly.

    Each block it pushes the tuning and resonance settings into their engines, filters the
    glissando keyswitches out of the MIDI, lets the synthesiser render the voices, mixes string
    crosstalk, and runs the body, chorus, delay, equaliser, reverb and master volume. A block
    longer than the one prepared for runs as several prepared-size blocks. Once per block, after
    the voices and after each later stage, a block out of the finite range is silenced and what
    produced it (a voice, the body, an effect) is reset (FaultGuard), so that one fault never
    poisons the instance; each intervention is reported on the standard error stream
    (FaultReport).

    Threads. The render thread runs processBlock; the message thread runs the editor and its
    note functions; the host's own threads prepare and save or restore state; parameterChanged
    runs on whichever thread moves a glissando toggle. What they share:
    - glissandoMode, hostBpm, glissCustomDegrees, tooltipsEnabled, restoringState and the two
      keyswitch flags are std::atomic, read and written whole (relaxed: each is a value on its
      own, with no other data published through it);
    - parameter values are the tree's atomics, which the audio thread reads through their
      bindings (ParameterBinding: here, in the engine settings and in the voices' parameters);
    - the synthesiser's recursive lock guards every voice and the sympathetic engine: the block
      loop holds it from the resonance settings to the crosstalk, preparation holds it while the
      engine and the voices are prepared, and the editor's keyboard holds it to start and stop
      notes;
    - noteEventQueue has its own protocol (NoteEventQueue);
    - the fault guard's counts are atomics the render thread adds to and the fault report's
      timer reads on the message thread; that timer, like the tree's, starts and stops while the
      message thread is held off (FaultReport);
    - the parameter tree is the message thread's, whose timer flushes values into it; its other
      users take the tree's own lock (state save and restore), or, building and tearing it down
      on another thread, hold the message thread off meanwhile (MessageThreadHold);
    - the preset manager's current preset name is behind its own small lock;
    - the toggle listener's re-entry guard is thread_local, and switching the other toggle off is
      serialised between threads without waiting (see parameterChanged).
*/
class TavrenAudioProcessor final : public juce::AudioProcessor,
                                   public juce::AudioProcessorValueTreeState::Listener
{
public:
    static constexpr const char* productName = "Tavren";
    static constexpr int numVoices = 32;

    /** The instrument's fixed output level, in dB, below its master volume. The strings ring
        near full scale on their own: at a master volume of 0 dB a single velocity-100 A3 peaked
        at about 0 dBFS with the defaults and at up to +6.4 dBFS with the loudest factory preset,
        and a fast 16-note run of the defaults at up to +11.4 dBFS (+12.9 at 22.05 kHz), so a
        musician's meters went red on the first note and an export clipped. At this level every
        factory preset's single note peaked at -6 dBFS or below and that run at -1 dBFS or below
        in every render measured, at 22.05 to 96 kHz and with many draws of the attack's random
        parts. It is one gain at the very end of the chain, after every effect, so every level
        relative to every other stays as it was. */
    static constexpr float outputLevelDb = -14.0f;

    TavrenAudioProcessor();
    ~TavrenAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}

    /** Silences the instance as a new one would be: every voice stops at once, with the pedals,
        the pitch wheels and the keyswitches released, and the body's and the effects' memories
        are cleared. The wrappers call it between blocks (never during one), when the host resets
        or re-activates the instance; nothing here allocates. */
    void reset() override;

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;

    /** No input; a mono or stereo output. A layout without output channels is refused, since the
        body, crosstalk and effects all work on channel 0. */
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    double getTailLengthSeconds() const override { return 25.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Keeps "freeToggle" and "scaleToggle" exclusive: turning one on turns the other off, with
        the host notified, then the glissando mode is recomputed. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    /** Writes the factory preset files when their version marker is missing or stale. */
    void initializeFactoryPresets();

    /** The producer side of noteEventQueue, for the block loop and the editor's keyboard. */
    void pushNoteEvent (int note, float velocity) noexcept;

    /** How often the block loop has had to silence a block that left the finite range. */
    int getFaultCount() const noexcept { return faultGuard.getFaultCount(); }
    int getFaultCount (FaultGuard::Stage stage) const noexcept { return faultGuard.getFaultCount (stage); }

    std::atomic<int> glissandoMode { 0 };
    std::atomic<double> hostBpm { 120.0 };
    std::atomic<std::int64_t> glissCustomDegrees { -1 };

private:
    // Held from before the parameter tree is built to the end of the constructor, and from the
    // start of the destructor to after the tree and the fault report are gone.
    MessageThreadHold treeLifetimeHold;

public:
    juce::AudioProcessorValueTreeState apvts;

    /** What every voice reads of the parameters; the voices keep its address. */
    const VoiceParameters voiceParameters { apvts };

    HarpSynthesiser synth;
    SympatheticResonanceEngine sympatheticEngine;
    TuningEngine tuningEngine;
    KestrunePresetManager presetManager;
    NoteEventQueue noteEventQueue;

    std::atomic<bool> restoringState { false };
    std::atomic<bool> freeKeyswitchHeld { false };
    std::atomic<bool> scaleKeyswitchHeld { false };
    std::atomic<bool> tooltipsEnabled { false };

    /** What the editor's timer last pushed to a page of this processor, kept while editors close
        and reopen. Message thread only. */
    struct PagePushMemory
    {
        int lastSyncedTonic = -1;
        int lastScaleDegreeCount = -1;
    };

    PagePushMemory pagePushMemory;

private:
    /** The state block's view of this processor's members. */
    PluginState pluginState();

    enum class Toggle { none, free, scale };

    void renderBlock (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& hostMidi,
                      int sliceStart, int hostBlockLength);
    double readHostTempo() const;
    void filterKeyswitches (const juce::MidiBuffer& hostMidi, int sliceStart, int sliceEnd,
                            int hostBlockLength);
    bool handleKeyswitch (const juce::uint8* data, int numBytes, int freeNote, int scaleNote) noexcept;
    void queueNoteEvent (const juce::uint8* data, int numBytes) noexcept;
    void updateGlissandoMode() noexcept;
    void silenceFaultyVoices (juce::AudioBuffer<float>& firstChannel) noexcept;
    void applyStringCrosstalk (juce::AudioBuffer<float>& buffer) noexcept;
    void applyBody (juce::AudioBuffer<float>& buffer) noexcept;
    void applyEffects (juce::AudioBuffer<float>& buffer) noexcept;
    float masterVolumeGain() const noexcept;
    void applyMasterVolume (juce::AudioBuffer<float>& buffer) noexcept;

    void requestToggleExclusion (Toggle turnedOn);
    void switchOffOtherToggle (Toggle turnedOn);
    juce::RangedAudioParameter& toggleParameter (Toggle toggle) const;

    // Set while this thread runs parameterChanged, so that the listener's own switch of the
    // other toggle, which calls it again on the same thread, returns at once. Per thread: host
    // automation reaches the listener on the render thread while the editor reaches it on the
    // message thread, and neither may skip the other's change or wait for it.
    static thread_local bool updatingToggles;

    float crosstalkCoefficient = 0.0f;

    BodyResonance bodyResonator;
    ChorusProcessor chorus;
    DelayProcessor delayProcessor;
    EQProcessor eqProcessor;
    ReverbProcessor reverbProcessor;
    FaultGuard faultGuard;
    FaultReport faultReport { faultGuard };

    const EngineSettings engineSettings;
    const BlockParameters blockParameters;
    juce::RangedAudioParameter& freeToggleParameter;
    juce::RangedAudioParameter& scaleToggleParameter;

    // Which toggle was last switched on and still waits for the other to be switched off, and
    // whether a thread is switching one off now. A thread that finds another at it leaves its
    // request here instead of waiting; the busy thread handles it before it stops.
    std::atomic<Toggle> pendingToggle { Toggle::none };
    std::atomic<bool> toggleExclusionBusy { false };

    // The keyswitch-free MIDI of the block being rendered; sized in prepareToPlay, cleared each
    // block, so the block loop does not allocate for it.
    juce::MidiBuffer filteredMidi;
    int preparedBlockSize = 0;

    // The master volume's gain at the end of the last block, the render thread's own. None
    // after a preparation: the first block starts at the volume that holds then.
    static constexpr float noMasterGainYet = -1.0f;
    float lastMasterGain = noMasterGainYet;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavrenAudioProcessor)
};
