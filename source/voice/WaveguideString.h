#pragma once

#include "voice/FilterDelayTrend.h"
#include "voice/FilterDesign.h"
#include "voice/FilterSections.h"
#include "voice/InstructionSets.h"
#include "voice/PluckExciter.h"
#include "voice/StiffnessFilter.h"
#include "voice/StringMaterial.h"
#include "voice/StringRails.h"

#include <array>
#include <optional>
#include <vector>

/** One plucked string: a two-rail digital waveguide closed into a loop.

    Rail A carries the wave towards the bridge, where a brightness low-pass, a damping low-pass,
    the dispersion allpass and the loop gain act on it before it reflects, inverted, into rail B;
    rail B carries it back through a second brightness low-pass to the other fixed end, where it
    reflects, inverted again, into rail A. Two inversions make the loop positive, so it repeats
    once per period and sounds every harmonic, as a string fixed at both ends does. The pluck
    enters both rails at once, split by the pluck position, which shapes the even harmonics.

    The output is the wave arriving at the bridge, through a DC blocker outside the loop so that
    it cannot touch the tuning. The rails are shortened by the loop filters' phase delay at the
    note's own frequency, so the loop stays in tune whatever the filter settings.

    Setters compute targets: cut-off changes reach the three low-passes at the next sample, as
    plain coefficient writes, so nothing on the audio path allocates; the re-tuning they call for
    also happens once, at the next sample. A setter given the value it already holds does
    nothing, so a block that re-applies unchanged settings costs no re-tuning.

    The loop runs a block at a time with its filters' coefficients and states copied into
    locals, and stops computing the exciter once its excitation has ended.
*/
class WaveguideString
{
public:
    /** A third-order Lagrange read, popped before the push of the same sample, needs at least
        two samples of delay. That bounds the top playable note; above it a note plays flat.
        With the default settings, depending on the material (Gut lowest, Crystal highest), it
        is MIDI 96 to 102 at 22.05 kHz, 104 to 113 at 44.1 kHz, 105 to 114 at 48 kHz, 110 to
        123 at 96 kHz, and from 112 up to every MIDI note at 192 kHz. Dark settings
        (brightness, bridge brightness and tension all at 0 on Gut) lower it to MIDI 87 to 92
        from 22.05 to 192 kHz: their low-passes alone then take most of a short period. */
    static constexpr float minimumRailDelay = 2.0f;

    /** Corner of the output's DC blocker: high enough to clear within a fraction of a second
        the slowly decaying offset that the loop can carry, low enough to cost the lowest
        string (32.7 Hz) only about 1.4 dB. */
    static constexpr float dcBlockerHz = 20.0f;

    WaveguideString();

    void prepare (double newSampleRate, int maximumBlockSize);

    /** Silences the string; parameters, pedal state and material stay. */
    void reset();

    /** Silences the string, forgets what its tuning has learnt (the last pole, a glide's trend)
        and tunes it afresh from its settings: a string whose state has left the finite range
        plays its next note as a new one. */
    void restart();

    /** Starts a note: tunes and clears the loop and triggers the exciter. The material, the
        parameters and the exciter's technique, noise and softness are set before this. A
        frequency that is not a positive finite number keeps the previous one. */
    void pluck (double newFrequency, float velocity, float newPluckPosition, float hardness);

    float processSample();

    /** Renders up to numSamples into output (overwriting it). Stops after the first sample at
        which the output envelope is at or below stopLevel; returns the number rendered. */
    int process (float* output, int numSamples, float stopLevel = -1.0f) noexcept;

    /** Glides to f over the next numSamples samples: the rails' delay and the loop gain move in
        equal steps from where they stand to where f puts them, and the dispersion holds halfway
        between, so a glide re-tunes once per stretch instead of once per sample. Ignored unless
        20 < f < 20000 Hz and numSamples > 0. */
    void glideTo (double f, int numSamples);

    /** Follower of the output magnitude; the voice ends its note when this falls to 1e-4. */
    float getEnvelope() const { return outputEnvelope; }

    void setMaterial (const StringMaterial& newMaterial);

    /** Ignored unless 20 < f < 20000 Hz. */
    void setFrequency (double f);

    void setBrightness (float b);
    void setBridgeBrightness (float b);
    void setStiffness (float s);
    void setDamping (float d);
    void setDecayTime (float seconds);
    void setTension (float t);
    void setGauge (float g);
    void setLength (float l);
    void setPluckPosition (float p);

    /** On: the loop gain falls by 60 dB within 50 ms (sustain pedal released). Switching it on
        restarts that fall. */
    void setPedalDamping (bool on);

    /** Delay in samples of the loop filters at the note's frequency, the part of the period
        that the rails leave to them: the filters' phase delay, taken at the loop's pole so that
        a strongly damped note rings at its frequency too. */
    float calculateFilterGroupDelay() const;

    PluckExciter& getExciter()             { return exciter; }
    const PluckExciter& getExciter() const { return exciter; }

    double getFrequency() const                       { return frequency; }
    /** The rails' delay from the next sample on. */
    float getRailDelay()                              { if (tuningDirty) updateDelayLength(); return rails.getDelay(); }
    float getLoopGain() const                         { return loopGain; }
    float getPedalLevel() const                       { return pedalLevel; }
    float getBridgeCutoff() const                     { return bridgeCutoff; }
    float getReturnCutoff() const                     { return returnCutoff; }
    float getDampingCutoff() const                    { return dampingCutoff; }
    float getEffectiveStiffness() const               { return effectiveStiffness; }
    float getEffectiveDamping() const                 { return effectiveDamping; }
    const StiffnessFilter& getStiffnessFilter() const { return stiffnessFilter; }
    const StringMaterial& getMaterial() const         { return material; }

    /** Magnitude of the three low-passes together at f, from the cut-offs the loop uses. */
    double getLowpassMagnitude (double f) const;

private:
    template <typename Value>
    static bool changeTo (Value& member, Value value)
    {
        if (juce::exactlyEqual (member, value))
            return false;

        member = value;
        return true;
    }

    void retuneForCutoffs();
    void retuneForLoopGain();
    void finishGlide();
    void landGlide();
    void updateFilterCutoffs();
    void designFilters();
    void applyFilterDesigns();
    void updateLoopGain();
    void updateStiffnessFilter();
    void updateDelayLength();
    void clearLoopStates();
    double omegaOf (double f) const;
    FilterDesign::Response loopFilterResponse (std::complex<double> rotation, double decayPerSample) const;
    FilterDesign::ChainProduct loopFilterProduct (std::complex<double> rotation, double decayPerSample) const;

    using Pole = FilterDelayTrend::Estimate;
    double poleSearchStart() const;
    double poleOmega() const;
    Pole findPole (double startDecayPerSample, std::optional<double> expectedFilterDelay = {}) const;
    double solvedFilterDelay();
    bool followsTrend (Pole expected) const;
    double glideFilterDelay();
    int limitsNow() const;
    void applyPendingChanges();
    float railDelayFor (double filterDelay) const;

    template <bool excited>
    int runChunk (float* output, int numSamples, float stopLevel, bool gliding, bool skewed) noexcept;
    template <bool excited, bool gliding, bool skewed>
    TAVREN_ALSO_FOR_AVX2 int runLoop (float* output, int numSamples, float stopLevel) noexcept;

    // A glide's remaining steps; the loop moves the rails' delay and the loop gain by one step per
    // sample.
    struct Glide
    {
        int remaining = 0;
        float railDelay = 0.0f, railDelayStep = 0.0f, loopGainStep = 0.0f;
        StiffnessFilter::Coefficients endStiffness {};
        float endRailDelay = 0.0f, endLoopGain = 0.0f;
    };

    std::vector<float> railStorage;
    StringRails rails;
    // The sections on the rails' outputs: the brightness low-passes of rail A and rail B and the
    // output's DC blocker on rail A, in the lanes the rails' read gives them.
    static constexpr size_t bridgeLane = 0, returnLane = 1, blockerLane = 2;
    FilterSections::FirstOrderLanes railFilters;
    FilterSections::FirstOrder dampingLowpass;
    StiffnessFilter stiffnessFilter;
    PluckExciter exciter;
    Glide glide;

    double sampleRate = 44100.0;
    double frequency = 440.0;
    float pluckPosition = 0.5f;
    float outputEnvelope = 0.0f;
    static constexpr float envelopeCoefficient = 0.9999f;
    static constexpr double minimumLoopGain = 0.9, maximumLoopGain = 0.99999;
    float effectiveDamping = 0.7f;
    float brightness = 0.5f;
    float effectiveStiffness = 0.2f;
    float materialStiffness = 0.2f;
    float stiffness = 0.5f;
    float materialDamping = 0.3f;
    float dampingAmount = 0.5f;
    float decayTime = 5.0f;
    float loopGain = 0.9999f;
    float tension = 0.5f;
    float gauge = 0.5f;
    float length = 0.5f;
    float bridgeBrightness = 0.5f;
    bool pedalDamping = false;
    float pedalLevel = 1.0f;
    float pedalRate = 0.999f;
    StringMaterial material = StringMaterial::fromType (MaterialType::Nylon);

    // The designs the loop will use; written by the setters, copied into the filters at the
    // next sample when filtersDirty is set.
    bool filtersDirty = false;
    float bridgeCutoff = 1000.0f;
    float returnCutoff = 2000.0f;
    float dampingCutoff = 5000.0f;
    FilterDesign::FirstOrder bridgeDesign {}, returnDesign {}, dampingDesign {};

    // Setters that move the loop's delay re-tune it once, at the next sample.
    bool tuningDirty = false;
    double poleDecayPerSample = 0.0;
    double poleFrequency = 0.0; // the frequency poleDecayPerSample was solved for
    static constexpr double maximumDecayPerSample = 2.0;

    // Where a glide's re-tunes take the filters' delay from instead of solving for the pole each time.
    FilterDelayTrend delayTrend;
};
