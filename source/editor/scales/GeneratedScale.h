#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** The scale generator's lists and the text they travel in between the plug-in and the page: a
    JSON array of cents, each written with six decimals, without spaces ("[0.000000,600.000000]").

    The generators clamp their arguments while still doubles (the caller's huge or fractional
    numbers included) and never fail. The text coming back from the page is untrusted: it is parsed
    under the preset files' bounds and must give a list within TuningBounds. */
class GeneratedScale
{
public:
    GeneratedScale() = delete;

    /** Divisions 2..72 (truncated towards zero) of a period of 100..2400 cents: divisions + 1 values. */
    static std::vector<double> equalDivisions (double divisions, double period);

    /** Harmonics lowest+1 .. highest over lowest, folded into an octave. lowest 1..32, highest at
        most 64 and then at least lowest + 1; both truncated towards zero. */
    static std::vector<double> harmonicSeries (double lowest, double highest);

    /** 0, g, -g, 2g, -2g, ... (notes values, 3..31) folded into a period of 100..2400 cents, with
        the generator limited to 1 .. period - 1. */
    static std::vector<double> rank2 (double generator, double period, double notes);

    static juce::String toText (const std::vector<double>& cents);

    /** The cents of a text handed back by the page: a JSON array whose numbers stay as they are,
        texts give the number they begin with, true and false 1 and 0, anything else 0. Nothing for
        text that does not parse under the bounds, a value that is not an array, an empty array, a
        number text beyond NumberText's bounds or a list outside TuningBounds. */
    static std::optional<std::vector<double>> fromText (const juce::String& text);
};
