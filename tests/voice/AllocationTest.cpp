// Counts heap allocations on the string's audio path. This file replaces the global operator
// new and, because JUCE's HeapBlock (filter state, audio buffers) takes its memory from malloc
// directly, the malloc family too. Counting happens only while an AllocationCounter lives, so
// the rest of the test program is unaffected.

#include "support/OfflineRender.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);
}

namespace
{
std::atomic<bool> counting { false };
std::atomic<int> allocations { 0 };

void noteAllocation()
{
    if (counting.load (std::memory_order_relaxed))
        allocations.fetch_add (1, std::memory_order_relaxed);
}

/** Counts every allocation made while it lives. */
class AllocationCounter
{
public:
    AllocationCounter()
    {
        allocations = 0;
        counting = true;
    }

    ~AllocationCounter() { counting = false; }

    int count() const { return allocations.load(); }
};

void* allocate (size_t size)
{
    noteAllocation();

    if (auto* memory = __libc_malloc (size == 0 ? 1 : size))
        return memory;

    throw std::bad_alloc();
}

void* allocateAligned (size_t size, std::align_val_t alignment)
{
    noteAllocation();

    if (auto* memory = __libc_memalign ((size_t) alignment, size == 0 ? 1 : size))
        return memory;

    throw std::bad_alloc();
}
} // namespace

extern "C"
{
void* malloc (size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* memory, size_t size)
{
    noteAllocation();
    return __libc_realloc (memory, size);
}
}

void* operator new (size_t size) { return allocate (size); }
void* operator new[] (size_t size) { return allocate (size); }
void* operator new (size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new[] (size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void operator delete (void* memory) noexcept { std::free (memory); }
void operator delete[] (void* memory) noexcept { std::free (memory); }
void operator delete (void* memory, size_t) noexcept { std::free (memory); }
void operator delete[] (void* memory, size_t) noexcept { std::free (memory); }
void operator delete (void* memory, std::align_val_t) noexcept { std::free (memory); }
void operator delete[] (void* memory, std::align_val_t) noexcept { std::free (memory); }
void operator delete (void* memory, size_t, std::align_val_t) noexcept { std::free (memory); }
void operator delete[] (void* memory, size_t, std::align_val_t) noexcept { std::free (memory); }

namespace
{
TEST (AllocationCounter, SeesNewMallocAndJuceCoefficientFactories)
{
    AllocationCounter counter;
    delete new int (1);
    std::free (std::malloc (16));
    auto coefficients = juce::dsp::IIR::Coefficients<float>::makeFirstOrderLowPass (44100.0, 1000.0f);
    EXPECT_GE (counter.count(), 3);
}

TEST (AllocationCounter, SeesAFilterResizingItsState)
{
    juce::dsp::IIR::Filter<float> filter;
    *filter.coefficients = juce::dsp::IIR::ArrayCoefficients<float>::makePeakFilter (44100.0, 1000.0f, 2.0f, 3.0f);

    AllocationCounter counter;
    filter.processSample (1.0f);
    EXPECT_GE (counter.count(), 1);
}

TEST (StringMaterial, FromTypeDoesNotAllocate)
{
    StringMaterial::fromType (MaterialType::Gut); // the table is built on first use

    AllocationCounter counter;
    for (auto index = -1; index <= StringMaterial::numTypes; ++index)
        EXPECT_FALSE (StringMaterial::fromIndex (index).name.isEmpty());

    EXPECT_EQ (counter.count(), 0);
}

TEST (WaveguideString, AudioPathDoesNotAllocate)
{
    WaveguideString string;
    string.prepare (48000.0, 512);
    OfflineRender::StringSettings settings;
    OfflineRender::pluck (string, settings, 440.0);
    const auto glass = StringMaterial::fromType (MaterialType::Glass);
    const juce::ScopedNoDenormals noDenormals;

    AllocationCounter counter;
    auto& exciter = string.getExciter();

    for (auto i = 0; i < 1000; ++i)
    {
        const auto amount = (float) (i % 100) / 100.0f;

        if (i % 10 == 0)
        {
            string.setBrightness (amount);
            string.setDamping (1.0f - amount);
            string.setDecayTime (1.0f + 10.0f * amount);
            string.setStiffness (amount);
            string.setTension (amount);
            string.setGauge (1.0f - amount);
            string.setLength (amount);
            exciter.setAttackNoise (amount);
            string.setBridgeBrightness (amount);
        }

        string.setFrequency (440.0 * (1.0 + 0.001 * (i % 50)));

        if (i == 250)
            exciter.setTechnique (PluckExciter::harmonic);

        if (i == 400)
        {
            string.setMaterial (glass);
            exciter.setTechnique (PluckExciter::muted);
            exciter.setSoftness (0.5f);
            string.pluck (660.0, 0.9f, 0.3f, 0.8f);
        }

        if (i == 600)
            string.setPedalDamping (true);

        if (i == 700)
        {
            exciter.setTechnique (PluckExciter::presDeLaTable);
            string.pluck (220.0, 0.5f, 0.7f, 0.2f);
        }

        string.processSample();
    }

    EXPECT_EQ (counter.count(), 0);
}
} // namespace
