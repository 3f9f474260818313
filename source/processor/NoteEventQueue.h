#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

/** A note that started (velocity 0..1, above 0) or stopped (velocity exactly 0). */
struct NoteEvent
{
    int note = 0;
    float velocity = 0.0f;
};

/** Note-ons and note-offs on their way to the editor's display: a ring of 32 entries holding at
    most 31 events.

    Producers are the block loop on the render thread and the editor's on-screen keyboard on the
    message thread. They serialise on a one-byte try-lock and never wait: an event that finds the
    lock taken, or the ring full, is dropped (the note itself still sounds; only its display is
    lost). The one consumer, the editor's timer, takes no lock.

    Publication: a producer writes the entry, then stores the advanced write index with release
    ordering; the consumer loads it with acquire ordering, so every entry it reads is complete.
    The consumer stores its advanced read index with release ordering and producers load it with
    acquire ordering, so no entry is overwritten before the consumer has copied it.
*/
class NoteEventQueue
{
public:
    static constexpr int numSlots = 32;

    /** Queues an event unless the lock is busy or the ring is full; true when queued. */
    bool push (int note, float velocity) noexcept;

    /** Takes the oldest event; false when there is none. For the single consumer only. */
    bool pop (NoteEvent& event) noexcept;

private:
    std::array<NoteEvent, numSlots> entries {};
    std::atomic<std::uint64_t> writeIndex { 0 };
    std::atomic<std::uint64_t> readIndex { 0 };
    std::atomic<bool> producerLock { false };
};
