#pragma once

#include "voice/FiniteSignal.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

/** The block loop's last line of defence. Once per block, after the voices and after each
    later stage (the body, an effect, the master volume), the block is checked; when it has
    left the finite range, what produced it is reset and the block silenced. Nothing after it
    is then poisoned, and the instance plays again from the next block instead of holding the
    fault for its life.

    It also counts its interventions, per stage, which should never happen: a test reads the
    counts to tell a cause mended from one only hidden, and FaultReport writes them where a
    user's bug report carries them. The render thread counts; any thread may read (relaxed:
    each count stands alone). */
class FaultGuard
{
public:
    /** What the guard resets, in the order the block passes through them. */
    enum class Stage { voices, body, chorus, delay, equaliser, reverb, masterVolume };
    static constexpr int numStages = (int) Stage::masterVolume + 1;

    /** Resets the stage and clears the block when the block is not finite; returns whether it
        had to. */
    template <typename Processor>
    bool resetIfNonFinite (Processor& processor, Stage stage, juce::AudioBuffer<float>& buffer) noexcept
    {
        if (FiniteSignal::isFinite (buffer))
            return false;

        processor.reset();
        buffer.clear();
        recordFault (stage);
        return true;
    }

    /** For a stage that resets itself: counts one intervention. */
    void recordFault (Stage stage) noexcept { faults[(size_t) stage].fetch_add (1, std::memory_order_relaxed); }

    int getFaultCount (Stage stage) const noexcept { return faults[(size_t) stage].load (std::memory_order_relaxed); }

    /** Every stage's interventions together. */
    int getFaultCount() const noexcept
    {
        auto total = 0;

        for (const auto& count : faults)
            total += count.load (std::memory_order_relaxed);

        return total;
    }

private:
    std::array<std::atomic<int>, numStages> faults {};
};
