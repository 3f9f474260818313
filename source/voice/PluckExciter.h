#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <vector>

/** The finger of a pluck: the short excitation a note injects into its string.

    A half-sine burst of a few milliseconds mixed with white noise, minus a copy of itself delayed
    by the pluck position's share of the period (a feed-forward comb that removes the harmonics
    with a node at the plucking point), then a low-pass set by the finger hardness, a filter for
    the playing technique, and a short attack-decay envelope.

    Both filters keep the order they are given at construction (first order for the hardness,
    second for the technique, whose first-order designs are written as biquads), so a change of
    technique never re-sizes filter state on the audio thread.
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

    float processSample();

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
    float combTap() const;

    juce::ADSR envelope;
    juce::ADSR::Parameters envelopeParameters { 0.002f, 0.05f, 0.0f, 0.01f };
    juce::Random random;
    std::vector<float> combBuffer;
    int combWriteIndex = 0;
    float combDelay = 0.0f;
    juce::dsp::IIR::Filter<float> hardnessFilter;
    juce::dsp::IIR::Filter<float> techniqueFilter;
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
};
