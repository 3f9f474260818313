#pragma once

/** Counts the heap allocations made on the calling thread while a Scope is alive.

    The test programs replace the C allocation functions (malloc, calloc, realloc and the
    aligned ones) with counting forwarders to the C library's own allocator. That is one level
    below global operator new, which allocates through malloc, so the count also sees JUCE's
    HeapBlock and Array storage, which call malloc directly. Under AddressSanitizer, whose
    allocator must stay in place, the count comes from the sanitizer's allocation hook instead.
    The ThreadSanitizer build keeps its own allocator and has no counter.

        AllocationCounter::Scope allocations;
        runAudioCode();
        EXPECT_EQ (allocations.count(), 0);
*/
namespace AllocationCounter
{
class Scope
{
public:
    Scope() noexcept;
    ~Scope();

    Scope (const Scope&) = delete;
    Scope& operator= (const Scope&) = delete;

    /** Allocations on this thread since the scope began. */
    long count() const noexcept;

private:
    long start;
    bool wasCounting;
};
} // namespace AllocationCounter
