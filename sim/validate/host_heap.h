// The host's heap as the validator watches it: the executable replaces the
// global operator new and delete in every form (sized, aligned, nothrow),
// and on Linux the C library's allocation functions too (malloc, calloc,
// realloc, the aligned ones and free), which a module's own allocations
// bind to; it counts what they hand out and take back.
#pragma once

#include <cstddef>
#include <cstdint>

namespace validate {

struct HeapCount {
  std::uint64_t allocations = 0;  // every block handed out since the program started
  std::uint64_t frees = 0;        // every block taken back
  // What was handed out and is not yet back.
  std::int64_t Live() const { return static_cast<std::int64_t>(allocations - frees); }
};

HeapCount Heap();

// The platform's part: a block of the size, aligned to alignment (0 for
// the usual), or null; and a block taken back, aligned as it was asked
// for. Both counted, once.
void* HeapAllocate(std::size_t size, std::size_t alignment);
void HeapFree(void* block, std::size_t alignment);
// What the platform's part counts with.
void CountAllocation();
void CountFree();

}  // namespace validate
