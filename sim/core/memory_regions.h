// The operating system's side of the world's storage: regions of memory
// mapped as a whole, which the system backs with 2 MiB pages where it can. A
// world of a million vessels fills hundreds of megabytes; taken in 4 KiB
// pages, the faults that bring them in cost more than reading the scenario.
// One implementation per platform.
#pragma once

#include <cstddef>

namespace sim::memory {

// Bytes of a large page: a region of at least this many is asked to be
// backed by them.
constexpr std::size_t kLargePage = std::size_t{2} << 20;

// A new region of bytes, page-aligned and zeroed, owned by the caller until
// FreeRegion; null when the system has no memory to give.
void* AllocateRegion(std::size_t bytes);
// Gives back a region that AllocateRegion gave for the same bytes.
void FreeRegion(void* region, std::size_t bytes);

}  // namespace sim::memory
