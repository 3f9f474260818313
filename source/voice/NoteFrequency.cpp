/*
 * Looks up a note's table frequency and scales it by 2^(bend × range / 12): bend 0.5 with range 2
 * raises it one semitone.
 */
#include "voice/NoteFrequency.h"

#include "tuning/TuningEngine.h"

#include <cmath>

double bentNoteFrequency (const TuningEngine& tuning, int note) noexcept
{
    const auto frequency = tuning.getNoteFrequency (note);
    const auto bend = tuning.getNotePitchBend (note);

    if (bend < -1.0f || bend > 1.0f)
        return frequency;

    return frequency * std::exp2 ((double) bend * tuning.pitchBendRange.load (std::memory_order_relaxed) / 12.0);
}
