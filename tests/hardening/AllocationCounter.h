#pragma once

#include <cstddef>

// Counts heap allocations (and the largest one) and frees on threads that have switched counting on. Every
// allocation is seen: this executable replaces the global operator new and delete (so they go through malloc)
// and counts at the malloc level, where JUCE's own buffers allocate too. Under a sanitizer, whose runtime
// owns malloc, the count comes from the sanitizer's allocation hook instead.
extern "C" void plaudixAudioThreadAllocation();

namespace hardening::AllocationCounter
{
// Starts counting on the calling thread from zero.
void beginCountingOnThisThread();
// Stops counting on the calling thread and returns the number of allocations it made meanwhile.
size_t endCountingOnThisThread();
// The size in bytes of the largest allocation counted on the calling thread since counting began.
size_t largestAllocationCounted();
// The number of blocks the calling thread gave back (free, delete, a moving realloc) since counting began.
size_t freesCounted();
} // namespace hardening::AllocationCounter
