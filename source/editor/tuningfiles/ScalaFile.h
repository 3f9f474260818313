#pragma once

#include "tuning/TuningEngine.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** Scala scale files (.scl): the tuning engine's interval list written in cents, and the published
    format read back: comment lines ("!") and blank lines anywhere, a description, a count, then
    pitch lines in cents (with a ".") or as ratios ("3/2", or a whole number n for n/1), each value
    followed by anything (a comment, a unit) that is ignored.

    Reading treats the text as untrusted: the count is read saturating and bounded, number texts
    are measured before they are converted, and every pitch must be within TuningBounds. */
class ScalaFile
{
public:
    ScalaFile() = delete;

    struct Scale
    {
        std::vector<double> cents;  // 0, then one value per accepted pitch line; the last is the period
        juce::String description;
    };

    /** "! <name>.scl", "!", the name, the degree count, then every value of the list after the
        first with six decimals; LF line ends. The stored name, the count and the unrotated list
        are read in one hold of tuningMutex. Control characters of the name become spaces, and a
        name that would read as a comment ("!" first) gets a zero-width space in front, which
        parse() takes away. */
    static juce::String compose (const TuningEngine& engine);

    /** The scale, or nothing when the text has no description or count, a count of 0 or less or
        above the degree bound, or no pitch line gives a value. Lines past the count are ignored;
        a pitch line that gives no value within bounds is skipped and not counted. */
    static std::optional<Scale> parse (const juce::String& text);

    /** The cents of one pitch line, or nothing when it gives none: ratios and whole numbers must
        be positive; cents may be negative. Only the pitch token (the trimmed line up to the first
        white space or "!") is examined. */
    static std::optional<double> pitchCents (const juce::String& line);
};
