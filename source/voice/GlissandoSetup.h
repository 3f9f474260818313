#pragma once

#include "voice/GlissandoController.h"

#include <cstdint>
#include <optional>

class TuningEngine;

/** The plain values a glissando set-up reads when a note starts: the parameters of the mode in
    use ("free..." or "glissando..."/"scale...") and the processor's tempo and degree mask. */
struct GlissandoSettings
{
    int tempoSync = 0;            // tempo-division choice; 0 is off
    int shape = GlissandoController::sCurve;
    int interval = 11;            // interval choice; 16 and above take customSemitones
    float customSemitones = 12.0f;
    int direction = 0;            // 0 "Up to Note" (starts below), 1 "Down to Note" (starts above)

    float glideTime = 0.05f;      // free glide, seconds, when not synced

    float notesPerSecond = 12.0f; // scale-locked run, when not synced
    int scale = 0;                // 0 Major, 1 Minor, 2 Pentatonic, 3 Custom
    int tonic = 0;                // pitch class of the scale's tonic, 0 C .. 11 B
    float humanize = 0.3f;
    float velocityStart = 0.5f;
    float velocityEnd = 0.7f;

    std::optional<double> hostBpm;          // absent: the time and rate parameters apply
    uint64_t customDegrees = ~uint64_t {};  // bit k: degree k is in the Custom scale
};

/** The span of a glissando in semitones. */
int glissandoSemitones (const GlissandoSettings& settings) noexcept;

/** Sets the controller up for a free glide from the chosen interval to `frequency` and starts it. */
void setUpFreeGlissando (GlissandoController& controller, const GlissandoSettings& settings, double frequency) noexcept;

/** Sets the controller up for a run along the tuning's notes, filtered to the chosen scale, from
    the chosen interval to the played note, sounding at `frequency`, and starts it. */
void setUpScaleLockedGlissando (GlissandoController& controller, const GlissandoSettings& settings,
                                double frequency, const TuningEngine& tuning) noexcept;
