#pragma once

#include "tuning/TuningEngine.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** Scala keyboard-mapping files (.kbm): the engine's keyboard mapping written back, and a file's
    mapping read into the engine.

    Data lines are the lines that are neither blank nor comments ("!") once trimmed: map size,
    first, last and middle note, reference note, reference frequency, formal octave degree, then
    one entry per key ("x" for an unmapped key). Reading treats the text as untrusted: integers are
    read saturating, the map size is bounded, and the frequency's text is measured first.

    The file's reference frequency does not replace the engine's (Master Tune keeps it): the
    mapping keeps it as a ratio to the reference at load, so a file tuned to another pitch keeps
    that pitch and Master Tune still moves it. */
class KeyboardMappingFile
{
public:
    KeyboardMappingFile() = delete;

    // The pattern of a real file spans at most the 128 keys; more entries than this are no mapping.
    static constexpr int maxMapSize = 4096;

    struct Mapping
    {
        int mapSize = 0;          // as read, 0 and negative too
        int firstNote = 0;        // the four notes as read, clamped on storing
        int lastNote = 0;
        int middleNote = 0;
        int referenceNote = 0;
        double referenceFrequency = 0.0;
        int octaveDegree = 0;     // below 1 falls back to the list's degree count on storing
        std::vector<int> entries; // -1 for an unmapped key
    };

    /** The file's text from one hold of tuningMutex, LF line ends. */
    static juce::String compose (const TuningEngine& engine);

    /** The mapping, or nothing when the text has fewer than seven data lines or a map size above
        maxMapSize. Missing entries are filled with their own position. */
    static std::optional<Mapping> parse (const juce::String& text);

    /** Stores the mapping in one hold of tuningMutex (marking it loaded, with the file's reference
        frequency as a ratio to referenceFrequency: 1 when it is not finite, outside 1 Hz..20 kHz or
        within 0.01 Hz of the reference), then refills the table. */
    static void store (TuningEngine& engine, const Mapping& mapping);
};
