#pragma once

#include "tuning/TuningEngine.h"

#include <juce_core/juce_core.h>

#include <vector>

/** The HTML tuning document: one self-contained page with its style sheet inline, a metadata
    block, the pitch circle as inline SVG, an interval table (cents, nearest common ratio,
    deviation from equal steps) and a footer with the date of export. */
class TuningDocument
{
public:
    TuningDocument() = delete;

    /** What the document shows, taken from the engine at one moment. */
    struct Tuning
    {
        juce::String name;
        std::vector<double> cents;   // 0 first, the period last
        double reference = 440.0;
        float stretch = 1.0f;
    };

    /** The active tuning: in 12-TET mode the 12-TET list under its name, else the installed list.
        The list is copied once, so its rows, its "Notes" and its drawing always agree. */
    static Tuning take (const TuningEngine& engine);

    /** The document text with LF line ends and none after the closing tag. */
    static juce::String compose (const Tuning& tuning, const juce::String& exportDate);

    /** The local time now as the footer writes it ("2026-01-31 09:05"). */
    static juce::String dateNow();

    /** The list's last value when finite and above 0, else 1200. */
    static double periodOf (const std::vector<double>& cents);

    /** The ratio text of the nearest common interval strictly within 5 cents (the earlier of two
        at the same distance), else "~" and the whole cents, such as "~35c". */
    static juce::String ratioFor (double cents);
};
