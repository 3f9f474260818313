/*
 * Turns the active scale into a frequency for every note, which audio code can read without taking
 * a lock. Setters change the interval list, its tonic rotation or the mode while holding
 * tuningMutex. They then release it and call updateNoteFrequencies, which recomputes all numNotes
 * frequencies into atomics and increments refillCount. In custom mode each note is placed either
 * by period and degree counted from MIDI note 60 plus the tonic, or through a loaded keyboard
 * mapping measured from its reference key. The shown code takes refillMutex, then tuningMutex,
 * then nameLock, in that order.
 */
#include "tuning/TuningEngine.h"

#include "tuning/BuiltInTemperaments.h"

#include <algorithm>
#include <cmath>

namespace
{
// Each value is an independent atomic. The only ordered operation is the release increment of
// refillCount that ends a refill.
constexpr auto relaxed = std::memory_order_relaxed;

constexpr const char* twelveTetName = "12-TET Standard";
constexpr const char* mtsEspName = "MTS-ESP (Not Connected)";
constexpr const char* customName = "Custom";

/** Division rounding towards minus infinity, for keys below the middle note; divisor > 0. */
int64_t floorDivide (int64_t value, int64_t divisor) noexcept
{
    // C++ division truncates toward zero, hence the correction: -13 / 12 gives -1 with remainder
    // -1, and the result becomes -2.
    auto quotient = value / divisor;

    if (value % divisor != 0 && value < 0)
        --quotient;

    return quotient;
}

// Thirteen entries, 0 to 1200 in steps of 100: twelve degrees followed by the period.
std::vector<double> twelveTetList()
{
    std::vector<double> list;

    for (int degree = 0; degree <= 12; ++degree)
        list.push_back (degree * 100.0);

    return list;
}

int clampNote (int note) noexcept
{
    // Out-of-range notes land on the nearest end, so -5 reads note 0 and 200 reads numNotes - 1.
    return std::clamp (note, 0, TuningEngine::numNotes - 1);
}
}

TuningEngine::TuningEngine()
    : intervals (twelveTetList()),
      rotatedIntervals (intervals)
{
    for (auto& bend : notePitchBends)
        bend.store (noBend, relaxed);

    {
        const std::lock_guard<std::mutex> lock (tuningMutex);
        // If the stored degree count is not positive, the identity mapping falls back to twelve
        // keys.
        const auto degrees = scaleDegreeCount.load (relaxed);
        keyboardMapping.mapSize = degrees > 0 ? degrees : 12;
        keyboardMapping.octaveDegree = keyboardMapping.mapSize;
        keyboardMapping.mapping.clear();

        for (int key = 0; key < keyboardMapping.mapSize; ++key)
            keyboardMapping.mapping.push_back (key);

        // While no mapping is loaded, calculateCustomFrequency takes the unmapped path.
        keyboardMapping.loaded = false;
    }

    // Fills the frequency table before any reader can see it.
    updateNoteFrequencies();
}

//==============================================================================
double TuningEngine::twelveTetFrequency (int note) const noexcept
{
    const auto stretch = (double) octaveStretch.load (relaxed);
    // With stretch 1, note 81 gives referenceFrequency × 2, because it is 12 semitones above note
    // 69.
    return referenceFrequency.load (relaxed) * std::exp2 (((double) note - 69.0) * stretch / 12.0);
}

const std::vector<double>& TuningEngine::listInUse() const noexcept
{
    // The rotated list is used only while a tonic is set. It always has the same size as
    // intervals, so degree counts agree whichever list is chosen.
    return (tonic.load (relaxed) != 0 && ! rotatedIntervals.empty()) ? rotatedIntervals : intervals;
}

// Degree 0 lies on MIDI note 60 + tonic, which keeps its 12-TET pitch. The cents come from the
// unrotated list: the tonic already moved degree 0, rotating as well would shift it twice.
double TuningEngine::unmappedFrequency (int note) const noexcept
{
    const auto stretch = (double) octaveStretch.load (relaxed);
    const auto tonicNow = (int64_t) tonic.load (relaxed);
    const auto degrees = (int64_t) listInUse().size() - 1;

    // Tonic 0 with the 12-TET list: note 57 gives step -3, periods -1 and degree 9, so the cents
    // are -1200 + 900 = -300. That is half of referenceFrequency, an octave below note 69.
    const auto step = (int64_t) note - tonicNow - 60;
    const auto periods = floorDivide (step, degrees);
    const auto degree = (size_t) (step - periods * degrees);
    const auto cents = (double) periods * intervals.back() + intervals[degree];

    return referenceFrequency.load (relaxed)
         * std::exp2 (((double) tonicNow - 9.0) * stretch / 12.0)
         * std::exp2 (cents * stretch / 1200.0);
}

// The reference key sounds referenceFrequency; every other key is placed in cents from it.
double TuningEngine::mappedFrequency (int note, double twelveTet) const noexcept
{
    const auto& list = listInUse();
    const auto& map = keyboardMapping.mapping;
    const auto entries = (int64_t) map.size();
    const auto degrees = (int64_t) list.size() - 1;
    const auto keysPerRepeat = keyboardMapping.mapSize > 0 ? (int64_t) keyboardMapping.mapSize : entries;
    const auto period = list.back();

    // With mapSize 12 and middleNote 60, note 73 gives offset 13, so repeats is 1 and key is 1;
    // note 59 gives repeats -1 and key 11.
    const auto keyOffset = (int64_t) note - keyboardMapping.middleNote;
    const auto repeats = floorDivide (keyOffset, keysPerRepeat);
    const auto key = keyOffset - repeats * keysPerRepeat;

    // Keys beyond the end of the mapping entries fall back to key modulo the degree count.
    int64_t degree = key % degrees;

    if (key < entries)
    {
        degree = map[(size_t) key];

        // A negative map entry marks a key with no pitch, and that key keeps its 12-TET frequency.
        if (degree < 0)
            return twelveTet;
    }

    // Clamping keeps the index inside the list, which holds degrees + 1 values; an entry equal to
    // degrees sounds the period.
    degree = std::min (degree, degrees);

    const auto referenceOffset = (int64_t) keyboardMapping.referenceNote - keyboardMapping.middleNote;
    const auto referenceRepeats = floorDivide (referenceOffset, keysPerRepeat);
    const auto referenceKey = referenceOffset - referenceRepeats * keysPerRepeat;
    const auto referenceEntry = referenceKey < entries ? (int64_t) map[(size_t) referenceKey] : 0;
    // A negative or missing reference entry counts as degree 0, so the reference key always has
    // defined cents.
    const auto referenceDegree = std::min (std::max (referenceEntry, (int64_t) 0), degrees);

    const auto cents = (double) repeats * period + list[(size_t) degree];
    const auto referenceCents = (double) referenceRepeats * period + list[(size_t) referenceDegree];
    const auto stretch = (double) octaveStretch.load (relaxed);

    const auto reference = referenceFrequency.load (relaxed) * keyboardMapping.referenceRatio;
    return reference * std::exp2 (stretch * (cents - referenceCents) / 1200.0);
}

double TuningEngine::calculateCustomFrequency (int note) const
{
    const std::lock_guard<std::mutex> lock (tuningMutex);

    // Computed first because it is the result for every case that cannot be placed in the scale.
    const auto twelveTet = twelveTetFrequency (note);

    if (intervals.size() < 2)
        return twelveTet;

    const auto& mapping = keyboardMapping;

    // A loaded mapping covers only firstNote..lastNote; notes outside that range keep 12-TET.
    if (mapping.loaded && (note < mapping.firstNote || note > mapping.lastNote))
        return twelveTet;

    const auto frequency = (! mapping.loaded || mapping.mapping.empty()) ? unmappedFrequency (note)
                                                                         : mappedFrequency (note, twelveTet);

    // Lists are not range-checked (a hand-written .scl may hold anything); a value that gives no
    // usable pitch must not reach a string, so such a note keeps its 12-TET pitch.
    return (std::isfinite (frequency) && frequency > 0.0) ? frequency : twelveTet;
}

void TuningEngine::updateNoteFrequencies()
{
    // Serializes whole refills, so the passes of two threads never interleave and each increment
    // of refillCount ends one complete table.
    const std::lock_guard<std::mutex> refillLock (refillMutex);

    const auto twelveTet = mode.load (relaxed) == (int) Mode::TwelveTET;

    for (int note = 0; note < numNotes; ++note)
        noteFrequencies[(size_t) note].store (twelveTet ? twelveTetFrequency (note) : calculateCustomFrequency (note), relaxed);

    // A reader that loads refillCount with acquire ordering and sees the new count also sees every
    // frequency stored above.
    refillCount.fetch_add (1, std::memory_order_release);
}

//==============================================================================
void TuningEngine::installTwelveTetLocked()
{
    // The caller must already hold tuningMutex. The replacement is named customName, not the
    // 12-TET name, because the mode is unchanged.
    intervals = twelveTetList();
    scaleDegreeCount.store (12, relaxed);
    setNameLocked (customName);
}

void TuningEngine::rebuildRotationLocked (int forTonic)
{
    if (forTonic == 0 || intervals.size() < 2)
    {
        rotatedIntervals = intervals;
        return;
    }

    const auto degrees = (int) intervals.size() - 1;
    const auto period = intervals.back();
    // The result is never negative: for a 12-degree list, tonic 2 gives start 2 and tonic -1 gives
    // start 11.
    const auto start = ((forTonic % degrees) + degrees) % degrees;

    rotatedIntervals.clear();
    rotatedIntervals.push_back (0.0);

    for (int i = 1; i < degrees; ++i)
    {
        const auto index = (start + i) % degrees;
        // Degrees that wrap past the end move up one period. With 12-TET and tonic 2, index 0
        // becomes 0 - 200 + 1200 = 1000.
        const auto wrap = index < start ? period : 0.0;
        rotatedIntervals.push_back (intervals[(size_t) index] - intervals[(size_t) start] + wrap);
    }

    rotatedIntervals.push_back (period);
}

void TuningEngine::setNameLocked (const juce::String& name)
{
    // A separate mutex lets getTuningName read the name without waiting on tuningMutex. Here it is
    // taken while tuningMutex is already held.
    const std::lock_guard<std::mutex> lock (nameLock);
    tuningName = name;
}

//==============================================================================
void TuningEngine::setCustomIntervals (const std::vector<double>& cents, const juce::String& name)
{
    {
        const std::lock_guard<std::mutex> lock (tuningMutex);
        intervals = cents;

        // -0 counts as 0; NaN does not, so a NaN first value gets a 0 in front like any other.
        if (intervals.empty() || std::fpclassify (intervals.front()) != FP_ZERO)
            intervals.insert (intervals.begin(), 0.0);

        // The voices divide by the degree count: a list with no degree is never installed.
        if (intervals.size() < 2)
        {
            installTwelveTetLocked();
        }
        else
        {
            scaleDegreeCount.store ((int) intervals.size() - 1, relaxed);
            setNameLocked (name);
        }

        // Rebuilt after every change to the list, so rotatedIntervals never keeps the size or
        // values of an earlier list.
        rebuildRotationLocked (tonic.load (relaxed));
    }

    // Called after the scope closes, because the refill takes tuningMutex for each note.
    updateNoteFrequencies();
}

void TuningEngine::rotateIntervalsForTonic (int newTonic)
{
    const std::lock_guard<std::mutex> lock (tuningMutex);
    // This only rebuilds the rotated list. It neither stores tonic nor refills the frequency
    // table.
    rebuildRotationLocked (newTonic);
}

void TuningEngine::setMode (Mode newMode)
{
    const auto value = (int) newMode;

    // Setting the mode that is already active does nothing and triggers no refill.
    if (value == mode.load (relaxed))
        return;

    if (newMode == Mode::Custom)
    {
        const std::lock_guard<std::mutex> lock (tuningMutex);

        // Only a list that lost its degrees behind the engine's back gets here.
        if (intervals.size() < 2)
        {
            installTwelveTetLocked();
            rebuildRotationLocked (tonic.load (relaxed));
        }
    }

    mode.store (value, relaxed);
    updateNoteFrequencies();
}

void TuningEngine::setSingleInterval (int index, double cents)
{
    {
        const std::lock_guard<std::mutex> lock (tuningMutex);

        if (intervals.size() < 2)
            installTwelveTetLocked();

        // An index out of range changes nothing, yet the mode still becomes Custom and the table
        // is refilled. Index 0 can move degree 0 away from 0.
        if (index >= 0 && (size_t) index < intervals.size())
            intervals[(size_t) index] = cents;

        rebuildRotationLocked (tonic.load (relaxed));
    }

    mode.store ((int) Mode::Custom, relaxed);
    updateNoteFrequencies();
}

void TuningEngine::setBuiltInPreset (BuiltInPreset preset)
{
    const auto index = (int) preset;
    // Stored even for Custom. The Custom preset keeps the current list and mode untouched.
    builtInPreset.store (index, relaxed);

    if (preset == BuiltInPreset::Custom)
        return;

    // If find gives nullptr, this list becomes [0, 1200] after setCustomIntervals: one degree,
    // with an empty name.
    std::vector<double> list { 1200.0 };
    juce::String name;

    if (const auto* temperament = BuiltInTemperaments::find (index))
    {
        list.assign (temperament->degrees.begin(), temperament->degrees.end());
        list.push_back (temperament->period);
        name = temperament->name;
    }

    setCustomIntervals (list, name);

    // Written directly and refilled here: setMode would skip the refill when the mode is unchanged.
    mode.store (preset == BuiltInPreset::Equal ? (int) Mode::TwelveTET : (int) Mode::Custom, relaxed);
    updateNoteFrequencies();
}

//==============================================================================
std::vector<double> TuningEngine::getIntervals() const
{
    const std::lock_guard<std::mutex> lock (tuningMutex);
    // Returns a copy taken under the lock, so the caller never sees a list that is half replaced.
    return intervals;
}

juce::String TuningEngine::getActiveTuningName() const
{
    const auto current = mode.load (relaxed);

    // Modes with no list of their own report fixed names; only the custom mode reports the stored
    // name.
    if (current == (int) Mode::TwelveTET)
        return twelveTetName;

    if (current == (int) Mode::MtsEsp)
        return mtsEspName;

    return getTuningName();
}

juce::String TuningEngine::getTuningName() const
{
    const std::lock_guard<std::mutex> lock (nameLock);
    return tuningName;
}

double TuningEngine::getNoteFrequency (int note) const noexcept
{
    // Reads one atomic without a lock, so audio code may call it while a refill is running and see
    // a mix of old and new notes.
    return noteFrequencies[(size_t) clampNote (note)].load (relaxed);
}

float TuningEngine::getNotePitchBend (int note) const noexcept
{
    return notePitchBends[(size_t) clampNote (note)].load (relaxed);
}

void TuningEngine::setNotePitchBend (int note, float bend) noexcept
{
    notePitchBends[(size_t) clampNote (note)].store (bend, relaxed);
}
