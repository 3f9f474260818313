// Feeds arbitrary bytes to the plug-in state restore, as a damaged project or a host's bug would,
// and checks what it leaves: every parameter finite and inside its range, the tuning inside its
// bounds with a finite, positive note table, the restore flag cleared, and a saved state that
// restores to the same bytes.

#include "support/StateRig.h"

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

void checkInvariants (StateRig& rig)
{
    check (! rig.restoringState.load());

    for (auto* parameter : rig.processor.getParameters())
    {
        const auto& ranged = *static_cast<juce::RangedAudioParameter*> (parameter);
        const auto value = rig.processor.plain (ranged.getParameterID());
        const auto& range = ranged.getNormalisableRange();
        check (std::isfinite (value) && value >= range.start && value <= range.end);
    }

    const auto& engine = rig.tuningEngine;
    const auto tonic = engine.tonic.load();
    const auto stretch = engine.octaveStretch.load();
    check (tonic >= 0 && tonic <= 11);
    check (stretch >= 0.95f && stretch <= 1.25f);

    for (int note = 0; note < TuningEngine::numNotes; ++note)
    {
        const auto frequency = engine.getNoteFrequency (note);
        check (std::isfinite (frequency) && frequency > 0.0);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    StateRig rig;
    rig.restore (data, size);
    checkInvariants (rig);

    // The block loop runs between a restore and the host's next save.
    rig.pushTuningParameters();
    const auto saved = rig.save();
    rig.restore (saved);
    checkInvariants (rig);
    check (rig.save() == saved);

    return 0;
}
