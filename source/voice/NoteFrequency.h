#pragma once

class TuningEngine;

/** The frequency a note sounds at: its table entry with its own pitch bend, when it has one
    (a stored bend of -1 .. 1 spans the bend range; any other value means unbent). */
double bentNoteFrequency (const TuningEngine& tuning, int note) noexcept;
