#include "processor/PluginProcessor.h"

#include "presets/FactoryPresetWriter.h"
#include "processor/state/CustomTuningState.h"
#include "processor/ParameterLayout.h"
#include "processor/state/PluginState.h"
#include "processor/StringCrosstalk.h"
#include "voice/HarpSynthVoice.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// Room for a few thousand short MIDI events per block before the filtered buffer would grow.
constexpr int filteredMidiCapacityBytes = 32768;

constexpr double defaultTempo = 120.0;

float read (const std::atomic<float>& value) noexcept
{
    return value.load (std::memory_order_relaxed);
}

float read (const std::atomic<float>* value) noexcept
{
    return read (*value);
}

bool isOn (float plainValue) noexcept
{
    return plainValue >= 0.5f;
}

const std::atomic<float>& rawValue (juce::AudioProcessorValueTreeState& tree, const char* id)
{
    auto* value = tree.getRawParameterValue (id);
    jassert (value != nullptr);
    return *value;
}

juce::RangedAudioParameter& parameterOf (juce::AudioProcessorValueTreeState& tree, const char* id)
{
    auto* parameter = tree.getParameter (id);
    jassert (parameter != nullptr);
    return *parameter;
}

HarpSynthVoice& harpVoice (const juce::Synthesiser& synth, int index) noexcept
{
    return *static_cast<HarpSynthVoice*> (synth.getVoice (index));
}

// A note-on has a velocity above 0; a note-on with velocity 0 is a note-off.
bool isNoteOn (const juce::uint8* data, int numBytes) noexcept
{
    return numBytes >= 3 && (data[0] & 0xf0) == 0x90 && data[2] != 0;
}

bool isNoteOff (const juce::uint8* data, int numBytes) noexcept
{
    return numBytes >= 3 && ((data[0] & 0xf0) == 0x80 || ((data[0] & 0xf0) == 0x90 && data[2] == 0));
}
} // namespace

thread_local bool TavrenAudioProcessor::updatingToggles = false;

TavrenAudioProcessor::BlockParameters::BlockParameters (juce::AudioProcessorValueTreeState& tree)
    : sympatheticAmount (rawValue (tree, "sympatheticAmount")),
      sympatheticQ (rawValue (tree, "sympatheticQ")),
      masterTune (rawValue (tree, "masterTune")),
      pitchBendRange (rawValue (tree, "pitchBendRange")),
      tuningMode (rawValue (tree, "tuningMode")),
      octaveStretch (rawValue (tree, "octaveStretch")),
      freeKeyswitchNote (rawValue (tree, "freeKeyswitchNote")),
      scaleKeyswitchNote (rawValue (tree, "scaleKeyswitchNote")),
      freeToggle (rawValue (tree, "freeToggle")),
      scaleToggle (rawValue (tree, "scaleToggle")),
      bodySize (rawValue (tree, "bodySize")),
      bodyResonance (rawValue (tree, "bodyResonance")),
      woodType (rawValue (tree, "woodType")),
      bodyModeSpread (rawValue (tree, "bodyModeSpread")),
      masterVolume (rawValue (tree, "masterVolume"))
{
}

TavrenAudioProcessor::TavrenAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "Parameters", createParameterLayout()),
      presetManager (apvts, productName),
      blockParameters (apvts),
      freeToggleParameter (parameterOf (apvts, "freeToggle")),
      scaleToggleParameter (parameterOf (apvts, "scaleToggle"))
{
    for (int i = 0; i < numVoices; ++i)
        synth.addVoice (new HarpSynthVoice (&apvts, &sympatheticEngine, &tuningEngine, &glissandoMode,
                                            &glissCustomDegrees, &hostBpm));

    synth.addSound (new HarpSynthSound());

    chorusBypassValue = apvts.getRawParameterValue ("chorusBypass");
    chorusRateValue = apvts.getRawParameterValue ("chorusRate");
    chorusDepthValue = apvts.getRawParameterValue ("chorusDepth");
    chorusMixValue = apvts.getRawParameterValue ("chorusMix");
    delayBypassValue = apvts.getRawParameterValue ("delayBypass");
    delayTimeValue = apvts.getRawParameterValue ("delayTime");
    delayFeedbackValue = apvts.getRawParameterValue ("delayFeedback");
    delayModeValue = apvts.getRawParameterValue ("delayMode");
    delayMixValue = apvts.getRawParameterValue ("delayMix");
    eqBypassValue = apvts.getRawParameterValue ("eqBypass");
    eqLowGainValue = apvts.getRawParameterValue ("eqLowGain");
    eqMidGainValue = apvts.getRawParameterValue ("eqMidGain");
    eqMidFreqValue = apvts.getRawParameterValue ("eqMidFreq");
    eqHighGainValue = apvts.getRawParameterValue ("eqHighGain");
    reverbBypassValue = apvts.getRawParameterValue ("reverbBypass");
    reverbSizeValue = apvts.getRawParameterValue ("reverbSize");
    reverbDampValue = apvts.getRawParameterValue ("reverbDamp");
    reverbPredelayValue = apvts.getRawParameterValue ("reverbPredelay");
    reverbMixValue = apvts.getRawParameterValue ("reverbMix");
    stringCrosstalkValue = apvts.getRawParameterValue ("stringCrosstalk");

    apvts.addParameterListener ("freeToggle", this);
    apvts.addParameterListener ("scaleToggle", this);

    CustomTuningState::install (presetManager, tuningEngine, apvts);
}

TavrenAudioProcessor::~TavrenAudioProcessor()
{
    apvts.removeParameterListener ("freeToggle", this);
    apvts.removeParameterListener ("scaleToggle", this);
}

const juce::String TavrenAudioProcessor::getName() const
{
    return productName;
}

juce::AudioProcessorValueTreeState::ParameterLayout TavrenAudioProcessor::createParameterLayout()
{
    return ::createParameterLayout();
}

void TavrenAudioProcessor::initializeFactoryPresets()
{
    FactoryPresetWriter::initializeFactoryPresets (presetManager);
}

bool TavrenAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    return layouts.getMainInputChannelSet().isDisabled()
        && (output == juce::AudioChannelSet::stereo() || output == juce::AudioChannelSet::mono());
}

juce::AudioProcessorEditor* TavrenAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

//==============================================================================
void TavrenAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const auto maximumBlockSize = juce::jmax (1, maximumExpectedSamplesPerBlock);

    synth.setCurrentPlaybackSampleRate (sampleRate);
    initializeFactoryPresets();

    {
        // Notes from the editor's keyboard claim resonator slots and start voices under this lock.
        const juce::ScopedLock lock (synth.getLock());
        sympatheticEngine.prepare (sampleRate);
        bodyResonator.prepare (sampleRate);

        for (int i = 0; i < synth.getNumVoices(); ++i)
            harpVoice (synth, i).prepare (sampleRate, maximumBlockSize);
    }

    crosstalkCoefficient = StringCrosstalk::smoothingCoefficient (sampleRate);

    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) maximumBlockSize,
                                        (juce::uint32) getTotalNumOutputChannels() };
    chorus.prepare (spec);
    delayProcessor.prepare (spec);
    eqProcessor.prepare (spec);
    reverbProcessor.prepare (spec);

    filteredMidi.ensureSize (filteredMidiCapacityBytes);
    preparedBlockSize = maximumBlockSize;
    lastMasterGain = noMasterGainYet;
}

void TavrenAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    const juce::ScopedNoDenormals noDenormals;

    // Nothing is sized for playback before the first preparation.
    if (preparedBlockSize == 0)
    {
        buffer.clear();
        return;
    }

    // The voices and effects hold buffers of the prepared block size, and some hosts render
    // offline in longer blocks: those run as consecutive blocks of at most the prepared size,
    // each with its share of the MIDI.
    const auto numSamples = buffer.getNumSamples();
    const auto numSlices = juce::jmax (1, (numSamples + preparedBlockSize - 1) / preparedBlockSize);

    for (int slice = 0; slice < numSlices; ++slice)
    {
        const auto start = slice * preparedBlockSize;
        const auto length = juce::jmin (preparedBlockSize, numSamples - start);
        juce::AudioBuffer<float> part (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
        renderBlock (part, midiMessages, start, numSamples);
    }
}

void TavrenAudioProcessor::renderBlock (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& hostMidi,
                                        int sliceStart, int hostBlockLength)
{
    buffer.clear();

    {
        // One hold for everything that touches voices and resonator slots, which notes from
        // the editor's keyboard change on the message thread under the same lock.
        const juce::ScopedLock lock (synth.getLock());

        pushResonanceSettings();
        pushTuningSettings();
        hostBpm.store (readHostTempo(), std::memory_order_relaxed);
        sympatheticEngine.rebuildRouting();
        filterKeyswitches (hostMidi, sliceStart, sliceStart + buffer.getNumSamples(), hostBlockLength);
        updateGlissandoMode();
        clearVoiceBuffers();
        synth.renderNextBlock (buffer, filteredMidi, 0, buffer.getNumSamples());
        applyStringCrosstalk (buffer);
    }

    applyBody (buffer);
    applyEffects (buffer);
    applyMasterVolume (buffer);
}

void TavrenAudioProcessor::pushResonanceSettings() noexcept
{
    sympatheticEngine.setAmount (std::clamp (read (blockParameters.sympatheticAmount), 0.0f, 1.0f));
    sympatheticEngine.setResonatorQ (std::clamp (read (blockParameters.sympatheticQ), 0.1f, 20.0f));
}

void TavrenAudioProcessor::pushTuningSettings()
{
    const auto referenceFrequency = std::clamp ((double) read (blockParameters.masterTune), 400.0, 480.0);

    if (std::abs (referenceFrequency - tuningEngine.referenceFrequency.load()) > 0.01)
    {
        tuningEngine.referenceFrequency = referenceFrequency;
        tuningEngine.updateNoteFrequencies();
    }

    tuningEngine.pitchBendRange = std::clamp (read (blockParameters.pitchBendRange), 1.0f, 48.0f);

    // A state restore sets the mode itself, together with the tuning it belongs to.
    if (! restoringState.load())
        tuningEngine.setMode ((TuningEngine::Mode) (int) read (blockParameters.tuningMode));

    const auto octaveStretch = std::clamp (read (blockParameters.octaveStretch), 0.95f, 1.25f);

    if (std::abs (octaveStretch - tuningEngine.octaveStretch.load()) > 0.001f)
    {
        tuningEngine.octaveStretch = octaveStretch;
        tuningEngine.updateNoteFrequencies();
    }
}

double TavrenAudioProcessor::readHostTempo() const
{
    if (auto* hostPlayHead = getPlayHead())
        if (const auto position = hostPlayHead->getPosition())
            if (const auto bpm = position->getBpm())
                return *bpm;

    return defaultTempo;
}

//==============================================================================
void TavrenAudioProcessor::filterKeyswitches (const juce::MidiBuffer& hostMidi, int sliceStart, int sliceEnd,
                                              int hostBlockLength)
{
    filteredMidi.clear();

    const auto freeNote = (int) read (blockParameters.freeKeyswitchNote);
    const auto scaleNote = (int) read (blockParameters.scaleKeyswitchNote);
    const auto firstSlice = sliceStart == 0;
    const auto lastSlice = sliceEnd >= hostBlockLength;

    for (const auto event : hostMidi)
    {
        // Events outside the host block belong to its first or last slice, so none is lost.
        const auto position = event.samplePosition;

        if ((position < sliceStart && ! firstSlice) || (position >= sliceEnd && ! lastSlice))
            continue;

        if (handleKeyswitch (event.data, event.numBytes, freeNote, scaleNote))
            continue;

        filteredMidi.addEvent (event.data, event.numBytes, juce::jmax (0, position - sliceStart));
        queueNoteEvent (event.data, event.numBytes);
    }
}

bool TavrenAudioProcessor::handleKeyswitch (const juce::uint8* data, int numBytes, int freeNote, int scaleNote) noexcept
{
    const auto on = isNoteOn (data, numBytes);

    if (! on && ! isNoteOff (data, numBytes))
        return false;

    const auto note = (int) data[1];

    if (note == freeNote)
    {
        freeKeyswitchHeld = on;

        if (on)
            scaleKeyswitchHeld = false;

        return true;
    }

    if (note == scaleNote)
    {
        scaleKeyswitchHeld = on;

        if (on)
            freeKeyswitchHeld = false;

        return true;
    }

    return false;
}

void TavrenAudioProcessor::queueNoteEvent (const juce::uint8* data, int numBytes) noexcept
{
    if (isNoteOn (data, numBytes))
        pushNoteEvent (data[1], (float) data[2] / 127.0f);
    else if (isNoteOff (data, numBytes))
        pushNoteEvent (data[1], 0.0f);
}

void TavrenAudioProcessor::pushNoteEvent (int note, float velocity) noexcept
{
    noteEventQueue.push (note, velocity);
}

void TavrenAudioProcessor::updateGlissandoMode() noexcept
{
    auto mode = 0;

    if (scaleKeyswitchHeld.load())
        mode = 2;
    else if (freeKeyswitchHeld.load())
        mode = 1;
    else if (isOn (read (blockParameters.scaleToggle)))
        mode = 2;
    else if (isOn (read (blockParameters.freeToggle)))
        mode = 1;

    glissandoMode.store (mode, std::memory_order_relaxed);
}

//==============================================================================
void TavrenAudioProcessor::clearVoiceBuffers() noexcept
{
    for (int i = 0; i < synth.getNumVoices(); ++i)
        harpVoice (synth, i).getVoiceBuffer().clear();
}

void TavrenAudioProcessor::applyStringCrosstalk (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto amount = read (stringCrosstalkValue);

    if (amount <= StringCrosstalk::minimumAmount || buffer.getNumChannels() == 0)
        return;

    std::array<StringCrosstalk::Source, numVoices> sources;
    auto numSources = 0;

    for (int i = 0; i < synth.getNumVoices() && numSources < numVoices; ++i)
    {
        auto& voice = harpVoice (synth, i);

        if (voice.isVoiceActive())
            sources[(size_t) numSources++] = { voice.getCurrentlyPlayingNote(), voice.getVoiceBuffer().getReadPointer (0),
                                               &voice.getCrosstalkState() };
    }

    // Every sounding voice's state moves on, so that a neighbour arriving later finds it current.
    if (numSources > 0)
        StringCrosstalk::apply (buffer.getWritePointer (0), buffer.getNumSamples(), sources.data(), numSources,
                                amount, crosstalkCoefficient);
}

void TavrenAudioProcessor::applyBody (juce::AudioBuffer<float>& buffer) noexcept
{
    bodyResonator.setMix (read (blockParameters.bodyResonance));
    bodyResonator.setBodySize (read (blockParameters.bodySize));
    bodyResonator.setWoodType ((int) read (blockParameters.woodType));
    bodyResonator.setModeSpread (read (blockParameters.bodyModeSpread));

    if (buffer.getNumChannels() > 0)
        bodyResonator.process (buffer);
}

void TavrenAudioProcessor::applyEffects (juce::AudioBuffer<float>& buffer) noexcept
{
    juce::dsp::AudioBlock<float> block (buffer);
    const juce::dsp::ProcessContextReplacing<float> context (block);

    // Each effect skips its own work while its mix is at or below 0.001.
    if (! isOn (read (chorusBypassValue)))
    {
        chorus.setParameters (read (chorusRateValue), read (chorusDepthValue), read (chorusMixValue));
        chorus.process (context);
    }

    if (! isOn (read (delayBypassValue)))
    {
        delayProcessor.setParameters (read (delayTimeValue), read (delayFeedbackValue),
                                      (int) read (delayModeValue), read (delayMixValue));
        delayProcessor.process (context);
    }

    if (! isOn (read (eqBypassValue)))
    {
        eqProcessor.setParameters (read (eqLowGainValue), read (eqMidGainValue), read (eqMidFreqValue),
                                   read (eqHighGainValue));
        eqProcessor.process (context);
    }

    if (! isOn (read (reverbBypassValue)))
    {
        reverbProcessor.setParameters (read (reverbSizeValue), read (reverbDampValue), read (reverbPredelayValue),
                                       read (reverbMixValue));
        reverbProcessor.process (context);
    }
}

float TavrenAudioProcessor::masterVolumeGain() const noexcept
{
    return juce::Decibels::decibelsToGain (read (blockParameters.masterVolume));
}

// A new volume is reached across the block, from the gain the last block ended on: a jump at
// the block edge would be heard as zipper noise while the volume is automated or dragged.
void TavrenAudioProcessor::applyMasterVolume (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto gain = masterVolumeGain();
    const auto startGain = lastMasterGain < 0.0f ? gain : lastMasterGain;

    if (! buffer.hasBeenCleared())
        buffer.applyGainRamp (0, buffer.getNumSamples(), startGain, gain);

    lastMasterGain = gain;
}

//==============================================================================
void TavrenAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (updatingToggles)
        return;

    {
        const juce::ScopedValueSetter<bool> guard (updatingToggles, true);

        if (isOn (newValue))
            requestToggleExclusion (parameterID == "freeToggle" ? Toggle::free : Toggle::scale);
    }

    updateGlissandoMode();
}

// The framework calls this listener while it holds the changed toggle's listener locks, and
// switching the other toggle off takes that one's locks. Two threads switching the two toggles
// on at once would each hold one and wait for the other's. So one thread at a time switches a
// toggle off; a thread that finds another at it leaves its request pending and returns, which
// releases the locks the busy thread may be waiting for, and the busy thread handles the request
// before it stops. The last toggle switched on wins; both may end up off, never both on.
void TavrenAudioProcessor::requestToggleExclusion (Toggle turnedOn)
{
    pendingToggle.store (turnedOn);

    while (pendingToggle.load() != Toggle::none)
    {
        if (toggleExclusionBusy.exchange (true))
            return;

        for (auto toggle = pendingToggle.exchange (Toggle::none); toggle != Toggle::none;
             toggle = pendingToggle.exchange (Toggle::none))
            switchOffOtherToggle (toggle);

        toggleExclusionBusy.store (false);
    }
}

void TavrenAudioProcessor::switchOffOtherToggle (Toggle turnedOn)
{
    auto& other = toggleParameter (turnedOn == Toggle::free ? Toggle::scale : Toggle::free);

    if (isOn (toggleParameter (turnedOn).getValue()) && isOn (other.getValue()))
        other.setValueNotifyingHost (0.0f);
}

juce::RangedAudioParameter& TavrenAudioProcessor::toggleParameter (Toggle toggle) const
{
    return toggle == Toggle::free ? freeToggleParameter : scaleToggleParameter;
}

//==============================================================================
void TavrenAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    pluginState().write (destData);
}

void TavrenAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    pluginState().restore (data, sizeInBytes);
}

PluginState TavrenAudioProcessor::pluginState()
{
    return { apvts, tuningEngine, presetManager, tooltipsEnabled, glissCustomDegrees, restoringState };
}
