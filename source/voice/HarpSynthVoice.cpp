#include "voice/HarpSynthVoice.h"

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

float clamp01 (float value) noexcept
{
    return std::clamp (value, 0.0f, 1.0f);
}
} // namespace

HarpSynthVoice::HarpSynthVoice (const VoiceParameters* parameterValues,
                                SympatheticResonanceEngine* resonanceEngine, TuningEngine* tuning,
                                const std::atomic<int>* glissandoMode, const std::atomic<int64_t>* customDegrees,
                                const std::atomic<double>* hostBpm)
    : parameters (parameterValues),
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

    if (parameters != nullptr)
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
    const auto spreadAmount = parameters->humanize.value();
    const auto humanized = spreadAmount > 0.0f;

    if (humanized)
        currentFrequency *= std::exp2 (nextSpread() * 3.0f * spreadAmount / 1200.0f);

    applyMaterial (parameters->stringMaterial.value());
    waveguideString.setDamping (clamp01 (1.0f - parameters->timbre.value()));

    Touch touch;
    touch.position = parameters->pluckPosition.value();

    if (humanized)
        touch.position = clamp01 (touch.position + nextSpread() * 0.05f * spreadAmount);

    waveguideString.setPluckPosition (touch.position);

    touch.hardness = parameters->fingerHardness.value();

    if (humanized)
        touch.hardness = clamp01 (touch.hardness + nextSpread() * 0.08f * spreadAmount);

    // Velocity shapes the finger from x0.78 at 0 to x1.1 at 1.
    touch.hardness = clamp01 (touch.hardness * (0.78f + 0.32f * velocity));

    waveguideString.getExciter().setTechnique (std::clamp (parameters->technique.index(), 0, 3));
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

    return clamp01 (parameters->glissandoExcitation.value());
}

GlissandoSettings HarpSynthVoice::readGlissandoSettings (int mode) const noexcept
{
    GlissandoSettings settings;

    if (hostBpmPtr != nullptr)
        settings.hostBpm = hostBpmPtr->load (std::memory_order_relaxed);

    if (customDegreesPtr != nullptr)
        settings.customDegrees = (uint64_t) customDegreesPtr->load (std::memory_order_relaxed);

    const auto& path = mode == freeGlissando ? parameters->freePath : parameters->scalePath;
    settings.tempoSync = path.tempoSync.index();
    settings.shape = path.shape.index();
    settings.interval = path.interval.index();
    settings.customSemitones = path.customSemitones.value();
    settings.direction = path.direction.index();

    if (mode == freeGlissando)
    {
        settings.glideTime = parameters->glissandoTime.value();
        return settings;
    }

    settings.notesPerSecond = parameters->glissandoSpeed.value();
    settings.scale = parameters->glissandoScale.index();
    settings.tonic = parameters->glissandoTonic.index();
    settings.humanize = parameters->glissandoHumanize.value();
    settings.velocityStart = parameters->glissandoVelStart.value();
    settings.velocityEnd = parameters->glissandoVelEnd.value();
    return settings;
}

void HarpSynthVoice::applyStringShape() noexcept
{
    waveguideString.setStiffness (parameters->stringStiffness.value());
    waveguideString.setTension (parameters->stringTension.value());
    waveguideString.setGauge (parameters->stringGauge.value());
    waveguideString.setLength (parameters->stringLength.value());
    waveguideString.setBridgeBrightness (parameters->bridgeBrightness.value());
}

void HarpSynthVoice::applyMaterial (float choice) noexcept
{
    currentMaterialIndex = std::clamp ((int) (choice + 0.5f), 0, StringMaterial::numTypes - 1);
    currentMaterial = materialFor (currentMaterialIndex);
    waveguideString.setMaterial (currentMaterial);
}

void HarpSynthVoice::applyBlockParameters() noexcept
{
    waveguideString.setBrightness (parameters->brightness.value());

    // A glissando sets the damping itself before each of its stretches: the plain damping here
    // would only re-tune the string twice a block, and restart a glide's trend, for nothing.
    if (! glissandoController.isActive())
        waveguideString.setDamping (clamp01 (1.0f - parameters->timbre.value()));

    waveguideString.setDecayTime (parameters->decayTime.value());
    applyStringShape();
    waveguideString.getExciter().setAttackNoise (clamp01 (parameters->attackNoise.value()));

    const auto material = parameters->stringMaterial.value();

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

    if (parameters != nullptr)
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
    waveguideString.setDamping (clamp01 ((1.0f - 0.3f * velocity) * (1.0f - parameters->timbre.value())));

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
