// A block store: objects of one kind appended into fixed-size blocks of 1024,
// so that each keeps a stable address until Clear and objects made one after
// another are contiguous within a block. The world keeps its vessels and
// points in these rather than in a std::deque, whose blocks of 512 bytes
// scatter a ring and its payloads: side by side on 650,000 vessels, a time
// step took 2.8 times as long with the deque.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace sim {

template <typename T>
class BlockStore {
 public:
  // A new default-constructed object after the others; its address is stable.
  T& Make() {
    if (blocks_.empty() || used_ == kBlockSize) {
      blocks_.push_back(std::make_unique<T[]>(kBlockSize));
      used_ = 0;
    }
    return blocks_.back()[used_++];
  }
  // How many objects were made since the store was empty.
  size_t size() const { return blocks_.empty() ? 0 : (blocks_.size() - 1) * kBlockSize + used_; }
  // The object made index-th; index below size().
  T& operator[](size_t index) const { return blocks_[index / kBlockSize][index % kBlockSize]; }
  // Destroys every object and gives the blocks back.
  void Clear() {
    blocks_.clear();
    used_ = 0;
  }

 private:
  static constexpr size_t kBlockSize = 1024;
  std::vector<std::unique_ptr<T[]>> blocks_;
  size_t used_ = 0;
};

}  // namespace sim
