#pragma once

#include "voice/FiniteSignal.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

/** The block loop's last line of defence. Once per block, after the voices and after each
    later stage (the body, an effect, the master volume), the block is checked; when it has
    left the finite range, what produced it is reset and the block silenced. Nothing after it
    is then poisoned, and the instance plays again from the next block instead of holding the
    fault for its life.

    It also counts its interventions, which should never happen: a test reads the count to tell
    a cause mended from one only hidden. The render thread counts; any thread may read
    (relaxed: the count stands alone). */
class FaultGuard
{
public:
    /** Resets the stage and clears the block when the block is not finite; returns whether it
        had to. */
    template <typename Stage>
    bool resetIfNonFinite (Stage& stage, juce::AudioBuffer<float>& buffer) noexcept
    {
        if (FiniteSignal::isFinite (buffer))
            return false;

        stage.reset();
        buffer.clear();
        recordFault();
        return true;
    }

    /** For a stage that resets itself: counts one intervention. */
    void recordFault() noexcept { faults.fetch_add (1, std::memory_order_relaxed); }

    int getFaultCount() const noexcept { return faults.load (std::memory_order_relaxed); }

private:
    std::atomic<int> faults { 0 };
};
