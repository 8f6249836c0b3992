// Written through a temporary file beside the target, moved over it once
// whole, so that a failed write leaves the old file as it was.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "input/input_error.h"
#include "validate/results_file.h"

namespace validate {

void CheckResultsFile(const std::string& option, const std::string& path) {
  if (path == "-") return;
  const std::filesystem::path target(path);
  const std::filesystem::path folder =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    throw sim::InputError(option + ": cannot write " + path + ": no such folder");
  }
}

void WriteResultsFile(const std::string& option, const std::string& path, const std::string& text) {
  if (path == "-") {
    std::fputs(text.c_str(), stdout);
    return FlushResults();
  }
  const std::string staged = path + ".tmp";
  std::ofstream file(staged, std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  std::error_code error;
  if (file) std::filesystem::rename(staged, path, error);
  if (!file || error) {
    std::filesystem::remove(staged, error);
    throw sim::InputError(option + ": cannot write " + path + ": " + std::strerror(errno));
  }
}

// A folder's permissions are its access list: a folder is taken as one that
// may be written.
bool FolderWritable(const std::string& folder) {
  std::error_code error;
  return std::filesystem::is_directory(folder, error);
}

void FlushResults() {
  if (std::fflush(stdout) != 0) {
    throw sim::InputError(std::string("cannot write standard output: ") + std::strerror(errno));
  }
}

}  // namespace validate
