// Regions on Linux: anonymous mappings; those that span a large page start
// on its boundary and are advised to use large pages.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "core/memory_regions.h"

namespace sim::memory {

namespace {

std::size_t RoundUp(std::size_t bytes, std::size_t unit) {
  return (bytes + unit - 1) / unit * unit;
}

char* Map(std::size_t bytes) {
  void* region = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return region == MAP_FAILED ? nullptr : static_cast<char*>(region);
}

}  // namespace

void* AllocateRegion(std::size_t bytes) {
  if (bytes < kLargePage) return Map(bytes);
  const std::size_t span = RoundUp(bytes, kLargePage);
  // As much more is mapped as an aligned span can need, and the parts before
  // and after it are given back.
  const std::size_t extra = kLargePage - static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  char* whole = Map(span + extra);
  if (whole == nullptr) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(whole);
  const std::size_t before = RoundUp(start, kLargePage) - start;
  char* region = whole + before;
  if (before != 0) munmap(whole, before);
  if (before != extra) munmap(region + span, extra - before);
  // Only advice: where the system has no large pages to give, small ones
  // serve as before.
  madvise(region, span, MADV_HUGEPAGE);
  return region;
}

void FreeRegion(void* region, std::size_t bytes) {
  munmap(region, bytes < kLargePage ? bytes : RoundUp(bytes, kLargePage));
}

}  // namespace sim::memory
