#pragma once

#include "parameters/ParameterBinding.h"

class SympatheticResonanceEngine;
class TuningEngine;

/** The settings the block loop pushes from the parameter tree into the sympathetic and tuning
    engines before the voices render, each clamped to its range and, where a change costs a
    redesign or a new note table, passed on only when it moved by more than its threshold.
    Parameters are bound once; the pushes allocate nothing. */
class EngineSettings
{
public:
    explicit EngineSettings (juce::AudioProcessorValueTreeState& tree);

    /** Sympathetic amount and sharpness. */
    void pushResonance (SympatheticResonanceEngine& engine) const noexcept;

    /** The pitch-bend range alone, which every block stores. */
    void pushPitchBendRange (TuningEngine& engine) const noexcept;

    /** Master tune, pitch-bend range, tuning mode and octave stretch, refilling the note table on
        a change. While a state restore runs it leaves the mode alone: the restore sets the mode
        itself, together with the tuning it belongs to. */
    void pushTuning (TuningEngine& engine, bool restoringState) const;

private:
    const ParameterBinding sympatheticAmount;
    const ParameterBinding sympatheticQ;
    const ParameterBinding masterTune;
    const ParameterBinding pitchBendRange;
    const ParameterBinding tuningMode;
    const ParameterBinding octaveStretch;
    mutable int lastTuningMode = -1; // the block loop's own: the mode it last set
};
