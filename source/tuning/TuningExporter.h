#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** Pieces of the HTML tuning document: a table of named intervals to label degrees with, and a
    pitch-circle drawing of a tuning as SVG text. Static operations only; the one piece of data is
    the interval table, built once and read-only afterwards, so every operation is reentrant.
*/
class TuningExporter
{
public:
    TuningExporter() = delete;

    struct RatioEntry
    {
        double cents;       // rounded as printed (0.1 cent, 0.01 for the tritave), not exact logarithms
        const char* ratio;  // "3/2", or an equal-temperament power such as "2^(7/12)"
        const char* name;
    };

    /** The 54 named intervals in ascending cents, built on the first call. */
    static const std::vector<RatioEntry>& getCommonRatios();

    /** Draws each interval as a spoke and a numbered dot at intervals[i] / period of a turn
        clockwise from the top, over one faint spoke per entry, on a 400 x 400 canvas, with the
        caption "<count> notes".

        A period that is not finite and above 0 has no drawing: the result is an empty string.
        An interval whose position is not finite gets no marker, but is still counted.
        The name is accepted for the document's sake; the drawing carries no title. */
    static juce::String generatePitchCircleSVG (const std::vector<double>& intervals,
                                                double period,
                                                const juce::String& name);
};
