// A module file read whole, and records read from it at an offset, as the
// readers of its exports take them: a record past the file's end is none.
#pragma once

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace validate {

inline std::string FileBytes(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// Copies the record at the offset; false when the file ends before it does.
template <typename Record>
bool ReadAt(const std::string& file, size_t offset, Record& record) {
  if (offset > file.size() || file.size() - offset < sizeof(Record)) return false;
  std::memcpy(&record, file.data() + offset, sizeof(Record));
  return true;
}

}  // namespace validate
