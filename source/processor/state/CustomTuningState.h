#pragma once

#include "presets/KestrunePresetManager.h"
#include "tuning/TuningEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The custom tuning state: the tuning engine's tuning as a small object with the keys
    "intervals" (cents, 0 first, the period last), "scaleName", "tonic", "presetIndex",
    "octaveStretch" and "tuningMode". The plug-in state embeds it as JSON text and preset files
    keep it under "customState"; the preset manager makes and applies it through the two function
    objects that install() sets.

    Applying treats the object as untrusted, since a preset file or a project may come from
    anywhere: no value reaches the engine or the host unless it is a finite number within the
    bounds given with apply(). What fails a bound is skipped and leaves the engine as it was.
*/
class CustomTuningState
{
public:
    // Real scales have tens of degrees, the largest in use a few hundred; a longer list is not one.
    static constexpr int maxIntervals = 4096;

    /** The engine's tuning: the unrotated interval list, the name shown for the active mode, the
        tonic, the built-in temperament index, the octave stretch and the mode. */
    static juce::var make (const TuningEngine& engine);

    /** Applies an object made by make(), key by key in this order, each only when present:
        "presetIndex" installs that built-in temperament; "intervals" installs the list with
        "scaleName" ("Custom" when empty or not a text); "tuningMode" sets the engine's mode and the
        "tuningMode" parameter (with host notification); "tonic" and "octaveStretch" set theirs.
        Bounds: a number given as text must be a plain decimal number; "presetIndex" and
        "tuningMode" must fit an int; "tonic" is clamped to 0..11 and "octaveStretch" to
        0.95..1.25; "intervals" must be an array of at most maxIntervals finite numbers, otherwise
        the list and its name are skipped. Anything that is not an object does nothing. */
    static void apply (const juce::var& state, TuningEngine& engine, juce::AudioProcessorValueTreeState& parameters);

    /** Points the preset manager's getter and applier at make() and apply() on this engine and
        tree, which must outlive the manager's use of them. */
    static void install (KestrunePresetManager& presetManager, TuningEngine& engine,
                         juce::AudioProcessorValueTreeState& parameters);

    /** Moves the engine to another tonic (0..11): stored, the list rotated for it, the table
        refilled. A tonic the engine has already changes nothing. */
    static void applyTonic (TuningEngine& engine, int tonic);
};
