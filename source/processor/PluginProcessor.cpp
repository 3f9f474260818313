#include "processor/PluginProcessor.h"

#include "editor/PluginEditor.h"
#include "presets/FactoryPresetWriter.h"
#include "processor/state/CustomTuningState.h"
#include "processor/ParameterBinding.h"
#include "processor/ParameterIds.h"
#include "processor/ParameterLayout.h"
#include "processor/state/PluginState.h"
#include "processor/StringCrosstalk.h"
#include "voice/FiniteSignal.h"
#include "voice/HarpSynthVoice.h"

#include <array>
#include <cmath>

namespace
{
// Room for a few thousand short MIDI events per block before the filtered buffer would grow.
constexpr int filteredMidiCapacityBytes = 32768;

constexpr double defaultTempo = 120.0;

using ParameterBinding::read;

bool isOn (float plainValue) noexcept
{
    return plainValue >= 0.5f;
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
    : freeKeyswitchNote (ParameterBinding::rawValue (tree, ParameterIds::freeKeyswitchNote)),
      scaleKeyswitchNote (ParameterBinding::rawValue (tree, ParameterIds::scaleKeyswitchNote)),
      freeToggle (ParameterBinding::rawValue (tree, ParameterIds::freeToggle)),
      scaleToggle (ParameterBinding::rawValue (tree, ParameterIds::scaleToggle)),
      bodySize (ParameterBinding::rawValue (tree, ParameterIds::bodySize)),
      bodyResonance (ParameterBinding::rawValue (tree, ParameterIds::bodyResonance)),
      woodType (ParameterBinding::rawValue (tree, ParameterIds::woodType)),
      bodyModeSpread (ParameterBinding::rawValue (tree, ParameterIds::bodyModeSpread)),
      masterVolume (ParameterBinding::rawValue (tree, ParameterIds::masterVolume))
{
}

TavrenAudioProcessor::TavrenAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "Parameters", createParameterLayout()),
      presetManager (apvts, productName),
      engineSettings (apvts),
      blockParameters (apvts),
      freeToggleParameter (ParameterBinding::parameter (apvts, ParameterIds::freeToggle)),
      scaleToggleParameter (ParameterBinding::parameter (apvts, ParameterIds::scaleToggle))
{
    for (int i = 0; i < numVoices; ++i)
        synth.addVoice (new HarpSynthVoice (&apvts, &sympatheticEngine, &tuningEngine, &glissandoMode,
                                            &glissCustomDegrees, &hostBpm));

    synth.addSound (new HarpSynthSound());

    chorusBypassValue = &ParameterBinding::rawValue (apvts, ParameterIds::chorusBypass);
    chorusRateValue = &ParameterBinding::rawValue (apvts, ParameterIds::chorusRate);
    chorusDepthValue = &ParameterBinding::rawValue (apvts, ParameterIds::chorusDepth);
    chorusMixValue = &ParameterBinding::rawValue (apvts, ParameterIds::chorusMix);
    delayBypassValue = &ParameterBinding::rawValue (apvts, ParameterIds::delayBypass);
    delayTimeValue = &ParameterBinding::rawValue (apvts, ParameterIds::delayTime);
    delayFeedbackValue = &ParameterBinding::rawValue (apvts, ParameterIds::delayFeedback);
    delayModeValue = &ParameterBinding::rawValue (apvts, ParameterIds::delayMode);
    delayMixValue = &ParameterBinding::rawValue (apvts, ParameterIds::delayMix);
    eqBypassValue = &ParameterBinding::rawValue (apvts, ParameterIds::eqBypass);
    eqLowGainValue = &ParameterBinding::rawValue (apvts, ParameterIds::eqLowGain);
    eqMidGainValue = &ParameterBinding::rawValue (apvts, ParameterIds::eqMidGain);
    eqMidFreqValue = &ParameterBinding::rawValue (apvts, ParameterIds::eqMidFreq);
    eqHighGainValue = &ParameterBinding::rawValue (apvts, ParameterIds::eqHighGain);
    reverbBypassValue = &ParameterBinding::rawValue (apvts, ParameterIds::reverbBypass);
    reverbSizeValue = &ParameterBinding::rawValue (apvts, ParameterIds::reverbSize);
    reverbDampValue = &ParameterBinding::rawValue (apvts, ParameterIds::reverbDamp);
    reverbPredelayValue = &ParameterBinding::rawValue (apvts, ParameterIds::reverbPredelay);
    reverbMixValue = &ParameterBinding::rawValue (apvts, ParameterIds::reverbMix);
    stringCrosstalkValue = &ParameterBinding::rawValue (apvts, ParameterIds::stringCrosstalk);

    apvts.addParameterListener (ParameterIds::freeToggle, this);
    apvts.addParameterListener (ParameterIds::scaleToggle, this);

    CustomTuningState::install (presetManager, tuningEngine, apvts);
}

TavrenAudioProcessor::~TavrenAudioProcessor()
{
    apvts.removeParameterListener (ParameterIds::freeToggle, this);
    apvts.removeParameterListener (ParameterIds::scaleToggle, this);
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
    return new TavrenAudioProcessorEditor (*this);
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
            synth.harpVoice (i).prepare (sampleRate, maximumBlockSize);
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

        engineSettings.pushResonance (sympatheticEngine);
        engineSettings.pushTuning (tuningEngine, restoringState.load());
        hostBpm.store (readHostTempo(), std::memory_order_relaxed);
        sympatheticEngine.rebuildRouting();
        filterKeyswitches (hostMidi, sliceStart, sliceStart + buffer.getNumSamples(), hostBlockLength);
        updateGlissandoMode();
        // The body resonance runs on the first channel and copies it into the others, so the
        // voices need to write that one only.
        juce::AudioBuffer<float> firstChannel (buffer.getArrayOfWritePointers(), juce::jmin (1, buffer.getNumChannels()),
                                               buffer.getNumSamples());
        synth.renderBlock (firstChannel, filteredMidi);
        applyStringCrosstalk (buffer);

        if (! FiniteSignal::isFinite (firstChannel))
            silenceFaultyVoices (firstChannel);
    }

    applyBody (buffer);
    applyEffects (buffer);
    applyMasterVolume (buffer);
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

// The last line of defence for the voices: a voice whose state has left the finite range is
// silenced, so that it neither sounds nor costs anything from the next block on and plays its
// next note afresh. Its block is lost, and with it this block of the others.
void TavrenAudioProcessor::silenceFaultyVoices (juce::AudioBuffer<float>& firstChannel) noexcept
{
    for (int i = 0; i < synth.getNumVoices(); ++i)
        if (auto& voice = synth.harpVoice (i); ! voice.isFinite())
            voice.silence();

    firstChannel.clear();
    faultGuard.recordFault();
}

//==============================================================================
void TavrenAudioProcessor::applyStringCrosstalk (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto amount = read (stringCrosstalkValue);

    if (amount <= StringCrosstalk::minimumAmount || buffer.getNumChannels() == 0)
        return;

    std::array<StringCrosstalk::Source, numVoices> sources;
    auto numSources = 0;

    for (int i = 0; i < synth.getNumVoices() && numSources < numVoices; ++i)
    {
        auto& voice = synth.harpVoice (i);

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

    faultGuard.resetIfNonFinite (bodyResonator, buffer);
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
        faultGuard.resetIfNonFinite (chorus, buffer);
    }

    if (! isOn (read (delayBypassValue)))
    {
        delayProcessor.setParameters (read (delayTimeValue), read (delayFeedbackValue),
                                      (int) read (delayModeValue), read (delayMixValue));
        delayProcessor.process (context);
        faultGuard.resetIfNonFinite (delayProcessor, buffer);
    }

    if (! isOn (read (eqBypassValue)))
    {
        eqProcessor.setParameters (read (eqLowGainValue), read (eqMidGainValue), read (eqMidFreqValue),
                                   read (eqHighGainValue));
        eqProcessor.process (context);
        faultGuard.resetIfNonFinite (eqProcessor, buffer);
    }

    if (! isOn (read (reverbBypassValue)))
    {
        reverbProcessor.setParameters (read (reverbSizeValue), read (reverbDampValue), read (reverbPredelayValue),
                                       read (reverbMixValue));
        reverbProcessor.process (context);
        faultGuard.resetIfNonFinite (reverbProcessor, buffer);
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

    if (! FiniteSignal::isFinite (buffer))
    {
        buffer.clear();
        lastMasterGain = noMasterGainYet;
        faultGuard.recordFault();
    }
}

//==============================================================================
void TavrenAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (updatingToggles)
        return;

    {
        const juce::ScopedValueSetter<bool> guard (updatingToggles, true);

        if (isOn (newValue))
            requestToggleExclusion (parameterID == ParameterIds::freeToggle ? Toggle::free : Toggle::scale);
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
