#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** Glissando modes of a note start: the processor's `glissandoMode`. */
enum GlissandoMode : int
{
    noGlissando = 0,
    freeGlissando = 1,
    scaleLockedGlissando = 2
};

/** The pitch path of one glissando inside a single pluck: the string does not start at the played
    pitch but travels to it, either as a continuous shaped glide in log-frequency (free) or as a
    run of discrete notes from a list, one step at a time (scale-locked).

    One controller belongs to one voice and is used only inside that voice's note start,
    rendering and preparation, which the synthesiser's lock serialises. Nothing here allocates:
    the note list and step lengths live in fixed arrays of `maxScaleNotes`.
*/
class GlissandoController
{
public:
    /** Timing curves, equal to the choice index of "freeShape" and "glissandoShape". */
    enum Shape : int
    {
        linear = 0,
        accelerate = 1,
        decelerate = 2,
        sCurve = 3
    };

    static constexpr int maxScaleNotes = 64;

    /** Semitones of the interval choices 0 .. 15; choice 16 ("Custom") takes its own parameter. */
    static constexpr std::array<int, 16> kIntervalSemitones { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 19, 24, 30, 36 };

    /** Beats of the tempo-sync choices; choice 0 ("Off") turns tempo sync off. */
    static constexpr std::array<double, 15> kSyncBeats { 0.0, 0.125, 0.25, 0.375, 1.0 / 3.0, 0.5, 0.75, 2.0 / 3.0,
                                                         1.0, 1.5, 2.0, 3.0, 4.0, 8.0, 16.0 };

    void prepare (double newSampleRate);

    void setMode (int newMode) noexcept { mode = newMode; }
    void setGlideTime (float seconds) noexcept { glideTime = seconds; }
    void setShape (int newShape) noexcept { shape = newShape; }
    void setHumanize (float amount) noexcept { stepHumanize = amount; }
    void setVelocityRange (float start, float end) noexcept;

    /** A run's fixed note rate; cancels a synced run time. */
    void setNotesPerSecond (float rate) noexcept;

    /** A run that lasts this long whatever its number of steps (tempo sync). The rate is found
        when the run starts and its steps are known. */
    void setSyncedRunTime (double seconds) noexcept { syncedRunTime = seconds; }

    void stop() noexcept;

    /** Test seam: restarts the step spread from a fixed seed, so that two renders can match. */
    void setRandomSeed (juce::int64 seed) noexcept { stepRandom.setSeed (seed); }

    /** The notes a run may step through, at most `maxScaleNotes` of them (the rest are ignored). */
    void setScale (const double* frequencies, int count) noexcept;

    void startGlissando (double startFrequency, double targetFrequency) noexcept;

    /** Advances one sample and returns its frequency; called only while active. */
    double processSample() noexcept;

    /** Advances up to maxSamples (at least 1) samples over which the path needs the string
        re-tuned only once, and returns how many: a free glide goes on until maxSamples or its
        end, after which getFrequency() is its frequency at the last of them; a run goes on
        while its note holds, so getFrequency() is the frequency of all of them. Called only
        while active. */
    int advance (int maxSamples) noexcept;

    /** The frequency of the last sample advanced. */
    double getFrequency() const noexcept { return mode == scaleLockedGlissando ? stepFrequency : currentFrequency; }

    /** A free glide moves every sample; a run holds each note. */
    bool isGliding() const noexcept { return mode == freeGlissando; }

    bool isActive() const noexcept { return active; }
    bool isGlidingDown() const noexcept { return glidingDown != 0; }

    /** Where a run stands between its start and end velocities; 1 outside a run. */
    float getCurrentVelocity() const noexcept;

    static double shapeCurve (int shape, double t) noexcept;

private:
    void startRun (double startFrequency, double targetFrequency) noexcept;
    int nearestScaleIndex (double frequency) const noexcept;
    void computeStepDurations (int steps) noexcept;
    double processGlide() noexcept;
    int advanceGlide (int maxSamples) noexcept;
    int advanceRun (int maxSamples) noexcept;
    double processRun() noexcept;

    int mode = noGlissando;
    int glidingDown = 0;
    double sampleRate = 44100.0;
    bool active = false;

    double currentFrequency = 440.0;
    double targetFrequency = 440.0;
    double logStartFrequency = 0.0;
    double logTargetFrequency = 0.0;
    double progress = 0.0;
    double progressIncrement = 0.0;
    float glideTime = 0.05f;

    std::array<double, maxScaleNotes> scaleFrequencies {};
    int numScaleNotes = 0;
    int currentIndex = 0;
    int targetIndex = 0;
    float notesPerSecond = 10.0f;
    double syncedRunTime = 0.0;
    int samplesPerStep = 4410;
    int sampleCounter = 0;
    double stepFrequency = 440.0;
    int shape = sCurve;
    std::array<int, maxScaleNotes> stepDurations {};
    int stepIndex = 0;
    float stepHumanize = 0.0f;
    juce::Random stepRandom;
    int originIndex = 0;
    float velocityStart = 0.5f;
    float velocityEnd = 0.7f;
    float currentVelocity = 0.5f;
};
