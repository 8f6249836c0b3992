// Regions on Windows: committed virtual memory. Large pages there need a
// privilege that users do not hold, so the regions use the usual pages.
#include <windows.h>

#include "core/memory_regions.h"

namespace sim::memory {

void* AllocateRegion(std::size_t bytes) {
  return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void FreeRegion(void* region, std::size_t /*bytes*/) { VirtualFree(region, 0, MEM_RELEASE); }

}  // namespace sim::memory
