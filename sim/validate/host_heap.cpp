// Counts in plain globals: the validator is single-threaded, and a count
// must itself allocate nothing. Every form of operator new and delete
// comes here, so that a module's allocation counts however it is made.
#include "validate/host_heap.h"

#include <new>

namespace {

// Both counts only ever grow; Heap() hands back a copy of them, and HeapCount::Live() takes their
// difference, so two readings around a stretch of code show how many blocks it made and whether it
// gave them back.
std::uint64_t allocations = 0;
std::uint64_t frees = 0;

// A size of 0 is asked for as 1 byte, so that new char[0] still gets a distinct non-null block; an
// alignment of 0 means the platform's usual one.
void* Allocate(std::size_t size, std::size_t alignment) {
  return validate::HeapAllocate(size == 0 ? 1 : size, alignment);
}

// The throwing forms turn a null block into std::bad_alloc, while the nothrow forms below call
// Allocate and return the null.
void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
  void* block = Allocate(size, alignment);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

}  // namespace

namespace validate {

HeapCount Heap() { return {allocations, frees}; }

void CountAllocation() { ++allocations; }

void CountFree() { ++frees; }

}  // namespace validate

// The plain forms pass alignment 0 and the aligned forms pass the alignment asked for, which
// HeapAllocate uses to choose between the usual and the aligned allocation.
void* operator new(std::size_t size) { return AllocateOrThrow(size, 0); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size, 0); }
void* operator new(std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
  return Allocate(size, 0);
}
void* operator new[](std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
  return Allocate(size, 0);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment,
                   const std::nothrow_t& /*tag*/) noexcept {
  return Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment,
                     const std::nothrow_t& /*tag*/) noexcept {
  return Allocate(size, static_cast<std::size_t>(alignment));
}

// Every delete ignores the size it is given. The unaligned forms pass 0, so HeapFree gives the
// block back the way a plain new made it.
void operator delete(void* block) noexcept { validate::HeapFree(block, 0); }
void operator delete[](void* block) noexcept { validate::HeapFree(block, 0); }
void operator delete(void* block, std::size_t /*size*/) noexcept { validate::HeapFree(block, 0); }
void operator delete[](void* block, std::size_t /*size*/) noexcept { validate::HeapFree(block, 0); }
void operator delete(void* block, const std::nothrow_t& /*tag*/) noexcept {
  validate::HeapFree(block, 0);
}
void operator delete[](void* block, const std::nothrow_t& /*tag*/) noexcept {
  validate::HeapFree(block, 0);
}
// The aligned forms pass the same alignment the aligned new received, so that HeapFree can return
// the block through the matching aligned release, as the Windows part does.
void operator delete(void* block, std::align_val_t alignment) noexcept {
  validate::HeapFree(block, static_cast<std::size_t>(alignment));
}
void operator delete[](void* block, std::align_val_t alignment) noexcept {
  validate::HeapFree(block, static_cast<std::size_t>(alignment));
}
void operator delete(void* block, std::size_t /*size*/, std::align_val_t alignment) noexcept {
  validate::HeapFree(block, static_cast<std::size_t>(alignment));
}
void operator delete[](void* block, std::size_t /*size*/, std::align_val_t alignment) noexcept {
  validate::HeapFree(block, static_cast<std::size_t>(alignment));
}
void operator delete(void* block, std::align_val_t alignment,
                     const std::nothrow_t& /*tag*/) noexcept {
  validate::HeapFree(block, static_cast<std::size_t>(alignment));
}
void operator delete[](void* block, std::align_val_t alignment,
                       const std::nothrow_t& /*tag*/) noexcept {
  validate::HeapFree(block, static_cast<std::size_t>(alignment));
}
