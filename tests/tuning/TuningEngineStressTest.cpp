// Threads racing on one engine as the plug-in does: the audio thread's voices and block loop,
// the editor's tuning functions, and a state save. Run under ThreadSanitizer in CI.

#include "tuning/TuningEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
using Mode = TuningEngine::Mode;
using Preset = TuningEngine::BuiltInPreset;

// Returns count + 1 evenly spaced cent values from 0 up to the period; count 5 over 1200 gives 0,
// 240, ..., 1200.
std::vector<double> equalDivisions (int count, double period)
{
    std::vector<double> list;

    for (int i = 0; i <= count; ++i)
        list.push_back (i * (period / count));

    return list;
}

// Each block sets Custom mode. Every 16th block alternates the reference between 440 (blocks that
// are multiples of 32) and 442 and refills, then reads each note and writes its bend. A non-finite
// or non-positive frequency, or a degree count below 1, counts as a bad read.
void runAudioThread (TuningEngine& engine, const std::atomic<bool>& running, std::atomic<int>& badReads)
{
    for (int block = 0; running.load(); ++block)
    {
        engine.setMode (Mode::Custom);

        if (block % 16 == 0)
        {
            engine.referenceFrequency = (block % 32 == 0) ? 440.0 : 442.0;
            engine.updateNoteFrequencies();
        }

        for (int note = 0; note < TuningEngine::numNotes; ++note)
        {
            const auto frequency = engine.getNoteFrequency (note);
            if (! std::isfinite (frequency) || frequency <= 0.0)
                badReads.fetch_add (1);

            // The bend is flipped according to its current value, so each note's slot is written
            // right after being read while other threads refill.
            engine.setNotePitchBend (note, engine.getNotePitchBend (note) > 1.0f ? 0.25f : TuningEngine::noBend);
        }

        if (engine.scaleDegreeCount.load() < 1)
            badReads.fetch_add (1);
    }
}

// A list shorter than two entries, an empty name or a tonic above 11 counts as a bad read. The
// preset and stretch loads are there only so the race detector sees those reads.
void runStateSaves (const TuningEngine& engine, const std::atomic<bool>& running, std::atomic<int>& badReads)
{
    while (running.load())
    {
        const auto name = engine.getActiveTuningName() + engine.getTuningName();
        const auto list = engine.getIntervals();

        if (list.size() < 2 || name.isEmpty() || engine.tonic.load() > 11)
            badReads.fetch_add (1);

        (void) engine.builtInPreset.load();
        (void) engine.octaveStretch.load();
    }
}

// Cycles through four lists, one of them 13 divisions of a 1901.955-cent period. It stores the
// tonic before rotating and refilling, and toggles stretch, a single interval and a preset on
// their own strides.
void runEditor (TuningEngine& engine, int iterations)
{
    const std::vector<std::vector<double>> lists { equalDivisions (5, 1200.0), equalDivisions (19, 1200.0),
                                                   equalDivisions (13, 1901.955), { 0, 240, 480, 720, 960, 1200 } };

    for (int i = 0; i < iterations; ++i)
    {
        engine.setCustomIntervals (lists[(size_t) i % lists.size()], "list " + juce::String (i));

        const auto newTonic = i % 12;
        engine.tonic = newTonic;
        engine.rotateIntervalsForTonic (newTonic);
        engine.updateNoteFrequencies();

        engine.octaveStretch = (i % 2 == 0) ? 1.0f : 1.01f;
        engine.updateNoteFrequencies();

        if (i % 5 == 0)
            engine.setSingleInterval (1, 50.0 + i % 7);

        if (i % 7 == 0)
            engine.setBuiltInPreset (static_cast<Preset> (i % 11));
    }
}
}

TEST (TuningEngineStress, AudioEditorAndStateThreadsShareOneEngine)
{
    TuningEngine engine;
    std::atomic<bool> running { true };
    std::atomic<int> badReads { 0 };

    std::thread audio ([&] { runAudioThread (engine, running, badReads); });
    std::thread state ([&] { runStateSaves (engine, running, badReads); });

    // The editor runs on this thread; the other two spin until its 400 iterations finish and
    // running is cleared.
    runEditor (engine, 400);
    running = false;
    audio.join();
    state.join();

    EXPECT_EQ (badReads.load(), 0);
    EXPECT_GE (engine.scaleDegreeCount.load(), 1);
}

// Two threads store different stretches and refill concurrently. After both join, every note must
// match the stretch stored last, so a refill computed from an older stretch must not overwrite a
// newer one. With the default twelve-degree list, both modes give 440 * 2^((note - 69) * stretch /
// 12).
TEST (TuningEngineStress, TheRefillThatStartedLastStands)
{
    for (auto mode : { Mode::TwelveTET, Mode::Custom })
    {
        TuningEngine engine;
        engine.setMode (mode);

        auto retune = [&engine] (float stretch)
        {
            for (int i = 0; i < 300; ++i)
            {
                engine.octaveStretch = stretch;
                engine.updateNoteFrequencies();
            }
        };

        std::thread first (retune, 1.0f);
        std::thread second (retune, 1.2f);
        first.join();
        second.join();

        const auto stretch = (double) engine.octaveStretch.load();

        for (int note = 0; note < TuningEngine::numNotes; ++note)
        {
            const auto expected = 440.0 * std::exp2 ((note - 69) * stretch / 12.0);
            // A table filled with the other stretch is far outside 1e-12 relative. At note 81, 1.0
            // against 1.2 differs by a factor of 2^0.2, about 15 percent.
            ASSERT_NEAR (engine.getNoteFrequency (note), expected, expected * 1e-12)
                << "note " << note << " kept a stale frequency";
        }
    }
}
