#include "processor/PluginProcessor.h"

#include "editor/PluginEditor.h"
#include "parameters/ParameterBinding.h"
#include "parameters/ParameterIds.h"
#include "parameters/ParameterLayout.h"
#include "presets/FactoryPresetWriter.h"
#include "processor/state/CustomTuningState.h"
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

// A host can hand in a channel message shorter than its status says (a note-on without its
// velocity, a lone controller status). The MIDI buffer keeps it as short as it came, and the
// synthesiser would read the missing bytes from beyond it. The buffer never holds an empty event.
bool isTruncatedChannelMessage (const juce::uint8* data, int numBytes) noexcept
{
    const auto status = data[0];
    return status >= 0x80 && status < 0xf0 && numBytes < juce::MidiMessage::getMessageLengthFromFirstByte (status);
}
} // namespace

thread_local bool TavrenAudioProcessor::updatingToggles = false;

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
        synth.addVoice (new HarpSynthVoice (&voiceParameters, &sympatheticEngine, &tuningEngine, &glissandoMode,
                                            &glissCustomDegrees, &hostBpm));

    synth.addSound (new HarpSynthSound());

    apvts.addParameterListener (ParameterIds::freeToggle, this);
    apvts.addParameterListener (ParameterIds::scaleToggle, this);

    CustomTuningState::install (presetManager, tuningEngine, apvts);
    treeLifetimeHold.release();
}

TavrenAudioProcessor::~TavrenAudioProcessor()
{
    treeLifetimeHold.engage();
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

void TavrenAudioProcessor::reset()
{
    synth.reset();
    freeKeyswitchHeld = false;
    scaleKeyswitchHeld = false;

    bodyResonator.reset();
    chorus.reset();
    delayProcessor.reset();
    eqProcessor.reset();
    reverbProcessor.reset();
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

    const auto freeNote = blockParameters.freeKeyswitchNote.index();
    const auto scaleNote = blockParameters.scaleKeyswitchNote.index();
    const auto firstSlice = sliceStart == 0;
    const auto lastSlice = sliceEnd >= hostBlockLength;

    for (const auto event : hostMidi)
    {
        // Events outside the host block belong to its first or last slice, so none is lost.
        const auto position = event.samplePosition;

        if ((position < sliceStart && ! firstSlice) || (position >= sliceEnd && ! lastSlice))
            continue;

        if (isTruncatedChannelMessage (event.data, event.numBytes))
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
    else if (blockParameters.scaleToggle.isOn())
        mode = 2;
    else if (blockParameters.freeToggle.isOn())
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
    faultGuard.recordFault (FaultGuard::Stage::voices);
}

//==============================================================================
void TavrenAudioProcessor::applyStringCrosstalk (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto amount = blockParameters.stringCrosstalk.value();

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
    bodyResonator.setMix (blockParameters.bodyResonance.value());
    bodyResonator.setBodySize (blockParameters.bodySize.value());
    bodyResonator.setWoodType (blockParameters.woodType.index());
    bodyResonator.setModeSpread (blockParameters.bodyModeSpread.value());

    if (buffer.getNumChannels() > 0)
        bodyResonator.process (buffer);

    faultGuard.resetIfNonFinite (bodyResonator, FaultGuard::Stage::body, buffer);
}

void TavrenAudioProcessor::applyEffects (juce::AudioBuffer<float>& buffer) noexcept
{
    juce::dsp::AudioBlock<float> block (buffer);
    const juce::dsp::ProcessContextReplacing<float> context (block);

    // Each effect skips its own work while its mix is at or below 0.001.
    const auto& [chorusBypass, chorusRate, chorusDepth, chorusMix] = blockParameters.chorus;

    if (! chorusBypass.isOn())
    {
        chorus.setParameters (chorusRate.value(), chorusDepth.value(), chorusMix.value());
        chorus.process (context);
        faultGuard.resetIfNonFinite (chorus, FaultGuard::Stage::chorus, buffer);
    }

    const auto& [delayBypass, delayTime, delayFeedback, delayMode, delayMix] = blockParameters.delay;

    if (! delayBypass.isOn())
    {
        delayProcessor.setParameters (delayTime.value(), delayFeedback.value(), delayMode.index(), delayMix.value());
        delayProcessor.process (context);
        faultGuard.resetIfNonFinite (delayProcessor, FaultGuard::Stage::delay, buffer);
    }

    const auto& [eqBypass, lowGain, midGain, midFrequency, highGain] = blockParameters.equaliser;

    if (! eqBypass.isOn())
    {
        eqProcessor.setParameters (lowGain.value(), midGain.value(), midFrequency.value(), highGain.value());
        eqProcessor.process (context);
        faultGuard.resetIfNonFinite (eqProcessor, FaultGuard::Stage::equaliser, buffer);
    }

    const auto& [reverbBypass, reverbSize, reverbDamping, reverbPredelay, reverbMix] = blockParameters.reverb;

    if (! reverbBypass.isOn())
    {
        reverbProcessor.setParameters (reverbSize.value(), reverbDamping.value(), reverbPredelay.value(), reverbMix.value());
        reverbProcessor.process (context);
        faultGuard.resetIfNonFinite (reverbProcessor, FaultGuard::Stage::reverb, buffer);
    }
}

float TavrenAudioProcessor::masterVolumeGain() const noexcept
{
    return juce::Decibels::decibelsToGain (blockParameters.masterVolume.value() + outputLevelDb);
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
        faultGuard.recordFault (FaultGuard::Stage::masterVolume);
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
