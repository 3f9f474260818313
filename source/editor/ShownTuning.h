#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class TuningEngine;

/** What the page's tuning tab shows of the engine: the interval list, the active name, the mode,
    the tonic and the octave stretch. The editor's timer compares one with the last it announced
    to tell the page that its tuning tab is out of date. */
struct ShownTuning
{
    std::vector<double> intervals;
    juce::String name;
    int mode = -1;
    int tonic = -1;
    float stretch = 0.0f;

    /** Read on the message thread, with the engine's own locks. */
    static ShownTuning of (const TuningEngine& engine);

    bool operator== (const ShownTuning& other) const;
    bool operator!= (const ShownTuning& other) const { return ! operator== (other); }
};
