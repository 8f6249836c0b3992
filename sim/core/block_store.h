// A block store: objects of one kind appended into fixed-size blocks of 1024,
// so that each keeps a stable address until Clear and objects made one after
// another are contiguous within a block. The world keeps its vessels and
// points in these rather than in a std::deque, whose blocks of 512 bytes
// scatter a ring and its payloads: side by side on 650,000 vessels, a time
// step took 2.8 times as long with the deque. The blocks are cut from regions
// of the system's memory, each as large as all before it up to a large page,
// so that a small world stays small and a large one is faulted in by large
// pages.
#pragma once

#include <algorithm>
#include <cstddef>
#include <new>
#include <vector>

#include "core/memory_regions.h"

// Whether AddressSanitizer is on: g++ says so by a macro, clang by a feature.
#if defined(__SANITIZE_ADDRESS__)
#define VANTREL_ADDRESS_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTREL_ADDRESS_SANITIZER
#endif
#endif
#ifdef VANTREL_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace sim {

// AddressSanitizer watches the heap, not memory mapped from the system: the
// store tells it which bytes of its regions are objects made, so that an
// access past the last object, or through a handle kept across Clear into a
// region mapped again at the same address, is reported as on the heap.
inline void MarkUnmade([[maybe_unused]] const void* start, [[maybe_unused]] size_t bytes) {
#ifdef VANTREL_ADDRESS_SANITIZER
  __asan_poison_memory_region(start, bytes);
#endif
}
inline void MarkMade([[maybe_unused]] const void* start, [[maybe_unused]] size_t bytes) {
#ifdef VANTREL_ADDRESS_SANITIZER
  __asan_unpoison_memory_region(start, bytes);
#endif
}

template <typename T>
class BlockStore {
 public:
  BlockStore() = default;
  BlockStore(const BlockStore&) = delete;
  BlockStore& operator=(const BlockStore&) = delete;
  BlockStore(BlockStore&&) = delete;
  BlockStore& operator=(BlockStore&&) = delete;
  ~BlockStore() { Clear(); }

  // Makes room for one object more: after it, the next Make takes no memory
  // and cannot fail. Throws std::bad_alloc when no memory can be had.
  void Reserve() {
    if (blocks_.empty() || used_ == kBlockSize) AddBlock();
  }
  // A new default-constructed object after the others; its address is stable.
  T& Make() {
    Reserve();
    MarkMade(blocks_.back() + used_, sizeof(T));
    T* object = new (blocks_.back() + used_) T();
    ++used_;
    return *object;
  }
  // How many objects were made since the store was empty.
  size_t size() const { return blocks_.empty() ? 0 : (blocks_.size() - 1) * kBlockSize + used_; }
  // The object made index-th; index below size().
  T& operator[](size_t index) const { return blocks_[index / kBlockSize][index % kBlockSize]; }
  // Destroys every object and gives the regions back.
  void Clear() {
    for (size_t index = 0; index < size(); ++index) (*this)[index].~T();
    // Clean before the region goes back: whatever the system maps there next
    // is not the store's.
    for (const Region& region : regions_) {
      MarkMade(region.start, region.bytes);
      memory::FreeRegion(region.start, region.bytes);
    }
    regions_.clear();
    blocks_.clear();
    used_ = 0;
    blocks_left_ = 0;
  }

 private:
  static constexpr size_t kBlockSize = 1024;
  static constexpr size_t kBlockBytes = kBlockSize * sizeof(T);
  static constexpr size_t kRegionBytes = std::max(memory::kLargePage, kBlockBytes);

  struct Region {
    void* start;
    size_t bytes;
  };

  // The next block: the rest of the last region, or a new region.
  // The lists grow first, so that a failure leaves the store as it was.
  void AddBlock() {
    blocks_.reserve(blocks_.size() + 1);
    if (blocks_left_ == 0) {
      regions_.reserve(regions_.size() + 1);
      const size_t bytes = std::clamp(blocks_.size() * kBlockBytes, kBlockBytes, kRegionBytes);
      void* start = memory::AllocateRegion(bytes);
      if (start == nullptr) throw std::bad_alloc();
      MarkUnmade(start, bytes);  // no object yet
      regions_.push_back({start, bytes});
      blocks_left_ = bytes / kBlockBytes;
      next_block_ = static_cast<T*>(start);
    }
    blocks_.push_back(next_block_);
    next_block_ += kBlockSize;
    --blocks_left_;
    used_ = 0;
  }

  std::vector<T*> blocks_;
  std::vector<Region> regions_;
  size_t used_ = 0;
  T* next_block_ = nullptr;
  size_t blocks_left_ = 0;
};

}  // namespace sim
