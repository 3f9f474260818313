// Feeds arbitrary bytes to the Scala and keyboard-mapping readers and to the reader of the
// generator's text, as a downloaded file or a hostile page would, and checks that whatever they
// accept stays within the bounds and tunes every note to a finite, positive frequency.

#include "editor/scales/GeneratedScale.h"
#include "editor/scales/TuningBounds.h"
#include "editor/tuningfiles/KeyboardMappingFile.h"
#include "editor/tuningfiles/ScalaFile.h"
#include "editor/tuningfiles/TuningFileText.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace
{
void check (bool condition)
{
    if (! condition)
        std::abort();
}

void checkList (const std::vector<double>& cents)
{
    check (cents.size() <= (size_t) TuningBounds::maxListValues());

    for (const auto value : cents)
        check (TuningBounds::acceptsCents (value));
}

void checkTable (const TuningEngine& engine)
{
    for (int note = 0; note < TuningEngine::numNotes; ++note)
    {
        const auto frequency = engine.getNoteFrequency (note);
        check (std::isfinite (frequency) && frequency > 0.0);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto text = TuningFileText::decode (data, size);
    TuningEngine engine;
    engine.setMode (TuningEngine::Mode::Custom);

    if (const auto scale = ScalaFile::parse (text))
    {
        check (scale->cents.size() >= 2);
        checkList (scale->cents);
        engine.setCustomIntervals (scale->cents, scale->description);

        // A name whose line, once its control characters are spaces, starts with "!" is written
        // as a comment: such a file does not read back (a known limit of the format's writer).
        if (! TuningFileText::oneLine (scale->description).trim().startsWithChar ('!'))
            check (ScalaFile::parse (ScalaFile::compose (engine)).has_value());
    }

    if (const auto mapping = KeyboardMappingFile::parse (text))
    {
        check (mapping->entries.size() <= (size_t) KeyboardMappingFile::maxMapSize);
        KeyboardMappingFile::store (engine, *mapping);
        check (KeyboardMappingFile::parse (KeyboardMappingFile::compose (engine)).has_value());
    }

    checkTable (engine);

    if (const auto cents = GeneratedScale::fromText (text))
        checkList (*cents);

    return 0;
}
