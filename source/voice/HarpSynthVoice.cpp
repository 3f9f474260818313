#include "voice/HarpSynthVoice.h"

#include "processor/ParameterBinding.h"
#include "processor/ParameterIds.h"
#include "tuning/TuningEngine.h"
#include "voice/FiniteSignal.h"
#include "voice/NoteFrequency.h"
#include "voice/SympatheticResonance.h"

#include <algorithm>
#include <cmath>
#include <utility>

std::atomic<int> HarpSynthVoice::nextVoiceId { 0 };

namespace
{
// A note ends when its string's output envelope has fallen to -80 dB.
constexpr float silenceThreshold = 1.0e-4f;

// A free glide re-tunes its string once per this many samples, moving it in equal steps between.
constexpr int glideRetuneInterval = 16;

const std::atomic<float>* lookUp (juce::AudioProcessorValueTreeState* tree, const char* id)
{
    return tree != nullptr ? &ParameterBinding::rawValue (*tree, id) : nullptr;
}

using ParameterBinding::read;

/** Choice parameters give their index as a float; readers truncate it. */
int readChoice (const std::atomic<float>* value) noexcept
{
    return (int) read (value);
}

float clamp01 (float value) noexcept
{
    return std::clamp (value, 0.0f, 1.0f);
}
} // namespace

HarpSynthVoice::ParameterValues::ParameterValues (juce::AudioProcessorValueTreeState* tree)
    : available (tree != nullptr),
      stringMaterial (lookUp (tree, ParameterIds::stringMaterial)),
      brightness (lookUp (tree, ParameterIds::brightness)),
      timbre (lookUp (tree, ParameterIds::timbre)),
      decayTime (lookUp (tree, ParameterIds::decayTime)),
      pluckPosition (lookUp (tree, ParameterIds::pluckPosition)),
      fingerHardness (lookUp (tree, ParameterIds::fingerHardness)),
      technique (lookUp (tree, ParameterIds::technique)),
      stringTension (lookUp (tree, ParameterIds::stringTension)),
      stringGauge (lookUp (tree, ParameterIds::stringGauge)),
      stringLength (lookUp (tree, ParameterIds::stringLength)),
      stringStiffness (lookUp (tree, ParameterIds::stringStiffness)),
      attackNoise (lookUp (tree, ParameterIds::attackNoise)),
      bridgeBrightness (lookUp (tree, ParameterIds::bridgeBrightness)),
      humanize (lookUp (tree, ParameterIds::humanize)),
      freePath { lookUp (tree, ParameterIds::freeTempoSync), lookUp (tree, ParameterIds::freeShape), lookUp (tree, ParameterIds::freeInterval),
                 lookUp (tree, ParameterIds::freeCustomSemitones), lookUp (tree, ParameterIds::freeDirection) },
      scalePath { lookUp (tree, ParameterIds::scaleTempoSync), lookUp (tree, ParameterIds::glissandoShape), lookUp (tree, ParameterIds::glissandoInterval),
                  lookUp (tree, ParameterIds::glissandoCustomSemitones), lookUp (tree, ParameterIds::glissandoDirection) },
      glissandoTime (lookUp (tree, ParameterIds::glissandoTime)),
      glissandoScale (lookUp (tree, ParameterIds::glissandoScale)),
      glissandoTonic (lookUp (tree, ParameterIds::glissandoTonic)),
      glissandoSpeed (lookUp (tree, ParameterIds::glissandoSpeed)),
      glissandoHumanize (lookUp (tree, ParameterIds::glissandoHumanize)),
      glissandoExcitation (lookUp (tree, ParameterIds::glissandoExcitation)),
      glissandoVelStart (lookUp (tree, ParameterIds::glissandoVelStart)),
      glissandoVelEnd (lookUp (tree, ParameterIds::glissandoVelEnd))
{
}

HarpSynthVoice::HarpSynthVoice (juce::AudioProcessorValueTreeState* parameterTree,
                                SympatheticResonanceEngine* resonanceEngine, TuningEngine* tuning,
                                const std::atomic<int>* glissandoMode, const std::atomic<int64_t>* customDegrees,
                                const std::atomic<double>* hostBpm)
    : parameters (parameterTree),
      sympatheticEngine (resonanceEngine),
      tuningEngine (tuning),
      glissandoModePtr (glissandoMode),
      customDegreesPtr (customDegrees),
      hostBpmPtr (hostBpm),
      voiceId (nextVoiceId.fetch_add (1)),
      currentMaterial (materialFor ((int) MaterialType::Nylon))
{
}

StringMaterial HarpSynthVoice::materialFor (int index)
{
    return StringMaterial::fromIndex (std::clamp (index, 0, StringMaterial::numTypes - 1));
}

void HarpSynthVoice::prepare (double sampleRate, int maximumBlockSize)
{
    waveguideString.prepare (sampleRate, maximumBlockSize);
    glissandoController.prepare (sampleRate);

    if (voiceBuffer.getNumChannels() != 1 || voiceBuffer.getNumSamples() != maximumBlockSize)
        voiceBuffer.setSize (1, maximumBlockSize);

    voiceBuffer.clear();
    crosstalkState = 0.0f;
}

bool HarpSynthVoice::canPlaySound (juce::SynthesiserSound* sound)
{
    return dynamic_cast<HarpSynthSound*> (sound) != nullptr;
}

double HarpSynthVoice::tunedFrequency (int note) const noexcept
{
    if (tuningEngine == nullptr)
        return 440.0 * std::exp2 ((note - 69) / 12.0);

    return bentNoteFrequency (*tuningEngine, note);
}

float HarpSynthVoice::nextSpread() noexcept
{
    return 2.0f * humanizeRandom.nextFloat() - 1.0f;
}

void HarpSynthVoice::startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound*, int)
{
    // The wheel position is not used: a note's bend comes from its own entry in the tuning
    // engine, which only a wheel message during the note sets.
    currentMidiNote = midiNoteNumber;
    currentFrequency = tunedFrequency (midiNoteNumber);
    crosstalkState = 0.0f;

    Touch touch;
    float softness = 0.0f;

    if (parameters.available)
    {
        touch = applyNoteParameters (velocity);
        softness = setUpGlissando (touch);
    }
    else
    {
        glissandoController.setMode (noGlissando);
        glissandoController.stop();
    }

    glideStarting = glissandoController.isActive();
    waveguideString.getExciter().setSoftness (softness);
    waveguideString.pluck (currentFrequency, velocity, touch.position, touch.hardness);

    if (sympatheticEngine != nullptr)
        sympatheticSlot = sympatheticEngine->claimSlot (voiceId, currentFrequency, currentMaterial);
}

HarpSynthVoice::Touch HarpSynthVoice::applyNoteParameters (float velocity) noexcept
{
    const auto spreadAmount = read (parameters.humanize);
    const auto humanized = spreadAmount > 0.0f;

    if (humanized)
        currentFrequency *= std::exp2 (nextSpread() * 3.0f * spreadAmount / 1200.0f);

    applyMaterial (read (parameters.stringMaterial));
    waveguideString.setDamping (clamp01 (1.0f - read (parameters.timbre)));

    Touch touch;
    touch.position = read (parameters.pluckPosition);

    if (humanized)
        touch.position = clamp01 (touch.position + nextSpread() * 0.05f * spreadAmount);

    waveguideString.setPluckPosition (touch.position);

    touch.hardness = read (parameters.fingerHardness);

    if (humanized)
        touch.hardness = clamp01 (touch.hardness + nextSpread() * 0.08f * spreadAmount);

    // Velocity shapes the finger from x0.78 at 0 to x1.1 at 1.
    touch.hardness = clamp01 (touch.hardness * (0.78f + 0.32f * velocity));

    waveguideString.getExciter().setTechnique (std::clamp (readChoice (parameters.technique), 0, 3));
    applyStringShape();
    return touch;
}

float HarpSynthVoice::setUpGlissando (Touch& touch) noexcept
{
    const auto mode = glissandoModePtr != nullptr
                          ? std::clamp (glissandoModePtr->load (std::memory_order_relaxed), 0, 2)
                          : (int) noGlissando;

    glissandoController.setMode (mode);

    if (mode == freeGlissando)
        setUpFreeGlissando (glissandoController, readGlissandoSettings (mode), currentFrequency);
    else if (mode == scaleLockedGlissando && tuningEngine != nullptr)
        setUpScaleLockedGlissando (glissandoController, readGlissandoSettings (mode), currentFrequency, *tuningEngine);
    else
        glissandoController.stop();

    if (mode == noGlissando)
        return 0.0f;

    // A glide from above lands on the string harder and nearer the bridge; one from below
    // softer and further from it.
    if (glissandoController.isGlidingDown())
    {
        touch.hardness *= 1.1f;
        touch.position = clamp01 (touch.position + 0.04f);
    }
    else
    {
        touch.hardness *= 0.85f;
        touch.position = clamp01 (touch.position - 0.05f);
    }

    return clamp01 (read (parameters.glissandoExcitation));
}

GlissandoSettings HarpSynthVoice::readGlissandoSettings (int mode) const noexcept
{
    GlissandoSettings settings;

    if (hostBpmPtr != nullptr)
        settings.hostBpm = hostBpmPtr->load (std::memory_order_relaxed);

    if (customDegreesPtr != nullptr)
        settings.customDegrees = (uint64_t) customDegreesPtr->load (std::memory_order_relaxed);

    const auto& path = mode == freeGlissando ? parameters.freePath : parameters.scalePath;
    settings.tempoSync = readChoice (path.tempoSync);
    settings.shape = readChoice (path.shape);
    settings.interval = readChoice (path.interval);
    settings.customSemitones = read (path.customSemitones);
    settings.direction = readChoice (path.direction);

    if (mode == freeGlissando)
    {
        settings.glideTime = read (parameters.glissandoTime);
        return settings;
    }

    settings.notesPerSecond = read (parameters.glissandoSpeed);
    settings.scale = readChoice (parameters.glissandoScale);
    settings.tonic = readChoice (parameters.glissandoTonic);
    settings.humanize = read (parameters.glissandoHumanize);
    settings.velocityStart = read (parameters.glissandoVelStart);
    settings.velocityEnd = read (parameters.glissandoVelEnd);
    return settings;
}

void HarpSynthVoice::applyStringShape() noexcept
{
    waveguideString.setStiffness (read (parameters.stringStiffness));
    waveguideString.setTension (read (parameters.stringTension));
    waveguideString.setGauge (read (parameters.stringGauge));
    waveguideString.setLength (read (parameters.stringLength));
    waveguideString.setBridgeBrightness (read (parameters.bridgeBrightness));
}

void HarpSynthVoice::applyMaterial (float choice) noexcept
{
    currentMaterialIndex = std::clamp ((int) (choice + 0.5f), 0, StringMaterial::numTypes - 1);
    currentMaterial = materialFor (currentMaterialIndex);
    waveguideString.setMaterial (currentMaterial);
}

void HarpSynthVoice::applyBlockParameters() noexcept
{
    waveguideString.setBrightness (read (parameters.brightness));

    // A glissando sets the damping itself before each of its stretches: the plain damping here
    // would only re-tune the string twice a block, and restart a glide's trend, for nothing.
    if (! glissandoController.isActive())
        waveguideString.setDamping (clamp01 (1.0f - read (parameters.timbre)));

    waveguideString.setDecayTime (read (parameters.decayTime));
    applyStringShape();
    waveguideString.getExciter().setAttackNoise (clamp01 (read (parameters.attackNoise)));

    const auto material = read (parameters.stringMaterial);

    if (std::clamp ((int) (material + 0.5f), 0, StringMaterial::numTypes - 1) != currentMaterialIndex)
        applyMaterial (material);
}

void HarpSynthVoice::renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples)
{
    // A silent string is left as it is: the next note start sets it up, and the block in which
    // that note first sounds brings its settings up to date before its first sample.
    if (waveguideString.getEnvelope() <= silenceThreshold)
    {
        endNote();
        return;
    }

    if (parameters.available)
        applyBlockParameters();

    // Never past either buffer, whatever block the caller hands in: a sample beyond the voice
    // buffer still sounds but is left out of the crosstalk copy.
    const auto end = startSample + std::min (numSamples, output.getNumSamples() - startSample);
    const auto voiceLength = voiceBuffer.getNumChannels() > 0 ? voiceBuffer.getNumSamples() : 0;
    auto* voiceData = voiceLength > 0 ? voiceBuffer.getWritePointer (0) : nullptr;
    auto* const* channels = output.getArrayOfWritePointers();
    const auto numChannels = output.getNumChannels();

    // A glissando's spans are gathered up to a stretch, so the last may run past it.
    constexpr int stretch = 256;
    float dry[2 * stretch], resonance[2 * stretch];

    for (auto i = startSample; i < end;)
    {
        const auto rendered = glissandoController.isActive() ? renderGlissando (dry, end - i, stretch)
                                                             : waveguideString.process (dry, std::min (end - i, stretch), silenceThreshold);

        if (sympatheticEngine != nullptr)
            sympatheticEngine->processVoiceBlock (sympatheticSlot, dry, resonance, rendered);
        else
            std::fill (resonance, resonance + rendered, 0.0f);

        juce::FloatVectorOperations::add (dry, resonance, rendered);

        if (i < voiceLength)
            juce::FloatVectorOperations::add (voiceData + i, dry, std::min (rendered, voiceLength - i));

        for (int channel = 0; channel < numChannels; ++channel)
            juce::FloatVectorOperations::add (channels[channel] + i, dry, rendered);

        i += rendered;

        if (waveguideString.getEnvelope() <= silenceThreshold)
        {
            endNote();
            return;
        }
    }
}

int HarpSynthVoice::renderGlissando (float* dry, int remaining, int stretch) noexcept
{
    // The string moves span by span, re-tuned between; the resonators and the mix take the
    // spans together, which costs them far less than a call per span.
    auto done = 0;

    while (done < stretch && done < remaining && glissandoController.isActive())
    {
        const auto span = advanceGlissando (std::min (remaining - done, stretch));
        const auto rendered = waveguideString.process (dry + done, span, silenceThreshold);
        done += rendered;

        if (rendered < span || waveguideString.getEnvelope() <= silenceThreshold)
            break;
    }

    return done;
}

int HarpSynthVoice::advanceGlissando (int maxSamples) noexcept
{
    // The string was plucked at the note's own pitch: a glide's first sample tunes it to where
    // the glide starts, and only from there on does it move in steps.
    const auto starting = std::exchange (glideStarting, false);
    const auto gliding = glissandoController.isGliding() && ! starting;
    const auto span = gliding ? std::min (maxSamples, glideRetuneInterval) : (starting ? 1 : maxSamples);
    const auto length = glissandoController.advance (span);

    // The string darkens as a run climbs from its start to its end velocity.
    const auto velocity = glissandoController.getCurrentVelocity();
    waveguideString.setDamping (clamp01 ((1.0f - 0.3f * velocity) * (1.0f - read (parameters.timbre))));

    if (gliding)
        waveguideString.glideTo (glissandoController.getFrequency(), length);
    else
        waveguideString.setFrequency (glissandoController.getFrequency());

    return length;
}

void HarpSynthVoice::setRandomSeed (juce::int64 seed) noexcept
{
    waveguideString.getExciter().setRandomSeed (seed);
    humanizeRandom.setSeed (seed + 1);
    glissandoController.setRandomSeed (seed + 2);
}

void HarpSynthVoice::stopNote (float, bool allowTailOff)
{
    if (tuningEngine != nullptr && currentMidiNote >= 0)
        tuningEngine->setNotePitchBend (currentMidiNote, TuningEngine::noBend);

    if (! allowTailOff)
    {
        clearCurrentNote();
        waveguideString.reset();
    }

    // A released string rings on undamped but no longer drives the resonators.
    releaseSlot();
}

void HarpSynthVoice::pitchWheelMoved (int newPitchWheelValue)
{
    if (tuningEngine == nullptr || currentMidiNote < 0)
        return;

    const auto bend = std::clamp ((float) (newPitchWheelValue - 8192) / 8192.0f, -1.0f, 1.0f);
    tuningEngine->setNotePitchBend (currentMidiNote, bend);
    currentFrequency = bentNoteFrequency (*tuningEngine, currentMidiNote);
    waveguideString.setFrequency (currentFrequency);
}

void HarpSynthVoice::controllerMoved (int controllerNumber, int newControllerValue)
{
    // The sustain pedal: released (below 64) damps the string, held lets it ring.
    if (controllerNumber == 64)
        waveguideString.setPedalDamping (newControllerValue < 64);
}

bool HarpSynthVoice::isFinite() const noexcept
{
    return std::isfinite (waveguideString.getEnvelope()) && std::isfinite (crosstalkState)
        && FiniteSignal::isFinite (voiceBuffer);
}

void HarpSynthVoice::silence() noexcept
{
    waveguideString.restart();
    glissandoController.stop();
    glideStarting = false;
    voiceBuffer.clear();
    crosstalkState = 0.0f;
    endNote();
}

void HarpSynthVoice::endNote() noexcept
{
    clearCurrentNote();
    releaseSlot();
}

void HarpSynthVoice::releaseSlot() noexcept
{
    if (sympatheticEngine != nullptr)
        sympatheticEngine->releaseSlot (voiceId);

    sympatheticSlot = -1;
}
