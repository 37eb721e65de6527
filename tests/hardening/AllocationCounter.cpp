/*
 * Counts, per thread and only while switched on, the heap allocations, the largest allocation size
 * and the frees. Every global new and delete form is routed to malloc and free. Without a
 * sanitizer, this executable defines the malloc family itself, counts each call and forwards it to
 * glibc's __libc_ functions. Under ASan or TSan it installs the sanitizer's malloc and free hooks
 * instead. The counters are thread_local, so other threads never disturb a count, and each counted
 * event calls plaudixAudioThreadAllocation as a breakpoint target.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Set when GCC's macros or Clang's __has_feature report ASan or TSan.
#define PLAUDIX_SANITIZER_OWNS_MALLOC 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define PLAUDIX_SANITIZER_OWNS_MALLOC 1
#endif
#endif

#if PLAUDIX_SANITIZER_OWNS_MALLOC
#include <sanitizer/allocator_interface.h>
#endif

namespace
{
// Trivial thread-locals of the executable itself: reading them never allocates.
thread_local bool counting = false;
// Reset only by beginCountingOnThisThread; ending a count leaves them readable.
thread_local size_t allocations = 0;
thread_local size_t largestAllocation = 0;
thread_local size_t frees = 0;

} // namespace

// Set a breakpoint here (gdb: break plaudixAudioThreadAllocation) to see who allocates or frees.
extern "C" __attribute__((noinline)) void plaudixAudioThreadAllocation()
{
    // The empty volatile asm gives the body an effect the compiler must keep, so with noinline the
    // call survives optimisation and the breakpoint is hit.
    asm volatile("");
}

namespace
{
void noteAllocation(size_t size)
{
    if (counting)
    {
        ++allocations;
        largestAllocation = size > largestAllocation ? size : largestAllocation;
        plaudixAudioThreadAllocation();
    }
}

void noteFree(const volatile void* memory)
{
    // A free of null gives nothing back, so it is not counted.
    if (counting && memory != nullptr)
    {
        ++frees;
        plaudixAudioThreadAllocation();
    }
}
} // namespace

namespace hardening::AllocationCounter
{
void beginCountingOnThisThread()
{
    allocations = 0;
    largestAllocation = 0;
    frees = 0;
    // Switched on only after the reset, so the reset itself is never counted.
    counting = true;
}

size_t endCountingOnThisThread()
{
    counting = false;
    return allocations;
}

size_t largestAllocationCounted()
{
    return largestAllocation;
}

size_t freesCounted()
{
    return frees;
}
} // namespace hardening::AllocationCounter

#if PLAUDIX_SANITIZER_OWNS_MALLOC
namespace
{
void onSanitizerMalloc(const volatile void*, size_t size)
{
    noteAllocation(size);
}
void onSanitizerFree(const volatile void* memory)
{
    noteFree(memory);
}

// Runs the hook installation during static initialisation; the flag exists only to force that
// call.
[[maybe_unused]] const bool hooksInstalled =
    __sanitizer_install_malloc_and_free_hooks(onSanitizerMalloc, onSanitizerFree) != 0;
} // namespace
#else
// glibc lets an executable interpose the malloc family; the real allocator stays reachable.
extern "C"
{
    void* __libc_malloc(size_t size);
    void* __libc_calloc(size_t count, size_t size);
    void* __libc_realloc(void* memory, size_t size);
    void* __libc_memalign(size_t alignment, size_t size);
    void __libc_free(void* memory);

    void* malloc(size_t size)
    {
        noteAllocation(size);
        return __libc_malloc(size);
    }

    void* calloc(size_t count, size_t size)
    {
        // Counted as the total byte count of the block.
        noteAllocation(count * size);
        return __libc_calloc(count, size);
    }

    void* realloc(void* memory, size_t size)
    {
        // Any non-null realloc counts as one allocation plus one free, whether or not the block
        // moves.
        noteAllocation(size);
        noteFree(memory);
        return __libc_realloc(memory, size);
    }

    void* memalign(size_t alignment, size_t size)
    {
        noteAllocation(size);
        return __libc_memalign(alignment, size);
    }

    void* aligned_alloc(size_t alignment, size_t size)
    {
        noteAllocation(size);
        return __libc_memalign(alignment, size);
    }

    int posix_memalign(void** result, size_t alignment, size_t size)
    {
        noteAllocation(size);
        void* memory = __libc_memalign(alignment, size);
        if (memory == nullptr)
            return 12; // ENOMEM
        *result = memory;
        return 0;
    }

    void free(void* memory)
    {
        noteFree(memory);
        __libc_free(memory);
    }
}
#endif

namespace
{
void* allocate(std::size_t size)
{
    // A zero-size request asks for one byte, so new still yields a distinct non-null pointer; a
    // null result throws bad_alloc as operator new must.
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;

    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc needs a size that is a multiple of the alignment, so the size is rounded up:
    // 100 bytes at 64 gives (100+63)/64*64 = 128.
    const std::size_t rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;

    if (void* memory = std::aligned_alloc(align, rounded))
        return memory;

    throw std::bad_alloc();
}
} // namespace

// Every form of the global operators, so none bypasses the count.
// clang-format off
void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size == 0 ? 1 : size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size == 0 ? 1 : size); }
void* operator new(std::size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    // The nothrow form turns bad_alloc into a null return.
    try { return allocateAligned(size, alignment); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try { return allocateAligned(size, alignment); } catch (...) { return nullptr; }
}

// Every delete form calls std::free so its free is counted; the size and alignment arguments are
// not needed by free and are ignored.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }
// clang-format on
