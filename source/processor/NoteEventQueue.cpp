/*
 * A bounded ring of note events: a producer takes the try-lock, fills one slot and publishes the
 * write index; the single consumer copies one slot and publishes the read index.
 */
#include "processor/NoteEventQueue.h"

bool NoteEventQueue::push (int note, float velocity) noexcept
{
    auto unlocked = false;

    if (! producerLock.compare_exchange_strong (unlocked, true, std::memory_order_acquire))
        return false;

    const auto write = writeIndex.load (std::memory_order_relaxed);
    // One slot always stays empty to tell full from empty: with read at 0, a write at 31 gives
    // next 0 and the event is dropped.
    const auto next = (write + 1) % numSlots;
    const auto queued = next != readIndex.load (std::memory_order_acquire);

    if (queued)
    {
        entries[(std::size_t) write] = { note, velocity };
        writeIndex.store (next, std::memory_order_release);
    }

    producerLock.store (false, std::memory_order_release);
    return queued;
}

bool NoteEventQueue::pop (NoteEvent& event) noexcept
{
    const auto read = readIndex.load (std::memory_order_relaxed);

    if (read == writeIndex.load (std::memory_order_acquire))
        return false;

    event = entries[(std::size_t) read];
    readIndex.store ((read + 1) % numSlots, std::memory_order_release);
    return true;
}
