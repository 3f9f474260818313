/*
 * Builds the excitation a pluck feeds its string. prepare sizes the comb ring and must come before
 * trigger. trigger derives the burst, comb delay and hardness low-pass from velocity, frequency,
 * position and softness, then redesigns the technique filter and restarts the envelope.
 * stopIfRungOut clears ring and filters once the output can only be zero.
 */
#include "voice/PluckExciter.h"

#include "voice/FilterDesign.h"

#include <cmath>

namespace
{
using ArrayCoefficients = juce::dsp::IIR::ArrayCoefficients<float>;

struct EnvelopeTimes
{
    float attack, decay, release;
};

// Attack, decay and release in seconds for each technique; any other value gets the normal times.
EnvelopeTimes envelopeTimesFor (int technique)
{
    switch (technique)
    {
        case PluckExciter::harmonic:      return { 0.005f, 0.08f, 0.01f };
        case PluckExciter::muted:         return { 0.001f, 0.02f, 0.005f };
        case PluckExciter::presDeLaTable: return { 0.001f, 0.06f, 0.01f };
        default:                          return { 0.002f, 0.05f, 0.01f };
    }
}

/** Harmonic number the "Harmonic" technique emphasises: the one with its node at the finger. */
int harmonicNumberFor (float pluckPosition)
{
    // Positions at or past 0.5 give 2 and 0.25 gives 4; below 0.1 the ratio is held at 10, so 0.05
    // gives 8 after the clamp.
    const auto q = pluckPosition < 0.1f ? 10.0f : 1.0f / juce::jmin (pluckPosition, 0.5f);
    return juce::jlimit (2, 8, (int) std::round (q));
}
} // namespace

PluckExciter::PluckExciter()
{
    // The ring index wraps with combSize - 1, which needs a power of two.
    static_assert ((combSize & (combSize - 1)) == 0, "the comb ring wraps with a mask");
    random.setSeedRandomly();
    updateEnvelope();
}

void PluckExciter::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;

    // Allocates the ring; until then combBuffer is empty, so prepare must precede trigger.
    combBuffer.assign ((size_t) combSize, 0.0f);
    combWriteIndex = 0;
    combDelay = 0.0f;
    envelope.setSampleRate (sampleRate);
    reset();
}

void PluckExciter::reset()
{
    envelope.reset();
    std::fill (combBuffer.begin(), combBuffer.end(), 0.0f);
    combWriteIndex = 0;
    hardnessFilter.reset();
    techniqueFilter.reset();
    burstRemaining = 0;
    sounding = false;
}

void PluckExciter::setTechnique (int newTechnique)
{
    technique = juce::jlimit ((int) normal, (int) presDeLaTable, newTechnique);
    updateEnvelope();
    updateTechniqueFilter();
}

void PluckExciter::setAttackNoise (float newAttackNoise)
{
    attackNoise = juce::jlimit (0.0f, 1.0f, newAttackNoise);
}

void PluckExciter::setSoftness (float newSoftness)
{
    softness = newSoftness;
}

void PluckExciter::trigger (float velocity, double newFrequency, float newPluckPosition, float hardness)
{
    // No host sends a velocity that is not a number, but one must not reach the burst's length.
    velocity = std::isfinite (velocity) ? juce::jlimit (0.0f, 1.0f, velocity) : 0.0f;
    pluckPosition = juce::jlimit (0.0f, 1.0f, newPluckPosition);
    hardness = juce::jlimit (0.0f, 1.0f, hardness);
    frequency = newFrequency;

    // 10 ms at velocity 0 down to 2 ms at velocity 1.
    burstLength = burstRemaining = (int) ((10.0f - 8.0f * velocity) * 0.001f * sampleRate);
    burstAmplitude = std::pow (velocity, 1.4f);

    if (softness > 0.0f)
    {
        burstAmplitude *= 1.0f - 0.4f * softness;
        // At softness 1 the burst is half as long, 0.6 times as loud, and its hardness drops by
        // 0.3.
        burstLength = burstRemaining = (int) ((1.0f - 0.5f * softness) * (float) burstLength);
        hardness = juce::jlimit (0.0f, 1.0f, hardness - 0.3f * softness);
    }

    const auto period = (float) (sampleRate / frequency);
    // At 48 kHz and 440 Hz the period is about 109.1 samples, so a central pluck delays 54.5; the
    // upper bound keeps the D + 1 tap inside the ring.
    combDelay = juce::jlimit (1.0f, (float) (combSize - 2), period * juce::jlimit (0.05f, 0.95f, pluckPosition));

    // Hardness 0..1 maps linearly to 800..12000 Hz.
    hardnessCutoff = FilterDesign::limitCutoff (hardness * 11200.0f + 800.0f, sampleRate);
    hardnessFilter.setDesign (FilterDesign::firstOrderLowPass (sampleRate, hardnessCutoff));

    // Redone here: the harmonic filter's centre follows this note's frequency and position, the
    // attack follows the softness.
    updateTechniqueFilter();
    updateEnvelope();
    envelope.noteOn();
    sounding = true;
    envelopeEnded = false;
    samplesSinceBurst = 0;
}

void PluckExciter::stopIfRungOut() noexcept
{
    // Once the comb's taps reach back no further than the zeros written since the burst, its
    // output stays 0; filter states below 1e-15 would reach the next pluck 300 dB down. The ring
    // is cleared so that a longer comb of the next pluck finds zeros there too.
    constexpr auto rungOut = 1.0e-15f;

    // combTap reaches (int) combDelay + 1 samples back, hence the count of silent samples that
    // must pass since the burst.
    if (envelopeEnded && burstRemaining == 0 && samplesSinceBurst > (int) combDelay + 1
        && std::abs (hardnessFilter.state) < rungOut && techniqueFilter.isSilent (rungOut))
    {
        std::fill (combBuffer.begin(), combBuffer.end(), 0.0f);
        hardnessFilter.reset();
        techniqueFilter.reset();
        sounding = false;
    }
}

void PluckExciter::updateTechniqueFilter()
{
    switch (technique)
    {
        case normal:
            techniqueFilter.setDesign (FilterDesign::asSecondOrder (FilterDesign::firstOrderLowPass (sampleRate, 10000.0f)));
            break;

        case harmonic:
        {
            // At 440 Hz plucked at 0.25 the peak sits on the fourth harmonic, 1760 Hz, with Q 2
            // and gain factor 3.
            const auto centre = juce::jlimit (100.0f, 10000.0f, (float) (harmonicNumberFor (pluckPosition) * frequency));
            techniqueFilter.setDesign (ArrayCoefficients::makePeakFilter (sampleRate, FilterDesign::limitCutoff (centre, sampleRate), 2.0f, 3.0f));
            break;
        }

        case muted:
            techniqueFilter.setDesign (FilterDesign::asSecondOrder (FilterDesign::firstOrderLowPass (sampleRate, 600.0f)));
            break;

        case presDeLaTable:
            techniqueFilter.setDesign (ArrayCoefficients::makeHighShelf (sampleRate, 2000.0f, 0.7f, 2.5f));
            break;

        default:
            break;
    }
}

void PluckExciter::updateEnvelope()
{
    const auto times = envelopeTimesFor (technique);
    // Softness 1 halves the attack; with sustain 0 the envelope falls silent after its decay.
    const auto attackScale = softness > 0.0f ? 1.0f - 0.5f * softness : 1.0f;
    envelopeParameters = { times.attack * attackScale, times.decay, 0.0f, times.release };
    envelope.setParameters (envelopeParameters);
}
