/*
 * Takes a snapshot of what the tuning tab shows and compares two snapshots field by field.
 */
#include "editor/ShownTuning.h"

#include "tuning/TuningEngine.h"

ShownTuning ShownTuning::of (const TuningEngine& engine)
{
    return { engine.getIntervals(), engine.getActiveTuningName(), engine.mode.load(), engine.tonic.load(),
             engine.octaveStretch.load() };
}

bool ShownTuning::operator== (const ShownTuning& other) const
{
    // Stretch is compared exactly, so any float change, however small, counts as a change to
    // announce.
    return intervals == other.intervals && name == other.name && mode == other.mode && tonic == other.tonic
        && juce::exactlyEqual (stretch, other.stretch);
}
