#include "support/AllocationCounter.h"

// GCC names the sanitizer of a build with a macro, clang with a feature test.
#if defined (__SANITIZE_ADDRESS__)
 #define TAVREN_ADDRESS_SANITIZER 1
#elif defined (__has_feature)
 #if __has_feature (address_sanitizer)
  #define TAVREN_ADDRESS_SANITIZER 1
 #endif
#endif

#if defined (__SANITIZE_THREAD__)
 #define TAVREN_THREAD_SANITIZER 1
#elif defined (__has_feature)
 #if __has_feature (thread_sanitizer)
  #define TAVREN_THREAD_SANITIZER 1
 #endif
#endif

#if ! defined (TAVREN_THREAD_SANITIZER)

#include <cstddef>

namespace
{
// Per thread, so that only the code under test is counted; plain values are safe to touch
// from inside malloc because the program's own thread-local storage needs no allocation.
thread_local bool counting = false;
thread_local long allocations = 0;

void noteAllocation() noexcept
{
    if (counting)
        ++allocations;
}
} // namespace

#if defined (TAVREN_ADDRESS_SANITIZER)

// The sanitizers' own interface; GCC ships the runtime that defines it but not its header.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*onMalloc) (const volatile void*, size_t),
                                                          void (*onFree) (const volatile void*));

namespace
{
// AddressSanitizer owns malloc and must keep it; it reports every allocation to a hook instead.
void onAllocation (const volatile void*, size_t) noexcept
{
    noteAllocation();
}

void onRelease (const volatile void*) noexcept {}

[[maybe_unused]] const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onAllocation, onRelease);
} // namespace

#else

#include <cerrno>

extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);
}

extern "C"
{
void* malloc (size_t size) noexcept
{
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size) noexcept
{
    noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* pointer, size_t size) noexcept
{
    noteAllocation();
    return __libc_realloc (pointer, size);
}

void* memalign (size_t alignment, size_t size) noexcept
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (size_t alignment, size_t size) noexcept
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, size_t alignment, size_t size) noexcept
{
    if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;

    noteAllocation();
    *result = __libc_memalign (alignment, size);
    return *result != nullptr ? 0 : ENOMEM;
}
}

#endif

namespace AllocationCounter
{
Scope::Scope() noexcept
    : start (allocations), wasCounting (counting)
{
    counting = true;
}

Scope::~Scope()
{
    counting = wasCounting;
}

long Scope::count() const noexcept
{
    return allocations - start;
}
} // namespace AllocationCounter

#endif
