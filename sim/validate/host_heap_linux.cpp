// On Linux the executable's definitions of the C library's allocation
// functions come first for every object of the process, the module among
// them: each is counted here and handed to the next definition, the C
// library's (or that of a sanitizer's run-time preloaded before it), found
// with dlsym. While dlsym itself allocates, a small buffer of our own
// serves. A validator built with AddressSanitizer leaves the C library's
// functions to the sanitizer and counts operator new and delete alone.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "validate/host_heap.h"

// A sanitizer's code in these functions would run before the sanitizer is
// ready: they run from the first allocation of the process.
#if defined(__SANITIZE_ADDRESS__)
#define VANTREL_VALIDATE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTREL_VALIDATE_SANITIZED 1
#endif
#endif

#if defined(VANTREL_VALIDATE_SANITIZED)

#include <cstdlib>

namespace validate {

void* HeapAllocate(std::size_t size, std::size_t alignment) {
  void* block = nullptr;
  if (alignment == 0) {
    block = std::malloc(size);  // NOLINT(cppcoreguidelines-no-malloc): the heap itself
  } else if (posix_memalign(&block, alignment, size) != 0) {
    block = nullptr;
  }
  if (block != nullptr) CountAllocation();
  return block;
}

void HeapFree(void* block, std::size_t /*alignment*/) {
  if (block == nullptr) return;
  CountFree();
  std::free(block);  // NOLINT(cppcoreguidelines-no-malloc): the heap itself
}

}  // namespace validate

#else

// The functions defined here, declared as the C library declares them
// (its header is not included: it names their parameters otherwise).
extern "C" {
void* malloc(std::size_t size);
void free(void* block);
void* calloc(std::size_t count, std::size_t size);
void* realloc(void* block, std::size_t size);
void* memalign(std::size_t alignment, std::size_t size);
void* aligned_alloc(std::size_t alignment, std::size_t size);
int posix_memalign(void** block, std::size_t alignment, std::size_t size);
void* valloc(std::size_t size);
void* pvalloc(std::size_t size);
}

namespace {

using MallocFunction = void* (*)(std::size_t);
using FreeFunction = void (*)(void*);
using CallocFunction = void* (*)(std::size_t, std::size_t);
using ReallocFunction = void* (*)(void*, std::size_t);
using MemalignFunction = void* (*)(std::size_t, std::size_t);

// The next definitions, once found.
struct NextHeap {
  MallocFunction malloc = nullptr;
  FreeFunction free = nullptr;
  CallocFunction calloc = nullptr;
  ReallocFunction realloc = nullptr;
  MemalignFunction memalign = nullptr;
};
NextHeap next;
bool finding = false;

// What dlsym allocates while the next definitions are being found: never
// given back, and never passed on.
alignas(64) char bootstrap[16384];
std::size_t bootstrap_used = 0;

bool FromBootstrap(const void* block) {
  return block >= static_cast<const void*>(bootstrap) &&
         block < static_cast<const void*>(bootstrap + sizeof bootstrap);
}

void* BootstrapBlock(std::size_t size) {
  const std::size_t rounded = (size + 63) & ~std::size_t{63};
  if (bootstrap_used + rounded > sizeof bootstrap) return nullptr;
  void* block = bootstrap + bootstrap_used;
  bootstrap_used += rounded;
  return block;
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// False while the next definitions are being found.
bool Found() {
  if (next.malloc != nullptr) return true;
  if (finding) return false;
  finding = true;
  next.free = Next<FreeFunction>("free");
  next.calloc = Next<CallocFunction>("calloc");
  next.realloc = Next<ReallocFunction>("realloc");
  next.memalign = Next<MemalignFunction>("memalign");
  next.malloc = Next<MallocFunction>("malloc");
  finding = false;
  return true;
}

void* Counted(void* block) {
  if (block != nullptr) validate::CountAllocation();
  return block;
}

}  // namespace

namespace validate {

// NOLINTBEGIN(cppcoreguidelines-no-malloc): the heap itself
void* HeapAllocate(std::size_t size, std::size_t alignment) {
  return alignment == 0 ? malloc(size) : memalign(alignment, size);
}

void HeapFree(void* block, std::size_t /*alignment*/) { free(block); }
// NOLINTEND(cppcoreguidelines-no-malloc)

}  // namespace validate

// NOLINTBEGIN(cppcoreguidelines-no-malloc): the heap itself
extern "C" {

void* malloc(std::size_t size) {
  if (!Found()) return BootstrapBlock(size);
  return Counted(next.malloc(size));
}

void free(void* block) {
  if (block == nullptr || FromBootstrap(block)) return;
  Found();
  validate::CountFree();
  next.free(block);
}

void* calloc(std::size_t count, std::size_t size) {
  if (!Found()) {
    // The bootstrap buffer is zeroed: it was never used before.
    return size != 0 && count > sizeof bootstrap / size ? nullptr : BootstrapBlock(count * size);
  }
  return Counted(next.calloc(count, size));
}

// A block moved or grown is a new block: the old one is counted back and
// the new one out, so that a realloc in a frame counts as an allocation.
void* realloc(void* block, std::size_t size) {
  if (block == nullptr) return malloc(size);
  if (FromBootstrap(block)) {
    void* moved = malloc(size);
    if (moved != nullptr) std::memcpy(moved, block, size);
    return moved;
  }
  Found();
  void* moved = next.realloc(block, size);
  if (moved == nullptr) return size == 0 ? (validate::CountFree(), nullptr) : nullptr;
  validate::CountFree();
  return Counted(moved);
}

void* memalign(std::size_t alignment, std::size_t size) {
  if (!Found()) return BootstrapBlock(size);
  return Counted(next.memalign(alignment, size));
}

void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }

int posix_memalign(void** block, std::size_t alignment, std::size_t size) {
  if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
  *block = memalign(alignment, size);
  return *block == nullptr && size != 0 ? ENOMEM : 0;
}

void* valloc(std::size_t size) { return memalign(static_cast<std::size_t>(getpagesize()), size); }

void* pvalloc(std::size_t size) {
  const auto page = static_cast<std::size_t>(getpagesize());
  return memalign(page, (size + page - 1) / page * page);
}

}  // extern "C"
   // NOLINTEND(cppcoreguidelines-no-malloc)

#endif
