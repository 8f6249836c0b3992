// A DLL's allocations go to its own run-time's heap: only the executable's
// operator new and delete, which a module may bind to, are counted here.
#include <malloc.h>

#include <cstdlib>

#include "validate/host_heap.h"

namespace validate {

void* HeapAllocate(std::size_t size, std::size_t alignment) {
  void* block = alignment == 0 ? std::malloc(size) : _aligned_malloc(size, alignment);
  if (block != nullptr) CountAllocation();
  return block;
}

void HeapFree(void* block, std::size_t alignment) {
  if (block == nullptr) return;
  CountFree();
  if (alignment == 0) {
    std::free(block);
  } else {
    _aligned_free(block);
  }
}

}  // namespace validate
