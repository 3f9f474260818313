#pragma once

#include "voice/FilterSections.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** The finger of a pluck: the short excitation a note injects into its string.

    A half-sine burst of a few milliseconds mixed with white noise, minus a copy of itself delayed
    by the pluck position's share of the period (a feed-forward comb that removes the harmonics
    with a node at the plucking point), then a low-pass set by the finger hardness, a filter for
    the playing technique, and a short attack-decay envelope.

    The hardness filter is first order, the technique filter second order (its first-order
    designs are written as biquads). Once the burst has ended, the envelope has reached its
    sustain level of 0, the comb's taps read only zeros and the filters have rung out, the
    exciter stops: its output would be 0 from then on, so it computes nothing until the next
    trigger.
*/
class PluckExciter
{
public:
    enum Technique
    {
        normal = 0,
        harmonic,
        muted,
        presDeLaTable
    };

    static constexpr int combSize = 8192;

    PluckExciter();

    /** Sizes the comb ring; must precede the first trigger. */
    void prepare (double newSampleRate);

    /** Silences the exciter: envelope idle, ring and filter states cleared. */
    void reset();

    /** Technique 0..3 (clamped); updates the envelope times and the technique filter. */
    void setTechnique (int newTechnique);

    /** Noise share of the burst, 0..1 (clamped). */
    void setAttackNoise (float newAttackNoise);

    /** Glissando softness: shorter, quieter, softer bursts and a faster attack; 0 outside glissandi. */
    void setSoftness (float newSoftness);

    /** Starts an excitation for a note. Velocity and hardness are clamped to 0..1, the pluck
        position to 0..1 (and to 0.05..0.95 for the comb). */
    void trigger (float velocity, double newFrequency, float newPluckPosition, float hardness);

    /** Test seam: restarts the noise from a fixed seed, so that two renders can match. */
    void setRandomSeed (juce::int64 seed) noexcept { random.setSeed (seed); }

    float processSample() noexcept
    {
        return sounding ? nextSample() : 0.0f;
    }

    /** Stops the exciter when its excitation has ended for good; a caller rendering blocks
        asks once per block. */
    void stopIfRungOut() noexcept;

    /** False once stopped, until the next trigger: every sample would be 0. */
    bool isSounding() const noexcept { return sounding; }

    int getTechnique() const                                       { return technique; }
    int getBurstLength() const                                     { return burstLength; }
    float getBurstAmplitude() const                                { return burstAmplitude; }
    float getCombDelay() const                                     { return combDelay; }
    float getHardnessCutoff() const                                { return hardnessCutoff; }
    float getAttackNoise() const                                   { return attackNoise; }
    const juce::ADSR::Parameters& getEnvelopeParameters() const    { return envelopeParameters; }

private:
    void updateTechniqueFilter();
    void updateEnvelope();
    float nextSample() noexcept;
    float combTap() const noexcept;

    juce::ADSR envelope;
    juce::ADSR::Parameters envelopeParameters { 0.002f, 0.05f, 0.0f, 0.01f };
    juce::Random random;
    std::vector<float> combBuffer;
    int combWriteIndex = 0;
    float combDelay = 0.0f;
    FilterSections::FirstOrder hardnessFilter;
    FilterSections::SecondOrder techniqueFilter;
    int technique = normal;
    double sampleRate = 44100.0;
    double frequency = 440.0;
    float pluckPosition = 0.5f;
    float attackNoise = 0.5f;
    float softness = 0.0f;
    float hardnessCutoff = 6400.0f;
    int burstLength = 0;
    int burstRemaining = 0;
    float burstAmplitude = 0.0f;
    bool sounding = false;
    bool envelopeEnded = false;
    int samplesSinceBurst = 0;
};

inline float PluckExciter::nextSample() noexcept
{
    auto burst = 0.0f;

    if (burstRemaining >= 1)
    {
        const auto i = burstLength - burstRemaining;
        const auto sine = std::sin (juce::MathConstants<float>::pi * (float) i / (float) burstLength);
        const auto noise = 2.0f * random.nextFloat() - 1.0f;
        burst = ((1.0f - attackNoise) * sine + attackNoise * noise) * burstAmplitude;
        --burstRemaining;
    }
    else
    {
        ++samplesSinceBurst;
    }

    combBuffer[(size_t) combWriteIndex] = burst;
    const auto combed = burst - combTap();
    combWriteIndex = (combWriteIndex + 1) & (combSize - 1);

    const auto shaped = techniqueFilter.process (hardnessFilter.process (combed));

    // With a sustain level of 0, the envelope gives 0 only once its decay has ended.
    const auto level = envelope.getNextSample();
    envelopeEnded = envelopeEnded || juce::exactlyEqual (level, 0.0f);
    return shaped * level;
}

inline float PluckExciter::combTap() const noexcept
{
    if (combDelay <= 0.0f)
        return 0.0f;

    // Linear interpolation between D and D + 1 samples back; the mask wraps both indices into
    // the ring from below.
    const auto whole = (int) combDelay;
    const auto fraction = combDelay - (float) whole;
    const auto newer = (combWriteIndex - whole) & (combSize - 1);
    const auto older = (newer - 1) & (combSize - 1);
    return (1.0f - fraction) * combBuffer[(size_t) newer] + fraction * combBuffer[(size_t) older];
}
