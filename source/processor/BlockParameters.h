#pragma once

#include "parameters/ParameterBinding.h"

/** The parameters the block loop reads itself, besides the engine settings and the voices':
    the keyswitch notes and glissando toggles, the body, the string crosstalk, the four effects
    and the master volume. Bound once by the processor. */
struct BlockParameters
{
    explicit BlockParameters (juce::AudioProcessorValueTreeState& tree);

    ParameterBinding freeKeyswitchNote;
    ParameterBinding scaleKeyswitchNote;
    ParameterBinding freeToggle;
    ParameterBinding scaleToggle;

    ParameterBinding bodySize;
    ParameterBinding bodyResonance;
    ParameterBinding woodType;
    ParameterBinding bodyModeSpread;
    ParameterBinding stringCrosstalk;

    struct Chorus
    {
        ParameterBinding bypass, rate, depth, mix;
    };

    struct Delay
    {
        ParameterBinding bypass, time, feedback, mode, mix;
    };

    struct Equaliser
    {
        ParameterBinding bypass, lowGain, midGain, midFrequency, highGain;
    };

    struct Reverb
    {
        ParameterBinding bypass, size, damping, predelay, mix;
    };

    Chorus chorus;
    Delay delay;
    Equaliser equaliser;
    Reverb reverb;

    ParameterBinding masterVolume;
};
