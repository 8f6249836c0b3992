// Text for a file gathered and written a block of 64 KiB at a time: one
// write a block, not one a line. A failed write leaves the stream's error
// set, which the file's owner reads when it closes the file.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace sim {

class BlockWriter {
 public:
  explicit BlockWriter(std::FILE* out) : out_(out) {}

  // The text gathered and not yet written, to append to.
  std::string& text() { return text_; }
  // Writes the text gathered once it fills a block.
  void WriteFullBlock() {
    if (text_.size() >= kBlockSize) Write();
  }
  // Writes all the text gathered.
  void Write() {
    std::fwrite(text_.data(), 1, text_.size(), out_);
    text_.clear();
  }

 private:
  static constexpr std::size_t kBlockSize = std::size_t{1} << 16;

  std::FILE* out_;
  std::string text_;
};

}  // namespace sim
