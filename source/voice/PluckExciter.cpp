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
    const auto q = pluckPosition < 0.1f ? 10.0f : 1.0f / juce::jmin (pluckPosition, 0.5f);
    return juce::jlimit (2, 8, (int) std::round (q));
}
} // namespace

PluckExciter::PluckExciter()
{
    random.setSeedRandomly();
    techniqueFilter.coefficients = new juce::dsp::IIR::Coefficients<float> (1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
    techniqueFilter.reset();
    updateEnvelope();
}

void PluckExciter::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;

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
    velocity = juce::jlimit (0.0f, 1.0f, velocity);
    pluckPosition = juce::jlimit (0.0f, 1.0f, newPluckPosition);
    hardness = juce::jlimit (0.0f, 1.0f, hardness);
    frequency = newFrequency;

    // 10 ms at velocity 0 down to 2 ms at velocity 1.
    burstLength = burstRemaining = (int) ((10.0f - 8.0f * velocity) * 0.001f * sampleRate);
    burstAmplitude = std::pow (velocity, 1.4f);

    if (softness > 0.0f)
    {
        burstAmplitude *= 1.0f - 0.4f * softness;
        burstLength = burstRemaining = (int) ((1.0f - 0.5f * softness) * (float) burstLength);
        hardness = juce::jlimit (0.0f, 1.0f, hardness - 0.3f * softness);
    }

    const auto period = (float) (sampleRate / frequency);
    combDelay = juce::jlimit (1.0f, (float) (combSize - 2), period * juce::jlimit (0.05f, 0.95f, pluckPosition));

    hardnessCutoff = FilterDesign::limitCutoff (hardness * 11200.0f + 800.0f, sampleRate);
    *hardnessFilter.coefficients = FilterDesign::firstOrderLowPass (sampleRate, hardnessCutoff);

    updateTechniqueFilter();
    updateEnvelope();
    envelope.noteOn();
}

float PluckExciter::processSample()
{
    if (! envelope.isActive())
        return 0.0f;

    auto burst = 0.0f;

    if (burstRemaining >= 1)
    {
        const auto i = burstLength - burstRemaining;
        const auto sine = std::sin (juce::MathConstants<float>::pi * (float) i / (float) burstLength);
        const auto noise = 2.0f * random.nextFloat() - 1.0f;
        burst = ((1.0f - attackNoise) * sine + attackNoise * noise) * burstAmplitude;
        --burstRemaining;
    }

    combBuffer[(size_t) combWriteIndex] = burst;
    const auto combed = burst - combTap();
    combWriteIndex = (combWriteIndex + 1) % combSize;

    const auto shaped = techniqueFilter.processSample (hardnessFilter.processSample (combed));
    return shaped * envelope.getNextSample();
}

float PluckExciter::combTap() const
{
    if (combDelay <= 0.0f)
        return 0.0f;

    // Linear interpolation between D and D + 1 samples back; both indices wrap into the ring
    // from below, which C++'s % would not do for a negative operand.
    const auto whole = (int) combDelay;
    const auto fraction = combDelay - (float) whole;
    const auto newer = (combWriteIndex - whole + combSize) % combSize;
    const auto older = (newer - 1 + combSize) % combSize;
    return (1.0f - fraction) * combBuffer[(size_t) newer] + fraction * combBuffer[(size_t) older];
}

void PluckExciter::updateTechniqueFilter()
{
    switch (technique)
    {
        case normal:
            *techniqueFilter.coefficients = FilterDesign::asSecondOrder (FilterDesign::firstOrderLowPass (sampleRate, 10000.0f));
            break;

        case harmonic:
        {
            const auto centre = juce::jlimit (100.0f, 10000.0f, (float) (harmonicNumberFor (pluckPosition) * frequency));
            *techniqueFilter.coefficients = ArrayCoefficients::makePeakFilter (sampleRate, FilterDesign::limitCutoff (centre, sampleRate), 2.0f, 3.0f);
            break;
        }

        case muted:
            *techniqueFilter.coefficients = FilterDesign::asSecondOrder (FilterDesign::firstOrderLowPass (sampleRate, 600.0f));
            break;

        case presDeLaTable:
            *techniqueFilter.coefficients = ArrayCoefficients::makeHighShelf (sampleRate, 2000.0f, 0.7f, 2.5f);
            break;

        default:
            break;
    }
}

void PluckExciter::updateEnvelope()
{
    const auto times = envelopeTimesFor (technique);
    const auto attackScale = softness > 0.0f ? 1.0f - 0.5f * softness : 1.0f;
    envelopeParameters = { times.attack * attackScale, times.decay, 0.0f, times.release };
    envelope.setParameters (envelopeParameters);
}
