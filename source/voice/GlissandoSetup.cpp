#include "voice/GlissandoSetup.h"

#include "tuning/TuningEngine.h"
#include "voice/NoteFrequency.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
struct ScalePattern
{
    int size;
    std::array<int, 7> pitchClasses;
};

// Indexed by the "glissandoScale" choice; index 3 (Custom) uses the degree mask instead.
constexpr std::array<ScalePattern, 3> scalePatterns { {
    { 7, { 0, 2, 4, 5, 7, 9, 11 } }, // Major
    { 7, { 0, 2, 3, 5, 7, 8, 10 } }, // Minor
    { 5, { 0, 2, 4, 7, 9 } },        // Pentatonic
} };

constexpr int customScale = 3;

using NoteList = std::array<double, GlissandoController::maxScaleNotes>;

int positiveModulo (int value, int divisor) noexcept
{
    return ((value % divisor) + divisor) % divisor;
}

/** Seconds of the chosen tempo division, when tempo sync is on and a usable tempo is known. */
std::optional<double> syncedSeconds (const GlissandoSettings& settings) noexcept
{
    const auto division = settings.tempoSync;

    if (division <= 0 || division >= (int) GlissandoController::kSyncBeats.size() || ! settings.hostBpm)
        return std::nullopt;

    const auto bpm = *settings.hostBpm;

    if (! (bpm > 0.0 && std::isfinite (bpm)))
        return std::nullopt;

    return GlissandoController::kSyncBeats[(size_t) division] / (bpm / 60.0);
}

double startFrequencyOf (const GlissandoSettings& settings, double frequency) noexcept
{
    const auto ratio = std::exp2 (glissandoSemitones (settings) / 12.0);
    return settings.direction != 0 ? frequency * ratio : frequency / ratio;
}

struct NoteSpan
{
    int first;
    int last;
};

/** The MIDI notes a run may step through: those whose frequencies lie between the start and the
    target, and one more beyond each end so that a start or target between two table entries
    still finds its nearest note. Only the run's own side of the played note is taken, so a run
    spans its whole interval; at most `maxScaleNotes` notes, kept from the target's end. */
NoteSpan candidateNotes (const TuningEngine& tuning, double start, double target) noexcept
{
    const auto low = std::min (start, target);
    const auto high = std::max (start, target);
    int notesBelow = 0;
    int notesAbove = 0;

    for (int note = 0; note < TuningEngine::numNotes; ++note)
    {
        const auto frequency = tuning.getNoteFrequency (note);
        notesBelow += frequency < low ? 1 : 0;
        notesAbove += frequency > high ? 1 : 0;
    }

    NoteSpan span { std::max (notesBelow - 1, 0), std::min (TuningEngine::numNotes - notesAbove, TuningEngine::numNotes - 1) };
    const auto excess = span.last - span.first + 1 - GlissandoController::maxScaleNotes;

    if (excess > 0)
    {
        if (target > start)
            span.first += excess;
        else
            span.last -= excess;
    }

    return span;
}

bool isInPattern (const ScalePattern& pattern, int pitchClass) noexcept
{
    const auto end = pattern.pitchClasses.begin() + pattern.size;
    return std::find (pattern.pitchClasses.begin(), end, pitchClass) != end;
}

bool isInScale (int note, int scaleIndex, int degreeCount, const GlissandoSettings& settings) noexcept
{
    const auto fromTonic = note - 60 - settings.tonic;

    if (scaleIndex < customScale)
        return isInPattern (scalePatterns[(size_t) scaleIndex], positiveModulo (fromTonic, 12));

    const auto degree = positiveModulo (fromTonic, degreeCount) % 64;
    return ((settings.customDegrees >> degree) & 1u) != 0;
}

/** Installs the candidates that belong to the scale, or all of them (unbent) when fewer than
    two belong. */
void installScaleNotes (GlissandoController& controller, const GlissandoSettings& settings, const NoteSpan& span,
                        const TuningEngine& tuning) noexcept
{
    const auto degreeCount = tuning.scaleDegreeCount.load (std::memory_order_relaxed);
    const auto chosenScale = std::clamp (settings.scale, 0, customScale);

    // The named scales are twelve-tone patterns; other tunings can only use their degree mask.
    const auto scaleIndex = degreeCount == 12 ? chosenScale : customScale;

    // A tuning without degrees has nothing to filter by.
    const auto canFilter = scaleIndex < customScale || degreeCount >= 1;

    NoteList candidates {};
    NoteList inScale {};
    int numCandidates = 0;
    int numInScale = 0;

    for (int note = span.first; note <= span.last; ++note)
    {
        candidates[(size_t) numCandidates++] = tuning.getNoteFrequency (note);

        if (canFilter && isInScale (note, scaleIndex, degreeCount, settings))
            inScale[(size_t) numInScale++] = bentNoteFrequency (tuning, note);
    }

    if (numInScale >= 2)
        controller.setScale (inScale.data(), numInScale);
    else
        controller.setScale (candidates.data(), numCandidates);
}
} // namespace

int glissandoSemitones (const GlissandoSettings& settings) noexcept
{
    const auto& table = GlissandoController::kIntervalSemitones;

    if (settings.interval >= 0 && settings.interval < (int) table.size())
        return table[(size_t) settings.interval];

    return (int) settings.customSemitones;
}

void setUpFreeGlissando (GlissandoController& controller, const GlissandoSettings& settings, double frequency) noexcept
{
    const auto synced = syncedSeconds (settings);
    const auto glideTime = synced ? (float) *synced : settings.glideTime;

    controller.setMode (freeGlissando);
    controller.setGlideTime (std::clamp (glideTime, 0.01f, 10.0f));
    controller.setShape (std::clamp (settings.shape, 0, 3));
    controller.startGlissando (startFrequencyOf (settings, frequency), frequency);
}

void setUpScaleLockedGlissando (GlissandoController& controller, const GlissandoSettings& settings,
                                double frequency, const TuningEngine& tuning) noexcept
{
    const auto start = startFrequencyOf (settings, frequency);

    controller.setMode (scaleLockedGlissando);
    installScaleNotes (controller, settings, candidateNotes (tuning, start, frequency), tuning);

    if (const auto synced = syncedSeconds (settings))
        controller.setSyncedRunTime (*synced);
    else
        controller.setNotesPerSecond (std::clamp (settings.notesPerSecond, 0.1f, 100.0f));

    controller.setShape (std::clamp (settings.shape, 0, 3));
    controller.setHumanize (std::clamp (settings.humanize, 0.0f, 1.0f));
    controller.setVelocityRange (std::clamp (settings.velocityStart, 0.0f, 1.0f),
                                 std::clamp (settings.velocityEnd, 0.0f, 1.0f));
    controller.startGlissando (start, frequency);
}
