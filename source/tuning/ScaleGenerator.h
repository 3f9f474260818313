#pragma once

#include <vector>

/** Turns raw pitches in cents into a scale: every value folded into one period, sorted, with
    near-duplicates (closer than 0.1 cent) dropped and the period appended last.

    The generators of the editor (harmonic series, rank-2 generator) hand it pitches that may lie
    several periods away; a remainder-based fold keeps that exact and bounded for any magnitude.
*/
class ScaleGenerator
{
public:
    /** Rewrites values in place and returns a copy of the finished scale.
        Non-finite values are skipped. A period that is not finite and above 0 has no scale:
        values is emptied and the result is empty. */
    static std::vector<double> reduceAndSort (std::vector<double>& values, double period);

    /** Folds one finite value into [0, period). */
    static double foldIntoPeriod (double value, double period);
};
