#pragma once

#include "parameters/ParameterBinding.h"

/** The parameters a harp voice reads, bound once by the voices' owner and shared, read only, by
    all of its voices: the string and exciter settings, read when a note starts and before every
    block in which it sounds, and the glissando settings, read when a note starts. */
struct VoiceParameters
{
    explicit VoiceParameters (juce::AudioProcessorValueTreeState& tree);

    ParameterBinding stringMaterial;
    ParameterBinding brightness;
    ParameterBinding timbre;
    ParameterBinding decayTime;
    ParameterBinding pluckPosition;
    ParameterBinding fingerHardness;
    ParameterBinding technique;
    ParameterBinding stringTension;
    ParameterBinding stringGauge;
    ParameterBinding stringLength;
    ParameterBinding stringStiffness;
    ParameterBinding attackNoise;
    ParameterBinding bridgeBrightness;
    ParameterBinding humanize;

    /** The five settings each glissando mode has its own parameter for. */
    struct GlissandoPath
    {
        ParameterBinding tempoSync;
        ParameterBinding shape;
        ParameterBinding interval;
        ParameterBinding customSemitones;
        ParameterBinding direction;
    };

    GlissandoPath freePath;
    GlissandoPath scalePath;
    ParameterBinding glissandoTime;
    ParameterBinding glissandoScale;
    ParameterBinding glissandoTonic;
    ParameterBinding glissandoSpeed;
    ParameterBinding glissandoHumanize;
    ParameterBinding glissandoExcitation;
    ParameterBinding glissandoVelStart;
    ParameterBinding glissandoVelEnd;
};
