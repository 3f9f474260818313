/*
 * Tests GlissandoController through setUpFreeGlissando and setUpScaleLockedGlissando. play() runs
 * the controller sample by sample and records each new frequency and the 1-based sample it
 * appeared at. The free glides check timing and their exact landing on the target. The scale runs
 * check which tuning keys they visit, their ends for played notes outside the scale, long
 * intervals in both directions, step caps, tempo sync, the 100 notes per second limit, degree
 * masks and humanised timing. Each test prepares the controller at 44100 Hz in the fixture's
 * constructor.
 */
#include "tuning/TuningEngine.h"
#include "voice/GlissandoSetup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double glideSampleRate = 44100.0;

/** What a glide or run played: every frequency it moved to, with the sample (counted from 1)
    at which it got there. */
struct Trace
{
    std::vector<double> frequencies;
    std::vector<int> changedAt;
    int samples = 0;

    double first() const { return frequencies.front(); }
    double last() const { return frequencies.back(); }
};

// Stops when the controller goes inactive or after maxSamples, by default 10 s or 441000 samples,
// so a run that never ends still returns.
Trace play (GlissandoController& controller, int maxSamples = 10 * (int) glideSampleRate)
{
    Trace trace;

    while (controller.isActive() && trace.samples < maxSamples)
    {
        const auto frequency = controller.processSample();
        ++trace.samples;

        // Only frequency changes are recorded. A step held for many samples appears once, at the
        // sample it started.
        if (trace.frequencies.empty() || std::abs (frequency - trace.last()) > 0.0)
        {
            trace.frequencies.push_back (frequency);
            trace.changedAt.push_back (trace.samples);
        }
    }

    return trace;
}

std::vector<double> frequenciesOf (const TuningEngine& tuning, std::initializer_list<int> notes)
{
    std::vector<double> result;

    for (auto note : notes)
        result.push_back (tuning.getNoteFrequency (note));

    return result;
}

// Cents of each step of an equal division, from the first step up to 1200. For example, 4 gives
// 300, 600, 900 and 1200.
std::vector<double> equalDivision (int steps)
{
    std::vector<double> cents;

    for (int i = 1; i <= steps; ++i)
        cents.push_back (1200.0 * i / steps);

    return cents;
}

class GlissandoTest : public ::testing::Test
{
protected:
    GlissandoTest() { controller.prepare (glideSampleRate); }

    Trace runTo (int note, const GlissandoSettings& settings)
    {
        setUpScaleLockedGlissando (controller, settings, tuning.getNoteFrequency (note), tuning);
        return play (controller);
    }

    // Humanize is zero so step timing is deterministic.
    static GlissandoSettings steadyRun()
    {
        GlissandoSettings settings;
        settings.humanize = 0.0f;
        return settings;
    }

    TuningEngine tuning;
    GlissandoController controller;
};
} // namespace

// An octave glide over 50 ms, or 0.05 * 44100 = 2205 samples. The first sample gives 220 Hz,
// sample 2206 gives exactly 440 Hz, and then the controller is inactive at velocity 1.
TEST_F (GlissandoTest, FreeOctaveGlideOf50msReachesTheExactNoteAtSample2206)
{
    GlissandoSettings settings;
    setUpFreeGlissando (controller, settings, 440.0);

    EXPECT_FALSE (controller.isGlidingDown());
    EXPECT_NEAR (controller.processSample(), 220.0, 0.01);

    for (int sample = 2; sample <= 2205; ++sample)
        controller.processSample();

    EXPECT_TRUE (controller.isActive());
    EXPECT_EQ (controller.processSample(), 440.0);
    EXPECT_FALSE (controller.isActive());
    EXPECT_EQ (controller.getCurrentVelocity(), 1.0f);
}

// Division 8 at 120 BPM takes 0.5 s, and division 14 at 30 BPM takes 10 s. With a tempo of 0,
// division 12 falls back to 50 ms. play() is allowed 20 s here so a duration above 10 s would
// show.
TEST_F (GlissandoTest, FreeGlideSyncedToTempoTakesItsDivisionUpTo10s)
{
    struct Case { int division; double bpm; double seconds; };

    for (const auto& c : { Case { 8, 120.0, 0.5 }, Case { 14, 30.0, 10.0 }, Case { 12, 0.0, 0.05 } })
    {
        GlissandoSettings settings;
        settings.tempoSync = c.division;
        settings.hostBpm = c.bpm;
        setUpFreeGlissando (controller, settings, 440.0);

        EXPECT_NEAR (play (controller, 20 * (int) glideSampleRate).samples, c.seconds * glideSampleRate, 1.0) << c.division;
    }
}

// E4 is key 64. The run starts an octave below at E3 and visits only scale keys, while velocity
// ramps from 0.2 to 0.8.
TEST_F (GlissandoTest, MajorOctaveRunFromE3ToE4StepsThroughTheScale)
{
    auto settings = steadyRun();
    settings.velocityStart = 0.2f;
    settings.velocityEnd = 0.8f;
    setUpScaleLockedGlissando (controller, settings, tuning.getNoteFrequency (64), tuning);
    EXPECT_FLOAT_EQ (controller.getCurrentVelocity(), 0.2f);

    const auto trace = play (controller);

    EXPECT_EQ (trace.frequencies, frequenciesOf (tuning, { 52, 53, 55, 57, 59, 60, 62, 64 }));
    EXPECT_FLOAT_EQ (controller.getCurrentVelocity(), 0.8f);
}

// C#4, key 61, is outside the scale. The run starts at 48 and ends on 60, the nearest scale note.
TEST_F (GlissandoTest, RunOfAPlayedNoteOutsideTheScaleEndsOnTheNearestScaleNote)
{
    const auto trace = runTo (61, steadyRun());

    EXPECT_EQ (trace.first(), tuning.getNoteFrequency (48));
    EXPECT_EQ (trace.last(), tuning.getNoteFrequency (60));
}

// Interval 15 covers 36 semitones, and interval 16 covers customSemitones. With a non-zero
// direction the run starts above and descends. For example, note 40 starts at 76.
TEST_F (GlissandoTest, LongRunsCoverTheirWholeIntervalInEitherDirection)
{
    struct Case { int interval; float customSemitones; int direction; int note; int semitones; };

    const Case cases[] = {
        { 15, 0.0f, 1, 40, 36 }, { 15, 0.0f, 1, 60, 36 }, { 15, 0.0f, 1, 91, 36 },
        { 15, 0.0f, 0, 96, 36 }, { 16, 48.0f, 1, 60, 48 }, { 16, 48.0f, 0, 72, 48 },
    };

    for (const auto& c : cases)
    {
        auto settings = steadyRun();
        settings.notesPerSecond = 100.0f;
        settings.interval = c.interval;
        settings.customSemitones = c.customSemitones;
        settings.direction = c.direction;
        const auto trace = runTo (c.note, settings);

        const auto startNote = c.note + (c.direction != 0 ? c.semitones : -c.semitones);
        EXPECT_EQ (trace.first(), tuning.getNoteFrequency (startNote)) << c.note;
        EXPECT_EQ (trace.last(), tuning.getNoteFrequency (c.note)) << c.note;
    }
}

// Three octaves of 24-EDO would be 72 steps. The run is held to 62 steps, 63 frequencies with the
// end, starting at key 102.
TEST_F (GlissandoTest, RunInA24DegreeTuningIsHeldTo62StepsNearestThePlayedNote)
{
    tuning.setCustomIntervals (equalDivision (24), "24-EDO");
    tuning.setMode (TuningEngine::Mode::Custom);
    auto settings = steadyRun();
    settings.notesPerSecond = 100.0f;
    settings.interval = 15;
    settings.direction = 1;

    const auto trace = runTo (40, settings);

    EXPECT_EQ (trace.frequencies.size(), 63u);
    EXPECT_EQ (trace.first(), tuning.getNoteFrequency (40 + 62));
    EXPECT_EQ (trace.last(), tuning.getNoteFrequency (40));
}

// One bar at 120 BPM is 2 s, or 88200 samples. All four shapes must make their 7 steps and land
// within 2 samples of that.
TEST_F (GlissandoTest, SyncedRunLastsItsDivisionWhateverItsStepCount)
{
    for (int shape = 0; shape < 4; ++shape)
    {
        auto settings = steadyRun();
        settings.tempoSync = 12; // 1 Bar
        settings.hostBpm = 120.0;
        settings.shape = shape;

        const auto trace = runTo (64, settings);

        ASSERT_EQ (trace.frequencies.size(), 8u);
        EXPECT_NEAR (trace.changedAt.back(), 2.0 * glideSampleRate, 2.0) << shape;
    }
}

// The division alone would give each step about 394 samples. The 100 notes per second limit raises
// that to 441, so the last change falls at 3087.
TEST_F (GlissandoTest, SyncedRunTooFastForItsStepsIsHeldTo100NotesPerSecond)
{
    auto settings = steadyRun();
    settings.tempoSync = 1; // 1/32 at 120 BPM: 62.5 ms for 7 steps
    settings.hostBpm = 120.0;
    settings.shape = GlissandoController::linear;

    const auto trace = runTo (64, settings);

    EXPECT_EQ (trace.changedAt.back(), 7 * 441);
}

// In 19-EDO the mask selects degrees 0, 3, 6 and 11 of each octave. From key 41 the run visits 41,
// 44, 47 and 52, then ends on 60, an octave above 41.
TEST_F (GlissandoTest, TuningWithoutTwelveDegreesFollowsTheDegreeMaskEvenForMajor)
{
    tuning.setCustomIntervals (equalDivision (19), "19-EDO");
    tuning.setMode (TuningEngine::Mode::Custom);
    auto settings = steadyRun();
    settings.scale = 0;
    settings.customDegrees = (1u << 0) | (1u << 3) | (1u << 6) | (1u << 11);

    const auto trace = runTo (60, settings);

    EXPECT_EQ (trace.frequencies, frequenciesOf (tuning, { 41, 44, 47, 52, 60 }));
}

// With no degree count the run visits every key from 52 to 64, 13 frequencies.
TEST_F (GlissandoTest, TuningWithoutDegreesRunsThroughEveryCandidate)
{
    tuning.scaleDegreeCount.store (0);
    auto settings = steadyRun();
    settings.scale = 3;

    const auto trace = runTo (64, settings);

    EXPECT_EQ (trace.frequencies.size(), 13u);
    EXPECT_EQ (trace.first(), tuning.getNoteFrequency (52));
    EXPECT_EQ (trace.last(), tuning.getNoteFrequency (64));
}

// The nominal step is 44100 / 30 = 1470 samples, with a 2 ms spread of 88 samples. The first step
// is measured from sample 0. anyMoved requires that humanize actually changed at least one step
// over 20 runs.
TEST_F (GlissandoTest, HumanizedStepsStayWithin2msOfTheirLengthAt30NotesPerSecond)
{
    auto settings = steadyRun();
    settings.humanize = 1.0f;
    settings.notesPerSecond = 30.0f;
    settings.shape = GlissandoController::linear;
    const auto nominal = (int) (glideSampleRate / 30.0);
    const auto spread = (int) (0.002 * glideSampleRate);
    bool anyMoved = false;

    for (int repeat = 0; repeat < 20; ++repeat)
    {
        const auto trace = runTo (64, settings);
        ASSERT_EQ (trace.changedAt.size(), 8u);

        for (size_t step = 1; step < trace.changedAt.size(); ++step)
        {
            const auto length = trace.changedAt[step] - (step == 1 ? 0 : trace.changedAt[step - 1]);
            EXPECT_LE (std::abs (length - nominal), spread);
            anyMoved = anyMoved || length != nominal;
        }
    }

    EXPECT_TRUE (anyMoved);
}
