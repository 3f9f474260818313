#pragma once

#include <vector>

/** One tuning of the built-in library.

    The texts are string literals of the program (UTF-8), never owned or freed by an entry.
    The intervals are the cents of degrees 0 .. N - 1 above degree 0 (the first is 0); the period
    is kept apart, so the full list the tuning engine takes is intervals followed by period.
*/
struct EmbeddedTuning
{
    const char* id;          // "folder/short-name", unique within the library
    const char* name;
    const char* category;    // "Historical", "Just Intonation", "Equal Divisions", "Non-Octave" or "World"
    const char* description;
    std::vector<double> intervals;
    double period;
};

/** The library of 24 tunings that ships with the instrument.

    Built once per process on the first call to initializeTunings() and never changed afterwards,
    so every plug-in instance of the process shares one copy. The build and all readers run on the
    message thread, which is why there is no lock.
*/
class EmbeddedTunings
{
public:
    EmbeddedTunings() = delete;

    static std::vector<EmbeddedTuning> tunings;
    static bool initialized;

    /** Fills tunings on the first call; later calls return at once. If building throws
        (allocation failure), initialized stays false and the next call starts again. */
    static void initializeTunings();
};
