/*
 * Exercises TuningEngine on one thread: each test configures a fresh engine, refills its note
 * table and reads frequencies, bends, lists and names back. FrequencyRules runs a table of
 * configurations: 12-TET, the Pythagorean preset, custom lists rotated for a tonic, keyboard
 * mappings and octave stretch. It checks one note per case against both a formula and a rounded
 * tuner reading. Mappings are written straight into keyboardMapping under tuningMutex, followed by
 * the reference and a refill. The plain tests cover how lists are installed, padded and rotated,
 * what setMode and setSingleInterval switch or refill, the names each mode reports, non-finite
 * list values and accessor clamping.
 */
#include "tuning/TuningEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
using Mode = TuningEngine::Mode;
using Preset = TuningEngine::BuiltInPreset;

const std::vector<double> fiveDegreeList { 0, 200, 400, 700, 900, 1200 };
const std::vector<double> twelveTetList { 0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200 };

// The engine offers no operation that loads a mapping yet: set the fields under the mutex, then
// the reference, then refill, as the .kbm reader does.
void loadMapping (TuningEngine& engine, int mapSize, std::vector<int> mapping, int middleNote, int referenceNote,
                  int firstNote = 0, int lastNote = 127)
{
    {
        const std::lock_guard<std::mutex> lock (engine.tuningMutex);
        auto& map = engine.keyboardMapping;
        map.mapSize = mapSize;
        map.mapping = std::move (mapping);
        map.middleNote = middleNote;
        map.referenceNote = referenceNote;
        map.firstNote = firstNote;
        map.lastNote = lastNote;
        map.loaded = true;
    }

    // The reference is forced to 440 so cases can start from 440 at the reference note; in the
    // mapped Pythagorean case, note 69 reads exactly 440.0.
    engine.referenceFrequency = 440.0;
    engine.updateNoteFrequencies();
}

// Key k maps to degree k for keys 0 to size - 1.
std::vector<int> identityMapping (int size)
{
    std::vector<int> mapping;

    for (int key = 0; key < size; ++key)
        mapping.push_back (key);

    return mapping;
}

// at440(-9) is middle C, 261.6256 Hz. centsAbove(f, 700) multiplies by 2^(700/1200), about 1.4983.
double at440 (double semitonesFromA4) { return 440.0 * std::exp2 (semitonesFromA4 / 12.0); }
double centsAbove (double frequency, double cents) { return frequency * std::exp2 (cents / 1200.0); }

struct FrequencyCase
{
    const char* description;
    // Applied to a fresh engine before the note is read.
    std::function<void (TuningEngine&)> configure;
    int note;
    double expected;     // from the formulas, compared to 1e-9 relative
    double approximate;  // the rounded figure a tuner shows, a check on the formula itself
};

class FrequencyRules : public ::testing::TestWithParam<FrequencyCase> {};

TEST_P (FrequencyRules, NoteSoundsItsFormulaFrequency)
{
    const auto& c = GetParam();
    TuningEngine engine;
    c.configure (engine);

    const auto table = engine.getNoteFrequency (c.note);
    EXPECT_NEAR (table, c.expected, c.expected * 1e-9) << c.description;
    EXPECT_NEAR (table, c.approximate, 1e-3) << c.description;

    // Outside mode 0 the table entry must equal calculateCustomFrequency bit for bit, so the
    // stored table and the per-note rule cannot drift apart.
    if (engine.mode != 0)
    {
        EXPECT_EQ (table, engine.calculateCustomFrequency (c.note)) << "the table holds what the rule computes";
    }
}

const auto nothing = [] (TuningEngine&) {};
const auto pythagorean = [] (TuningEngine& e) { e.setBuiltInPreset (Preset::Pythagorean); };
const auto pythagoreanMapped = [] (TuningEngine& e)
{
    e.setBuiltInPreset (Preset::Pythagorean);
    loadMapping (e, 12, identityMapping (12), 60, 69);
};
// Installs the list, switches to Custom, stores the tonic, rotates for it and refills, in that
// order.
const auto customWithTonic = [] (int tonic, std::vector<double> list)
{
    return [tonic, list] (TuningEngine& e)
    {
        e.setCustomIntervals (list, "test");
        e.setMode (Mode::Custom);
        e.tonic = tonic;
        e.rotateIntervalsForTonic (tonic);
        e.updateNoteFrequencies();
    };
};
const auto stretched = [] (TuningEngine& e)
{
    e.octaveStretch = 1.01f;
    e.updateNoteFrequencies();
};
// Five keys per repeat on the five-degree list, reference on the middle key.
const auto fiveKeyMapping = [] (int tonic)
{
    return [tonic] (TuningEngine& e)
    {
        // The mapping is loaded after the tonic setup, so its refill is the last one.
        customWithTonic (tonic, fiveDegreeList) (e);
        loadMapping (e, 5, identityMapping (5), 60, 60);
    };
};

const double middleC = at440 (-9);
// The stretch is stored as a float, so 1.01f is widened here. Plain 1.01 differs by about 1e-8 and
// would move note 81 by more than the 1e-9 relative tolerance.
const double stretch101 = (double) 1.01f;

// Consider tonic 0 and note 58 on the five-degree list: g = -2 floors to degree 3 of the repeat
// below, 700 - 1200 = -500 cents from middle C, 195.9977 Hz. With the five-key mapping and tonic
// 2, the rotated list is 0, 300, 500, 800, 1000. Note 61 is then 300 cents above 440 at key 60,
// and note 58 is 800 - 1200 cents. Cases are named case0, case1, and so on, since descriptions
// contain spaces.
INSTANTIATE_TEST_SUITE_P (
    TuningEngine, FrequencyRules,
    ::testing::Values (
        FrequencyCase { "12-TET A4", nothing, 69, 440.0, 440.0 },
        FrequencyCase { "12-TET middle C", nothing, 60, middleC, 261.6256 },
        FrequencyCase { "tonic note keeps its 12-TET pitch", pythagorean, 60, middleC, 261.6256 },
        FrequencyCase { "Pythagorean A4", pythagorean, 69, centsAbove (middleC, 905.865), 441.4931 },
        FrequencyCase { "Pythagorean E4", pythagorean, 64, centsAbove (middleC, 407.82), 331.1199 },
        FrequencyCase { "mapped reference key", pythagoreanMapped, 69, 440.0, 440.0 },
        FrequencyCase { "mapped middle C", pythagoreanMapped, 60, centsAbove (440.0, -905.865), 260.7407 },
        FrequencyCase { "tonic 2, degree 0", customWithTonic (2, twelveTetList), 62, at440 (-7), 293.6648 },
        FrequencyCase { "tonic 2, one period lower", customWithTonic (2, twelveTetList), 61, at440 (-8), 277.1826 },
        FrequencyCase { "g = -1 floors to degree 11", customWithTonic (0, twelveTetList), 59, at440 (-10), 246.9417 },
        FrequencyCase { "g = -2 on five degrees floors to degree 3",
                        customWithTonic (0, fiveDegreeList), 58, centsAbove (middleC, -1200 + 700), 195.9977 },
        FrequencyCase { "no mapping: unrotated list above the tonic",
                        customWithTonic (2, fiveDegreeList), 63, centsAbove (at440 (-7), 200), 329.6276 },
        FrequencyCase { "mapping: rotated list", fiveKeyMapping (2), 61, centsAbove (440.0, 300), 523.2511 },
        FrequencyCase { "mapping: rotated list, repeat below",
                        fiveKeyMapping (2), 58, centsAbove (440.0, -1200 + 800), 349.2282 },
        FrequencyCase { "stretch 1.01", stretched, 81, 440.0 * std::exp2 (12 * stretch101 / 12), 886.1209 }),
    [] (const auto& testCase) { return "case" + std::to_string (testCase.index); });
}

//==============================================================================
TEST (TuningEngine, StartsInTwelveTet)
{
    TuningEngine engine;

    EXPECT_EQ (engine.getIntervals(), twelveTetList);
    EXPECT_EQ (engine.getActiveTuningName(), "12-TET Standard");
    EXPECT_EQ (engine.scaleDegreeCount, 12);
    EXPECT_EQ (engine.keyboardMapping.mapping, identityMapping (12));
    EXPECT_FALSE (engine.keyboardMapping.loaded);

    for (int note = 0; note < TuningEngine::numNotes; ++note)
    {
        EXPECT_EQ (engine.getNotePitchBend (note), 2.0f);
        EXPECT_NEAR (engine.getNoteFrequency (note), at440 (note - 69), 1e-9 * at440 (note - 69));
    }
}

// With middle note 60, note 64 reaches mapping entry 4, set to -1 here, so it keeps 12-TET. Notes
// 30 and 100 fall outside 36 to 96. Note 62 is mapped and takes its Pythagorean pitch.
TEST (TuningEngine, MappingLeavesUnmappedAndOutOfRangeKeysInTwelveTet)
{
    TuningEngine engine;
    engine.setBuiltInPreset (Preset::Pythagorean);
    auto mapping = identityMapping (12);
    mapping[4] = -1;
    loadMapping (engine, 12, mapping, 60, 69, 36, 96);

    EXPECT_DOUBLE_EQ (engine.getNoteFrequency (64), at440 (-5)) << "unmapped key";
    EXPECT_DOUBLE_EQ (engine.getNoteFrequency (30), at440 (-39)) << "below firstNote";
    EXPECT_DOUBLE_EQ (engine.getNoteFrequency (100), at440 (31)) << "above lastNote";
    EXPECT_NE (engine.getNoteFrequency (62), at440 (-7)) << "a mapped key follows the list";
}

// Note 61 is key 1, whose entry 99 exceeds the five degrees and sounds the period: 1200 cents
// above 440 is 880 Hz. Note 63 wraps past the three-key mapping into the next repeat at degree 0,
// also 880 Hz.
TEST (TuningEngine, MappingEntryAboveDegreeCountPlaysThePeriod)
{
    TuningEngine engine;
    engine.setCustomIntervals (fiveDegreeList, "five");
    engine.setMode (Mode::Custom);
    loadMapping (engine, 3, { 0, 99, -1 }, 60, 60);

    EXPECT_DOUBLE_EQ (engine.getNoteFrequency (61), 880.0);
    EXPECT_DOUBLE_EQ (engine.getNoteFrequency (63), 880.0) << "next repeat, degree 0";
}

//==============================================================================
TEST (TuningEngine, CustomIntervalsGetALeadingZero)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();

    // A 0 is prepended unless the first entry is already zero, and -0.0 counts as zero. So {100,
    // 200, 1200} becomes four entries and three degrees, while a leading NaN is kept behind the
    // added 0.
    struct Case { std::vector<double> given; size_t entries; int degrees; };
    const Case cases[] = {
        { { 100, 200, 1200 }, 4, 3 },
        { { 0, 100, 1200 }, 3, 2 },
        { { -0.0, 700 }, 2, 1 },
        { { nan, 1200 }, 3, 2 },
        { { 1200 }, 2, 1 },
    };

    for (const auto& c : cases)
    {
        TuningEngine engine;
        engine.setCustomIntervals (c.given, "given");
        const auto stored = engine.getIntervals();

        EXPECT_EQ (stored.size(), c.entries);
        EXPECT_EQ (stored.front(), 0.0);
        EXPECT_EQ (engine.scaleDegreeCount, c.degrees);
        EXPECT_EQ (engine.getTuningName(), "given");
        EXPECT_EQ (engine.mode, 0) << "installing a list leaves the mode";
    }
}

// An empty list or one holding only 0 has no degree, so the twelve-tone list of 13 entries is
// installed and named "Custom".
TEST (TuningEngine, ListWithoutDegreesInstallsTwelveTetNamedCustom)
{
    for (const auto& given : { std::vector<double> {}, std::vector<double> { 0.0 } })
    {
        TuningEngine engine;
        engine.setCustomIntervals (given, "empty");

        EXPECT_EQ (engine.getIntervals().size(), 13u);
        EXPECT_EQ (engine.scaleDegreeCount, 12) << "never 0: the voices divide by it";
        EXPECT_EQ (engine.getTuningName(), "Custom");
    }
}

// Tonics 2, 7 and -3 all select degree 2 of five (7 mod 5, and -3 wrapped upward). Subtracting its
// 400 cents and moving lower degrees up a period gives 300, 500, 800, then 200 + 1200 - 400 =
// 1000.
TEST (TuningEngine, RotationStartsAtTheTonicDegree)
{
    TuningEngine engine;
    engine.setCustomIntervals (fiveDegreeList, "five");
    const std::vector<double> fromDegree2 { 0, 300, 500, 800, 1000, 1200 };

    for (int tonic : { 2, 7, -3 })
    {
        engine.rotateIntervalsForTonic (tonic);
        EXPECT_EQ (engine.rotatedIntervals, fromDegree2) << "tonic " << tonic;
    }

    engine.rotateIntervalsForTonic (0);
    EXPECT_EQ (engine.rotatedIntervals, fiveDegreeList);
    EXPECT_EQ (engine.tonic, 0) << "rotation stores no tonic";

    TuningEngine twelve;

    for (int tonic = 0; tonic < 12; ++tonic)
    {
        twelve.rotateIntervalsForTonic (tonic);
        EXPECT_EQ (twelve.rotatedIntervals, twelve.getIntervals());
    }
}

//==============================================================================
TEST (TuningEngine, SetModeWithTheCurrentModeDoesNotRefill)
{
    // Changing only the reference leaves 440 in the table. Setting the mode already active does
    // not refill, while switching to Custom does and picks up 442.
    TuningEngine engine;
    engine.referenceFrequency = 442.0;
    engine.setMode (Mode::TwelveTET);
    EXPECT_EQ (engine.getNoteFrequency (69), 440.0);

    engine.setMode (Mode::Custom);
    EXPECT_DOUBLE_EQ (engine.getNoteFrequency (69), 442.0);
}

TEST (TuningEngine, CustomModeRestoresAListThatLostItsDegrees)
{
    for (auto target : { Mode::Custom, Mode::MtsEsp })
    {
        TuningEngine engine;
        {
            const std::lock_guard<std::mutex> lock (engine.tuningMutex);
            // The list is cut to a lone 0 under the lock. Custom mode then replaces it with the
            // twelve-tone list named "Custom", while MTS-ESP keeps it and plays 12-TET.
            engine.intervals = { 0.0 };
            engine.rotatedIntervals = { 0.0 };
        }

        engine.setMode (target);

        if (target == Mode::Custom)
        {
            EXPECT_EQ (engine.getIntervals().size(), 13u);
            EXPECT_EQ (engine.getActiveTuningName(), "Custom");
            EXPECT_EQ (engine.rotatedIntervals.size(), 13u);
        }
        else
        {
            EXPECT_EQ (engine.getIntervals().size(), 1u);
            EXPECT_EQ (engine.getActiveTuningName(), "MTS-ESP (Not Connected)");
            EXPECT_DOUBLE_EQ (engine.getNoteFrequency (60), middleC) << "no degrees: 12-TET";
        }
    }
}

TEST (TuningEngine, SingleIntervalEditsTheGivenScale)
{
    // Eleven degrees: twelve entries. Such a scale used to be thrown away for 12-TET first.
    std::vector<double> eleven;

    for (int i = 0; i <= 11; ++i)
        eleven.push_back (i * 1200.0 / 11.0);

    TuningEngine engine;
    engine.setCustomIntervals (eleven, "11-EDO");
    // Editing degree 3 keeps the eleven-degree list, its count and its name. It switches mode to 1
    // and refills, so note 63 sounds 333 cents above middle C.
    engine.setSingleInterval (3, 333.0);

    auto expected = eleven;
    expected[3] = 333.0;
    EXPECT_EQ (engine.getIntervals(), expected);
    EXPECT_EQ (engine.scaleDegreeCount, 11);
    EXPECT_EQ (engine.getTuningName(), "11-EDO");
    EXPECT_EQ (engine.mode, 1);
    EXPECT_DOUBLE_EQ (engine.getNoteFrequency (63), centsAbove (middleC, 333.0));
}

TEST (TuningEngine, SingleIntervalOutOfRangeStillSwitchesToCustom)
{
    TuningEngine engine;
    engine.setCustomIntervals (fiveDegreeList, "five");
    engine.referenceFrequency = 441.0;

    // Indices -1, 6 and 1000 lie outside the six entries and change nothing, yet each call still
    // switches to Custom and refills at 441 Hz.
    for (int index : { -1, 6, 1000 })
        engine.setSingleInterval (index, 5.0);

    EXPECT_EQ (engine.getIntervals(), fiveDegreeList);
    EXPECT_EQ (engine.mode, 1);
    EXPECT_DOUBLE_EQ (engine.getNoteFrequency (60), 441.0 * std::exp2 (-9.0 / 12.0)) << "refilled";
}

TEST (TuningEngine, SingleIntervalFollowsTheTonic)
{
    TuningEngine engine;
    engine.setCustomIntervals (fiveDegreeList, "five");
    engine.tonic = 2;
    // The tonic is stored without rotating, but the edit rotates with it anyway. The list becomes
    // 0, 200, 400, 750, 900, 1200, and rotating from degree 2 makes the first step 750 - 400 =
    // 350.
    engine.setSingleInterval (3, 750.0);

    EXPECT_EQ (engine.rotatedIntervals, (std::vector<double> { 0, 350, 500, 800, 1000, 1200 }));
}

// Mode 0 reports "12-TET Standard" whatever list is installed, and MTS-ESP reports a fixed name.
// Custom and an unlisted value such as 7 both report the list's name.
TEST (TuningEngine, NamesFollowTheMode)
{
    TuningEngine engine;
    engine.setCustomIntervals (fiveDegreeList, "Pentatonic");

    EXPECT_EQ (engine.getActiveTuningName(), "12-TET Standard");
    EXPECT_EQ (engine.getTuningName(), "Pentatonic");

    engine.setMode (Mode::Custom);
    EXPECT_EQ (engine.getActiveTuningName(), "Pentatonic");

    engine.setMode (Mode::MtsEsp);
    EXPECT_EQ (engine.getActiveTuningName(), "MTS-ESP (Not Connected)");

    engine.setMode (static_cast<Mode> (7));
    EXPECT_EQ (engine.mode, 7);
    EXPECT_EQ (engine.getActiveTuningName(), "Pentatonic");
}

TEST (TuningEngine, UnusableListValuesKeepNotesFinite)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();

    TuningEngine engine;
    engine.setCustomIntervals ({ 0, nan, 1e6, inf, -inf, 1200 }, "broken");
    engine.setMode (Mode::Custom);

    for (int note = 0; note < TuningEngine::numNotes; ++note)
    {
        const auto frequency = engine.getNoteFrequency (note);
        EXPECT_TRUE (std::isfinite (frequency) && frequency > 0.0) << "note " << note;
    }

    // With tonic 0, note 61 uses degree 1, which holds the NaN entry, and is expected to play
    // 12-TET.
    EXPECT_DOUBLE_EQ (engine.getNoteFrequency (61), at440 (-8)) << "NaN degree falls back to 12-TET";
}

TEST (TuningEngine, PitchBendAccessorsClampTheNote)
{
    TuningEngine engine;
    // Note 200 is clamped to 127 for the write, and -5 to 0 for the read.
    engine.setNotePitchBend (200, 0.5f);
    EXPECT_EQ (engine.getNotePitchBend (127), 0.5f);
    EXPECT_EQ (engine.getNoteFrequency (-5), engine.getNoteFrequency (0));
}

namespace
{
TEST (TuningEngineMapping, MappedKeysTakeTheReferenceTimesTheMappingsRatio)
{
    TuningEngine engine;
    engine.setMode (Mode::Custom);
    loadMapping (engine, 12, { 0, -1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }, 60, 60);

    {
        const std::lock_guard<std::mutex> lock (engine.tuningMutex);
        // With a 444.4 reference and the ratio of middle C to A4, key 60 sounds 444.4 * 261.625565
        // / 440. Key 67 sits 700 cents above it through the default twelve-tone list.
        engine.keyboardMapping.referenceRatio = 261.625565 / 440.0;
    }

    engine.referenceFrequency = 444.4;
    engine.updateNoteFrequencies();

    const auto reference = 444.4 * 261.625565 / 440.0;
    EXPECT_NEAR (engine.getNoteFrequency (60), reference, 1e-9);
    EXPECT_NEAR (engine.getNoteFrequency (67), reference * std::exp2 (700.0 / 1200.0), 1e-9);

    // Unmapped keys and keys outside the mapped range keep the 12-TET rule at the plain reference.
    EXPECT_NEAR (engine.getNoteFrequency (61), 444.4 * std::exp2 (-8.0 / 12.0), 1e-9);
}
} // namespace
