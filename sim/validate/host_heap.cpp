// Counts in plain globals: the validator is single-threaded, and a count
// must itself allocate nothing.
#include "validate/host_heap.h"

#include <cstdlib>
#include <new>

namespace {

std::uint64_t allocations = 0;
std::uint64_t frees = 0;

void* Allocate(std::size_t size) {
  void* memory =
      std::malloc(size == 0 ? 1 : size);  // NOLINT(cppcoreguidelines-no-malloc): the heap itself
  if (memory != nullptr) ++allocations;
  return memory;
}

void Free(void* memory) {
  if (memory == nullptr) return;
  ++frees;
  std::free(memory);  // NOLINT(cppcoreguidelines-no-malloc): the heap itself
}

}  // namespace

namespace validate {

HeapCount Heap() { return {allocations, frees}; }

}  // namespace validate

void* operator new(std::size_t size) {
  void* memory = Allocate(size);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
  return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
  return Allocate(size);
}
void operator delete(void* memory) noexcept { Free(memory); }
void operator delete[](void* memory) noexcept { Free(memory); }
void operator delete(void* memory, std::size_t /*size*/) noexcept { Free(memory); }
void operator delete[](void* memory, std::size_t /*size*/) noexcept { Free(memory); }
void operator delete(void* memory, const std::nothrow_t& /*tag*/) noexcept { Free(memory); }
void operator delete[](void* memory, const std::nothrow_t& /*tag*/) noexcept { Free(memory); }
