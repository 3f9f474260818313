#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

/** Everything that decides the pitch of a MIDI note: the reference pitch of A4, the active
    interval list (cents, 0 first, the period last) with its name, the tonic, an octave stretch,
    the pitch-bend range, the mode and an optional keyboard mapping, and the 128-note frequency
    table the voices read when a note starts.

    Threads. The block loop and the voices use the engine on the audio thread while the editor,
    the preset applier and the state restore use it on others. Three schemes, one per kind of data:
    - Single values and the two tables (`referenceFrequency` .. `scaleDegreeCount`,
      `noteFrequencies`, `notePitchBends`) are std::atomic, read and written whole with relaxed
      ordering: a reader sees the old or the new value of each, never a torn one. A voice starting
      during a refill takes either frequency of its note.
    - `intervals`, `rotatedIntervals` and `keyboardMapping` are guarded by `tuningMutex`. Callers
      outside the engine (file readers and writers) may lock it around their own reads and writes
      of those members, but must not call an engine operation while holding it: it is not recursive.
    - The name has a lock of its own, taken alone or inside `tuningMutex`, never around it.
    Refills are serialised by a further lock taken before `tuningMutex`, so of two refills racing
    on two threads the one that started last is the one that stands.
*/
class TuningEngine
{
public:
    enum class Mode : int
    {
        TwelveTET = 0,
        Custom = 1,
        MtsEsp = 2
    };

    enum class BuiltInPreset : int
    {
        Equal = 0,
        Pythagorean,
        Zarlino,
        MeantoneQuarter,
        WerckmeisterIII,
        KirnbergerIII,
        Vallotti,
        WellTempered,
        JustIntonation,
        BohlenPierce,
        Custom
    };

    /** The settings of a Scala keyboard-mapping (.kbm) file. */
    struct KeyboardMapping
    {
        int mapSize = 12;        // keys per repeat; 0 or less means mapping.size()
        int firstNote = 0;
        int lastNote = 127;
        int middleNote = 60;     // the key on which mapping entry 0 lies
        int referenceNote = 69;  // the key that sounds referenceFrequency
        int octaveDegree = 12;   // kept for writing the file back; the period comes from the list
        std::vector<int> mapping; // degree per key, -1 for an unmapped key
        bool loaded = false;

        // The file's reference frequency over referenceFrequency at load. Kept as a ratio so that
        // Master Tune, which the block loop copies into referenceFrequency, still moves mapped keys,
        // and a file tuned to another pitch (note 60 at 261.6 Hz) keeps its pitch.
        double referenceRatio = 1.0;
    };

    static constexpr int numNotes = 128;
    static constexpr float noBend = 2.0f;

    TuningEngine();

    TuningEngine (const TuningEngine&) = delete;
    TuningEngine& operator= (const TuningEngine&) = delete;

    /** The note's frequency under the list, tonic, stretch, reference and mapping; mapped keys
        take referenceFrequency x the mapping's referenceRatio as the reference key's pitch.
        Takes tuningMutex; allocates nothing. */
    double calculateCustomFrequency (int note) const;

    /** Refills noteFrequencies for the current mode; the only writer of the table. */
    void updateNoteFrequencies();

    /** Installs a list (a leading 0 is added when missing) and its name, re-applies the tonic and
        refills. A list with no degree once the 0 is in place installs 12-TET named "Custom". */
    void setCustomIntervals (const std::vector<double>& cents, const juce::String& name);

    /** Rebuilds rotatedIntervals from degree (tonic mod degree count); stores no tonic, no refill. */
    void rotateIntervalsForTonic (int newTonic);

    void setMode (Mode newMode);

    /** Changes one entry of the list, switches to Custom mode and refills. */
    void setSingleInterval (int index, double cents);

    /** Installs one of the built-in temperaments and the mode that goes with it. */
    void setBuiltInPreset (BuiltInPreset preset);

    std::vector<double> getIntervals() const;

    /** The name to show: fixed names in 12-TET and MTS-ESP modes, the stored name otherwise. */
    juce::String getActiveTuningName() const;

    /** The name given with the last interval list, whatever the mode. */
    juce::String getTuningName() const;

    /** Table reads for the voices and the editor; notes outside 0..127 are clamped. */
    double getNoteFrequency (int note) const noexcept;
    float getNotePitchBend (int note) const noexcept;
    void setNotePitchBend (int note, float bend) noexcept;

    std::atomic<double> referenceFrequency { 440.0 };
    std::atomic<float> pitchBendRange { 2.0f };
    std::atomic<float> octaveStretch { 1.0f };
    std::atomic<int> builtInPreset { 0 };
    std::atomic<int> mode { 0 };
    std::atomic<int> tonic { 0 };
    std::atomic<int> scaleDegreeCount { 12 };

    /** Moves on after every refill of the table (release; read it with acquire), and so after
        every change of the list, its name, the mode, the tonic, the stretch or the reference: a
        reader elsewhere, such as the editor's timer, can tell cheaply that the tuning may have
        changed and look closer only then. It wraps. */
    std::atomic<std::uint32_t> refillCount { 0 };

private:
    juce::String tuningName { "12-TET Standard" };
    mutable std::mutex nameLock;

public:
    std::vector<double> intervals;
    std::vector<double> rotatedIntervals;
    mutable std::mutex tuningMutex;
    std::array<std::atomic<double>, numNotes> noteFrequencies;
    std::array<std::atomic<float>, numNotes> notePitchBends;
    KeyboardMapping keyboardMapping;

private:
    std::mutex refillMutex;

    static_assert (std::atomic<double>::is_always_lock_free, "the audio thread reads these without a lock");

    double twelveTetFrequency (int note) const noexcept;
    double unmappedFrequency (int note) const noexcept;
    double mappedFrequency (int note, double twelveTet) const noexcept;
    const std::vector<double>& listInUse() const noexcept;

    void installTwelveTetLocked();
    void rebuildRotationLocked (int forTonic);
    void setNameLocked (const juce::String& name);
};
