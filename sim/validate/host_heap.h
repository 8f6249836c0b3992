// The host's heap as the validator watches it: the executable replaces the
// global operator new and delete, which a module's own allocations bind to,
// and counts what they hand out and take back.
#pragma once

#include <cstdint>

namespace validate {

struct HeapCount {
  std::uint64_t allocations = 0;  // every operator new since the program started
  std::uint64_t frees = 0;        // every operator delete of a pointer
  // What was handed out and is not yet back.
  std::int64_t Live() const { return static_cast<std::int64_t>(allocations - frees); }
};

HeapCount Heap();

}  // namespace validate
